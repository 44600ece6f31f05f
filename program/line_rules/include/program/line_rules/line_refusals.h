// What a debt line is told when it is refused: the texts the screen's
// fields show, and those of a line from outside the screen (a saved
// calculation, a list given to the command line), in one place so that the
// three say the same thing about the same line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/line_rules/field_checks.h"

namespace pelorn::calc {

// The screen's refusals of a revenue code when its field is left.
inline constexpr const char* kReceitaInvalida = "Receita inválida.";
inline constexpr const char* kReceitaInexistente = "Código de receita inexistente.";
inline constexpr const char* kReceitaExtinta = "Código de receita extinto.";
inline constexpr const char* kReceitaNaoPermitida = "Esta aplicação não permite o pagamento da receita informada.";
// A code paid with the manual DARF (the screen hands it to that screen).
inline constexpr const char* kReceitaDoDarfManual =
    "Esta receita não é calculada automaticamente: use a tela Preenchimento de DARF.";

// A text of a line from outside the screen as its refusal quotes it:
// "vazio" for none, and a long one cut after kCitacaoMaxima characters with
// "…" (a hand-edited file may hold a text of any length; the message must
// stay readable).
inline constexpr std::size_t kCitacaoMaxima = 40;
std::string citacao_da_linha(std::string_view texto);

// The period's refusal of a line from outside the screen (codes of
// critica_txtpa), as its field tells it.
std::string mensagem_pa_da_linha(int codigo);

// The due date's refusals when its field is left (codes of critica_txtvcto),
// and a date outside the period's legal dates (before the one date, or
// before the list of several).
std::string mensagem_vcto(int codigo);
inline constexpr const char* kVencimentoForaDaLista =
    "Data de vencimento incompatível com período de apuração. Vencimento legal: ";
inline constexpr const char* kVencimentosForaDaLista =
    "Data de vencimento incompatível com período de apuração. Vencimentos legais: ";
inline constexpr const char* kInformeVencimento = "Informe a data de vencimento.";

// The due date of a line from outside the screen. Where the period has
// legal due dates the date must be one of them, and an empty date is taken
// to be the only one when there is just one (as the screen fills it);
// otherwise the date goes through its field's check.
struct VencimentoDaLinha {
  std::string data;    // dd/mm/yyyy, when accepted
  std::string recusa;  // the refusal, else empty
};
VencimentoDaLinha confere_vencimento_da_linha(std::string_view texto, const std::vector<std::string>& legais,
                                              DadosVencimento dados);

// The amount's refusals in the box (codes of critica_txtvalor, the box's
// text), and of a line from outside the screen, which names the text it was
// given (without the blanks, tabs and line ends around it). Both say how to
// write an amount when the text is in neither form of one.
std::string mensagem_valor(int codigo, std::string_view texto);
std::string mensagem_valor_da_linha(int codigo, std::string_view texto);

}  // namespace pelorn::calc
