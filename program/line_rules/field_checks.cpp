/*
 * Checks the typed fields of a debt line without a database: amount, ex officio fine percentage
 * and its due date, the tax due date against the window of its period, and the payment date
 * against the SELIC limit. The checks read dates with data_do_texto after shell::formata_data has
 * put them in dd/mm/yyyy, and they test weekends with fim_de_semana. Each check returns a numeric
 * code, tested in a fixed order, so the first rule that fails decides the code. critica_txtvcto
 * calls data_dentro_do_periodo for the window. ultima_data_selic gives the yyyymmdd limit that
 * critica_dtconsolidacao compares against.
 */
#include "program/line_rules/field_checks.h"

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/command_name.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::calc {
namespace {

// The leading number of the text, cut to an int, so a fractional part is dropped.
int numero(std::string_view s) { return static_cast<int>(leading_number(s)); }

// Pads to two digits: 5 gives "05", 12 stays "12".
std::string dois(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// Asks date_serial for day 0 of the month after mes, and gives 0 when it returns nothing.
Serial ultimo_dia_do_mes(int ano, int mes) { return date_serial(ano, mes + 1, 0).value_or(0); }

// A typed amount of more whole digits than the limit has: its number may be
// too large for a double, which reads it as nothing at all.
bool acima_do_limite_em_digitos(std::string_view valor) {
  constexpr std::size_t kDigitosInteirosDoLimite = 7;  // 9.999.999
  // Only a text in the typing form is counted here. Any other text is left to formata_valor to
  // refuse.
  if (!shell::forma_de_digitacao(valor)) return false;
  std::string_view inteiro = valor.substr(0, valor.find(','));
  while (!inteiro.empty() && inteiro.front() == '0') inteiro.remove_prefix(1);
  return inteiro.size() > kDigitosInteirosDoLimite;
}

}  // namespace

std::optional<Serial> data_do_texto(std::string_view t) {
  // Only the exact ten-character form is read, with its parts at positions 0, 3 and 6.
  if (t.size() != 10) return std::nullopt;
  const auto parte = [&](std::size_t inicio, std::size_t tamanho) -> std::optional<int> {
    int v = 0;
    for (const char c : t.substr(inicio, tamanho)) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const auto dia = parte(0, 2), mes = parte(3, 2), ano = parte(6, 4);
  if (!dia || !mes || !ano) return std::nullopt;
  return date_serial(*ano, *mes, *dia);
}

bool fim_de_semana(Serial d) {
  const int w = weekday(d);
  return w == 1 || w == 7;
}

std::optional<std::string> formata_valor(std::string_view digitado) {
  // A negative leading number is refused before the shape of the text is looked at.
  if (leading_number(digitado) < 0) return std::nullopt;
  // Digits and a decimal comma only: a sign, a point or a third decimal is
  // no amount a person types.
  if (!shell::forma_de_digitacao(trim_blanks(digitado))) return std::nullopt;
  if (digitado.empty() || digitado.size() >= 19) return std::nullopt;
  const auto normal = shell::normaliza_valor(trim_blanks(digitado));
  if (!normal || !shell::valor_verdadeiro(*normal)) return std::nullopt;
  const std::string dinheiro = shell::formata_valor_milhar(*normal);
  // A zero amount, whether formatted as empty or as "0,00", is refused like an invalid one.
  if (dinheiro.empty() || dinheiro == "0,00") return std::nullopt;
  return dinheiro;
}

Resultado critica_txtvalor(std::string_view texto) {
  // The no-break space test comes first, so such a text gets code 3 even when it is also too
  // large.
  if (shell::tem_espaco_rigido(texto)) return {3, {}};
  // The grid's form (10.000,50) is read as the same amount typed.
  const std::string valor = shell::valor_para_digitar(texto);
  // Either test alone refuses the text with code 1. The digit count catches a number the numeric
  // reading cannot hold.
  if (leading_number(valor) > 9999999 || acima_do_limite_em_digitos(valor)) return {1, {}};
  const auto f = formata_valor(valor);
  if (!f) return {2, {}};
  return {0, *f};
}

Resultado critica_txtpermultaof(std::string_view digitado, std::string_view dtvctomulta) {
  if (dtvctomulta.empty()) return {1, {}};
  // Blanks around a pasted percentage are no part of it; a longer text is
  // refused, never read in part.
  const std::string_view pct = trim_white_space(digitado);
  // A text is measured after its blanks are trimmed, so " 75,0 " counts as 4 characters.
  if (pct.size() > 5 || pct.empty()) return {2, {}};
  if (!is_numeric_br(pct)) return {3, {}};
  const auto normal = shell::critica_percentual(pct);
  if (!normal) return {4, {}};
  return {0, *normal};
}

Resultado critica_txtdtvctomulta(std::string_view digitado, std::string_view txtvcto) {
  const auto formatada = shell::formata_data(digitado);
  if (!formatada) return {1, {}};
  const std::string& t = *formatada;
  const auto d = data_do_texto(t);
  if (!d) return {1, {}};
  // Codes 2, 3 and 4 still return the display text, so the field can show the formatted date with
  // the refusal.
  if (fim_de_semana(*d)) return {2, t};
  if (txtvcto.empty()) return {3, t};
  const auto v = data_do_texto(txtvcto);
  if (!v) return {3, t};
  // A fine due date equal to the tax due date is accepted.
  return {*d >= *v ? 0 : 4, t};
}

bool data_dentro_do_periodo(std::string_view per, std::string_view pa, Serial d, bool multa_isolada,
                            bool* trimestre_incompativel) {
  if (trimestre_incompativel) *trimestre_incompativel = false;
  // For Exercício the whole PA text is the year. For every other period the year is its last four
  // characters.
  const int y = numero(per == "Exercício" ? pa : (pa.size() >= 4 ? pa.substr(pa.size() - 4) : pa));
  // The period number is the first two characters of the PA. Mensal also reads its month from
  // there, and the other periods read it from positions 3 and 4.
  const std::string_view n = pa.substr(0, std::min<std::size_t>(2, pa.size()));
  const int m = numero(per == "Mensal" ? pa.substr(0, std::min<std::size_t>(2, pa.size()))
                                       : (pa.size() >= 5 ? pa.substr(3, 2) : std::string_view{}));
  std::optional<Serial> inicio, fim;
  bool fim_opcional = true;  // dropped for an isolated fine
  if (per == "Exercício") {
    inicio = date_serial(y, 1, 1);
    fim = date_serial(y + 4, 12, 31);
    fim_opcional = false;
  } else if (per == "Semestral") {
    inicio = n == "01" ? date_serial(y, 1, 1) : date_serial(y, 7, 1);
    fim = n == "01" ? date_serial(y, 6, 30) : date_serial(y, 12, 31);
    fim_opcional = false;
  } else if (per == "Trimestral") {
    int mes_inicio = 0;
    if (n == "01") mes_inicio = 1;
    else if (n == "02") mes_inicio = 4;
    else if (n == "03") mes_inicio = 7;
    else if (n == "04") mes_inicio = 10;
    // A quarter number outside 01 to 04 is the only refusal that sets the flag.
    if (mes_inicio == 0) {
      if (trimestre_incompativel) *trimestre_incompativel = true;
      return false;
    }
    inicio = date_serial(y, mes_inicio, 1);
    fim = date_serial(y, mes_inicio + 7, 1);
  } else if (per == "Mensal") {
    inicio = date_serial(y, m, 1);
    fim = ultimo_dia_do_mes(y, m + 13);
  } else if (per == "Quinzenal") {
    inicio = date_serial(y, m, n == "01" ? 1 : 16);
    fim = ultimo_dia_do_mes(y, m + 3);
  } else if (per == "Decendial") {
    const int dia = n == "01" ? 1 : n == "02" ? 11 : n == "03" ? 21 : 0;
    // A Decendial number outside 01 to 03 is refused without setting the flag.
    if (dia == 0) return false;
    inicio = date_serial(y, m, dia);
    fim = ultimo_dia_do_mes(y, m + 3);
  } else if (per == "Semanal") {
    inicio = n == "01" ? date_serial(y, m - 1, 1) : date_serial(y, m, 1);
    fim = ultimo_dia_do_mes(y, m + 3);
  } else if (per == "Diário") {
    inicio = date_serial(y, m, numero(n));
    fim = date_serial(y, m + 2, numero(n));
  } else {
    return false;
  }
  // If date_serial gives nothing for either bound, the date is outside the window.
  if (!inicio || !fim) return false;
  if (d < *inicio) return false;
  // An isolated fine is checked only against the start, except for Exercício and Semestral, which
  // cleared fim_opcional.
  if (multa_isolada && fim_opcional) return true;
  return d <= *fim;
}

ResultadoVencimento critica_txtvcto(const DadosVencimento& e) {
  ResultadoVencimento r;
  const auto t = shell::formata_data(e.vcto);
  // The revenue code is checked before the date, so a short code gives 6 even when the date is
  // also bad.
  if (e.receita.size() < 4) return r.codigo = 6, r;
  const auto d = t ? data_do_texto(*t) : std::nullopt;
  if (!d) return r.codigo = 1, r;
  if (*d < *date_serial(1995, 1, 1)) return r.codigo = 2, r;
  const auto hoje = data_do_texto(e.hoje);
  // The fine state is chosen before the weekend and PA checks, so it is also returned with codes
  // 3, 4 and 5. A date later than today only disables the fine.
  if (hoje && *d > *hoje) {
    r.multa = EstadoMulta::SoDesabilitaMulta;
  } else if (e.lancamento_oficio && !e.multa_isolada) {
    r.multa = EstadoMulta::HabilitaMulta;
  } else {
    r.multa = EstadoMulta::DesabilitaMulta;
    // The alienation question shows only when the fine is disabled and the revenue is numeric with
    // value 4600.
    r.mostra_alienacao = is_numeric_br(e.receita) && leading_number(e.receita) == 4600;
  }
  // t is always present here, because d could only be read from it.
  r.texto = *t;
  if (fim_de_semana(*d)) return r.codigo = 3, r;
  if (e.pa.size() < 4) return r.codigo = 4, r;
  const bool dentro = data_dentro_do_periodo(e.periodicidade, e.pa, *d, e.multa_isolada, &r.trimestre_incompativel);
  r.codigo = dentro ? 0 : 5;
  return r;
}

std::int32_t LimiteSelic::amd() const {
  return static_cast<std::int32_t>(leading_number(ano + mes + dia));
}

LimiteSelic ultima_data_selic(Serial ultima, const TesteFeriado& feriado) {
  const Ymd s = ymd_of(ultima);
  LimiteSelic l;
  // The starting point is day 0 of the month two past the last SELIC month. It falls back to the
  // SELIC date if date_serial gives nothing.
  const Serial candidato = date_serial(s.year, s.month + 2, 0).value_or(ultima);
  const Ymd c = ymd_of(candidato);
  l.dia = dois(c.day);
  l.mes = dois(c.month);
  l.ano = std::to_string(c.year);
  for (int passos = 0; passos < 62; ++passos) {
    const Serial d = date_serial(c.year, c.month, numero(l.dia)).value_or(candidato);
    const int w = weekday(d);
    // A weekday of 1 moves back two days and a weekday of 7 moves back one, so both land on the
    // day before the weekend.
    l.data = w == 1 ? d - 2 : w == 7 ? d - 1 : d;
    // On a holiday the day text is lowered by one and the loop tries again. It stops after 62
    // tries.
    if (!feriado || !feriado(l.data)) break;
    // The day text always keeps two digits, so that the yyyymmdd limit
    // stays an eight-digit number.
    l.dia = dois(numero(l.dia) - 1);
  }
  return l;
}

std::optional<std::string> formata_dt_consolidacao(std::string_view ddmmyy, const TesteFeriado& feriado) {
  const auto t = shell::formata_data(ddmmyy);
  if (!t) return std::nullopt;
  auto w = data_do_texto(*t);
  if (!w) return std::nullopt;
  for (int passos = 0; passos < 400; ++passos) {
    const int wd = weekday(*w);
    // The date moves forward instead: 1 moves ahead one day and 7 moves ahead two. After a holiday
    // it moves one more day and the weekend test runs again, for at most 400 steps.
    if (wd == 1) *w += 1;
    else if (wd == 7) *w += 2;
    if (!feriado || !feriado(*w)) break;
    *w += 1;
  }
  return format_ddmmyyyy(*w);
}

Resultado critica_dtconsolidacao(std::string_view digitado, std::int32_t limite_amd, ChamadorData chamador,
                                 const TesteFeriado& feriado) {
  const auto v = shell::formata_data(digitado);
  const auto d = v ? data_do_texto(*v) : std::nullopt;
  if (!d) return {1, {}};
  // As eight-digit yyyymmdd numbers, a later date is always the larger number, so a negative
  // difference means the date is after the limit.
  if (limite_amd - to_yyyymmdd(*d) < 0) return {2, {}};
  if (fim_de_semana(*d)) return {3, {}};
  // Only leaving the field tests for holidays and uses the lower limit of 1998. The command uses
  // the 1994 limit instead.
  if (chamador == ChamadorData::SaidaDoCampo) {
    if (*d < *date_serial(1998, 1, 1)) return {4, {}};
    if (feriado && feriado(*d)) return {5, {}};
  } else if (*d < *date_serial(1994, 7, 1)) {
    return {4, {}};
  }
  return {0, format_ddmmyyyy(*d)};
}

std::string mensagem_dtconsolidacao(int codigo, ChamadorData chamador) {
  const bool campo = chamador == ChamadorData::SaidaDoCampo;
  switch (codigo) {
    case 1: return "Data inválida.";
    case 2:
      return campo ? "Só é possível efetuar cálculos para pagamento até o último dia útil do mês subseqüente ao da "
                     "última Selic cadastrada. Para atualizá-la, use o menu Utilitários, Atualizar taxa SELIC..., ou "
                     "o comando " + shell::nome_do_comando() + " --atualizar-selic."
                   : "Data de consolidação maior que o último dia útil do mês subsequente à última SELIC cadastrada.";
    case 3: return campo ? "A data informada é sábado ou domingo." : "A data de consolidação informada é sábado ou domingo.";
    case 4:
      return campo ? "Permitido somente para pagamentos a partir de janeiro de 1998."
                   : "Data de consolidação não pode ser tratada neste módulo.";
    case 5: return "A data informada não é um dia útil.";
    // A code with no message gives an empty text.
    default: return "";
  }
}

bool condicao_especial_vale(std::string_view dt) {
  const auto d = data_do_texto(dt);
  if (!d) return false;
  // Both ends of the range are included.
  return *d >= *date_serial(2014, 6, 20) && *d <= *date_serial(2014, 8, 25);
}

}  // namespace pelorn::calc
