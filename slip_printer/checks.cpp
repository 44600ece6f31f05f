#include "checks.h"

#include "digits.h"

namespace brevant {
namespace {

constexpr int kDigitosData = 8;
constexpr int kDigitosReceita = 4;
constexpr int kDigitosCpf = 11;
constexpr int kDigitosCnpj = 14;
constexpr int kMaxDigitosValor = 11;

// A minus sign anywhere in an amount makes it negative. The page would
// show the sign while the bar code, made of the digits alone, would charge
// the positive amount: such a slip is never printed.
bool negativo(std::string_view v) noexcept { return v.find('-') != std::string_view::npos; }

bool valor_ok(std::string_view v) noexcept {
  const int n = ContaDigitos(v);
  return n >= 1 && n <= kMaxDigitosValor && !negativo(v);
}

bool valores_ok(std::string_view principal, std::string_view multa, std::string_view juros,
                std::string_view total) noexcept {
  return valor_ok(principal) && valor_ok(multa) && valor_ok(juros) && valor_ok(total);
}

}  // namespace

int origem_do_darf(std::string_view origem) noexcept {
  if (ContaDigitos(origem) != 1) return 0;
  for (char c : origem)
    if (c == '1' || c == '2') return c - '0';
  return 0;
}

bool critica_darf_preto(const CamposDarfPreto& c) noexcept {
  const int origem = origem_do_darf(c.origem);
  if (origem == 0) return false;
  if (origem == 1 && ContaDigitos(c.validade) != kDigitosData) return false;
  const int id = ContaDigitos(c.cpf_cnpj);
  if (id != kDigitosCpf && id != kDigitosCnpj) return false;
  return ContaDigitos(c.periodo) == kDigitosData && ContaDigitos(c.receita) == kDigitosReceita &&
         ContaDigitos(c.vencimento) == kDigitosData && valores_ok(c.principal, c.multa, c.juros, c.total);
}

bool critica_darf_simples(const CamposDarfSimples& c) noexcept {
  return ContaDigitos(c.cnpj) == kDigitosCnpj && ContaDigitos(c.periodo) == kDigitosData &&
         ContaDigitos(c.receita) == kDigitosReceita && ContaDigitos(c.vencimento) == kDigitosData &&
         ContaDigitos(c.receita_bruta) >= 1 && !negativo(c.receita_bruta) && ContaDigitos(c.percentual) >= 1 &&
         !negativo(c.percentual) &&
         valores_ok(c.principal, c.multa, c.juros, c.total);
}

}  // namespace brevant
