// Date validation: the due date, the due date of the ex-officio fine and the
// period of assessment, checked against each other and the calendar. The
// first problem found is a fixed message in S_MENSAGEM_ERRO; an empty one
// means the dates are acceptable.
//
// The period checks read the period text by position (YYYY, NNYYYY or
// SSMMYYYY) and accept the due date inside a window of the periodicity,
// both ends included.
#include <optional>
#include <string>

#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_inuteis.h"
#include "carregadores.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;
using pelorn::Variant;

// Check codes of Critica_Vencimento and their messages, in the order the
// checks run.
struct Mensagem {
  int codigo;
  const char* texto;
};
constexpr Mensagem kMensagens[] = {
    {1, "Data de vencimento inválida."},
    {2, "Este módulo só permite PA a partir de 01/01/1995 e Exercício a partir de 1996."},
    {3, "A data de vencimento informada não é dia útil."},
    {9, "Data de vencimento da Multa de Ofício Proporcional inválida."},
    {10, "A Data de vencimento da Multa de Ofício Proporcional informada não é dia útil."},
    {7, "O Período de Apuração informado não é dia útil."},
    {4, "Informe o Período de Apuração."},
    {5, "Data de vencimento incompatível com período de apuração."},
};

std::string mensagem_do_codigo(int codigo) {
  for (const Mensagem& m : kMensagens)
    if (m.codigo == codigo) return m.texto;
  return {};
}

// A part of the period text as a number; positions past the end read as an
// empty text, which is no number.
int numero_em(const std::string& texto, std::size_t pos, std::size_t n) {
  return plataforma::inteiro_de_texto(pos < texto.size() ? std::string_view(texto).substr(pos, n) : std::string_view());
}
std::string parte(const std::string& texto, std::size_t pos, std::size_t n) {
  return pos < texto.size() ? texto.substr(pos, n) : std::string();
}

std::int32_t numero_data(int ano, int mes, int dia) { return ano * 10000 + mes * 100 + dia; }

// A last day formed as a date, written "dd/mm/yyyy" and read back: a year
// whose last two digits are above 50 reads as 19 and those digits.
std::int32_t lido_de_volta(Serial data) {
  const pelorn::Ymd ymd = pelorn::ymd_of(data);
  const int ano = ymd.year % 100 > 50 ? 1900 + ymd.year % 100 : ymd.year;
  return numero_data(ano, ymd.month, ymd.day);
}

struct Janela {
  std::int32_t inicio, fim;
};

std::optional<Janela> janela(clsVetrasco& o, const std::string& p, const std::string& t) {
  const std::size_t n = t.size();
  const auto ano = [&] { return p == "AN" ? numero_em(t, 0, t.size()) : numero_em(t, n == 8 ? 4 : 2, 4); };
  const auto mes = [&] { return numero_em(t, 2, 2); };
  const std::string N = parte(t, 0, 2);
  if (p == "AN") {
    const int Y = ano();
    return Janela{numero_data(Y, 1, 1), numero_data(Y + 4, 12, 31)};
  }
  if (p == "SE") {
    const int Y = ano();
    return N == "01" ? Janela{numero_data(Y, 1, 1), numero_data(Y, 6, 30)}
                     : Janela{numero_data(Y, 7, 1), numero_data(Y, 12, 31)};
  }
  if (p == "TR") {
    const int Y = ano();
    static constexpr const char* kTrimestres[] = {"01", "02", "03", "04"};
    for (int q = 0; q < 4; ++q)
      if (N == kTrimestres[q]) {
        const int primeiro_mes = 1 + 3 * q;
        return Janela{numero_data(Y, primeiro_mes, 1), lido_de_volta(constroi_data(Y, primeiro_mes + 7, 1))};
      }
    Acesso::saidas(o).S_MENSAGEM_ERRO = "Trimestre Incompatível";
    return std::nullopt;
  }
  if (p == "ME") {
    const int Y = ano(), M = numero_em(t, 0, 2);
    return Janela{numero_data(Y, M, 1), lido_de_volta(constroi_data(Y, M + 14, 0))};
  }
  const int Y = ano(), M = mes();
  const Serial fim_terceiro_mes = constroi_data(Y, M + 4, 0);
  const pelorn::Ymd f = pelorn::ymd_of(fim_terceiro_mes);
  if (p == "QZ") {
    if (N == "01") return Janela{numero_data(Y, M, 1), lido_de_volta(constroi_data(f.year, f.month, 15))};
    if (N == "02") return Janela{numero_data(Y, M, 16), lido_de_volta(fim_terceiro_mes)};
    return std::nullopt;
  }
  if (p == "DC") {
    // The period number is read as a day: day 02, not day 11.
    if (N == "01") return Janela{numero_data(Y, M, 1), lido_de_volta(constroi_data(f.year, f.month, 10))};
    if (N == "02") return Janela{numero_data(Y, M, 2), lido_de_volta(constroi_data(f.year, f.month, 20))};
    if (N == "03") return Janela{numero_data(Y, M, 3), lido_de_volta(fim_terceiro_mes)};
    return std::nullopt;
  }
  if (p == "SM") {
    // Both ends are dates; the week number is read as a day of the month
    // before.
    const Serial inicio = constroi_data(Y, M - 1, numero_em(t, 0, 2));
    return Janela{pelorn::to_yyyymmdd(inicio), pelorn::to_yyyymmdd(fim_terceiro_mes)};
  }
  // "DI": the day itself to the same day number two months later.
  const int S = numero_em(t, 0, 2);
  return Janela{numero_data(Y, M, S), lido_de_volta(constroi_data(Y, M + 2, S))};
}

}  // namespace

void Critica_Periodo(clsVetrasco& o, Variant& resultado, const std::string& texto) {
  static constexpr const char* kPeriodicidades[] = {"AN", "SE", "TR", "ME", "QZ", "DC", "SM", "DI"};
  const std::string& p = o.E_IN_TIPO_PERIODO;
  bool conhecida = false;
  for (const char* k : kPeriodicidades) conhecida = conhecida || p == k;
  if (!conhecida) return;
  const std::int32_t vencimento = Data_AAAAMMDD(o.E_DA_VENCIMENTO_IMPOSTO);
  const std::optional<Janela> j = janela(o, p, texto);
  resultado = Variant(j && vencimento >= j->inicio && vencimento <= j->fim ? 1 : 0);
}

int Critica_Vencimento(clsVetrasco& o) {
  const std::string& uf = o.E_CD_UF;
  const std::string& municipio = o.E_CD_MUNICIPIO;
  const std::optional<Serial> vencimento = data_de(o.E_DA_VENCIMENTO_IMPOSTO);
  if (!vencimento) return 1;
  if (*vencimento < *pelorn::date_serial(1995, 1, 1)) return 2;
  if (!Verifica_Dia_Util(o.E_DA_VENCIMENTO_IMPOSTO, uf, municipio)) return 3;
  const Variant& multa = o.E_DA_VENCIMENTO_MULTA;
  const bool multa_dada = !multa.is_empty() && !multa.is_null() && !(multa.is_text() && multa.as_text()->empty());
  if (multa_dada) {
    if (!data_de(multa)) return 9;
    if (!Verifica_Dia_Util(o.E_DA_VENCIMENTO_MULTA, uf, municipio)) return 10;
  }
  const std::string texto = Texto_Periodo_Vencimentos(o);
  if (o.E_IN_TIPO_PERIODO == "DI") {
    Variant& diario = Acesso::saidas(o).DA_PERIODO_DIARIO;
    diario = Variant::date(exige_data(Formata_Periodo(Variant(texto)), "período diário"));
    if (!Verifica_Dia_Util(diario, uf, municipio)) return 7;
  }
  if (texto.size() < 4) return 4;
  Variant resultado;
  Critica_Periodo(o, resultado, texto);
  return resultado == Variant(1) ? 0 : 5;
}

}  // namespace pelorn::servico

void clsVetrasco::Valida_Feriado() noexcept {
  using namespace pelorn::servico;
  // Emptied first, so that a failure before the checks never leaves the
  // message of an earlier call in place.
  saidas_.S_MENSAGEM_ERRO.clear();
  try {
    carrega_E_CD_IDENT_TIPO_CT(*this, dados());
    ConexaoServico conexao;
    saidas_.S_MENSAGEM_ERRO = mensagem_do_codigo(Critica_Vencimento(*this));
  } catch (...) {
    try {
      const plataforma::Falha f = plataforma::falha_em_curso();
      if (saidas_.S_MENSAGEM_ERRO.empty()) saidas_.S_MENSAGEM_ERRO = std::to_string(f.numero) + " " + f.descricao;
    } catch (...) {
    }
  }
}
