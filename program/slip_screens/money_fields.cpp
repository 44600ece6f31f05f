#include "program/slip_screens/money_fields.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::slip {

std::string editarvalor2(std::string_view pvalor) {
  std::string t;
  for (char c : pvalor)
    if (c != '.' && c != ',') t += c;
  if (t.empty() || t.size() > 15) return {};
  return shell::milhar_de_centavos(t);
}

std::optional<std::string> valida_valor2(std::string_view pvalor) {
  // The shell's normaliza_valor follows the same steps.
  return shell::normaliza_valor(pvalor);
}

double valor_numerico(std::string_view pvalor) {
  std::string t;
  for (char c : pvalor) {
    if (c == '.') continue;
    t += c == ',' ? '.' : c;
  }
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return leading_number(t);
}

std::string forma_edicao_valor(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if ((c >= '0' && c <= '9') || c == ',') r += c;
  return r;
}

ValorAceito critica_valor_digitado(std::string_view texto, bool principal) {
  ValorAceito r;
  const bool vazio = principal ? trim_blanks(texto).empty() : texto.empty();
  std::string cents = "0";
  if (!vazio) {
    if (shell::tem_espaco_rigido(texto)) {
      r.resultado = CriticaValor::EspacoRigido;
      return r;
    }
    // The amount as every amount box reads it: its typing form or the
    // display form, white space around it dropped.
    const auto lido = shell::le_forma_do_valor(texto);
    if (!lido) return r;
    const std::string& digitado = *lido;
    const auto numero = parse_number_br(digitado);
    if (!numero || *numero < 0) return r;
    const auto v2 = valida_valor2(digitado);
    if (!v2) return r;
    const shell::ValorMaximo maximo = shell::critica_valor_maximo(digitado, principal ? 1 : 2);
    if (maximo.situacao == shell::SituacaoValor::AcimaDoMaximo) {
      r.resultado = CriticaValor::AcimaDoMaximo;
      return r;
    }
    cents = *v2;
  }
  r.resultado = CriticaValor::Aceito;
  r.exibicao = editarvalor2(cents);
  r.valor = para_decimilesimos(valor_numerico(r.exibicao));
  return r;
}

ReceitaBruta le_receita_bruta(std::string_view texto) {
  if (shell::tem_espaco_rigido(texto)) return {{}, shell::kValorComEspacoRigido};
  const auto lido = shell::le_forma_do_valor(texto);
  const auto cents = lido ? shell::normaliza_valor(*lido) : std::nullopt;
  const auto valor = lido ? parse_number_br(*lido) : std::nullopt;
  if (!cents || !valor) return {{}, "Informe um valor numérico."};
  if (*valor < 1 || *valor > 3600000) return {{}, "Informe um valor maior que zero e até R$ 3.600.000,00."};
  return {shell::formata_valor_milhar(*cents), {}};
}

Decimilesimos para_decimilesimos(double valor) { return static_cast<Decimilesimos>(std::llround(valor * 10000.0)); }

std::string numero_simples(Decimilesimos valor) {
  const bool negativo = valor < 0;
  const Decimilesimos a = negativo ? -valor : valor;
  std::string r = std::to_string(a / 10000);
  std::string frac = std::to_string(a % 10000);
  frac = std::string(4 - frac.size(), '0') + frac;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) r += "," + frac;
  return negativo ? "-" + r : r;
}

std::string centavos(Decimilesimos valor) { return std::to_string(valor / 100); }

double leitura_regional(std::string_view caixa) {
  const auto v = parse_number_br("0" + std::string(caixa));
  return v.value_or(0.0);
}

std::string texto_valor_guia(std::string_view caixa) {
  const std::string t = format_number(leitura_regional(caixa), "###,###,###,##0.00");
  return t == "0.00" || t == "0,00" ? "0,00" : t;
}

std::string texto_total_guia(std::string_view rotulo) {
  const std::string t = format_number(leitura_regional(rotulo), "###,###,###,##0.00");
  return t == "0.00" || t == "0,00" ? std::string() : t;
}

}  // namespace pelorn::slip
