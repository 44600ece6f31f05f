// The revenue-code lookup frm_core ("Consulta Receitas"): the revenue codes
// payable by individuals or by companies, by name or by code. Opened from
// the menu it only shows them; opened from a screen's "..." button it also
// offers "&Utilizar", which writes the chosen code into that screen's
// revenue-code field.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPushButton;

namespace pelorn::shell {

// A list line: code, " -> ", the name without blanks around it, cut to 50
// characters.
std::string linha_receita(const std::string& codigo, const std::string& nome);

class FrmCore : public QDialog {
  Q_OBJECT
 public:
  explicit FrmCore(QWidget* parent = nullptr);

  void LeTabela();
  void Command1_Click();  // &Utilizar

  QComboBox* cmbPFouPJ;
  QCheckBox* Check1;
  QListWidget* lstreceita;
  QPushButton* Command1;
  QPushButton* CmdCancelar;
  QFrame* Frame1;
};

// Opens the lookup modally. chamador 0: a plain consultation (the menu);
// 1: from the automatic calculation screen; 2: from the manual DARF screen.
// For 1 and 2 "&Utilizar" is offered, chamador_consulta_receita is set, and
// when the lookup has closed the focus goes to that screen's revenue-code
// field.
void mostra_consulta_receitas(QWidget* parent, int chamador);

}  // namespace pelorn::shell
