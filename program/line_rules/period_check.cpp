/*
 * Checks a typed period of assessment. critica_txtpa reads the text for the periodicity, gives the
 * year its century, and refuses years after the current one or before the earliest allowed ones,
 * particular revenue codes in particular year ranges, and non-business days for daily periods. It
 * then reads the revenue's due-date rules from Receita_Vencimento and has procura_regra look for a
 * window that holds the year-first period key. Only an accepted period rewrites the field's text,
 * to the edited form, while refusals give the field back its typing length. mensagem_pa maps each
 * result code to the text of the handler that reports it.
 */
#include "program/line_rules/period_check.h"

#include <optional>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/period_forms.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"
#include "program/line_rules/revenue_codes.h"
#include "program/line_rules/revenue_rules.h"

namespace pelorn::calc {
namespace {

// ORDER BY rowid keeps the rows in table order, which is the order in which procura_regra tries
// the windows.
constexpr const char* kRegrasDaReceita =
    "SELECT Periodo_Inicial, Periodo_Final, CD_TIPO_VCTO FROM Receita_Vencimento "
    "WHERE CD_RECEITA = ? AND IN_PERIODICIDADE = ? ORDER BY rowid";

// The last n characters, or the whole text when it is shorter.
std::string right(std::string_view s, std::size_t n) { return std::string(s.size() > n ? s.substr(s.size() - n) : s); }

// The key of a rule's period text, with the same character choices for
// the start and the end of a window.
std::string chave_da_regra(std::string_view per, std::string_view p) {
  return shell::chave_da_regra(codigo_periodicidade(per), p);
}

// The digits the periodicity types (2, 4 or 6), or 0 for a text outside the eight; callers take 0
// to mean no periodicity.
int tamanho_digitacao(std::string_view per) {
  const auto* p = periodicidade(per);
  return p ? p->tamanho_digitacao : 0;
}

}  // namespace

// Example: with rule keys spanning 200501 to 200512, key "200503" returns 0 and that rule's kind.
// With only a closed rule ending at 200412, the same key returns 14.
int procura_regra(const std::vector<RegraVencimento>& regras, std::string_view per, std::string_view chave,
                  int& tipo_vcto) {
  // Is there any window at all (an open-ended rule counts)?
  bool existe = false;
  for (const auto& r : regras) {
    if (r.final_nulo) existe = true;
    else if (!r.inicial_nulo && chave_da_regra(per, r.inicial) <= chave && chave_da_regra(per, r.final_) >= chave)
      existe = true;
  }
  // No window holds the key and no rule is open-ended, so the period does not exist for this code.
  if (!existe) return 14;
  int resultado = 1;
  // Once some window exists, Semiannual periods stop here with the entry value 1 and get no
  // due-date kind.
  if (per == "Semestral") return resultado;
  // Closed windows first, in the order read; then open-ended ones.
  for (const auto& r : regras) {
    // Open-ended rules are left to the second pass; rules with a blank end or no start are never
    // matched.
    if (r.final_nulo || trim_blanks(r.final_).empty() || r.inicial_nulo) continue;
    if (chave_da_regra(per, r.inicial) <= chave && chave_da_regra(per, r.final_) >= chave) {
      // The first matching window wins, and its kind is the leading number of CD_TIPO_VCTO.
      tipo_vcto = static_cast<int>(leading_number(r.tipo_vcto));
      return 0;
    }
    // A missed window turns the result to 14; the entry value 1 survives only when no rule is
    // examined in either pass.
    resultado = 14;
  }
  for (const auto& r : regras) {
    if (!r.final_nulo || r.inicial_nulo) continue;
    // An open-ended window holds every key from its start on.
    if (chave_da_regra(per, r.inicial) <= chave) {
      tipo_vcto = static_cast<int>(leading_number(r.tipo_vcto));
      return 0;
    }
    resultado = 14;
  }
  return resultado;
}

// Example: for "Mensal", "03/2024" passes the "99/9999" shape and month 03, "13/2024" fails the
// month, and "3/2024" fails the shape. A text outside the eight periodicities has size 0 and is
// refused.
bool periodo_da_periodicidade(std::string_view per, std::string_view t) {
  const int tam = tamanho_digitacao(per);
  const auto forma = [&](std::string_view f) {
    if (t.size() != f.size()) return false;
    for (std::size_t i = 0; i < f.size(); ++i)
      if (f[i] == '9' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != f[i]) return false;
    return true;
  };
  if (tam == 2) return forma("9999");
  if (tam == 4) return forma("99/9999") && vrf_mm_txtpa(per, t.substr(0, 2), 0) == 0;
  if (tam != 6 || !forma("99/99/9999")) return false;
  // A daily period only has to be a real calendar date; the sub-period ranges do not apply.
  if (per == "Diário") return parse_ddmmyyyy(t).has_value();
  // Drops the slashes so that vrf_dd_txtpa gets the expanded form, from which the weekly rule
  // reads the month and year.
  const std::string pa = std::string(t.substr(0, 2)) + std::string(t.substr(3, 2)) + std::string(t.substr(6));
  return vrf_dd_txtpa(per, t.substr(0, 2), pa, 0) == 0 && vrf_mm_txtpa(per, t.substr(3, 2), 0) == 0;
}

// Result codes: 10 for SIMPLES years 1964..1996; 2, 4 or 6 for a year after the current one; 3 or
// 7 for a year too early; 11 for codes 1070 and 2050 with year digits 64..96; 15 for a
// non-business or impossible day; kFalhaNoBanco; 14 for no window; 8 when the final form test
// fails; 1 for an unreadable text; 0 when accepted.
ResultadoPa critica_txtpa(CampoPa& campo, const ContextoPa& c) {
  ResultadoPa r;
  const int tam = tamanho_digitacao(c.periodicidade);
  // Gives the field back its longest typing length (10 for "dd/mm/aaaa"); this is skipped for a
  // text outside the eight periodicities.
  const auto volta_tamanho = [&] {
    if (tam > 0) campo.tamanho_maximo = tamanho_maximo_digitado(c.periodicidade);
  };
  // The box keeps the text as typed unless the period is accepted: the
  // expanded and compact forms below are the check's own.
  std::string t = campo.texto;
  // The period as typed: its short form, or with the year in full, with or
  // without its separators.
  const auto digitado = tam > 0 ? shell::le_digitado(t, (tam - 2) / 2) : std::nullopt;
  // A text that cannot be read keeps code 1; one made of digits only still gets the typing length
  // back.
  if (!digitado) {
    if (is_numeric_br(t) && shell::so_digitos(t)) volta_tamanho();
    return r;
  }
  // A two-digit year from 51 to 99 is read as 19xx and one from 00 to 50 as 20xx, so "0399" gives
  // 1999 and "0350" gives 2050; a four-digit year is taken as it is.
  const int yy = static_cast<int>(leading_number(right(digitado->ano, 2)));
  const bool ano_inteiro = digitado->ano.size() == 4;
  const int cy = ano_inteiro ? static_cast<int>(leading_number(digitado->ano)) : yy > 50 ? 1900 + yy : 2000 + yy;
  const bool simples = is_numeric_br(c.receita) && leading_number(c.receita) == shell::kReceitaDarfSimples;
  const auto recusa = [&](int codigo) {
    volta_tamanho();
    r.codigo = codigo;
    return r;
  };
  // The expanded form: the year written with its century.
  const auto expande = [&] { return ano_inteiro ? digitado->pares + digitado->ano : expande_pa(digitado->curto()); };
  // Each typing length has its own codes for "too late" and "too early" (6/7, 4/3, 2/3), which
  // mensagem_pa maps to shared texts.
  if (tam == 6) {
    // The SIMPLES refusal comes first and leaves the field's maximum length as it is, since recusa
    // is not called.
    if (simples && cy > 1963 && cy < 1997) return r.codigo = 10, r;
    if (c.ano_corrente < cy) return recusa(6);
    if (cy < 1995) return recusa(7);
    // The length of the expanded form: 8 for ddmmyyyy, 6 for mmyyyy, 4 for yyyy.
    campo.tamanho_maximo = 8;
    t = expande();
    if (c.periodicidade == "Diário") {
      // The expanded daily text is ddmmyyyy: year from characters 4..7, month from 2..3, day from
      // 0..1.
      const auto d = date_serial(static_cast<int>(leading_number(t.substr(4, 4))),
                                         static_cast<int>(leading_number(t.substr(2, 2))),
                                         static_cast<int>(leading_number(t.substr(0, 2))));
      if (!d || fim_de_semana(*d) || (c.dia_inutil && c.dia_inutil(*d))) return recusa(15);
    }
  } else if (tam == 4) {
    if (simples && cy > 1963 && cy < 1997) return r.codigo = 10, r;
    if (c.ano_corrente < cy) return recusa(4);
    if (cy < 1995) return recusa(3);
    campo.tamanho_maximo = 6;
    t = expande();
  } else if (tam == 2) {
    if (simples && cy > 1963 && cy < 1997) return r.codigo = 10, r;
    if (c.ano_corrente < cy) return recusa(2);
    // Exercises begin at 1996, one year later than the other periodicities.
    if (cy < 1996) return recusa(3);
    campo.tamanho_maximo = 4;
    t = expande();
  }
  // A non-numeric revenue code reads as -1, so it matches neither special code.
  const double receita = is_numeric_br(c.receita) ? leading_number(c.receita) : -1;
  const int ano2 = static_cast<int>(leading_number(right(t, 2)));
  if ((receita == 1070 || receita == 2050) && ano2 > 63 && ano2 < 97) return recusa(11);

  // Rule lookup, with the revenue code and the periodicity bound.
  // After a failed lookup the database's message has been shown.
  const auto falha_no_banco = [&] { return recusa(kFalhaNoBanco); };
  std::vector<RegraVencimento> regras;
  {
    // On an open failure, the database message is shown and the check ends with kFalhaNoBanco.
    auto cn = shell::abre_banco();
    if (cn.falhou()) {
      shell::mostra_erro(cn.falha());
      return falha_no_banco();
    }
    auto lida = shell::abre_tabela(kRegrasDaReceita, *cn,
                                   {Variant(c.receita), Variant(codigo_periodicidade(c.periodicidade))});
    if (lida.falhou()) {
      shell::mostra_erro(lida.falha());
      return falha_no_banco();
    }
    Recordset* rs = lida->get();
    // A read error partway through also ends with kFalhaNoBanco, and the rules read so far are
    // dropped.
    try {
      for (; !rs->eof(); rs->move_next()) {
        RegraVencimento g;
        // Null flags are kept apart from the texts because procura_regra treats a null end as
        // open-ended but a blank end as no window.
        g.inicial_nulo = rs->is_null("Periodo_Inicial");
        g.inicial = rs->text("Periodo_Inicial");
        g.final_nulo = rs->is_null("Periodo_Final");
        g.final_ = rs->text("Periodo_Final");
        g.tipo_vcto = rs->text("CD_TIPO_VCTO");
        regras.push_back(std::move(g));
      }
    } catch (const DbError& e) {
      shell::mostra_erro(e);
      return falha_no_banco();
    }
  }
  int tipo = 0;
  // The key puts the year first: the expanded "032005" becomes "200503".
  int resultado = procura_regra(regras, c.periodicidade, edita_pa_envertida(t), tipo);

  // A period that no window holds still goes through the form test; an ill-formed text reports
  // that test's code instead of 14.
  if (resultado == 14) {
    const int f = formata_pa(c.periodicidade, t, 14);
    r.codigo = f == 0 ? 14 : f;
    return r;
  }
  const int f = formata_pa(c.periodicidade, t, resultado);
  // Only here is the field rewritten: "032005" becomes "03/2005", with a maximum length of 7.
  if (f == 0) {
    campo.tamanho_maximo = tamanho_edita_pa(t);
    campo.texto = edita_pa(t);
    r.codigo = 0;
    r.tipo_vcto = tipo;
    return r;
  }
  // A form test that fails after a rule matched is reported as 8, whatever code formata_pa gave.
  volta_tamanho();
  r.codigo = 8;
  return r;
}

// The early-year text for code 3 depends on the reporting handler; 0, kFalhaNoBanco and unlisted
// codes give an empty text.
std::string mensagem_pa(int codigo, ChamadorPa ch) {
  switch (codigo) {
    case 1: case 7: case 8: return "Período de apuração inválido.";
    case 2: case 4: case 6: return "Período superior ao corrente.";
    case 3:
      if (ch == ChamadorPa::SaidaDoCampo)
        return "Este aplicativo só permite a inclusão de Receitas com Período de apuração a partir de 01/01/1995 "
               "ou de Exercício a partir de 1996.";
      if (ch == ChamadorPa::Calcular)
        return "Este módulo só permite PA a partir de 01/01/1995 e Exercício a partir de 1996.";
      return "Este módulo só permite PA a partir de 01/01/95 e Exercício a partir de 1996.";
    case 10: return "O menor período de apuração para o Simples é a partir de 01/01/1997.";
    case 11: return "Este aplicativo só permite a inclusão de Receitas de ITR a partir do Exercício de 1997.";
    case 14: return "Período de apuração inexistente para o Código de Receita informado.";
    case 15: return "O Período de apuração informado não é dia útil.";
    default: return "";
  }
}

}  // namespace pelorn::calc
