#include "p4.h"

#include <cstring>
#include <string>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "comum.h"
#include "conversoes.h"
#include "dados_juros.h"
#include "service/procedures/eval.h"

namespace pelorn::servico {

namespace {

constexpr std::int32_t kConsolidacaoSemJuros = 2;
constexpr std::int32_t kCondicaoPiso1999 = 5;
constexpr std::int32_t kPiso1999 = 19990101;

// Revenues whose interest runs even when paid within the limit.
bool juros_mesmo_em_dia() {
  const Dados_Calculo& c = dc();
  const std::int32_t r = c.E_CD_RECEITA;
  const bool anual = c.E_IN_TIPO_PERIODO == 5;
  const std::int32_t y = c.AN_PERIODO_APURACAO;
  const std::int32_t d = c.DA_PA_AAAAMMDD;
  const auto pa = data_de(c.DA_PA);
  const int ano_pa = pa ? ano_de(*pa) : 0;
  const int mes_pa = pa ? mes_de(*pa) : 0;
  auto dezembro_desde = [&](int ano) { return pa && ano_pa >= ano && mes_pa == 12; };

  if (um_de(r, {1070, 2050, 2612}) && ((anual && y >= 1995) || d >= 19950101)) return true;
  if (um_de(r, {211, 4181}) && ((anual && y >= 1997) || dezembro_desde(1996))) return true;
  if (um_de(r, {2089, 2372, 2390, 2430, 2456, 2469, 2484, 2917, 2973, 6758, 6773, 9344, 9360, 9372}) &&
      ((anual && y >= 1997) || dezembro_desde(1996)))
    return true;
  if (um_de(r, {220, 1599, 1800, 1825, 1838, 2030, 2089, 2372, 5625, 3373, 6012, 9004, 9020, 9045}) &&
      d > 19970201)
    return true;
  if (r == 6907 && ((anual && y == 1998) || (pa && ano_pa == 1997 && mes_pa == 12))) return true;
  if (r == 1054 && ((anual && y >= 2003) || dezembro_desde(2002))) return true;
  return false;
}

void zera_juros_da_parcela() {
  dc().VA_PARCELA_CALCULO = 0;
  dc().VA_PARCELA_CALCULO_MOEDA_RETORNO = 0;
}

// The selector's code buffer: CD_REGRA_TJM as 5 characters and the NUL; the
// code comes back cut or blank-padded to 5 characters.
struct Buffer_Regra {
  char bytes[6];
  Buffer_Regra() {
    std::memcpy(bytes, fixed_text(dados_juros().CD_REGRA_TJM, 5).c_str(), 5);
    bytes[5] = '\0';
  }
  ~Buffer_Regra() { dados_juros().CD_REGRA_TJM = fixed_text(std::string(bytes, strnlen(bytes, 5)), 5); }
};

std::int32_t municipio_como_numero() { return static_cast<std::int32_t>(numero_de(Variant(std::string(dc().E_CD_MUNICIPIO.str())))); }

void prepara_ufir() {
  Dados_Calculo& c = dc();
  Dados_Juros& j = dados_juros();
  j.VA_UFIR_ARRECADACAO = 0;
  j.VA_UFIR_VENCIMENTO_LEGAL = 0;
  if ((c.DA_PA_AAAAMMDD <= 19941231 || c.AN_PERIODO_APURACAO <= 1995) && c.DA_ARRECADACAO_CALCULO_AAAAMMDD > 19950131) {
    Busca_UFIR_Ate_2000(exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO"), j.VA_UFIR_ARRECADACAO);
    if (c.DA_VENCIMENTO_LEGAL_AAAAMMDD > 19911231)
      Busca_UFIR_Ate_2000(exige_data(c.DA_DAM, "DA_DAM"), j.VA_UFIR_VENCIMENTO_LEGAL);
  }
}

void seleciona_metodo() {
  Dados_Calculo& c = dc();
  Dados_Juros& j = dados_juros();
  Buffer_Regra codigo;
  if (c.CD_PARCELA_JUROS > 0) {
    kernel::p41c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.DA_VENCIMENTO_JUROS_AAAAMMDD,
                 c.DA_ARRECADACAO_JUROS_AAAAMMDD, c.E_DA_LANCAMENTO_AAAAMMDD, c.E_IN_CALC_TRD,
                 c.E_DA_FINAL_TRD_AAAAMMDD, c.E_CD_SUBGRUPO_TRIBUTO, c.E_CD_RECEITA, c.E_IN_TIPO_PERIODO,
                 c.AN_PERIODO_APURACAO, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_PA_AAAAMMDD, &j.DA_INICIO_SELIC,
                 codigo.bytes);
    return;
  }
  const std::int32_t g = c.E_CD_SUBGRUPO_TRIBUTO;
  if (g == 100) {
    kernel::p42c(c.DA_ARRECADACAO_JUROS_AAAAMMDD, codigo.bytes);
    return;
  }
  prepara_ufir();
  if (um_de(g, {117, 135, 457, 126})) {
    const Serial pa = exige_data(c.DA_PA, "DA_PA");
    j.DA_VENCIMENTO_MARCO = aaaammdd(ajusta_dia_util(constroi_data(ano_de(pa) + 1, 3, 31), false));
    kernel::p43c(c.IN_USA_DA_BASE_JUROS, c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO,
                 c.DA_VENCIMENTO_JUROS_AAAAMMDD, c.E_DA_PRORROGADA_VENCTO_AAAAMMDD, c.E_IN_CALC_TRD,
                 c.E_DA_FINAL_TRD_AAAAMMDD, c.DA_PA_AAAAMMDD, c.AN_PERIODO_APURACAO, c.E_IN_TIPO_PERIODO,
                 c.DA_ARRECADACAO_JUROS_AAAAMMDD, c.E_DA_LANCAMENTO_AAAAMMDD, g, c.E_CD_RECEITA,
                 municipio_como_numero(), c.DA_VENCIMENTO_LEGAL_AAAAMMDD, j.VA_UFIR_ARRECADACAO,
                 j.VA_UFIR_VENCIMENTO_LEGAL, j.DA_VENCIMENTO_MARCO, &j.DA_INICIO_SELIC, &j.DA_FIM_SELIC,
                 &j.DA_INICIO_SELIC_2, codigo.bytes);
    return;
  }
  kernel::p44c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.DA_VENCIMENTO_JUROS_AAAAMMDD,
               c.E_IN_CALC_TRD, c.E_DA_FINAL_TRD_AAAAMMDD, c.DA_PA_AAAAMMDD, c.AN_PERIODO_APURACAO,
               c.E_IN_TIPO_PERIODO, c.DA_ARRECADACAO_JUROS_AAAAMMDD, c.E_DA_LANCAMENTO_AAAAMMDD, g, c.E_CD_RECEITA,
               municipio_como_numero(), c.DA_VENCIMENTO_LEGAL_AAAAMMDD, j.VA_UFIR_ARRECADACAO,
               j.VA_UFIR_VENCIMENTO_LEGAL, c.E_DA_BASE_JUROS_AAAAMMDD, &j.DA_INICIO_SELIC, codigo.bytes);
}

}  // namespace

double Converte_Juros_Acumulado(double centesimos) {
  Dados_Juros& j = dados_juros();
  kernel::pw01c(centesimos, 100.0, 2, 2, &j.VA_ARREDONDADO, &j.CD_STATUS_ARREDONDADO);
  Verifica_Erro_Calculo(j.CD_STATUS_ARREDONDADO);
  return divide(j.VA_ARREDONDADO, 100.0);
}

double Converte_Juros_Trd_Acumulado(double centesimos) {
  Dados_Juros& j = dados_juros();
  kernel::pw01c(centesimos, 10000.0, 2, 4, &j.VA_ARREDONDADO, &j.CD_STATUS_ARREDONDADO);
  Verifica_Erro_Calculo(j.CD_STATUS_ARREDONDADO);
  return j.VA_ARREDONDADO;
}

namespace {

// Puts the due date of the service back when P4 leaves, on every path.
class Restaura_Vencimento {
 public:
  Restaura_Vencimento() : data_(dc().DA_VENCIMENTO_JUROS) {}
  ~Restaura_Vencimento() {
    const auto v = data_de(data_);
    dc().DA_VENCIMENTO_JUROS_AAAAMMDD = v ? aaaammdd(*v) : 0;
    dc().DA_VENCIMENTO_JUROS = data_;
  }
  Restaura_Vencimento(const Restaura_Vencimento&) = delete;
  Restaura_Vencimento& operator=(const Restaura_Vencimento&) = delete;

 private:
  Variant data_;
};

}  // namespace

void P4() {
  Dados_Calculo& c = dc();
  Dados_Juros& j = dados_juros();

  // the due date of the run, from the interest base date where it applies.
  const Restaura_Vencimento restaura;
  const auto base_juros = data_de(c.E_DA_BASE_JUROS);
  if (base_juros && (c.E_CD_ORIGEM_SISTEMA == 1 || c.E_CD_ORIGEM_SISTEMA == 4)) {
    c.DA_VENCIMENTO_JUROS = Variant::date(*base_juros);
    c.DA_VENCIMENTO_JUROS_AAAAMMDD = aaaammdd(*base_juros);
    c.IN_USA_DA_BASE_JUROS = 1;
  } else {
    c.IN_USA_DA_BASE_JUROS = 0;
  }

  // the TRD reference date and the part's results cleared.
  j.DA_TRD_REFERENCIA = Variant::date(constroi_data(1991, 8, 5));
  c.VA_JUROS_TRD_PARCELA_MOEDA_RETORNO = 0;
  c.VA_JUROS_TRD_PARCELA = 0;
  c.PE_JUROS_ACUMULADO = 0;
  c.PE_JUROS_TRD_ACUMULADO = 0;

  // no interest for this consolidation.
  if (c.E_IN_CONSOLIDACAO_IMPUTACAO == kConsolidacaoSemJuros) {
    zera_juros_da_parcela();
    return;
  }

  // condition 5 runs from 1999 at the earliest.
  if (c.E_CD_CONDICAO_PAGAMENTO_DEBITO == kCondicaoPiso1999 && c.DA_VENCIMENTO_JUROS_AAAAMMDD < kPiso1999) {
    c.DA_VENCIMENTO_JUROS_AAAAMMDD = kPiso1999;
    c.DA_VENCIMENTO_JUROS = Variant::date(constroi_data(1999, 1, 1));
  }

  // paid within the limit owes interest only for the listed revenues.
  const auto prorrogada = data_de(c.E_DA_PRORROGADA_VENCTO);
  const Serial limite = prorrogada && c.CD_PARCELA_JUROS == 0
                            ? *prorrogada
                            : exige_data(c.DA_VENCIMENTO_JUROS, "DA_VENCIMENTO_JUROS");
  if (exige_data(c.DA_ARRECADACAO_JUROS, "DA_ARRECADACAO_JUROS") <= limite && !juros_mesmo_em_dia()) {
    zera_juros_da_parcela();
    return;
  }

  // the kernel names the method; its composition computes the interest.
  seleciona_metodo();
  // A code that names no composition (the selector's blank) would leave the
  // part's amount standing as its interest: it is reported instead.
  const std::string metodo = j.CD_REGRA_TJM + "()";
  if (!procura_chave_eval(metodo))
    levanta_erro_calculo(kErroChamadaInvalida, "Nenhum método de cálculo de juros se aplica às datas informadas");
  Eval(metodo).como_inteiro16();

  // the rates become fractions (the due date goes back on leaving).
  c.PE_JUROS_ACUMULADO = Converte_Juros_Acumulado(c.PE_JUROS_ACUMULADO);
  c.PE_JUROS_TRD_ACUMULADO = Converte_Juros_Trd_Acumulado(c.PE_JUROS_TRD_ACUMULADO);
}

}  // namespace pelorn::servico
