/*
 * Turns the codes of the field checks into the texts a refused line shows, and decides a line's
 * due date. An empty date is filled from a single legal date. A typed date is read as the date box
 * reads it, then either matched against the period's legal dates or, where there are none, passed
 * to critica_txtvcto. Amount refusals quote the trimmed typed text and add a hint on writing
 * amounts when the text is in neither accepted form.
 */
#include "program/line_rules/line_refusals.h"

#include "platform/dates.h"
#include "platform/texts.h"
#include "program/line_rules/period_check.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::calc {
namespace {

// Joins the dates with ", " between them and nothing before the first; an empty list gives an
// empty text.
std::string lista_de(const std::vector<std::string>& datas) {
  std::string lista;
  for (const auto& d : datas) lista += (lista.empty() ? "" : ", ") + d;
  return lista;
}

}  // namespace

// Codes that mensagem_pa leaves without text (0, kFalhaNoBanco, any unlisted code) fall back to
// the generic invalid-period text of code 1, so a refused line never shows an empty message.
std::string mensagem_pa_da_linha(int codigo) {
  const std::string msg = mensagem_pa(codigo, ChamadorPa::SaidaDoCampo);
  return msg.empty() ? mensagem_pa(1, ChamadorPa::SaidaDoCampo) : msg;
}

// Texts for the codes this file passes in: 1 for an unreadable date, and the result codes of
// critica_txtvcto; any other code gives an empty text.
std::string mensagem_vcto(int codigo) {
  switch (codigo) {
    case 1: return "Data de vencimento inválida.";
    case 2: return "Este módulo só permite PA a partir de 01/01/1995 e Exercício a partir de 1996.";
    case 3: return "A data de vencimento informada não é dia útil.";
    case 4: return "Informe o Período de apuração.";
    case 5: return "Data de vencimento incompatível com período de apuração.";
    case 6: return "Informe o código da Receita.";
    default: return "";
  }
}

// Returns either the accepted date (dd/mm/yyyy) or an error text, never both. Example: an empty
// text with legal dates {"25/02/2025"} gives that date, and with two legal dates it asks for the
// date and lists both.
VencimentoDaLinha confere_vencimento_da_linha(std::string_view texto, const std::vector<std::string>& legais,
                                              DadosVencimento dados) {
  const std::string dado(trim_white_space(texto));
  if (dado.empty()) {
    if (legais.size() == 1) return {legais.front(), {}};
    if (legais.empty()) return {{}, kInformeVencimento};
    return {{}, std::string(kInformeVencimento) + " Vencimentos legais: " + lista_de(legais) + "."};
  }
  // In any form the date box takes ("250225", "25.02.2025"), as that date.
  const auto lida = shell::formata_data(dado);
  // An unreadable date is refused with code 1 before any list or calendar check.
  if (!lida) return {{}, mensagem_vcto(1)};
  const std::string& vcto = *lida;
  // Where a legal list exists, it alone decides: the date as read must equal one entry exactly,
  // and critica_txtvcto is not run.
  if (!legais.empty()) {
    for (const auto& v : legais)
      if (v == vcto) return {vcto, {}};
    // The singular or plural lead-in is chosen by the size of the list.
    return {{}, (legais.size() == 1 ? kVencimentoForaDaLista : kVencimentosForaDaLista) + lista_de(legais) + "."};
  }
  // Only without a legal list does the screen's own due-date check run, on the date as read.
  dados.vcto = vcto;
  const auto r = critica_txtvcto(dados);
  if (r.codigo != 0) return {{}, mensagem_vcto(r.codigo)};
  return {vcto, {}};
}

std::string mensagem_valor(int codigo, std::string_view texto) {
  switch (codigo) {
    case 1: return "Valor excede o limite do Sistema.";
    case 2: return shell::valor_invalido(texto);
    case 3: return shell::kValorComEspacoRigido;
    default: return "";
  }
}

// An empty text is quoted as "vazio". A text longer than kCitacaoMaxima characters keeps that many
// characters plus an ellipsis, counted in UTF-8 characters so that accented letters are not split.
std::string citacao_da_linha(std::string_view texto) {
  if (texto.empty()) return "vazio";
  if (utf8_length(texto) <= kCitacaoMaxima) return std::string(texto);
  return utf8_left(texto, kCitacaoMaxima) + "…";
}

std::string mensagem_valor_da_linha(int codigo, std::string_view texto) {
  // Trimming first keeps surrounding blanks out of the quotation and out of the length limit.
  texto = trim_white_space(texto);
  const std::string dado = citacao_da_linha(texto);
  switch (codigo) {
    case 1: return "Valor excede o limite do Sistema: " + dado + ".";
    case 2:
      // An amount of zero is written right; any other text is shown how.
      if (shell::forma_de_digitacao(texto) || shell::forma_de_dinheiro(texto)) return "Valor inválido: " + dado + ".";
      return "Valor inválido: " + dado + ". " + shell::kComoEscreverValor;
    case 3: return "Valor inválido: " + dado + ". " + shell::kEspacoRigidoNoValor;
    default: return "";
  }
}

}  // namespace pelorn::calc
