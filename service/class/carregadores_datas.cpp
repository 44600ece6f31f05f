// Loaders of the date members, of the periodicity code, and the check of
// the period-of-assessment text.
//
// A date member is a date when it holds a date value or a "dd/mm/yyyy" text
// of a real calendar date; Null means not given; anything else (the Empty of
// a member never written included) is not a date. Each date is stored twice:
// as a date value and as its yyyymmdd number (0 when not given).
#include <cmath>
#include <optional>
#include <string>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/tipos_ct.h"
#include "carregadores.h"
#include "erros_servico.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;
using pelorn::Variant;

Serial dia(int ano, int mes, int d) { return *pelorn::date_serial(ano, mes, d); }

enum class Zera { Nao, Sim, SoNulo };
enum class Nulo { Recusado, Aceito };

void zera(Variant& campo, std::int32_t& aaaammdd) {
  campo = Variant::null();
  aaaammdd = 0;
}

// The common steps: reset, Null, not a date. Returns the date when the
// member holds one (the row's test and the storing are the caller's).
std::optional<Serial> le_membro(const Variant& membro, Variant& campo, std::int32_t& aaaammdd, Zera z, Nulo n,
                                int erro) {
  if (z == Zera::Sim || (z == Zera::SoNulo && membro.is_null())) zera(campo, aaaammdd);
  if (membro.is_null()) {
    if (n == Nulo::Recusado) levanta_erro_calculo(erro);
    return std::nullopt;
  }
  const std::optional<Serial> data = data_de(membro);
  if (!data) levanta_erro_calculo(erro);
  return data;
}

void guarda(Serial data, Variant& campo, std::int32_t& aaaammdd) {
  campo = Variant::date(data);
  aaaammdd = pelorn::to_yyyymmdd(data);
}

// A plain date loader: reset, Null, not a date, the row's test, store.
template <class Teste>
std::optional<Serial> carrega_data(const Variant& membro, Variant& campo, std::int32_t& aaaammdd, Zera z, Nulo n,
                                   int erro, Teste teste) {
  const std::optional<Serial> data = le_membro(membro, campo, aaaammdd, z, n, erro);
  if (!data) return std::nullopt;
  if (!teste(*data)) levanta_erro_calculo(erro);
  guarda(*data, campo, aaaammdd);
  return data;
}

constexpr auto sem_teste = [](Serial) { return true; };

// The date plus `dias` days, rolled forward to a business day of the place
// loaded into the state.
Serial mais_dias_uteis(Serial data, int dias) {
  Variant v = Variant::date(data + dias);
  return exige_data(Ajusta_Dia_Util(v, "+"), "prazo");
}

// d1 := the date plus one day, rolled forward to a business day; the
// deadline is d1 plus `dias` - 1 days, rolled forward again.
Serial prazo(Serial data, int dias) { return mais_dias_uteis(mais_dias_uteis(data, 1), dias - 1); }

// The due date of the record's kind, which a later date must follow.
std::optional<Serial> vencimento_do_tipo(const Dados_Calculo& d) {
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto) return data_de(d.E_DA_VENCIMENTO_IMPOSTO);
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta || d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada)
    return data_de(d.E_DA_VENCIMENTO_MULTA);
  return std::nullopt;
}
bool depois_do_vencimento_do_tipo(const Dados_Calculo& d, Serial data) {
  const std::optional<Serial> vencimento = vencimento_do_tipo(d);
  return vencimento && data > *vencimento;
}

int ano_de_hoje() { return pelorn::ymd_of(pelorn::today()).year; }


}  // namespace

// ---- Date loaders -------------------------------------------------------------

void carrega_E_DA_ARRECADACAO(const clsVetrasco& o, Dados_Calculo& d) {
  const std::optional<Serial> data = le_membro(o.E_DA_ARRECADACAO, d.E_DA_ARRECADACAO, d.E_DA_ARRECADACAO_AAAAMMDD,
                                               Zera::Nao, Nulo::Recusado, erro_servico(21150));
  const std::optional<Serial> ultima_selic = data_de(d.DT_ULTIMA_SELIC);
  if (!ultima_selic || *data > *ultima_selic) levanta_erro_calculo(erro_servico(21151));
  if (*data < dia(1988, 1, 1)) levanta_erro_calculo(erro_servico(21152));
  guarda(*data, d.E_DA_ARRECADACAO, d.E_DA_ARRECADACAO_AAAAMMDD);
  guarda(*data, d.DA_ARRECADACAO_CALCULO, d.DA_ARRECADACAO_CALCULO_AAAAMMDD);
}

// End of the TRD interest period: defaults by the payment date, which is
// late from 10/04/1997 on.
void carrega_E_DA_FINAL_TRD(const clsVetrasco& o, Dados_Calculo& d) {
  const std::optional<Serial> pagamento = data_de(d.E_DA_ARRECADACAO);
  const bool tarde = pagamento && *pagamento >= dia(1997, 4, 10);
  if (tarde) d.E_IN_CALC_TRD = 1;
  const Variant& m = o.E_DA_FINAL_TRD;
  const std::optional<Serial> data = data_de(m);
  Serial guardada;
  if (d.E_IN_CALC_TRD == 0) {
    if (!m.is_null()) levanta_erro_calculo(erro_servico(21050));
    guardada = dia(1991, 2, 4);
  } else if (!data) {
    guardada = tarde ? dia(1991, 7, 31) : dia(1991, 2, 4);
  } else if (tarde) {
    guardada = *data >= dia(1991, 7, 31) && *data <= dia(1992, 1, 2) ? *data : dia(1991, 7, 31);
  } else {
    if (!(*data >= dia(1991, 2, 4) && *data <= dia(1992, 1, 2))) levanta_erro_calculo(erro_servico(21050));
    guardada = *data;
  }
  guarda(guardada, d.E_DA_FINAL_TRD, d.E_DA_FINAL_TRD_AAAAMMDD);
}

void carrega_E_DA_PEDIDO_COMPENSACAO(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_PEDIDO_COMPENSACAO, d.E_DA_PEDIDO_COMPENSACAO, d.E_DA_PEDIDO_COMPENSACAO_AAAAMMDD, Zera::Sim,
               Nulo::Aceito, erro_servico(21060), sem_teste);
}

void carrega_E_DA_CIENCIA_NOTIFICACAO(const clsVetrasco& o, Dados_Calculo& d) {
  zera(d.DA_CIENCIA_NOTIFICACAO_20_DIAS, d.DA_CIENCIA_NOTIFICACAO_20_DIAS_AAAAMMDD);
  const std::optional<Serial> data =
      carrega_data(o.E_DA_CIENCIA_NOTIFICACAO, d.E_DA_CIENCIA_NOTIFICACAO, d.E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD,
                   Zera::Sim, Nulo::Aceito, erro_servico(21057), sem_teste);
  if (data) guarda(prazo(*data, 20), d.DA_CIENCIA_NOTIFICACAO_20_DIAS, d.DA_CIENCIA_NOTIFICACAO_20_DIAS_AAAAMMDD);
}

void carrega_E_DA_BASE_ATU_MON(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_BASE_ATU_MON, d.E_DA_BASE_ATU_MON, d.E_DA_BASE_ATU_MON_AAAAMMDD, Zera::Sim, Nulo::Aceito,
               erro_servico(21016), [](Serial s) { return s > dia(1964, 12, 31); });
}

void carrega_E_DA_VENCIMENTO_IMPOSTO(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, Zera::Nao,
               Nulo::Recusado, erro_servico(21019), [](Serial s) { return s > dia(1963, 12, 31); });
}

void carrega_E_DA_VENCIMENTO_MULTA(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_VENCIMENTO_MULTA, d.E_DA_VENCIMENTO_MULTA, d.E_DA_VENCIMENTO_MULTA_AAAAMMDD, Zera::Nao,
               Nulo::Recusado, erro_servico(21027), [](Serial s) { return s > dia(1963, 12, 31); });
}

void carrega_E_DA_ESPONTANEA(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_ESPONTANEA, d.E_DA_ESPONTANEA, d.E_DA_ESPONTANEA_AAAAMMDD, Zera::Sim, Nulo::Aceito,
               erro_servico(21436), sem_teste);
}

void carrega_E_DA_LANCAMENTO(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_LANCAMENTO, d.E_DA_LANCAMENTO, d.E_DA_LANCAMENTO_AAAAMMDD, Zera::Sim, Nulo::Aceito,
               erro_servico(21437), sem_teste);
}

void carrega_E_DA_PRORROGADA_VENCTO(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_PRORROGADA_VENCTO, d.E_DA_PRORROGADA_VENCTO, d.E_DA_PRORROGADA_VENCTO_AAAAMMDD, Zera::SoNulo,
               Nulo::Aceito, erro_servico(21020), [&d](Serial s) {
                 const std::optional<Serial> ultima_selic = data_de(d.DT_ULTIMA_SELIC);
                 return ultima_selic && s <= *ultima_selic && depois_do_vencimento_do_tipo(d, s);
               });
}

void carrega_E_DA_PEDIDO_PARCELAMENTO(const clsVetrasco& o, Dados_Calculo& d) {
  d.DA_PEDIDO_PARCELAMENTO_30_DIAS_AAAAMMDD = 0;
  const Nulo nulo = d.E_IN_PEPAR == 0 ? Nulo::Aceito : Nulo::Recusado;
  const std::optional<Serial> data =
      carrega_data(o.E_DA_PEDIDO_PARCELAMENTO, d.E_DA_PEDIDO_PARCELAMENTO, d.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD,
                   Zera::Sim, nulo, erro_servico(21031), [](Serial s) { return s >= dia(1989, 1, 1); });
  if (data) d.DA_PEDIDO_PARCELAMENTO_30_DIAS_AAAAMMDD = pelorn::to_yyyymmdd(prazo(*data, 30));
}

void carrega_E_DA_DEFERIMENTO_PARC_PROC(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_DEFERIMENTO_PARC_PROC, d.E_DA_DEFERIMENTO_PARC_PROC, d.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD,
               Zera::Sim, Nulo::Aceito, erro_servico(21032), [](Serial s) { return s >= dia(1989, 1, 1); });
}

void carrega_E_DA_RESCISAO_PARC(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_RESCISAO_PARC, d.E_DA_RESCISAO_PARC, d.E_DA_RESCISAO_PARC_AAAAMMDD, Zera::Sim, Nulo::Aceito,
               erro_servico(21046), [](Serial s) { return s >= dia(1989, 1, 1); });
}

// Its 30-day deadline is only reset here; a procedure fills it later.
void carrega_E_DA_CIENCIA_INDE_PARC(const clsVetrasco& o, Dados_Calculo& d) {
  d.DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD = 0;
  carrega_data(o.E_DA_CIENCIA_INDE_PARC, d.E_DA_CIENCIA_INDE_PARC, d.E_DA_CIENCIA_INDE_PARC_AAAAMMDD, Zera::Sim,
               Nulo::Aceito, erro_servico(21033), sem_teste);
}

// The date is stored first; then an impugnation must have been declared.
void carrega_E_DA_CIENCIA_JULGAMENTO_IMPUG(const clsVetrasco& o, Dados_Calculo& d) {
  d.DA_CIENCIA_JULGAMENTO_IMPUG_30_DIAS_AAAAMMDD = 0;
  const std::optional<Serial> data = carrega_data(
      o.E_DA_CIENCIA_JULGAMENTO_IMPUG, d.E_DA_CIENCIA_JULGAMENTO_IMPUG, d.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD,
      Zera::Sim, Nulo::Aceito, erro_servico(21034), sem_teste);
  if (data && d.E_IN_IMPUG != 1) levanta_erro_calculo(erro_servico(21034));
}

// Never refused: without a date, the tax due date stands in.
void carrega_E_DA_BASE_JUROS(const clsVetrasco& o, Dados_Calculo& d) {
  if (const std::optional<Serial> data = data_de(o.E_DA_BASE_JUROS)) {
    guarda(*data, d.E_DA_BASE_JUROS, d.E_DA_BASE_JUROS_AAAAMMDD);
  } else {
    d.E_DA_BASE_JUROS = d.E_DA_VENCIMENTO_IMPOSTO;
    d.E_DA_BASE_JUROS_AAAAMMDD = d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  }
  const bool receita = d.E_CD_RECEITA == 1070 || d.E_CD_RECEITA == 2050;
  const bool ano = d.AN_PERIODO_APURACAO == 1995 || d.AN_PERIODO_APURACAO == 1996 ||
                   (d.AN_PERIODO_APURACAO == 1994 && d.E_IN_TIPO_PERIODO == 5);
  if (receita && ano) d.DA_BASE_JUROS_RECUADA_AAAAMMDD = Data_AAAAMMDD(Recua_30_Dias_Util(d.E_DA_BASE_JUROS));
}

void carrega_E_DA_JULG_CONTR_CONTRIB(const clsVetrasco& o, Dados_Calculo& d) {
  carrega_data(o.E_DA_JULG_CONTR_CONTRIB, d.E_DA_JULG_CONTR_CONTRIB, d.E_DA_JULG_CONTR_CONTRIB_AAAAMMDD,
               Zera::SoNulo, Nulo::Aceito, erro_servico(21038),
               [&d](Serial s) { return depois_do_vencimento_do_tipo(d, s); });
}

// ---- Periodicity --------------------------------------------------------------

// Position of the first occurrence in "DIDCQZMEANSMTR  " (letters in any
// case; the empty text is found at position 1) -> code.
int codigo_periodicidade(std::string_view texto) noexcept {
  constexpr std::string_view kCodigos = "DIDCQZMEANSMTR  ";
  const std::size_t pos = kCodigos.find(to_upper_ascii(texto));
  switch (pos) {
    case 0: return 1;   // DI daily
    case 2: return 2;   // DC ten-day
    case 4: return 3;   // QZ fortnightly
    case 6: return 4;   // ME monthly
    case 8: return 5;   // AN yearly
    case 10: return 6;  // SM weekly
    case 12: return 7;  // TR quarterly
    case 14: return 9;  // blank: none
    default: return 0;
  }
}

void carrega_E_IN_TIPO_PERIODO(const clsVetrasco& o, Dados_Calculo& d) {
  const int codigo = codigo_periodicidade(o.E_IN_TIPO_PERIODO);
  if (codigo == 0) levanta_erro_calculo(erro_servico(21007));
  d.E_IN_TIPO_PERIODO = codigo;
}

// ---- Period-of-assessment text -------------------------------------------------

void Critica_Texto_Periodo(const Dados_Calculo& d, std::string_view texto) {
  const std::int32_t p = d.E_IN_TIPO_PERIODO;
  const std::size_t n = utf8_length(texto);
  // Critica_Ano_Periodo
  const std::size_t esperado = (p == 4 || p == 7) ? 6 : (p == 5 || p == 9) ? 4 : 8;
  if (n != esperado || texto.size() != n) levanta_erro_calculo(erro_servico(21008));
  const int ano = plataforma::inteiro_de_texto(texto.substr(n - 4));
  if (ano > ano_de_hoje() + 1 || (ano >= 1 && ano <= 1963)) levanta_erro_calculo(erro_servico(21009));
  if (p == 5 || p == 9) return;
  // Critica_Mes_Periodo
  const double mes = leading_number(texto.substr(p == 4 || p == 7 ? 0 : 2, 2));
  if (!(mes >= 1 && mes <= 12) || (p == 7 && mes > 4)) levanta_erro_calculo(erro_servico(21010));
  if (p == 4) return;
  if (p == 7) return;
  // Critica_Dia_Periodo
  const std::string data = std::string(texto.substr(0, 2)) + "/" + std::string(texto.substr(2, 2)) + "/" +
                           std::string(texto.substr(n - 4));
  if (!data_de(Variant(data))) levanta_erro_calculo(erro_servico(21011));
}

}  // namespace pelorn::servico
