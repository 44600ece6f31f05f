// The interest compositions TJM01..TJM86 (without 06, 38 and 58).
//
// A composition is the interest rule that the kernel's method selection
// names ("tjm12"); P4 runs it through Eval ("TJM12()"). Each one takes up to
// six rates from the rate blocks (taxas_tj.h), stores them with its number
// and a factor in Dados_Juros, lets the kernel's tjmc compute the interest
// of the part into the state record, and sets the two percentages of the
// part (PE_JUROS_ACUMULADO, PE_JUROS_TRD_ACUMULADO, hundredths of a percent).
//
// The recipes are rows of one table (composicoes_tjm.cpp); the functions
// TJM01()..TJM86() below each run their row.
#pragma once

#include <optional>
#include <span>

namespace pelorn::servico {

using Bloco_Taxa = double (*)();

// Where a composition's factor comes from.
enum class Fator_Tjm {
  Zero,     // 0
  Ufir,     // the current VA_UFIR_CONVERSAO
  Mantido,  // not written: what the previous composition of the thread left
};

// A start of the monthly SELIC sum set by the composition before its rates.
enum class Inicio_Selic_Tjm {
  Mantido,            // as P4 left it
  Abril_Seguinte,     // 1 April of the year after the period (TJM78)
  Trimestre_Seguinte, // first day of the quarter after the period's (TJM80)
  Janeiro_Seguinte,   // 1 January of the year after the period (TJM83)
  Segunda_Soma,       // TJM86: after rate 1, DA_INICIO_SELIC_2 and the payment date
};

struct Composicao_Tjm {
  int numero;                       // the kernel's method number
  Bloco_Taxa taxas[6];              // TX_JUROS_1..6; nullptr = a rate of 0
  Fator_Tjm fator;
  signed char soma[5];              // rate slots (1..6) added into PE_JUROS_ACUMULADO, left to right; 0 ends
  signed char trd;                  // rate slot reported as PE_JUROS_TRD_ACUMULADO; 0 = none
  Inicio_Selic_Tjm inicio = Inicio_Selic_Tjm::Mantido;
};

// The table, in numeric order (83 rows).
std::span<const Composicao_Tjm> composicoes_tjm();
const Composicao_Tjm* composicao_tjm(int numero) noexcept;

// Runs one row: the steps common to every composition.
void Executa_Composicao(const Composicao_Tjm& c);

// tjmc with the rates of Dados_Juros and the part's amounts of Dados_Calculo.
void Executa_Tjmc();

#define PELORN_TJM_NUMEROS(X)                                                                                 \
  X(01) X(02) X(03) X(04) X(05) X(07) X(08) X(09) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) \
  X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) \
  X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) \
  X(57) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) X(72) X(73) X(74) X(75) \
  X(76) X(77) X(78) X(79) X(80) X(81) X(82) X(83) X(84) X(85) X(86)

#define PELORN_TJM_DECLARA(n) void TJM##n();
PELORN_TJM_NUMEROS(PELORN_TJM_DECLARA)
#undef PELORN_TJM_DECLARA

}  // namespace pelorn::servico
