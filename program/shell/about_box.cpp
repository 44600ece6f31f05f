#include "about_box.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "program/data/startup.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {
namespace {

// An emblem: a plain drawn seal.
class Emblema : public QWidget {
 public:
  Emblema(QWidget* parent, const char* nome, QColor cor) : QWidget(parent), cor_(cor) {
    setObjectName(QString::fromLatin1(nome));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor_);
    p.setPen(Qt::NoPen);
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
  }

 private:
  QColor cor_;
};

}  // namespace

QString texto_versao_sobre(const std::string& versao, const std::string& comentario) {
  return QString::fromStdString(versao) + QStringLiteral("\r\nPublicada em:\r\n") + QString::fromStdString(comentario);
}

FrmSobre::FrmSobre(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSobre"));
  setWindowTitle(QStringLiteral("Pelorn Vesto Dabril"));
  setFixedSize(px(7170), px(4485));
  borda_fixa(this);
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPixelSize(px_pontos(9));
  auto rotulo = [&](const char* nome, const QString& texto, QRect onde) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFont(verdana);
    l->setWordWrap(true);
    l->setGeometry(onde);
    return l;
  };
  new Emblema(this, "Picture1", QColor(0, 90, 50));
  findChild<QWidget*>(QStringLiteral("Picture1"))->setGeometry(tw(240, 240, 900, 900));
  new Emblema(this, "Picture2", QColor(200, 160, 0));
  findChild<QWidget*>(QStringLiteral("Picture2"))->setGeometry(tw(6000, 240, 900, 900));
  QLabel* titulo = rotulo("Label3", QStringLiteral("Pelorn Vesto Dabril"), tw(1320, 240, 4500, 375));
  QFont grande = verdana;
  grande.setPixelSize(px_pontos(12));
  grande.setBold(true);
  titulo->setFont(grande);
  titulo->setAlignment(Qt::AlignCenter);
  rotulo("Label2", QStringLiteral("Ministério da Quelbra"), tw(1320, 660, 4500, 255))->setAlignment(Qt::AlignCenter);
  Label1 = rotulo("Label1", QString(), tw(1320, 1080, 4500, 900));
  Label1->setAlignment(Qt::AlignCenter);
  rotulo("Label4",
         QStringLiteral("Cálculo dos acréscimos legais de tributos e contribuições federais pagos em atraso e "
                        "preenchimento do DARF."),
         tw(360, 2160, 6450, 735));
  rotulo("Label5", QStringLiteral("Talvora Quendir do Brasil"), tw(360, 3000, 6450, 255));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(tw(5760, 3840, 1095, 375));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::close);

  // Load
  centraliza(this);
  Label1->setText(texto_versao_sobre(estado().versao_aplicacao, versao_programa().comentario));
  // Read by a screen reader when the box opens, as a message box's text.
  QStringList textos;
  for (const char* nome : {"Label2", "Label1", "Label4", "Label5"})
    textos << findChild<QLabel*>(QString::fromLatin1(nome))->text().simplified();
  setAccessibleDescription(textos.join(QStringLiteral(". ")));
}

void mostra_sobre(QWidget* parent) {
  auto* caixa = new FrmSobre(parent);
  caixa->setAttribute(Qt::WA_DeleteOnClose);
  caixa->setModal(false);
  caixa->show();
  // It takes the keys, also where no desktop hands them to a new window.
  caixa->raise();
  caixa->activateWindow();
}

}  // namespace pelorn::shell
