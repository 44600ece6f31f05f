// Whether the user typed the text a box holds, or the program wrote it (a
// check's display form, the due-date list, a loaded line): entering a date
// box turns only the program's text into its typing form, and a typed text
// is checked again by the commands. The boxes keep a mark of their own,
// which no change of a box's limits clears.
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
