#include "file_dialog_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace pelorn::shell {
namespace {

// Names of the dialog's parts, by the object names the toolkit gives them;
// the label beside a part, where it has one, gives the name it shows.
struct Parte {
  const char* objeto;
  const char* rotulo;  // the label beside it, or null
  const char* nome;    // the name where no label shows one
};
constexpr Parte kPartes[] = {
    {"lookInCombo", "lookInLabel", "Pasta"},
    {"fileNameEdit", "fileNameLabel", "Nome do arquivo"},
    {"fileTypeCombo", "fileTypeLabel", "Tipo de arquivo"},
    {"listView", nullptr, "Arquivos"},
    {"treeView", nullptr, "Arquivos, em detalhes"},
    {"sidebar", nullptr, "Locais"},
};

QString texto_do_rotulo(const QLabel* rotulo) {
  QString t = rotulo->text();
  t.remove(QLatin1Char('&'));
  if (t.endsWith(QLatin1Char(':'))) t.chop(1);
  return t.simplified();
}

void nomeia(QFileDialog* dialogo) {
  for (const Parte& p : kPartes) {
    auto* parte = dialogo->findChild<QWidget*>(QString::fromLatin1(p.objeto));
    if (!parte) continue;
    QString nome = QString::fromUtf8(p.nome);
    if (p.rotulo)
      if (auto* rotulo = dialogo->findChild<QLabel*>(QString::fromLatin1(p.rotulo))) {
        if (!rotulo->buddy()) rotulo->setBuddy(parte);
        if (!texto_do_rotulo(rotulo).isEmpty()) nome = texto_do_rotulo(rotulo);
      }
    parte->setAccessibleName(nome);
  }
}

class Vigia : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Show)
      if (auto* dialogo = qobject_cast<QFileDialog*>(objeto)) nomeia(dialogo);
    return false;
  }
};

}  // namespace

void nomeia_dialogos_de_arquivo(QObject* dono) {
  if (qApp) qApp->installEventFilter(new Vigia(dono));
}

}  // namespace pelorn::shell
