// Whether a box of the calculation screen holds the text its check
// accepted (its display form, a legal due date from the list, an entry of
// a calculated line), or any other: typed, dropped, pasted, undone or set
// from outside.
//
// The commands trust a box only while it holds that very text; any change
// of the text makes the box unaccepted, also when the text comes back to
// the same later, and the commands read it again. Entering a box turns
// only an accepted text into its typing form: any other stays as it is.
#pragma once

#include <optional>
#include <string>

class QLineEdit;

namespace pelorn::calc {

// Starts keeping the mark of a box.
void acompanha_aceite(QLineEdit* caixa);

// The box's text, as it stands, is the one its check accepted (the
// program marks it once it wrote it).
void marca_aceito(QLineEdit* caixa);
void desmarca_aceito(QLineEdit* caixa);
bool aceito(const QLineEdit* caixa);
// The accepted text, or nothing while the box holds another one; an empty
// box gives the empty text.
std::optional<std::string> texto_aceito(const QLineEdit* caixa);

}  // namespace pelorn::calc
