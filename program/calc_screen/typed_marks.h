// Whether the user typed the text a box holds, or the program wrote it (a
// check's display form, the due-date list, a loaded line). The toolkit's
// own "modified" mark is cleared by every change of the maximum length,
// which the date boxes change often: these boxes keep their own mark.
#pragma once

class QLineEdit;

namespace pelorn::calc {

// Starts keeping the mark of a box.
void acompanha_digitacao(QLineEdit* caixa);
bool digitado(const QLineEdit* caixa);
// For a text the program wrote with the box's signals blocked.
void marca_escrita_pelo_programa(QLineEdit* caixa);
// Whether a box holds the display form the program wrote ("dd/mm/aaaa"):
// accepted, not typed since. A text the user typed in that form is still
// to be checked.
bool escrita_pelo_programa(const QLineEdit* caixa, int tamanho = 10);

}  // namespace pelorn::calc
