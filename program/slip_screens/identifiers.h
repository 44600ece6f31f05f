// The taxpayer identifier of the DARF screens: a CPF (11 digits) or a CNPJ
// (14 digits: base 1-8, branch 9-12, check digits 13-14).
//
// Forms: the editing form is the bare digits; the display form is
// ddd.ddd.ddd-dd (CPF, 14 characters) or dd.ddd.ddd/dddd-dd (CNPJ, 18).
// The checks return the message to show, or acceptance with the display
// form; the caller shows the message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelorn::slip {

// The identifier a box holds in its editing form, as the checks read it and
// as entering the box shows the display form: the white space around it
// dropped, and a CPF or a CNPJ in its printed form (each point, slash and
// hyphen in its place) as its digits. Any other text is left for the checks
// to refuse.
std::string digitos_do_identificador(std::string_view texto);
std::string exibe_cpf(std::string_view digitos);
std::string exibe_cnpj(std::string_view digitos);

inline constexpr const char* kIdentificadorInvalido = "CPF/CNPJ inválido.";
inline constexpr const char* kReceitaSoCnpj = "Código de receita não pode ser usado com CPF. Informe um CNPJ válido.";
inline constexpr const char* kReceitaSoCpf = "Código de receita não pode ser usado com CNPJ. Informe um CPF válido.";
inline constexpr const char* kIdentificadorBloqueado =
    "A aplicação não permite a utilização deste CPF/CNPJ para a receita informada.";
inline constexpr const char* kInformeCnpj = "Informe um CNPJ válido.";

struct CriticaIdentificador {
  bool aceito = false;
  std::string mensagem;            // when refused
  bool desabilita_impressao = false;  // calculated screen: refusal also turns printing off
  bool e_cnpj = false;             // when accepted
  std::string exibicao;            // when accepted
  bool falha_no_banco = false;     // refused because the database failed: its message said it all
};

// The 1-91 rule of the revenue code, asked only when a step reaches it:
// false refuses; nothing (the database failed, and said so) refuses with
// no message of the check's own.
using ConsultaCpf191 = std::function<std::optional<bool>()>;

// The screens' query: the revenue code's rule read from the working
// database, a failure of which is shown (its one message) and answered as
// nothing.
ConsultaCpf191 regra_1_91_no_banco(std::string identificador, std::string codigo_receita);

// Manual DARF, from the digits check on. `in_cpf_cnpj` is the revenue
// row's column when a row was read (1 CPF only, 2 CNPJ only); its rule
// looks at the length of the text as typed, before the digits are checked.
CriticaIdentificador critica_identificador_manual(std::string_view texto, std::optional<int> in_cpf_cnpj,
                                                  const ConsultaCpf191& cpf_1_91);

// Calculated DARF (the box's check and the print command's): the text in
// editing form, the row's IN_CPF_CNPJ, whether the slip is a DARF SIMPLES.
// A CNPJ that passes still has the head-office question before it.
CriticaIdentificador critica_identificador_calculado(std::string_view texto, int in_cpf_cnpj, bool darf_simples,
                                                     const ConsultaCpf191& cpf_1_91);

}  // namespace pelorn::slip
