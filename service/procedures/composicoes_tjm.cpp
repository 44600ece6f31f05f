#include "composicoes_tjm.h"

#include <algorithm>
#include <iterator>

#include "service/calendar/kernel.h"
#include "comum.h"
#include "dados_juros.h"
#include "taxas_tj.h"

namespace pelorn::servico {

namespace {

constexpr Bloco_Taxa ZERO = nullptr;
using F = Fator_Tjm;
using I = Inicio_Selic_Tjm;

// One row per composition: the blocks of TX_JUROS_1..6 (ZERO = a rate of 0),
// the factor, the rate slots added into PE_JUROS_ACUMULADO (in that order;
// {0} = 0) and the slot reported as PE_JUROS_TRD_ACUMULADO (0 = none).
// Numbers 06, 38 and 58 have no composition.
// clang-format off
constexpr Composicao_Tjm kComposicoes[] = {
  // nr  TX_JUROS_1        TX_JUROS_2        TX_JUROS_3        TX_JUROS_4        TX_JUROS_5        TX_JUROS_6           FATOR       juros           TRD
    { 1, {TJ2,              TJ3,              ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         0},
    { 2, {TJ2,              TJ4,              TJ8,              ZERO,             ZERO,             ZERO},        F::Zero,    {1, 3},         2},
    { 3, {TJ2,              TJ6,              TJ8,              ZERO,             ZERO,             TJ24},        F::Ufir,    {1, 3, 6},      2},
    { 4, {TJ1,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1},            0},
    { 5, {TJ4,              TJ9,              ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {2},            1},
    { 7, {TJ5,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {0},            1},
    { 8, {TJ14,             ZERO,             ZERO,             ZERO,             ZERO,             TJ24},        F::Ufir,    {6},            1},
    { 9, {TJ10,             ZERO,             ZERO,             ZERO,             ZERO,             TJ24},        F::Zero,    {1, 6},         0},
    {10, {TJ16,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0},
    {11, {TJ11,             TJ12,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         0},
    {12, {TJ4,              TJ11,             TJ13,             ZERO,             ZERO,             ZERO},        F::Zero,    {2, 3},         1},
    {13, {TJ6,              TJ7,              TJ11,             TJ13,             ZERO,             ZERO},        F::Ufir,    {3, 4, 2},      1},
    {14, {TJ6,              TJ7,              TJ9,              ZERO,             ZERO,             ZERO},        F::Ufir,    {3, 2},         1},
    {15, {TJ7,              TJ14,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            2},
    {16, {TJ1,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0},
    {17, {TJ15,             ZERO,             ZERO,             ZERO,             ZERO,             TJ24},        F::Zero,    {1, 6},         0},
    {18, {TJ2,              TJ6,              TJ7,              TJ8,              ZERO,             ZERO},        F::Ufir,    {1, 4, 3},      2},
    {19, {TJ2,              TJ17,             TJ19,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 3},         2},
    {20, {TJ2,              TJ8,              ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         0},
    {21, {TJ2,              TJ8,              TJ17,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         3},
    {22, {TJ2,              TJ18,             TJ19,             ZERO,             ZERO,             TJ24},        F::Ufir,    {1, 3, 6},      2},
    {23, {TJ2,              TJ8,              TJ18,             ZERO,             ZERO,             TJ24},        F::Ufir,    {1, 2, 6},      3},
    {24, {TJ17,             TJ20,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {2},            1},
    {25, {TJ9,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1},            0},
    {26, {TJ9,              TJ17,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1},            2},
    {27, {TJ17,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {0},            1},
    {28, {TJ18,             TJ20,             ZERO,             ZERO,             ZERO,             TJ24},        F::Ufir,    {2, 6},         1},
    {29, {TJ18,             ZERO,             ZERO,             ZERO,             ZERO,             TJ24},        F::Ufir,    {6},            1},
    {30, {TJ11,             TJ17,             TJ21,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 3},         2},
    {31, {TJ11,             TJ13,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         0},
    {32, {TJ11,             TJ13,             TJ17,             ZERO,             ZERO,             ZERO},        F::Zero,    {1, 2},         3},
    {33, {TJ7,              TJ11,             TJ18,             TJ21,             ZERO,             ZERO},        F::Ufir,    {2, 4, 1},      3},
    {34, {TJ7,              TJ11,             TJ13,             TJ18,             ZERO,             ZERO},        F::Ufir,    {2, 3, 1},      4},
    {35, {TJ7,              TJ18,             TJ20,             ZERO,             ZERO,             ZERO},        F::Ufir,    {3, 1},         2},
    {36, {TJ7,              TJ9,              TJ18,             ZERO,             ZERO,             ZERO},        F::Ufir,    {2, 1},         3},
    {37, {TJ7,              TJ18,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            2},
    {39, {TJ2,              TJ7,              TJ18,             TJ19,             ZERO,             ZERO},        F::Ufir,    {1, 4, 2},      3},
    {40, {TJ2,              TJ7,              TJ8,              TJ18,             ZERO,             ZERO},        F::Ufir,    {1, 3, 2},      4},
    {41, {TJ6,              TJ9,              ZERO,             ZERO,             ZERO,             TJ24},        F::Ufir,    {2, 6},         1},
    {42, {TJ9,              TJ18,             ZERO,             ZERO,             ZERO,             TJ24},        F::Ufir,    {1, 6},         2},
    {43, {TJ2,              TJ6,              TJ8,              ZERO,             ZERO,             ZERO},        F::Ufir,    {1, 3},         2},
    {44, {TJ6,              TJ7,              TJ11,             TJ13,             ZERO,             ZERO},        F::Ufir,    {3, 4, 2},      1},
    {45, {TJ2,              TJ6,              TJ7,              TJ8,              ZERO,             ZERO},        F::Ufir,    {1, 4, 3},      2},
    {46, {TJ2,              TJ18,             TJ19,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1, 3},         2},
    {47, {TJ2,              TJ8,              TJ18,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1, 2},         3},
    {48, {TJ7,              TJ11,             TJ18,             TJ21,             ZERO,             ZERO},        F::Ufir,    {2, 4, 1},      3},
    {49, {TJ7,              TJ11,             TJ13,             TJ18,             TJ21,             ZERO},        F::Ufir,    {2, 3, 1},      4},
    {50, {TJ2,              TJ7,              TJ18,             TJ19,             ZERO,             ZERO},        F::Ufir,    {1, 4, 2},      3},
    {51, {TJ2,              TJ7,              TJ8,              TJ18,             ZERO,             ZERO},        F::Ufir,    {1, 3, 2},      4},
    {52, {TJ6,              TJ7,              TJ9,              ZERO,             ZERO,             ZERO},        F::Ufir,    {3, 2},         1},
    {53, {TJ7,              TJ14,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            2},
    {54, {TJ1,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0},
    {55, {TJ7,              TJ18,             TJ20,             ZERO,             ZERO,             ZERO},        F::Ufir,    {3, 2},         2},
    {56, {TJ7,              TJ9,              TJ18,             ZERO,             ZERO,             ZERO},        F::Ufir,    {2, 1},         3},
    {57, {TJ7,              TJ18,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            2},
    {59, {TJ6,              TJ9,              ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {2},            1},
    {60, {TJ18,             TJ20,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {2},            1},
    {61, {TJ9,              TJ18,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            2},
    {62, {TJ14,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {0},            1},
    {63, {TJ18,             TJ20,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {2},            1},
    {64, {TJ18,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {0},            1},
    {65, {TJ22,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Zero,    {1},            0},
    {66, {TJ6,              Taxa_1992_1996,   TJ11,             TJ13,             Selic_Desde_1997, ZERO},        F::Ufir,    {3, 4, 2, 5},   1},
    {67, {Taxa_1992_1996,   TJ11,             TJ18,             TJ21,             Selic_Desde_1997, ZERO},        F::Ufir,    {2, 4, 1, 5},   3},
    {68, {Taxa_1992_1996,   TJ11,             TJ13,             TJ18,             Selic_Desde_1997, ZERO},        F::Ufir,    {2, 3, 1, 5},   4},
    {69, {TJ6,              Taxa_1992_1996,   TJ9,              Selic_Desde_1997, ZERO,             ZERO},        F::Ufir,    {3, 2, 4},      1},
    {70, {Taxa_1992_1996,   TJ18,             TJ20,             Selic_Desde_1997, ZERO,             ZERO},        F::Ufir,    {3, 1, 4},      2},
    {71, {Taxa_1992_1996,   TJ9,              TJ18,             Selic_Desde_1997, ZERO,             ZERO},        F::Ufir,    {2, 1, 4},      3},
    {72, {Taxa_1992_1996,   TJ14,             Selic_Desde_1997, ZERO,             ZERO,             ZERO},        F::Ufir,    {1, 3},         2},
    {73, {Taxa_1992_1996,   TJ18,             Selic_Desde_1997, ZERO,             ZERO,             ZERO},        F::Ufir,    {1, 3},         2},
    {74, {TJ2,              TJ6,              Taxa_1992_1996,   TJ8,              Selic_Desde_1997, ZERO},        F::Ufir,    {1, 4, 3, 5},   2},
    {75, {TJ2,              Taxa_1992_1996,   TJ18,             TJ19,             Selic_Desde_1997, ZERO},        F::Ufir,    {1, 4, 2, 5},   3},
    {76, {TJ2,              Taxa_1992_1996,   TJ8,              TJ18,             Selic_Desde_1997, ZERO},        F::Ufir,    {1, 3, 2, 5},   4},
    {77, {Meses_Ate_1996_TRD,Selic_Desde_1997, ZERO,             ZERO,             ZERO,             ZERO},       F::Ufir,    {1, 2},         0},
    {78, {TJ23,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0, I::Abril_Seguinte},
    {79, {TJ23,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0},
    {80, {TJ23,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0, I::Trimestre_Seguinte},
    {81, {TJ1,              ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Mantido, {1},            0},
    {82, {Meses_Ate_1996_TRD,Selic_Desde_1997, ZERO,             ZERO,             ZERO,             ZERO},       F::Mantido, {1, 2},         0},
    {83, {TJ23,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Ufir,    {1},            0, I::Janeiro_Seguinte},
    {84, {Meses_Ate_1996,   Selic_Desde_1997, ZERO,             ZERO,             ZERO,             ZERO},        F::Mantido, {1, 2},         0},
    {85, {TJ23,             ZERO,             ZERO,             ZERO,             ZERO,             ZERO},        F::Mantido, {1},            0},
    {86, {Selic_Menos_1,    TJ23,             ZERO,             ZERO,             ZERO,             ZERO},        F::Mantido, {1, 2},         0, I::Segunda_Soma},
};
// clang-format on

static_assert(std::size(kComposicoes) == 83);

Dados_Juros& dj() { return dados_juros(); }

double& taxa(Dados_Juros& j, int posicao) {
  double* taxas[] = {&j.TX_JUROS_1, &j.TX_JUROS_2, &j.TX_JUROS_3, &j.TX_JUROS_4, &j.TX_JUROS_5, &j.TX_JUROS_6};
  return *taxas[posicao - 1];
}

// The start of the monthly sum that TJM78, TJM80 and TJM83 set from the
// period of assessment.
std::int32_t inicio_pelo_periodo(Inicio_Selic_Tjm inicio) {
  const Serial pa = exige_data(dc().DA_PA, "DA_PA");
  const int ano = ano_de(pa);
  switch (inicio) {
    case I::Abril_Seguinte: return aaaammdd(constroi_data(ano + 1, 4, 1));
    case I::Janeiro_Seguinte: return aaaammdd(constroi_data(ano + 1, 1, 1));
    case I::Trimestre_Seguinte: {
      const int trimestre = (mes_de(pa) - 1) / 3 + 1;
      if (trimestre == 4) return aaaammdd(constroi_data(ano + 1, 1, 1));
      return aaaammdd(constroi_data(ano, trimestre * 3 + 1, 1));
    }
    default: return dj().DA_INICIO_SELIC;
  }
}

}  // namespace

std::span<const Composicao_Tjm> composicoes_tjm() { return kComposicoes; }

const Composicao_Tjm* composicao_tjm(int numero) noexcept {
  const auto it = std::find_if(std::begin(kComposicoes), std::end(kComposicoes),
                               [numero](const Composicao_Tjm& c) { return c.numero == numero; });
  return it == std::end(kComposicoes) ? nullptr : &*it;
}

void Executa_Tjmc() {
  Dados_Calculo& c = dc();
  const Dados_Juros& j = dj();
  kernel::tjmc(j.NR_REGRA_TJM, j.TX_JUROS_1, j.TX_JUROS_2, j.TX_JUROS_3, j.TX_JUROS_4, j.TX_JUROS_5, j.TX_JUROS_6,
               c.VA_SALDO_DEVEDOR_PARCELA, j.FATOR, c.E_CD_MOEDA, &c.VA_PARCELA_CALCULO,
               &c.VA_PARCELA_CALCULO_MOEDA_RETORNO, &c.VA_JUROS_TRD_PARCELA, &c.VA_JUROS_TRD_PARCELA_MOEDA_RETORNO,
               &c.VA_TOTAL_PARCELA, &c.VA_TOTAL_PARCELA_MOEDA_RETORNO, &c.VA_JUROS_TX_6);
}

void Executa_Composicao(const Composicao_Tjm& composicao) {
  Dados_Juros& j = dj();
  j.NR_REGRA_TJM = static_cast<std::int16_t>(composicao.numero);
  if (composicao.inicio != I::Mantido && composicao.inicio != I::Segunda_Soma)
    j.DA_INICIO_SELIC = inicio_pelo_periodo(composicao.inicio);

  // Each rate is stored as soon as its block returns: an error in a later
  // block leaves the earlier ones in place.
  for (int posicao = 1; posicao <= 6; ++posicao) {
    const Bloco_Taxa bloco = composicao.taxas[posicao - 1];
    taxa(j, posicao) = bloco ? bloco() : 0.0;
    if (posicao == 1 && composicao.inicio == I::Segunda_Soma) {
      j.DA_INICIO_SELIC = j.DA_INICIO_SELIC_2;
      j.DA_FIM_SELIC = 0;
    }
  }

  if (composicao.fator == F::Zero) j.FATOR = 0;
  if (composicao.fator == F::Ufir) j.FATOR = dc().VA_UFIR_CONVERSAO;

  Executa_Tjmc();

  double juros = 0;
  for (const signed char posicao : composicao.soma) {
    if (posicao == 0) break;
    juros = juros + taxa(j, posicao);
  }
  Dados_Calculo& c = dc();
  c.PE_JUROS_ACUMULADO = finito(juros, "PE_JUROS_ACUMULADO");
  c.PE_JUROS_TRD_ACUMULADO = composicao.trd == 0 ? 0.0 : taxa(j, composicao.trd);
}

#define PELORN_TJM_DEFINE(n) \
  void TJM##n() { Executa_Composicao(*composicao_tjm(1##n - 100)); }
PELORN_TJM_NUMEROS(PELORN_TJM_DEFINE)
#undef PELORN_TJM_DEFINE

}  // namespace pelorn::servico
