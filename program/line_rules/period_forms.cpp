/*
 * Holds the table of the eight periodicities and converts between the text forms of a period: a
 * typed short year expanded with its century, slashes inserted, the year-first key, and year,
 * month and day parts taken from an edited period. The vrf_ checks and formata_pa test an expanded
 * text piece by piece and return 1 on the first failing piece. Where a piece is valid, some of
 * them pass on the incoming retorno, so a caller's code such as 14 can come back through
 * formata_pa.
 */
#include "program/line_rules/period_forms.h"

#include <iterator>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::calc {
namespace {

// tamanho counts the digits typed, including the two-digit year.
constexpr Periodicidade kPeriodicidades[] = {
    // texto          codigo  mascara   tamanho
    {"Exercício", "AN", "AA", 2},
    {"Semestral", "SE", "SSAA", 4},
    {"Trimestral", "TR", "TTAA", 4},
    {"Mensal", "ME", "MMAA", 4},
    {"Quinzenal", "QZ", "QQMMAA", 6},
    {"Decendial", "DC", "DDMMAA", 6},
    {"Semanal", "SM", "SSMMAA", 6},
    {"Diário", "DI", "DDMMAA", 6},
};

// The start is one-based; a start past the end gives an empty view, and substr cuts n at the end.
std::string_view parte(std::string_view s, std::size_t inicio1, std::size_t n) {
  if (inicio1 - 1 >= s.size()) return {};
  return s.substr(inicio1 - 1, n);
}

// The leading pairs of digits before the year (sub-period, month...).
int pares_digitados(const Periodicidade& p) { return (p.tamanho_digitacao - 2) / 2; }

}  // namespace

// Exact comparison, accents and case included, so "Diario" is no periodicity.
const Periodicidade* periodicidade(std::string_view texto) {
  for (const auto& p : kPeriodicidades)
    if (texto == p.texto) return &p;
  return nullptr;
}

std::string codigo_periodicidade(std::string_view texto) {
  const auto* p = periodicidade(texto);
  return p ? p->codigo : "";
}

std::string item_da_periodicidade(std::string_view codigo) {
  // "SE" is filtered out before the table, so Semestral never becomes a list item.
  if (codigo == "SE") return "";
  for (const auto& p : kPeriodicidades)
    if (codigo == p.codigo) return p.texto;
  return "";
}

std::vector<std::string> itens_de_periodicidade(const std::vector<std::string>& codigos) {
  std::vector<std::string> itens;
  for (const std::string& codigo : codigos)
    if (std::string item = item_da_periodicidade(codigo); !item.empty()) itens.push_back(std::move(item));
  return itens;
}

// Years before 1994 fail, read by the text's leading number.
int vrf_aaaa_txtpa(std::string_view paa) { return leading_number(paa) < 1994 ? 1 : 0; }

int vrf_mm_txtpa(std::string_view per, std::string_view pmm, int retorno) {
  // Month pairs are compared as two-character texts, "01".."12"; for Semestral only "01" and "02",
  // the half-year number, pass.
  bool valido = pmm >= "01" && pmm <= "12";
  if (per == "Semestral") valido = valido && pmm <= "02";
  return valido ? retorno : 1;
}

int vrf_dd_txtpa(std::string_view per, std::string_view pdd, std::string_view pa, int retorno) {
  // Any leading pair outside 01..05 fails first; then each periodicity narrows the range, to two
  // fortnights or three ten-day periods.
  if (!(pdd >= "01" && pdd <= "05")) return 1;
  if (per == "Quinzenal") return pdd <= "02" ? 0 : 1;
  if (per == "Decendial") return pdd <= "03" ? 0 : 1;
  if (per == "Semanal") {
    const int mes = static_cast<int>(leading_number(parte(pa, 3, 2)));
    const int ano = static_cast<int>(leading_number(pa.size() >= 4 ? pa.substr(pa.size() - 4) : pa));
    const auto primeiro = date_serial(ano, mes, 1);
    if (!primeiro) return 1;
    // First Saturday of the month; a fifth one 28 days later gives week 05.
    const Serial sabado = *primeiro + 7 - weekday(*primeiro);
    const bool cinco = ymd_of(sabado + 28).month == mes;
    return pdd <= (cinco ? "05" : "04") ? 0 : 1;
  }
  // Other periodicities pass retorno through, including Diário, whose day is tested by formata_pa.
  return retorno;
}

int formata_pa(std::string_view per, std::string& pa, int retorno) {
  // The text is trimmed in place, so the caller's string loses its surrounding blanks whatever the
  // result.
  pa = std::string(trim_blanks(pa));
  const std::string_view t = pa;
  if (per == "Exercício") {
    if (t.size() != 4) return 1;
    return vrf_aaaa_txtpa(t);
  }
  if (per == "Semestral" || per == "Trimestral" || per == "Mensal") {
    if (t.size() != 6) return 1;
    // Example: for Mensal, "132005" fails the month with 1, while "032005" with retorno 14 returns
    // 14 before the year is tested.
    retorno = vrf_mm_txtpa(per, t.substr(0, 2), retorno);
    if (retorno != 0) return retorno;
    return vrf_aaaa_txtpa(t.substr(2, 4));
  }
  if (per == "Quinzenal" || per == "Decendial" || per == "Semanal") {
    if (t.size() != 8) return 1;
    retorno = vrf_dd_txtpa(per, t.substr(0, 2), t, retorno);
    if (retorno != 0) return retorno;
    retorno = vrf_mm_txtpa(per, t.substr(2, 2), retorno);
    if (retorno != 0) return retorno;
    return vrf_aaaa_txtpa(t.substr(4, 4));
  }
  if (per == "Diário") {
    // The daily ddmmyyyy text is rebuilt as dd/mm/yyyy and must be a real date; retorno plays no
    // part.
    if (t.size() != 8) return 1;
    const std::string data = std::string(t.substr(0, 2)) + "/" + std::string(t.substr(2, 2)) + "/" +
                             std::string(t.substr(4, 4));
    return parse_ddmmyyyy(data) ? 0 : 1;
  }
  return retorno;
}

int tamanho_maximo_digitado(std::string_view per) {
  const auto* p = periodicidade(per);
  // pares_digitados is 2 for the six-digit periodicities, 1 for the four-digit ones and 0 for
  // Exercício.
  return p ? shell::tamanho_digitado(pares_digitados(*p)) : 0;
}

std::optional<std::string> expande_digitado(std::string_view per, std::string_view texto) {
  const auto* p = periodicidade(per);
  if (!p) return std::nullopt;
  const auto d = shell::le_digitado(texto, pares_digitados(*p));
  if (!d) return std::nullopt;
  // A four-digit year is kept as it is; a short one goes through expande_pa.
  return d->ano.size() == 4 ? d->pares + d->ano : expande_pa(d->curto());
}

bool em_digitacao(std::string_view per, std::string_view pa) {
  const auto* p = periodicidade(per);
  // Only the typing form passes: "0305" for Mensal, not "032005".
  return p && static_cast<int>(pa.size()) == p->tamanho_digitacao && shell::so_digitos(pa);
}

std::string expande_pa(std::string_view digitado) {
  // The last two characters are the year, and shell::seculo_do_ano gives the digits placed before
  // them; texts shorter than two characters come back unchanged.
  if (digitado.size() < 2) return std::string(digitado);
  const std::string_view aa = digitado.substr(digitado.size() - 2);
  return std::string(digitado.substr(0, digitado.size() - 2)) + std::to_string(shell::seculo_do_ano(aa)) +
         std::string(aa);
}

std::string edita_pa(std::string_view pa) {
  // Examples: "032005" becomes "03/2005", and "15032005" becomes "15/03/2005".
  if (pa.size() == 6) return std::string(pa.substr(0, 2)) + "/" + std::string(pa.substr(2));
  if (pa.size() == 8)
    return std::string(pa.substr(0, 2)) + "/" + std::string(pa.substr(2, 2)) + "/" + std::string(pa.substr(4));
  return std::string(pa);
}

int tamanho_edita_pa(std::string_view pa) {
  if (pa.size() == 6) return 7;
  if (pa.size() == 8) return 10;
  return static_cast<int>(pa.size());
}

std::string edita_pa_envertida(std::string_view pa) {
  // Examples: "032005" becomes "200503", and "15032005" becomes "20050315".
  if (pa.size() == 6) return std::string(pa.substr(2, 4)) + std::string(pa.substr(0, 2));
  if (pa.size() == 8)
    return std::string(pa.substr(4, 4)) + std::string(pa.substr(2, 2)) + std::string(pa.substr(0, 2));
  return std::string(pa);
}

// Edited lengths are 10 (dd/mm/yyyy), 7 (mm/yyyy) and 4 (yyyy), with missing parts set to "00";
// any other length returns false and leaves the parts unchanged.
bool partes_do_pa(std::string_view pa, PartesPeriodo& p) {
  switch (pa.size()) {
    case 10: p = {std::string(pa.substr(6, 4)), std::string(pa.substr(3, 2)), std::string(pa.substr(0, 2))}; return true;
    case 7: p = {std::string(pa.substr(3, 4)), std::string(pa.substr(0, 2)), "00"}; return true;
    case 4: p = {std::string(pa), "00", "00"}; return true;
    default: return false;
  }
}

// Parts are chosen by periodicity, not by length: Exercício takes the whole text as the year, and
// the six-digit periodicities take the leading pair as the day or sub-period and one-based
// characters 4..5 as the month.
bool partes_por_periodicidade(std::string_view per, std::string_view pa, PartesPeriodo& p) {
  const auto ultimos4 = [&] { return std::string(pa.size() >= 4 ? pa.substr(pa.size() - 4) : pa); };
  if (per == "Exercício") {
    p = {std::string(pa), "00", "00"};
    return true;
  }
  if (per == "Semestral" || per == "Trimestral" || per == "Mensal") {
    p = {ultimos4(), std::string(pa.substr(0, 2)), "00"};
    return true;
  }
  if (periodicidade(per)) {
    p = {ultimos4(), std::string(parte(pa, 4, 2)), std::string(pa.substr(0, 2))};
    return true;
  }
  return false;
}

}  // namespace pelorn::calc
