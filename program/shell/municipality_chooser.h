// The municipality chooser frm_comu: a state, then one of its
// municipalities; the chosen code goes where its opener says (the
// personalisation dialog's municipality box).
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "program/data/readers.h"
#include "program/data/reference_tables.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pelorn::shell {

// A line of the municipality list: code, " - ", name.
std::string linha_municipio(const Municipio& m);

// The municipalities of a state, in table order or by name; nothing after a
// database failure (reported).
std::optional<std::vector<Municipio>> municipios_da_uf(const std::string& uf, bool alfabetica);

class FrmComu : public QDialog {
  Q_OBJECT
 public:
  // `utiliza` takes the code of the municipality chosen ("Utilizar").
  explicit FrmComu(std::function<void(const QString&)> utiliza, QWidget* parent = nullptr);

  void escolhe_uf();
  void Command2_Click();  // Utilizar

  QListWidget* lstuf;
  QListWidget* lstmunic;
  QLabel* lblmunic;
  QCheckBox* Check1;
  QPushButton* Command2;
  QPushButton* Command1;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The list's current line when it is also selected (the line chosen).
  static QListWidgetItem* selecionada(const QListWidget* lista);
  void habilita_utilizar();

  std::function<void(const QString&)> utiliza_;
};

// Shows the chooser modally; `utiliza` takes the code chosen.
void mostra_consulta_municipios(QWidget* parent, std::function<void(const QString&)> utiliza);

}  // namespace pelorn::shell
