// When a field check of a DARF screen runs as its box loses the focus: it
// depends on where the focus went. A check runs when the user moves to
// another text box of the screen or presses "&Imprimir"; not when another
// button is pressed or another window takes the focus. Each box has its
// own exceptions, written one per row below.
#pragma once

namespace pelorn::slip {

// Where the focus went.
enum class Destino {
  BotaoImprimir,   // the print button
  OutroBotao,      // any other command button
  CaixaTexto,      // a text box of the same screen
  OutroControle,   // an option button or any other control of the screen
  OutraJanela,     // another screen, or no focus at all
};

// The boxes of the manual DARF screen with a check.
enum class CampoManual { Nome, Telefone, PA, CpfCgc, CodRec, Ref, DTvcto, Valor };

// `destino_proprio`: the focus went to the box that the field's own row
// names (TxtCpfCgc for the code, TxtDTvcto for an empty CPF/CNPJ, TxtCodRec
// for the reference).
bool verifica_saida_manual(CampoManual campo, Destino destino, bool destino_proprio);

// The calculated DARF screen: one rule for all its checked boxes.
bool verifica_saida_calculado(Destino destino);

}  // namespace pelorn::slip
