// The about box frmSobre: the version that runs and when it was published.
#pragma once

#include <QDialog>

class QLabel;

namespace pelorn::shell {

class FrmSobre : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSobre(QWidget* parent = nullptr);
  QLabel* Label1;
};

// "versão" CR LF "Publicada em:" CR LF comment.
QString texto_versao_sobre(const std::string& versao, const std::string& comentario);

// Shows the box, not modal, with the keys.
void mostra_sobre(QWidget* parent);

}  // namespace pelorn::shell
