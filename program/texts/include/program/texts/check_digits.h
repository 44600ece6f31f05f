// Check digits of the taxpayer identifiers (CPF, CNPJ) and of the slip's
// reference number, and the 1-91 identifier rule of a revenue code.
//
// All rules work on plain digit texts; in the sums a character that is not
// a digit counts as 0, and a text shorter than its number needs is refused.
#pragma once

#include <string_view>

namespace pelorn::shell {

// CPF, 11 digits: whether both check digits are right.
bool valida_cpf(std::string_view cpf);
// CNPJ, 14 digits (base 8, branch 4, check 2).
bool valida_cnpj(std::string_view cnpj);
// Reference number, 17 characters, under either numbering scheme.
bool valida_referencia(std::string_view referencia);
bool dv1_referencia(std::string_view referencia);  // 16 digits + 1 check digit
bool dv2_referencia(std::string_view referencia);  // 15 digits + 2 check digits

}  // namespace pelorn::shell
