/*
 * Decides whether a revenue's due-date rules cover a period, and where a revenue may be used. A
 * period date becomes a digit key for its periodicity code. A rule's period text is reordered into
 * a key with the same layout, so calculo_aceita_periodo can order periods by plain string
 * comparison. The other functions turn an extinction date, a use indicator or a table flag into a
 * yes or no or a DestinoReceita, and they share no state.
 */
#include "program/line_rules/revenue_rules.h"

#include <algorithm>
#include <cstdio>

#include "platform/texts.h"

namespace pelorn::shell {
namespace {

std::string direita(std::string_view s, std::size_t n) { return std::string(s.size() > n ? s.substr(s.size() - n) : s); }
std::string esquerda(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }
std::string meio(std::string_view s, std::size_t inicio1, std::size_t n) {
  // The start counts from 1; a start past the end, or a start of 0 (which wraps the unsigned
  // subtraction), gives an empty text.
  if (inicio1 - 1 >= s.size()) return {};
  return std::string(s.substr(inicio1 - 1, n));
}

std::string digitos(int valor, int largura) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*d", largura, valor);
  return b;
}

// The key of the period that a date falls in, in the same form as the key
// of a rule's period text. Empty for a periodicity never calculated.
std::string chave_da_data(std::string_view periodicidade, Serial data, bool exercicio_no_ano) {
  const Ymd d = ymd_of(data);
  const std::string ano = digitos(d.year, 4), mes = digitos(d.month, 2);
  if (periodicidade == "AN") return digitos(exercicio_no_ano ? d.year : d.year + 1, 4);
  // Quarter key: May gives (5-1)/3+1 = 2, so 10/05/2024 keys as 202402.
  if (periodicidade == "TR") return ano + "0" + std::to_string((d.month - 1) / 3 + 1);
  if (periodicidade == "ME") return ano + mes;
  if (periodicidade == "QZ") return ano + mes + (d.day <= 15 ? "01" : "02");
  if (periodicidade == "DC") return ano + mes + (d.day <= 10 ? "01" : d.day <= 20 ? "02" : "03");
  if (periodicidade == "SM") {
    // Weeks end on Saturday and belong to the month of that Saturday.
    const Ymd sabado = ymd_of(data + (7 - weekday(data)));
    return digitos(sabado.year, 4) + digitos(sabado.month, 2) + digitos((sabado.day + 6) / 7, 2);
  }
  if (periodicidade == "DI") return ano + mes + digitos(d.day, 2);
  return {};
}

}  // namespace

// Moves the year, which a rule's text writes last, to the front: ME 01/1995 gives 199501, QZ
// 1/01/2005 gives 20050101 and DI 01/01/1995 gives 19950101. AN and unknown codes pass through
// unchanged.
std::string chave_da_regra(std::string_view cp, std::string_view p) {
  if (cp == "AN") return std::string(p);
  if (cp == "SE") return direita(p, 4) + "0" + esquerda(p, 2);
  if (cp == "TR") return direita(p, 4) + "0" + esquerda(p, 1);
  if (cp == "ME") return direita(p, 4) + esquerda(p, 2);
  if (cp == "QZ" || cp == "DC" || cp == "SM") return direita(p, 4) + meio(p, 3, 2) + "0" + esquerda(p, 1);
  if (cp == "DI") return direita(p, 4) + meio(p, 4, 2) + esquerda(p, 2);
  return std::string(p);
}

bool calculo_aceita_periodo(const std::vector<JanelaRegra>& regras, Serial pa, bool exercicio_no_ano_do_pa) {
  for (const JanelaRegra& r : regras) {
    const std::string chave = chave_da_data(r.periodicidade, pa, exercicio_no_ano_do_pa);
    // The window's first period counts as inside. Rules with no key for the date or with no first
    // period are passed over, and an empty list gives false.
    if (chave.empty() || !r.inicial || chave_da_regra(r.periodicidade, *r.inicial) > chave) continue;
    // A blank last period closes the window before any period.
    if (!r.final_) return true;
    if (!trim_blanks(*r.final_).empty() && chave <= chave_da_regra(r.periodicidade, *r.final_)) return true;
  }
  return false;
}

bool receita_extinta(std::optional<Serial> dt_extin_receita, Serial hoje) {
  return dt_extin_receita && *dt_extin_receita < hoje;
}

DestinoReceita destino_no_calculo(std::optional<int> in_uso_pelorn_auto) {
  if (!in_uso_pelorn_auto || *in_uso_pelorn_auto == 1) return DestinoReceita::CalculoAutomatico;
  return *in_uso_pelorn_auto == 0 ? DestinoReceita::NaoPermitida : DestinoReceita::DarfManual;
}

// A missing indicator counts as 0 here and is refused, while destino_no_calculo sends it to
// automatic calculation; values other than 0, 1 and 2 go to automatic here but to the manual DARF
// there.
DestinoReceita destino_no_darf_manual(std::optional<int> in_uso_pelorn_auto) {
  const int uso = in_uso_pelorn_auto.value_or(0);
  if (uso == 0) return DestinoReceita::NaoPermitida;
  return uso == 2 ? DestinoReceita::DarfManual : DestinoReceita::CalculoAutomatico;
}

Lido<bool> critica_cpf_1_91(std::string_view identificador, std::string_view codigo_receita) {
  const auto receita = le_receita(codigo_receita);
  if (receita.falhou()) return receita.falha();
  // A code that is not in the table refuses nothing.
  const bool aceita = !*receita || (*receita)->in_cpf_1_91;
  static constexpr std::string_view kFormas[] = {"00000000000191", "00000000191", "000.000.001-91",
                                                 "00.000.000.0001-91"};
  // False only when the revenue is in the table with in_cpf_1_91 off and the identifier equals one
  // of these texts exactly, with no trimming.
  return aceita || std::find(std::begin(kFormas), std::end(kFormas), identificador) == std::end(kFormas);
}

}  // namespace pelorn::shell
