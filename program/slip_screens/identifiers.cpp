#include "identifiers.h"

#include <optional>
#include <utility>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/check_digits.h"
#include "program/line_rules/revenue_rules.h"
#include "program/data/database_access.h"
#include "program/texts/money_texts.h"

namespace pelorn::slip {
namespace {

bool repetido(std::string_view t) {
  return !t.empty() && t.find_first_not_of(t[0]) == std::string_view::npos;
}

CriticaIdentificador recusa(const char* mensagem, bool desabilita) {
  CriticaIdentificador r;
  r.mensagem = mensagem;
  r.desabilita_impressao = desabilita;
  return r;
}

CriticaIdentificador aceita(std::string_view digitos, bool cnpj) {
  CriticaIdentificador r;
  r.aceito = true;
  r.e_cnpj = cnpj;
  r.exibicao = cnpj ? exibe_cnpj(digitos) : exibe_cpf(digitos);
  return r;
}

// Degenerate CNPJs refused whatever their check digits.
bool cnpj_degenerado(std::string_view d) {
  const std::string_view base = d.substr(0, 8), filial = d.substr(8, 4);
  return repetido(base) || filial == "0000" || (leading_number(filial) > 300 && d.substr(0, 3) == "000");
}

// The refusal of the 1-91 rule, when it refuses.
std::optional<CriticaIdentificador> recusa_191(const ConsultaCpf191& consulta, bool desabilita) {
  const auto r = consulta ? consulta() : std::optional<bool>(true);
  if (!r) {
    CriticaIdentificador f;
    f.falha_no_banco = true;
    return f;
  }
  if (!*r) return recusa(kIdentificadorBloqueado, desabilita);
  return std::nullopt;
}

}  // namespace

std::string digitos_do_identificador(std::string_view texto) {
  const std::string_view t = trim_white_space(texto);
  // '9' stands for a digit; any other character of a form must be there.
  const auto na_forma = [t](std::string_view forma) {
    if (t.size() != forma.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const bool digito = t[i] >= '0' && t[i] <= '9';
      if (forma[i] == '9' ? !digito : t[i] != forma[i]) return false;
    }
    return true;
  };
  if (!na_forma("999.999.999-99") && !na_forma("99.999.999/9999-99")) return std::string(t);
  std::string digitos;
  for (char c : t)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

std::string exibe_cpf(std::string_view d) {
  return std::string(d.substr(0, 3)) + "." + std::string(d.substr(3, 3)) + "." + std::string(d.substr(6, 3)) + "-" +
         std::string(d.substr(9, 2));
}

std::string exibe_cnpj(std::string_view d) {
  return std::string(d.substr(0, 2)) + "." + std::string(d.substr(2, 3)) + "." + std::string(d.substr(5, 3)) + "/" +
         std::string(d.substr(8, 4)) + "-" + std::string(d.substr(12, 2));
}

ConsultaCpf191 regra_1_91_no_banco(std::string identificador, std::string codigo_receita) {
  return [identificador = std::move(identificador), codigo = std::move(codigo_receita)]() -> std::optional<bool> {
    const auto regra = shell::critica_cpf_1_91(identificador, codigo);
    if (regra.falhou()) {
      shell::mostra_erro(regra.falha());
      return std::nullopt;
    }
    return *regra;
  };
}

CriticaIdentificador critica_identificador_manual(std::string_view t, std::optional<int> in_cpf_cnpj,
                                                  const ConsultaCpf191& cpf_1_91) {
  if (in_cpf_cnpj) {
    if (t.size() == 11 && *in_cpf_cnpj == 2) return recusa(kReceitaSoCnpj, false);
    if (t.size() == 14 && *in_cpf_cnpj == 1) return recusa(kReceitaSoCpf, false);
  }
  if (!shell::so_digitos(t) || (t.size() != 11 && t.size() != 14)) return recusa(kIdentificadorInvalido, false);
  if (t.size() == 14) {
    if (t == "00000000000000") return recusa(kIdentificadorInvalido, false);
    if (auto r = recusa_191(cpf_1_91, false)) return *r;
    if (!shell::valida_cnpj(t) || cnpj_degenerado(t)) return recusa(kIdentificadorInvalido, false);
    return aceita(t, true);
  }
  if (repetido(t) || !shell::valida_cpf(t)) return recusa(kIdentificadorInvalido, false);
  if (auto r = recusa_191(cpf_1_91, false)) return *r;
  return aceita(t, false);
}

CriticaIdentificador critica_identificador_calculado(std::string_view t, int in_cpf_cnpj, bool darf_simples,
                                                     const ConsultaCpf191& cpf_1_91) {
  if (!shell::so_digitos(t) || (t.size() != 11 && t.size() != 14)) return recusa(kIdentificadorInvalido, true);
  if (t.size() == 11 && in_cpf_cnpj == 2) return recusa(kReceitaSoCnpj, true);
  if (t.size() == 14 && in_cpf_cnpj == 1) return recusa(kReceitaSoCpf, true);
  if (t.size() == 14) {
    if (t == "00000000000000") return recusa(kIdentificadorInvalido, true);
    if (auto r = recusa_191(cpf_1_91, true)) return *r;
    if (!shell::valida_cnpj(t)) return recusa(kIdentificadorInvalido, true);
    if (cnpj_degenerado(t)) return recusa(kIdentificadorInvalido, false);
    return aceita(t, true);
  }
  if (repetido(t)) return recusa(kIdentificadorInvalido, true);
  if (darf_simples) return recusa(kInformeCnpj, true);
  if (!shell::valida_cpf(t)) return recusa(kIdentificadorInvalido, true);
  if (auto r = recusa_191(cpf_1_91, true)) return *r;
  return aceita(t, false);
}

}  // namespace pelorn::slip
