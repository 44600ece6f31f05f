// registro_darf: the one-row record that feeds a slip report design.
//
// Built afresh for every print from seventeen texts in the fillers' order
// (name, telephone, period, CPF/CNPJ, revenue code, reference or gross
// revenue, due date or percentage, principal, fine, interest, total,
// validity date, application text, remark 1, remark 2, remark line 1,
// remark line 2). Amounts come out with thousands points and two decimals,
// dates as dd/mm/yyyy; every other text unchanged. The maximum lengths are
// the record's declared sizes; a longer value is kept whole (an amount of
// hundreds of millions must never lose a digit on paper).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelorn::slip {

struct CampoRegistro {
  std::string nome;
  int tamanho = 0;
  std::string valor;
};

class RegistroDarf {
 public:
  void define(std::string nome, int tamanho, std::string valor);
  // The value of a field by name; empty for a field the record lacks.
  const std::string& valor(std::string_view nome) const;
  const std::vector<CampoRegistro>& campos() const { return campos_; }

 private:
  std::vector<CampoRegistro> campos_;
};

struct TextosFiller {
  std::string nome, telefone, periodo, identificador, receita, referencia, vencimento, principal, multa, juros,
      total, validade, aplicativo, obs1, obs2, condicao1, condicao2;
};

// "###,###,###,##0.00" of a Brazilian number; a text that is no number
// stays as it is.
std::string valor_formatado(std::string_view texto);
// dd/mm/yyyy of a date written day first; a text that is no date stays.
std::string data_formatada(std::string_view texto);

inline constexpr const char* kPrefixoValidade = "DARF válido para pagamento até: ";

RegistroDarf registro_darf(TextosFiller t);          // black DARF
RegistroDarf registro_darf_simples(TextosFiller t);  // DARF SIMPLES

}  // namespace pelorn::slip
