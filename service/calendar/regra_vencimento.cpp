#include "service/calendar/regra_vencimento.h"

#include <algorithm>
#include <cstring>

#include "platform/numbers.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"

namespace pelorn::servico {

namespace {

using pelorn::Serial;
using pelorn::Variant;

constexpr std::size_t kTamanhoRegra = 21;
constexpr std::int32_t kPeriodoAnual = 5;
constexpr std::int32_t kSubgrupoPaNoInicioDoAno = 206;
constexpr std::int32_t kMultaRegimeAntigoAte = 19881003;  // fine due dates before it use p212c

Campos_Regra& campos() noexcept {
  thread_local Campos_Regra c;
  return c;
}

// A number field: its characters without blanks, read leniently; blanks
// alone read 0.
int numero(std::string_view texto) {
  std::string sem_brancos;
  for (char c : texto)
    if (c != ' ') sem_brancos += c;
  return static_cast<int>(pelorn::leading_number(sem_brancos));
}

std::string direcao(char c) { return c == '+' ? "+" : "-"; }
bool e_u(char c) { return c == 'U' || c == 'u'; }

Serial mais_dias(Serial d, int n) {
  const auto ymd = pelorn::ymd_of(d);
  return constroi_data(ymd.year, ymd.month, ymd.day + n);
}

// Base date of kinds 6 and 7: eight digits yyyymmdd of a real year. The
// kernel writes a zero date as the single digit "0"; that is no date.
Serial data_base_da_regra(const Campos_Regra& c) {
  const std::string& t = c.data_base;
  bool so_digitos = t.size() == 8;
  for (char ch : t) so_digitos = so_digitos && ch >= '0' && ch <= '9';
  const int ano = so_digitos ? std::stoi(t.substr(0, 4)) : 0;
  if (!so_digitos || ano < 100) {
    throw ErroCalculo(kErroTipoRegraVencimento, "Regra de vencimento do tipo " + std::string(1, c.tipo) +
                                                    " sem data base: \"" + dados().REGRA_VENCIMENTO.str() + "\"");
  }
  return constroi_data(ano, std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
}

// Moves a yearly period to 01/01 (subgroup 206) or 31/12 of its year.
void ajusta_pa_anual(Dados_Calculo& d) {
  if (d.E_IN_TIPO_PERIODO != kPeriodoAnual) return;
  const auto ano = pelorn::ymd_of(exige_data(d.DA_PA, "DA_PA (início do período de apuração)")).year;
  const Serial novo = d.E_CD_SUBGRUPO_TRIBUTO == kSubgrupoPaNoInicioDoAno ? constroi_data(ano, 1, 1)
                                                                          : constroi_data(ano, 12, 31);
  d.DA_PA = Variant::date(novo);
  d.DA_PA_AAAAMMDD = pelorn::to_yyyymmdd(novo);
}

// The kernel's buffer: the record as it stands, then a NUL.
struct Buffer_Regra {
  char texto[kTamanhoRegra + 1];
  explicit Buffer_Regra(const std::string& atual) {
    std::memset(texto, 0, sizeof texto);
    std::memcpy(texto, atual.data(), std::min(atual.size(), kTamanhoRegra));
  }
  std::string_view lido() const { return std::string_view(texto, strnlen(texto, kTamanhoRegra)); }
};

Variant aplica(Dados_Calculo& d, const Buffer_Regra& buffer) {
  d.REGRA_VENCIMENTO = buffer.lido();
  Le_Regra_Vencimento(d.REGRA_VENCIMENTO);
  return Aplica_Regra_Vencimento();
}

}  // namespace

const Campos_Regra& campos_regra() noexcept { return campos(); }

void Le_Regra_Vencimento(const std::string& regra) {
  const std::string r = pelorn::fixed_text(regra, kTamanhoRegra);
  Campos_Regra& c = campos();
  c.tipo = r[0];
  c.periodos = numero(r.substr(1, 1));
  c.inicio_fim = r[2];
  c.ajuste = r[3];
  c.dias = numero(r.substr(4, 1));
  c.direcao_ajuste = r[5];
  c.modo_deslocamento = r[6];
  c.deslocamento = numero(r.substr(7, 2));
  c.direcao_deslocamento = r[9];
  c.segundo_ajuste = r[10];
  c.numero_segundo_ajuste = numero(r.substr(11, 1));
  c.direcao_segundo_ajuste = r[12];
  // Positions 14-21 without the padding, so a short date stays short.
  const auto fim = r.find_last_not_of(' ');
  c.data_base = fim == std::string::npos || fim < 13 ? std::string() : r.substr(13, fim - 12);
}

Variant Aplica_Regra_Vencimento() {
  Dados_Calculo& d = dados();
  const Campos_Regra& c = campos();
  auto pa = [&] { return exige_data(d.DA_PA, "DA_PA (início do período de apuração)"); };
  Serial D = 0;

  // 1. Base date by the kind.
  switch (c.tipo) {
    case '1':
      D = pa();
      break;
    case '2': {  // ten-day periods beginning on days 1, 11 and 21
      const auto p = pelorn::ymd_of(pa());
      int ano = p.year, mes = p.month, dia = p.day < 11 ? 1 : p.day < 21 ? 11 : 21;
      for (int i = 0; i < c.periodos; ++i) {
        if (dia == 21) {
          dia = 1;
          ++mes;
        } else {
          dia += 10;
        }
      }
      if (c.inicio_fim == 'F') dia = dia == 21 ? 0 : dia + 9;
      D = dia == 0 ? constroi_data(ano, mes + 1, 0) : constroi_data(ano, mes, dia);
      break;
    }
    case '3': {  // half-months beginning on days 1 and 16
      const auto p = pelorn::ymd_of(pa());
      int ano = p.year, mes = p.month, dia = p.day > 15 ? 16 : 1;
      for (int i = 0; i < c.periodos; ++i) {
        if (dia == 16) {
          dia = 1;
          ++mes;
        } else {
          dia = 16;
        }
      }
      if (c.inicio_fim == 'F') dia = dia == 16 ? 0 : 15;
      D = dia == 0 ? constroi_data(ano, mes + 1, 0) : constroi_data(ano, mes, dia);
      break;
    }
    case '4': {  // months
      D = pa();
      for (int i = 0; i < c.periodos; ++i) {
        const auto y = pelorn::ymd_of(D);
        D = constroi_data(y.year, y.month + 1, 1);
      }
      const auto y = pelorn::ymd_of(D);
      if (c.inicio_fim == 'F') D = constroi_data(y.year, y.month + 1, 0);
      if (c.inicio_fim == 'I') D = constroi_data(y.year, y.month, 1);
      break;
    }
    case '6':
      D = data_base_da_regra(c);
      break;
    case '7': {  // the n-th business day counted from the base date
      D = data_base_da_regra(c);
      const bool frente = e_para_frente(direcao(c.direcao_segundo_ajuste));
      for (int i = 1; i <= c.dias; ++i) {
        D = ajusta_dia_util(D, frente);
        if (i < c.dias) D = mais_dias(D, 1);
      }
      break;
    }
    default:
      throw ErroCalculo(kErroTipoRegraVencimento, "Tipo de regra de vencimento desconhecido: \"" +
                                                      std::string(1, c.tipo) + "\" em \"" +
                                                      d.REGRA_VENCIMENTO.str() + "\"");
  }

  // 2. Adjustments, in this order.
  if (c.tipo != '7' && c.dias != 0) D = mais_dias(D, c.dias);
  if (e_u(c.ajuste)) D = ajusta_dia_util(D, c.direcao_ajuste == '+');
  if (c.deslocamento != 0) {
    Variant data = Variant::date(D);
    const auto quantidade = static_cast<std::int16_t>(c.deslocamento);
    D = *Soma_Dias(data, quantidade, direcao(c.direcao_deslocamento), std::string(1, c.modo_deslocamento)).as_date();
  }
  if (e_u(c.segundo_ajuste)) D = ajusta_dia_util(D, c.direcao_segundo_ajuste == '+');

  // 3. The yearly period moves once per calculation, after its start has
  // given the base date above.
  if (d.IN_PA_ANUAL_AJUSTADO == 0) {
    ajusta_pa_anual(d);
    d.IN_PA_ANUAL_AJUSTADO = 1;
  }
  return Variant::date(D);
}

std::int16_t P21() {
  Dados_Calculo& d = dados();
  Variant vencimento;

  if (d.CD_PARCELA_P2 == 1) {  // the tax part
    if (data_de(d.E_DA_BASE_ATU_MON)) {
      vencimento = d.E_DA_BASE_ATU_MON;
      ajusta_pa_anual(d);
    } else {
      Buffer_Regra regra(d.REGRA_VENCIMENTO);
      std::int32_t status = 0;
      kernel::p211c(std::int32_t{d.E_CD_ORIGEM_SISTEMA}, d.E_IN_TIPO_PERIODO, d.AN_PERIODO_APURACAO,
                    std::int32_t{d.E_CD_MOEDA}, d.E_CD_SUBGRUPO_TRIBUTO, d.E_CD_RECEITA,
                    d.DA_ARRECADACAO_CALCULO_AAAAMMDD, d.DA_PA_AJUSTADA_AAAAMMDD, d.DA_FIM_PA_AAAAMMDD,
                    d.DA_BASE_JUROS_RECUADA_AAAAMMDD, d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, &status, regra.texto);
      d.REGRA_VENCIMENTO = regra.lido();
      Verifica_Erro_Calculo(status);
      vencimento = aplica(d, regra);
    }
  } else if (d.CD_PARCELA_P2 == 2) {  // the fine of a kind-2 record, after its tax part
    if (d.IN_P1_CONVERTE == 1 || d.E_DA_VENCIMENTO_MULTA_AAAAMMDD < kMultaRegimeAntigoAte) {
      Buffer_Regra regra(d.REGRA_VENCIMENTO);
      kernel::p212c(d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, d.E_DA_VENCIMENTO_MULTA_AAAAMMDD, std::int32_t{d.E_CD_MOEDA},
                    d.E_CD_SUBGRUPO_TRIBUTO, regra.texto);
      vencimento = aplica(d, regra);
    } else {
      vencimento = d.DA_DAM;
    }
  } else {  // a record of the fine alone
    if (data_de(d.E_DA_BASE_ATU_MON)) {
      vencimento = d.E_DA_BASE_ATU_MON;
    } else {
      const std::int32_t recuada = Data_AAAAMMDD(Recua_45_Dias_Util(d.E_DA_VENCIMENTO_MULTA));
      Buffer_Regra regra(d.REGRA_VENCIMENTO);
      kernel::p213c(std::int32_t{d.E_CD_ORIGEM_SISTEMA}, std::int32_t{d.E_CD_MOEDA}, d.E_CD_SUBGRUPO_TRIBUTO,
                    d.E_CD_RECEITA, d.E_IN_TIPO_PERIODO, d.DA_PA_AAAAMMDD, d.DA_ARRECADACAO_CALCULO_AAAAMMDD,
                    d.AN_PERIODO_APURACAO, d.E_DA_VENCIMENTO_MULTA_AAAAMMDD, recuada, regra.texto);
      vencimento = aplica(d, regra);
    }
  }

  // The fine part keeps the tax part's date; without one there is nothing
  // to keep.
  const Serial data = exige_data(vencimento, "a data de vencimento legal (DA_DAM)");
  const auto ymd = pelorn::ymd_of(data);
  d.DA_DAM = Variant::date(data);
  d.DA_VENCIMENTO_LEGAL_AAAAMMDD = pelorn::to_yyyymmdd(data);
  d.DA_INICIO_MES_VENCIMENTO_LEGAL = Variant::date(constroi_data(ymd.year, ymd.month, 1));
  return 0;
}

}  // namespace pelorn::servico
