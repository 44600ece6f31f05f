// Reference lookups: index values, error texts, the last SELIC date and the
// SELIC flag of a revenue code. Each runs one query on the connection it is
// given (the service passes Conexao_BD()).
//
// How the others use it:
//   double valor;
//   Busca_Indice(Conexao_BD(), data, dados().SG_INDICE, valor);
// raises ErroCalculo 21164 when the table has no value for the acronym and
// date. The error trap turns a number into its text with
// Busca_Mensagem_Erro; Processa_Calculo reads Ultima_Data_Selic into
// DT_ULTIMA_SELIC; Chama_Calculo asks Receita_Usa_Selic.
#pragma once

#include <cstdint>
#include <string>

#include "platform/database.h"
#include "platform/variant.h"

namespace pelorn::servico {

inline constexpr int kErroIndiceNaoEncontrado = 21164;
// The runtime's number for a null where a value is needed.
inline constexpr int kErroUsoInvalidoDeNulo = 94;

// The value of the index `sigla` on the date (before 01/07/1989: on the
// first day of its month) in `valor`; INPC and some UFIR values are built
// in. Always returns 0.
std::int16_t Busca_Indice(pelorn::Connection& conexao, const pelorn::Variant& data, const std::string& sigla,
                          double& valor);

// 0 with `mensagem` := "<number> - <text>" when the number has a row; else
// the number itself, `mensagem` untouched.
std::int16_t Busca_Mensagem_Erro(pelorn::Connection& conexao, const std::int16_t& numero, std::string& mensagem);

// The last day of the month after the month of the latest SELIC row.
pelorn::Variant Ultima_Data_Selic(pelorn::Connection& conexao);

// Whether the revenue code is a SELIC revenue (true when it has no row).
bool Receita_Usa_Selic(pelorn::Connection& conexao, const std::int16_t& receita);

}  // namespace pelorn::servico
