// Conversion routine lists (Roteiro_Conversao): what a selector decides and
// how the decision is written into the caller's 41-byte buffer.
//
// A list is 40 characters: up to eight 5-character tokens from the first
// position, blanks after them, then a NUL. A token names a conversion export
// ("pc01c"), the service's own step "pu16c", or a placeholder ("tbujc",
// "tbufc", "tbtjc", "tbtfc") that the caller replaces by another selector's
// list; placeholders always stand last.
#pragma once

#include "rules.h"

#include <cstdint>

namespace calculo {

// The decision of a rule list: a list text, a status, or no case at all.
struct Escolha {
    int32_t status = 0;
    const char* lista = nullptr;
};

constexpr Escolha lista(const char* tokens) noexcept { return {0, tokens}; }
constexpr Escolha recusa(int32_t status) noexcept { return {status, nullptr}; }
inline constexpr Escolha kNenhumCaso{};

// Writes the decision over what the selector wrote on entry: the status only
// when it refuses, the 40-character list only when there is one.
inline void aplica(Escolha e, int32_t* status, char* list) noexcept {
    if (e.status != 0) *status = e.status;
    if (e.lista != nullptr) write_list(list, e.lista);
}

// The common entry of the selectors: status 0 and a list of 40 blanks.
inline void inicia(int32_t* status, char* list) noexcept {
    *status = 0;
    write_blanks(list, kListLength);
}

// One row of the payment-date windows shared by the old index lists:
// up to 1987-12-31 the status, then 1988, January 1989, 1989-02-01 to
// 1991-02-04, 1991-02-05 to 1991-12-31 and from 1992-01-01.
struct LinhaPorPagamento {
    int32_t ate_1987;
    const char* ano_1988;
    const char* janeiro_1989;
    const char* ate_fevereiro_1991;
    const char* resto_1991;
    const char* desde_1992;
};

constexpr Escolha por_pagamento(const LinhaPorPagamento& l, int32_t P) noexcept {
    if (P <= 19871231) return recusa(l.ate_1987);
    if (in(P, 19880101, 19881231)) return lista(l.ano_1988);
    if (in(P, 19890101, 19890131)) return lista(l.janeiro_1989);
    if (in(P, 19890201, 19910204)) return lista(l.ate_fevereiro_1991);
    if (in(P, 19910205, 19911231)) return lista(l.resto_1991);
    return lista(l.desde_1992);
}

// A row of payment-date windows with the list for the ordinary case and,
// where the row has one, the list when Receita_Especial holds.
struct LinhaJanela {
    Window pagamento;
    int32_t status;
    const char* comum;
    const char* especial;
};

template <std::size_t N>
constexpr Escolha por_janela(const LinhaJanela (&tabela)[N], int32_t P, bool especial) noexcept {
    for (const LinhaJanela& l : tabela) {
        if (!l.pagamento.has(P)) continue;
        if (l.status != 0) return recusa(l.status);
        return lista(especial && l.especial != nullptr ? l.especial : l.comum);
    }
    return kNenhumCaso;
}

}  // namespace calculo
