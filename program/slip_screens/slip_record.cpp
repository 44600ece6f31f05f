#include "program/slip_screens/slip_record.h"

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"

namespace pelorn::slip {

void RegistroDarf::define(std::string nome, int tamanho, std::string valor) {
  campos_.push_back({std::move(nome), tamanho, std::move(valor)});
}

const std::string& RegistroDarf::valor(std::string_view nome) const {
  static const std::string vazio;
  for (const auto& c : campos_)
    if (equals_no_case(c.nome, nome)) return c.valor;
  return vazio;
}

std::string valor_formatado(std::string_view texto) {
  const auto v = parse_number_br(texto);
  return v ? format_number(*v, "###,###,###,##0.00") : std::string(texto);
}

std::string data_formatada(std::string_view texto) {
  const std::string_view t = trim_blanks(texto);
  int partes[3] = {0, 0, 0};
  int n = 0;
  std::size_t i = 0;
  while (n < 3 && i < t.size()) {
    std::size_t j = i;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j == i || j - i > 4) return std::string(texto);
    partes[n++] = std::stoi(std::string(t.substr(i, j - i)));
    if (j < t.size() && t[j] != '/' && t[j] != '-' && t[j] != '.') return std::string(texto);
    i = j + 1;
  }
  if (n != 3 || i < t.size()) return std::string(texto);
  const int ano = partes[2] < 100 ? expand_two_digit_year(partes[2]) : partes[2];
  if (!is_valid_date(ano, partes[1], partes[0])) return std::string(texto);
  return format_ddmmyyyy(*date_serial(ano, partes[1], partes[0]));
}

namespace {

void comuns(RegistroDarf& r, const TextosFiller& t, const std::string& validade) {
  r.define("vlPrinc", 13, valor_formatado(t.principal));
  r.define("vlMulta", 13, valor_formatado(t.multa));
  r.define("vlJuros", 13, valor_formatado(t.juros));
  r.define("vlTotal", 13, valor_formatado(t.total));
  r.define("strValidade", 50, validade);
  r.define("strAplicativo", 90, t.aplicativo);
  r.define("Nome", 50, t.nome);
  r.define("Telefone", 50, t.telefone);
}

void zeros_vazios(TextosFiller& t) {
  if (t.multa.empty()) t.multa = "0,00";
  if (t.juros.empty()) t.juros = "0,00";
}

}  // namespace

RegistroDarf registro_darf(TextosFiller t) {
  zeros_vazios(t);
  const std::string validade = t.validade.empty() ? std::string() : kPrefixoValidade + data_formatada(t.validade);
  RegistroDarf r;
  r.define("PA", 10, data_formatada(t.periodo));
  r.define("NI", 20, t.identificador);
  r.define("Receita", 10, t.receita);
  r.define("Referencia", 17, t.referencia);
  r.define("dtVencimento", 10, data_formatada(t.vencimento));
  comuns(r, t, validade);
  r.define("Obs1", 100, t.obs1);
  r.define("Obs2", 100, t.obs2);
  r.define("strCondicao1", 50, t.condicao1);
  r.define("strCondicao2", 50, t.condicao2);
  return r;
}

RegistroDarf registro_darf_simples(TextosFiller t) {
  zeros_vazios(t);
  const std::string validade = kPrefixoValidade + data_formatada(t.validade);
  RegistroDarf r;
  r.define("PA", 10, data_formatada(t.periodo));
  r.define("NI", 20, t.identificador);
  r.define("Receita", 10, t.receita);
  r.define("VRBA", 13, valor_formatado(t.referencia));
  r.define("Percentual", 10, valor_formatado(t.vencimento));
  comuns(r, t, validade);
  r.define("Obs", 100, t.obs1 + " " + t.obs2);
  r.define("strCondicao1", 50, t.condicao1);
  r.define("strCondicao2", 50, t.condicao2);
  return r;
}

}  // namespace pelorn::slip
