// The personalisation dialog frm_persp: the municipality of the taxpayer's
// tax domicile, kept in the one row of table Personalizacao.
#pragma once

#include <QDialog>
#include <string>

#include "program/data/readers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelorn::shell {

class RastreadorFoco;

// The check of a typed municipality code. A failure of the database is
// shown at once, or handed back through falha when it is given.
enum class CodigoMunicipio { Valido, Vazio, Invalido, Inexistente, FalhaBanco };
CodigoMunicipio critica_codigo_municipio(const std::string& codigo, Municipio& municipio,
                                         std::optional<DbError>* falha = nullptr);
// The message of a refused code (empty for Valido and FalhaBanco).
const char* mensagem_codigo_municipio(CodigoMunicipio r);

// Saves the personalisation: the first save adds the row with the start
// window 1 and the bar code on; every save writes the user name, the
// municipality code (its first four characters) and the default fine.
bool grava_personalizacao(const std::string& codigo);

class FrmPersp : public QDialog {
  Q_OBJECT
 public:
  explicit FrmPersp(QWidget* parent = nullptr);
  ~FrmPersp() override;

  void Command1_Click();  // OK
  void Command2_Click();  // Cancelar
  void Command3_Click();  // Procurar...

  QLineEdit* txtMun;
  QLineEdit* txtmunicipio;
  QLineEdit* txtUF;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  QLabel* Label1;

 public slots:
  void done(int r) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void entra_codigo();
  void sai_codigo(QWidget* agora);
  // Runs the check of the code; false (message shown, focus back) when refused.
  bool verifica_codigo();
  // The code as typed, without the blanks around it.
  std::string codigo_digitado() const;
  void recusa(const char* mensagem);
  // The municipality of the code, shown in its two boxes and said with the
  // code's box.
  void mostra_municipio(const std::string& nome, const std::string& uf);

  RastreadorFoco* foco_;
};

// The program-wide instance, created (loaded, not shown) at its first use.
FrmPersp* frm_persp();
// The code a municipality chooser hands over, written in the dialog's
// municipality box.
void utiliza_municipio(const QString& codigo);
// Shows the dialog modally, over the whole program; it is unloaded when it
// closes.
void mostra_personalizacao(QWidget* parent);

}  // namespace pelorn::shell
