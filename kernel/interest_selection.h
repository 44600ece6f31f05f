// Shared helpers of the interest method selectors p41c to p44c: the payment
// bands, the codes by TRD mode, the month rule and the tables that p43c
// shares with p44c.
#pragma once

#include "rules.h"

#include <cstdint>

namespace calculo {

// The method a selector chooses: a code "tjmNN" and the dates of the SELIC
// sums (written only by the codes that carry them: "tjm79", "tjm85", ...).
struct Metodo {
    const char* codigo = nullptr;  // nullptr: no code, the blank stays
    int32_t s1 = 0;
    int32_t s2 = 0;
    int32_t s3 = 0;
};

constexpr Metodo tjm(const char* c) { return {c, 0, 0, 0}; }
inline constexpr Metodo kSemCodigo{};

// Codes by TRD mode T: the first for T 0, the second for T 1, the third for
// T 2; any other T gives no code.
struct PorTrd {
    const char* t0;
    const char* t1;
    const char* t2;
};
constexpr Metodo por_trd(int32_t T, PorTrd c) {
    switch (T) {
        case 0: return tjm(c.t0);
        case 1: return tjm(c.t1);
        case 2: return tjm(c.t2);
        default: return kSemCodigo;
    }
}

// Payment bands of A: band 1 from a first date given with each rule to
// 1991-01-31, band 2 1991-02-01 to 1991-12-31, band 3 1992-01-01 to
// 1993-07-31, band 4 1993-08-01 to 1993-08-02, band 5 from 1993-08-03.
// 0: before band 1. Band 5 is split at 1997-01-01 where a table needs it.
enum Faixa : int { kForaDasFaixas = 0, kFaixa1 = 1, kFaixa2, kFaixa3, kFaixa4, kFaixa5 };
constexpr int32_t kInicioFaixa5Selic = 19970101;

constexpr Faixa faixa(int32_t A, int32_t inicio_faixa1) {
    if (A < inicio_faixa1) return kForaDasFaixas;
    if (A <= 19910131) return kFaixa1;
    if (A <= 19911231) return kFaixa2;
    if (A <= 19930731) return kFaixa3;
    if (A <= 19930802) return kFaixa4;
    return kFaixa5;
}

// The month rule with limit m (yyyymm) and code c: Vm and Am are the due and
// payment year-months. When the result is c, S1 is the first day of month m.
inline Metodo regra_do_mes(int32_t V, int32_t A, int64_t m, const char* c) {
    const int64_t Vm = V / 100;
    const int64_t Am = A / 100;
    const bool pago_mes_posterior = Vm < Am;
    const bool fica_c = pago_mes_posterior ? !(Vm < m) : !(Vm <= m);
    if (!fica_c) return tjm(pago_mes_posterior ? "tjm17" : "tjm09");
    return {c, static_cast<int32_t>(m * 100 + 1), 0, 0};
}

// Codes of the UFIR case: a debt due from 1992 whose interest is not yet SELIC
// (p44c and p43c, step 4 "due from 1992").
inline Metodo caso_ufir(int32_t A, bool especial, bool ufir_igual) {
    if (A < 19920101) return kSemCodigo;
    if (A <= 19930731) return tjm("tjm16");
    if (A <= 19930802) return tjm(especial ? "tjm54" : "tjm16");
    if (A <= 19950131) return tjm("tjm16");
    if (A <= 19961231) return tjm(ufir_igual ? "tjm81" : "tjm16");
    return tjm(ufir_igual ? "tjm82" : "tjm77");
}

// Due up to 1991-01-31 (p44c step 2 "due 1987-03-01 to 1991-01-31"; p43c
// step 2 "due 1983-01-01 to 1991-01-31", with band 1 from 1989-01-01).
inline Metodo vencimento_ate_janeiro_1991(int32_t A, int32_t T, int32_t F, bool especial,
                                         int32_t inicio_faixa1) {
    switch (faixa(A, inicio_faixa1)) {
        case kFaixa1: return tjm("tjm04");
        case kFaixa2:
            return por_trd(T, {"tjm05", A > F ? "tjm24" : "tjm04", A > F ? "tjm26" : "tjm25"});
        case kFaixa3: return por_trd(T, {"tjm14", "tjm35", "tjm36"});
        case kFaixa4:
            return especial ? por_trd(T, {"tjm52", "tjm55", "tjm56"})
                            : por_trd(T, {"tjm14", "tjm35", "tjm36"});
        case kFaixa5:
            return A < kInicioFaixa5Selic ? por_trd(T, {"tjm14", "tjm35", "tjm36"})
                                          : por_trd(T, {"tjm69", "tjm70", "tjm71"});
        default: return kSemCodigo;
    }
}

// Due in 1991 from February (p44c and p43c, step 3 "due 1991-02-01 to
// 1991-12-31"; p43c with W always false).
// W is the mid-1991 exception; S is Receita_Especial in band 4 only.
inline Metodo vencimento_1991(int32_t V, int32_t A, int32_t T, int32_t F, bool especial, bool W) {
    const Faixa b = faixa(A, 19910201);
    if (b == kFaixa2) {
        switch (T) {
            case 0: return tjm("tjm07");
            case 1:
                if (A <= F) return tjm("tjm04");
                return tjm(V <= F && !W ? "tjm24" : "tjm07");
            case 2:
                if (A <= F) return tjm("tjm09");
                return tjm(V > F ? "tjm07" : "tjm27");
            default: return kSemCodigo;
        }
    }
    if (b == kFaixa5 && A >= kInicioFaixa5Selic) {
        return por_trd(T, {"tjm72", V > F || W ? "tjm72" : "tjm70", V > F ? "tjm72" : "tjm73"});
    }
    if (b == kFaixa3 || b == kFaixa4 || b == kFaixa5) {
        const bool S = b == kFaixa4 && especial;
        if (S) return por_trd(T, {"tjm53", V > F ? "tjm53" : "tjm55", V > F ? "tjm53" : "tjm57"});
        return por_trd(T, {"tjm15", V > F || W ? "tjm15" : "tjm35", V > F ? "tjm15" : "tjm37"});
    }
    return kSemCodigo;
}

// Writes the chosen code and its dates. S2 and S3 are written only by the
// codes that carry them ("tjm85" S1 and S2, "tjm86" all three).
void escreve_metodo(const Metodo& m, char* code, int32_t* S1, int32_t* S2, int32_t* S3);

}  // namespace calculo
