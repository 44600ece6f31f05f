// What a box of the calculation screen holds: a text the user typed, or
// one the program wrote (a check's display form, the due-date list, a
// loaded line); and whether that text is the one its check accepted.
//
// Entering a date box turns only the program's text into its typing form.
// The commands trust a box only while it holds the very text its check
// accepted: any other change of the text, typed, dropped, pasted, undone
// or set from outside, makes the box unaccepted, also when the text comes
// back to the same later, and the commands read it again.
#pragma once

#include <optional>
#include <string>

class QLineEdit;

namespace pelorn::calc {

// Starts keeping the marks of a box.
void acompanha_digitacao(QLineEdit* caixa);
bool digitado(const QLineEdit* caixa);
// For a text the program wrote with the box's signals blocked.
void marca_escrita_pelo_programa(QLineEdit* caixa);

// The box's text, as it stands, is the one its check accepted (written by
// the program too).
void marca_aceito(QLineEdit* caixa);
void desmarca_aceito(QLineEdit* caixa);
bool aceito(const QLineEdit* caixa);
// The accepted text, or nothing while the box holds another one; an empty
// box gives the empty text.
std::optional<std::string> texto_aceito(const QLineEdit* caixa);

}  // namespace pelorn::calc
