#include "p23.h"

#include <algorithm>
#include <cstring>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "service/calendar/tipos_ct.h"
#include "comum.h"
#include "conversoes.h"
#include "service/procedures/eval.h"

namespace pelorn::servico {

namespace {

constexpr std::size_t kTamanhoRoteiro = 40;  // eight 5-character tokens
constexpr std::size_t kTamanhoToken = 5;
constexpr double kUfirAte1991 = 597.06;
constexpr double kFatorUfir1995 = 0.8287;

thread_local Roteiro_P23 modulo;

// Revenues of debt records of kind 3 whose amount is not converted.
constexpr std::int32_t kReceitasSemConversao[] = {6094, 6324, 6337, 6340, 6352, 6378, 6380, 6393,
                                                  6405, 6418, 6420, 6542, 6555, 6570, 6583, 6596,
                                                  6608, 6610, 6623, 6636, 6649, 6651};

// A list selector of the kernel: the status starts at 0, the list buffer has
// room for 40 characters and the NUL; the status is checked after the call.
struct Chamada_Lista {
  std::int32_t status = 0;
  char buffer[kTamanhoRoteiro + 1];
  Chamada_Lista() {
    std::memset(buffer, ' ', kTamanhoRoteiro);
    buffer[kTamanhoRoteiro] = '\0';
  }
  std::string lista() {
    Verifica_Erro_Calculo(status);
    return fixed_text(std::string(buffer, strnlen(buffer, kTamanhoRoteiro)), kTamanhoRoteiro);
  }
};

void recua_vencimento() {
  modulo.DA_VENCIMENTO_RECUADO = Recua_30_Dias_Util(modulo.DA_VENCIMENTO_ROTEIRO);
  modulo.DA_VENCIMENTO_RECUADO_AAAAMMDD = Data_AAAAMMDD(modulo.DA_VENCIMENTO_RECUADO);
}

std::string seletor_p2312c() {
  const Dados_Calculo& c = dc();
  Chamada_Lista k;
  kernel::p2312c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.E_CD_RECEITA, c.E_CD_SUBGRUPO_TRIBUTO,
                 c.DA_FIM_PA_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.DA_PA_AAAAMMDD,
                 c.DA_VENCIMENTO_LEGAL_AAAAMMDD, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
  return k.lista();
}

std::string seletor_p2313c(std::int32_t vencimento_legal) {
  const Dados_Calculo& c = dc();
  Chamada_Lista k;
  kernel::p2313c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.E_CD_RECEITA, c.E_CD_SUBGRUPO_TRIBUTO,
                 c.E_CD_IDENT_TIPO_CT, c.DA_FIM_PA_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.E_IN_TIPO_PERIODO,
                 vencimento_legal, c.AN_PERIODO_APURACAO, c.DA_PA_AAAAMMDD, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD,
                 modulo.DA_VENCIMENTO_RECUADO_AAAAMMDD, c.E_CD_ORIGEM_SISTEMA, c.E_IN_MULTA_ATRASO_ENTREGA,
                 modulo.AM_ARRECADACAO_ROTEIRO, modulo.AM_DAM_ROTEIRO, modulo.AM_VENCIMENTO_ROTEIRO,
                 c.DA_ARRECADACAO_SALVA_AAAAMMDD, &k.status, k.buffer);
  return k.lista();
}

std::string seletor_p2322c() {
  const Dados_Calculo& c = dc();
  Chamada_Lista k;
  kernel::p2322c(c.DA_FIM_PA_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.AN_PERIODO_APURACAO, c.E_CD_RECEITA,
                 &k.status, k.buffer);
  return k.lista();
}

std::string seletor_p2323c(std::int32_t vencimento_legal) {
  const Dados_Calculo& c = dc();
  Chamada_Lista k;
  kernel::p2323c(c.E_CD_RECEITA, c.DA_FIM_PA_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, vencimento_legal,
                 modulo.AM_VENCIMENTO_ROTEIRO, c.AN_PERIODO_APURACAO, modulo.AM_ARRECADACAO_ROTEIRO,
                 modulo.AM_DAM_ROTEIRO, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, c.E_CD_ORIGEM_SISTEMA,
                 c.E_IN_MULTA_ATRASO_ENTREGA, c.E_IN_TIPO_PERIODO, c.DA_PA_AAAAMMDD, &k.status, k.buffer);
  return k.lista();
}

// Before 02/01/1992 the list builders take the first day of the UFIR in
// place of the legal due date.
std::int32_t vencimento_legal_ou_inicio_ufir() {
  const Dados_Calculo& c = dc();
  return modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD < kInicioUfirAAAAMMDD ? c.DA_INICIO_UFIR_AAAAMMDD
                                                                     : c.DA_VENCIMENTO_LEGAL_AAAAMMDD;
}

// The common expander: the placeholder in the list is replaced by the list
// of a second selector.
template <class Seletor>
void expande(std::string& roteiro, const char* marcador, Seletor segundo_seletor) {
  const std::string s(trim_blanks(roteiro));
  modulo.ROTEIRO_PARCIAL = std::string(kTamanhoRoteiro, ' ');
  const std::size_t p = s.find(marcador);
  if (p == std::string::npos) {
    roteiro = s;
    return;
  }
  const std::string antes = s.substr(0, p);
  const std::string depois = p + kTamanhoToken < s.size() ? s.substr(p + kTamanhoToken) : std::string();
  modulo.ROTEIRO_PARCIAL = segundo_seletor();
  roteiro = antes + std::string(trim_blanks(modulo.ROTEIRO_PARCIAL)) + depois;
}

// The UFIR values of the code-2 selectors (p23144c, p23242c).
bool periodo_da_ufir() {
  const Dados_Calculo& c = dc();
  const bool anual = c.E_IN_TIPO_PERIODO == 5;
  const std::int32_t y = c.AN_PERIODO_APURACAO;
  const std::int32_t d = c.DA_PA_AAAAMMDD;
  return (anual && (y == 1992 || y == 1993 || y == 1994)) ||
         (d > 19911231 && d < 19940701 && c.DA_ARRECADACAO_CALCULO_AAAAMMDD >= 19950101) || (anual && y == 1995) ||
         (d > 19940630 && d < 19950101);
}

void ufir_dos_seletores(bool dam_antes_de_1992_e_fixa) {
  const Dados_Calculo& c = dc();
  modulo.VA_UFIR_ARRECADACAO_ROTEIRO = 0;
  modulo.VA_UFIR_DAM_ROTEIRO = 0;
  if (!periodo_da_ufir()) return;
  if (c.DA_ARRECADACAO_CALCULO_AAAAMMDD > 19911231)
    Busca_UFIR_Ate_2000(exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO"),
                        modulo.VA_UFIR_ARRECADACAO_ROTEIRO);
  else
    modulo.VA_UFIR_ARRECADACAO_ROTEIRO = kUfirAte1991;
  if (!dam_antes_de_1992_e_fixa || c.DA_VENCIMENTO_LEGAL_AAAAMMDD > 19911231)
    Busca_UFIR_Ate_2000(exige_data(c.DA_DAM, "DA_DAM"), modulo.VA_UFIR_DAM_ROTEIRO);
  else
    modulo.VA_UFIR_DAM_ROTEIRO = kUfirAte1991;
}

// Currency 6: a payment that matches the balance in UFIR within 1 is taken
// as the converted amount, and no step runs.
bool pagamento_confere_em_ufir(std::string& roteiro) {
  Dados_Calculo& c = dc();
  const std::int32_t v = modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD;
  const std::int32_t p = c.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  double ufir = 0;
  double alvo = 0;
  if (um_de(c.E_CD_RECEITA, {2089, 2319, 2362, 2372, 2469, 2484}) && v > 19950220 && v < 19960201 &&
      c.E_IN_DCTF == 0 && p > 19941231 && p < 19960101) {
    const Serial pagamento = exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO");
    const int trimestre = (mes_de(pagamento) - 1) / 3 + 1;
    const Serial q = trimestre == 4 ? constroi_data(ano_de(pagamento) + 1, 1, 1)
                                    : constroi_data(ano_de(pagamento), trimestre * 3 + 1, 1);
    Busca_UFIR_Ate_2000(q, modulo.VA_UFIR_ARRECADACAO_ROTEIRO);
    ufir = modulo.VA_UFIR_ARRECADACAO_ROTEIRO;
    alvo = c.E_VA_SALDO_DEVEDOR_IMPOSTO / kFatorUfir1995 * ufir;
  } else if (v > 19941231 && v < 19960101 && c.E_IN_DCTF == 1) {
    Busca_UFIR_Ate_2000(exige_data(c.DA_VENCIMENTO_CONVERSAO, "DA_VENCIMENTO_CONVERSAO"),
                        modulo.VA_UFIR_ARRECADACAO_ROTEIRO);
    ufir = modulo.VA_UFIR_ARRECADACAO_ROTEIRO;
    alvo = c.E_VA_SALDO_DEVEDOR_IMPOSTO * ufir;
  } else {
    return false;
  }
  const double pago = c.E_VA_RECEITA_PAGTO;
  if (!(pago - 1 < alvo && pago + 1 > alvo)) return false;
  roteiro = std::string(kTamanhoRoteiro, ' ');
  c.VA_UFIR_CONVERSAO = ufir;
  c.VA_CONVERTIDO_PASSO = pago;
  c.VA_CONVERTIDO_MOEDA_RETORNO = divide(pago, ufir);
  return true;
}

// The payment date of the chain: a payment before the legal due date is
// converted to the legal due date; the real date goes back on leaving.
class Pagamento_Da_Cadeia {
 public:
  Pagamento_Da_Cadeia() {
    Dados_Calculo& c = dc();
    c.DA_ARRECADACAO_SALVA = c.DA_ARRECADACAO_CALCULO;
    c.DA_ARRECADACAO_SALVA_AAAAMMDD = c.DA_ARRECADACAO_CALCULO_AAAAMMDD;
    const auto pagamento = data_de(c.DA_ARRECADACAO_CALCULO);
    const auto dam = data_de(c.DA_DAM);
    if (pagamento && dam && *pagamento < *dam) {
      c.DA_ARRECADACAO_CALCULO = c.DA_DAM;
      c.DA_ARRECADACAO_CALCULO_AAAAMMDD = c.DA_VENCIMENTO_LEGAL_AAAAMMDD;
    }
  }
  ~Pagamento_Da_Cadeia() {
    Dados_Calculo& c = dc();
    c.DA_ARRECADACAO_CALCULO = c.DA_ARRECADACAO_SALVA;
    c.DA_ARRECADACAO_CALCULO_AAAAMMDD = c.DA_ARRECADACAO_SALVA_AAAAMMDD;
  }
  Pagamento_Da_Cadeia(const Pagamento_Da_Cadeia&) = delete;
  Pagamento_Da_Cadeia& operator=(const Pagamento_Da_Cadeia&) = delete;
};

}  // namespace

Roteiro_P23& roteiro_p23() noexcept { return modulo; }

// --- list builders ------------------------------------------------------------------

void Monta_Roteiro(std::string& roteiro) {
  const Dados_Calculo& c = dc();
  switch (c.E_CD_MOEDA) {
    case 1: {
      Chamada_Lista k;
      kernel::p2311c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.E_CD_RECEITA,
                     c.E_CD_SUBGRUPO_TRIBUTO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.DA_PA_AAAAMMDD,
                     c.DA_VENCIMENTO_LEGAL_AAAAMMDD, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
      roteiro = k.lista();
      return;
    }
    case 3:
      roteiro = seletor_p2312c();
      return;
    case 5:
      recua_vencimento();
      roteiro = seletor_p2313c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD);
      return;
    case 6: {
      if (pagamento_confere_em_ufir(roteiro)) return;
      Chamada_Lista k;
      kernel::p2315c(modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
      roteiro = k.lista();
      return;
    }
    case 2: {
      const std::int32_t g = c.E_CD_SUBGRUPO_TRIBUTO;
      const bool anual_1989 = c.AN_PERIODO_APURACAO == 1989 && c.E_IN_TIPO_PERIODO == 5;
      if (g == 117 && anual_1989) {
        Chamada_Lista k;
        kernel::p23141c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD,
                        modulo.AM_ARRECADACAO_ROTEIRO, modulo.AM_VENCIMENTO_ROTEIRO, &k.status, k.buffer);
        roteiro = k.lista();
      } else if (g == 457 && anual_1989) {
        Chamada_Lista k;
        kernel::p23142c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD,
                        modulo.AM_ARRECADACAO_ROTEIRO, modulo.AM_VENCIMENTO_ROTEIRO,
                        modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
        roteiro = k.lista();
      } else if (g == 368 && exige_data(modulo.DA_VENCIMENTO_ROTEIRO, "DA_VENCIMENTO_ROTEIRO") <
                                 constroi_data(1983, 1, 1)) {
        Chamada_Lista k;
        kernel::p23143c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, &k.status, k.buffer);
        roteiro = k.lista();
      } else {
        ufir_dos_seletores(true);
        Chamada_Lista k;
        kernel::p23144c(c.E_CD_RECEITA, c.DA_PA_AAAAMMDD, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.AN_PERIODO_APURACAO,
                        c.E_IN_TIPO_PERIODO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, modulo.AM_VENCIMENTO_ROTEIRO,
                        modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, modulo.AM_DAM_ROTEIRO, modulo.AM_ARRECADACAO_ROTEIRO,
                        modulo.VA_UFIR_DAM_ROTEIRO, modulo.VA_UFIR_ARRECADACAO_ROTEIRO, &k.status, k.buffer);
        roteiro = k.lista();
        Expande_tbtjc(roteiro, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD);
      }
      Expande_tbujc(roteiro, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD);
      return;
    }
    default:
      Expande_tbujc(roteiro, modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD);
      return;
  }
}

void Monta_Roteiro_Subgrupo_135(std::string& roteiro) {
  const Dados_Calculo& c = dc();
  switch (c.E_CD_MOEDA) {
    case 1: {
      Chamada_Lista k;
      kernel::p2321c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, &k.status, k.buffer);
      roteiro = k.lista();
      return;
    }
    case 3:
      roteiro = seletor_p2322c();
      return;
    case 5:
      recua_vencimento();
      roteiro = seletor_p2323c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD);
      return;
    case 6: {
      Chamada_Lista k;
      kernel::p2325c(modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
      roteiro = k.lista();
      return;
    }
    case 2:
      if (c.AN_PERIODO_APURACAO == 1989 && um_de(c.E_CD_RECEITA, {211, 2904, 4181})) {
        Chamada_Lista k;
        kernel::p23241c(c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD,
                        modulo.AM_ARRECADACAO_ROTEIRO, modulo.AM_VENCIMENTO_ROTEIRO,
                        modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, &k.status, k.buffer);
        roteiro = k.lista();
      } else {
        ufir_dos_seletores(false);
        Chamada_Lista k;
        kernel::p23242c(c.DA_PA_AAAAMMDD, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD,
                        modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD, modulo.AM_VENCIMENTO_ROTEIRO,
                        modulo.AM_ARRECADACAO_ROTEIRO, modulo.AM_DAM_ROTEIRO, c.E_IN_TIPO_PERIODO,
                        c.AN_PERIODO_APURACAO, c.E_CD_RECEITA, modulo.VA_UFIR_DAM_ROTEIRO,
                        modulo.VA_UFIR_ARRECADACAO_ROTEIRO, &k.status, k.buffer);
        roteiro = k.lista();
        Expande_tbtfc(roteiro);
      }
      Expande_tbufc(roteiro);
      return;
    default:
      return;
  }
}

void Monta_Roteiro_P1(std::string& roteiro) {
  Dados_Calculo& c = dc();
  const Serial multa = exige_data(c.E_DA_VENCIMENTO_MULTA, "E_DA_VENCIMENTO_MULTA");
  c.DA_CONVERSAO_PV = Variant::date(mais_dias(multa, -30));
  c.DA_MENOS_30_DIAS_P233_AAAAMMDD = Data_AAAAMMDD(c.DA_CONVERSAO_PV);
  c.AM_ARRECADACAO = aaaamm(multa);
  const std::int32_t t = c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  Chamada_Lista k;
  if (t <= 19821231) {
    if (c.E_CD_SUBGRUPO_TRIBUTO != 368)
      kernel::p2331c(t, c.DA_MENOS_30_DIAS_P233_AAAAMMDD, c.AM_ARRECADACAO, modulo.AM_MES_SEGUINTE_ROTEIRO,
                     &k.status, k.buffer);
    else
      kernel::p2332c(t, c.DA_MENOS_30_DIAS_P233_AAAAMMDD, c.AM_ARRECADACAO, modulo.AM_VENCIMENTO_ROTEIRO,
                     &k.status, k.buffer);
  } else if (t <= 19881002) {
    kernel::p2333c(t, c.DA_MENOS_30_DIAS_P233_AAAAMMDD, c.AM_ARRECADACAO, &k.status, k.buffer);
  } else {
    return;
  }
  roteiro = k.lista();
}

// --- expanders --------------------------------------------------------------------------

void Expande_tbtfc(std::string& roteiro) { expande(roteiro, "tbtfc", [] { return seletor_p2322c(); }); }

void Expande_tbufc(std::string& roteiro) {
  expande(roteiro, "tbufc", [] {
    recua_vencimento();
    return seletor_p2323c(vencimento_legal_ou_inicio_ufir());
  });
}

void Expande_tbtjc(std::string& roteiro, std::int32_t /*vencimento: DA_VENCIMENTO_ROTEIRO_AAAAMMDD*/) {
  expande(roteiro, "tbtjc", [] { return seletor_p2312c(); });
}

void Expande_tbujc(std::string& roteiro, std::int32_t /*vencimento: DA_VENCIMENTO_ROTEIRO_AAAAMMDD*/) {
  expande(roteiro, "tbujc", [] {
    recua_vencimento();
    return seletor_p2313c(vencimento_legal_ou_inicio_ufir());
  });
}

// --- P23 ------------------------------------------------------------------------------------

std::int16_t P23() {
  Dados_Calculo& c = dc();
  c.VA_CONVERTIDO_PASSO = 0;

  // the due date of the part and the month after it.
  const bool do_imposto_ou_multa = c.CD_PARCELA_P23 == 1 || (c.CD_PARCELA_P23 == 2 && c.IN_P1_CONVERTE == 0);
  bool da_multa = true;
  if (do_imposto_ou_multa) {
    const auto multa = data_de(c.E_DA_VENCIMENTO_MULTA);
    da_multa = c.CD_PARCELA_P23 == 2 && multa && *multa < constroi_data(1988, 10, 3) && c.E_CD_SUBGRUPO_TRIBUTO != 439;
  }
  const Variant& vencimento = da_multa ? c.E_DA_VENCIMENTO_MULTA : c.E_DA_VENCIMENTO_IMPOSTO;
  modulo.DA_VENCIMENTO_ROTEIRO_AAAAMMDD = da_multa ? c.E_DA_VENCIMENTO_MULTA_AAAAMMDD : c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  modulo.DA_VENCIMENTO_ROTEIRO = vencimento;
  const Serial d = exige_data(vencimento, da_multa ? "E_DA_VENCIMENTO_MULTA" : "E_DA_VENCIMENTO_IMPOSTO");
  modulo.AM_VENCIMENTO_ROTEIRO = aaaamm(d);
  const Serial mes_seguinte = constroi_data(ano_de(d), mes_de(d) + 1, 1);
  c.DA_INICIO_MES_SEGUINTE_VENCIMENTO = Variant::date(mes_seguinte);
  modulo.DA_MES_SEGUINTE_ROTEIRO = Variant::date(mes_seguinte);
  modulo.AM_MES_SEGUINTE_ROTEIRO = aaaamm(mes_seguinte);

  // the payment date of the chain.
  const Pagamento_Da_Cadeia pagamento;
  modulo.AM_ARRECADACAO_ROTEIRO = aaaamm(exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO"));
  const auto dam = data_de(c.DA_DAM);
  modulo.AM_DAM_ROTEIRO = dam ? aaaamm(*dam) : 0;

  // the route of conversions for the dates and codes of the debt.
  c.DA_INICIO_MES_P23 = Variant::date(primeiro_dia_mes(d));
  const double antes_da_cadeia = c.VA_A_CONVERTER;
  std::string roteiro;
  if (c.IN_P1_CONVERTE == 1)
    Monta_Roteiro_P1(roteiro);
  else if (c.E_CD_SUBGRUPO_TRIBUTO == 135)
    Monta_Roteiro_Subgrupo_135(roteiro);
  else
    Monta_Roteiro(roteiro);
  roteiro = fixed_text(roteiro, kTamanhoRoteiro);

  // run the steps in order, each on the previous one's result.
  const std::string s(trim_blanks(roteiro));
  const int passos = to_int32_half_even(static_cast<double>(s.size()) / kTamanhoToken);
  if (c.E_CD_MOEDA == 5) c.VA_CONVERTIDO_MOEDA_RETORNO = c.VA_A_CONVERTER;
  c.VA_ORIGINAL_CONVERSAO = c.VA_A_CONVERTER;
  for (int i = 0; i < passos; ++i) {
    const std::string token = s.substr(static_cast<std::size_t>(i) * kTamanhoToken, 4);
    Eval(token + "()");
    c.VA_A_CONVERTER = c.VA_CONVERTIDO_PASSO;
    const std::string maiusculo = to_upper_ascii(token);
    if (maiusculo.rfind("PC", 0) == 0 && maiusculo.rfind("PC08", 0) != 0)
      c.VA_CONVERTIDO_MOEDA_RETORNO = c.VA_CONVERTIDO_PASSO;
  }

  // principal paid below the balance with linked lines.
  const bool periodo_apos_1996 =
      (c.E_IN_TIPO_PERIODO == 5 && c.AN_PERIODO_APURACAO > 1996) || c.DA_PA_AAAAMMDD > 19961231;
  if (um_de(c.E_IN_CONSOLIDACAO_IMPUTACAO, {1, 4, 8}) && c.E_IN_VINCULA_LINHAS != 0 && periodo_apos_1996 &&
      c.E_VA_RECEITA_PAGTO < c.E_VA_SALDO_DEVEDOR_IMPOSTO && c.CD_PARCELA_P23 == 1 &&
      c.DA_ARRECADACAO_CALCULO_AAAAMMDD >= c.DA_FIM_PA_AAAAMMDD)
    c.VA_CONVERTIDO_PASSO = c.E_VA_RECEITA_PAGTO;

  // Revenues without conversion (the payment date goes back when `pagamento` goes away).
  if (c.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada &&
      std::find(std::begin(kReceitasSemConversao), std::end(kReceitasSemConversao), c.E_CD_RECEITA) !=
          std::end(kReceitasSemConversao))
    c.VA_CONVERTIDO_PASSO = antes_da_cadeia;

  c.VA_CONVERTIDO = c.VA_CONVERTIDO_PASSO;
  return 0;
}

}  // namespace pelorn::servico
