// The boxes both DARF screens read a slip from: the taxpayer's data, the
// slip's period, codes, dates and amounts, the two remarks and the total
// label. Each screen builds them in its own layout under these names and
// reads the slip's texts through here.
#pragma once

#include "program/slip_screens/slip_record.h"
#include "program/slip_screens/slip_rules.h"

class QLabel;
class QLineEdit;

namespace pelorn::slip {

struct CaixasGuia {
  QLineEdit *TxtNome = nullptr, *TxtTelefone = nullptr, *TxtPA = nullptr, *TxtCpfCgc = nullptr,
            *TxtCodRec = nullptr, *TxtRef = nullptr, *TxtDTvcto = nullptr, *TxtValReceita = nullptr,
            *TxtValMulta = nullptr, *TxtValJuros = nullptr, *Text1 = nullptr, *Text2 = nullptr;
  QLabel* LblTotal = nullptr;

  // The screen's texts as the boxes and the total label show them now.
  TelaGuia tela_guia() const;
  // The same with the validity date, the application text and the two
  // remark lines of `s` (its other texts are not read).
  TextosFiller textos_filler(const TextosSemBarras& s) const;

  // The name, the telephone and each remark line fit the slip at the
  // length their box takes from the keyboard. A longer text (pasted,
  // dropped, carried over from the previous slip) is kept whole and
  // refused with the message given here; none while the box's text fits
  // or for the other boxes.
  const char* texto_longo_demais(const QLineEdit* caixa) const;
  // The first of those four boxes whose text is too long, or none.
  QLineEdit* primeiro_texto_longo_demais() const;
};

}  // namespace pelorn::slip
