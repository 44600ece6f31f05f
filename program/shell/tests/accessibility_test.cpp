// What a screen reader finds in every window of the program, read through
// Qt's accessibility interfaces (no desktop bus): each input says what it
// is for by a name of its own (its label, or a name where no label stands
// beside it), no two inputs of one window share a name, and every column
// of a grid has a heading.
//
// The windows are found, not listed: the main window with its screens, the
// calculated DARF screen, the start-up windows, and every window that a
// command of the menus opens (each is read and closed again), so that a
// window added later is read too.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "composition.h"
#include "orientation_notice.h"
#include "personalisation.h"
#include "platform/desktop/screen_reader.h"
#include "platform/testing/lock_elsewhere.h"
#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/screen_kit/screens.h"
#include "whole_program_env.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/spoken_focus.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;
using test_support::assenta;

// The roles of the controls a user types into or chooses with.
bool eh_entrada(QAccessible::Role papel) {
  switch (papel) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
      return true;
    default:
      return false;
  }
}

QString sem_acelerador(QString texto) {
  texto.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
  return texto.simplified();
}

// The name an input is announced by, apart from what it holds: its own
// accessible name, else the label tied to it, else (a check box, an
// option) its caption. The title of the frame around it is no name of its
// own: the reader gives it to every control of the frame.
QString nome_proprio(QAccessibleInterface* iface, QWidget* w) {
  if (!w->accessibleName().isEmpty()) return w->accessibleName().simplified();
  // The desktop's reader takes a list box's current item for its name
  // unless it has a name set: its label alone does not do.
  if (iface->role() == QAccessible::ComboBox) return {};
  for (const auto& [rotulo, relacao] : iface->relations(QAccessible::Label))
    if (auto* l = rotulo ? qobject_cast<QLabel*>(rotulo->object()) : nullptr; l && l->buddy() == w)
      return sem_acelerador(rotulo->text(QAccessible::Name));
  const auto papel = iface->role();
  if (papel == QAccessible::CheckBox || papel == QAccessible::RadioButton)
    return sem_acelerador(iface->text(QAccessible::Name));
  return {};
}

// The window an input belongs to for the reader: a screen inside the main
// window counts as a window of its own.
QWidget* janela_de(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (qobject_cast<QMdiSubWindow*>(p)) return p;
    if (p->isWindow()) return p;
  }
  return w;
}

QString caminho(QWidget* w) {
  QStringList partes;
  for (QWidget* p = w; p; p = p->parentWidget()) {
    partes.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    if (p->isWindow()) break;
  }
  return partes.join(QLatin1Char('/'));
}

// Whether something between an input and its window is told as a window
// (a frame): the reader then takes the input for one of another window and
// passes over its focus.
bool dentro_de_outra_janela(QAccessibleInterface* iface, const QWidget* janela) {
  for (QAccessibleInterface* p = iface->parent(); p && p->object() != janela; p = p->parent())
    if (p->role() == QAccessible::Window || p->role() == QAccessible::Dialog || p->role() == QAccessible::Border)
      return true;
  return false;
}

struct Leitura {
  std::vector<std::string> faltas;
  std::set<std::string> lidas;  // the object names of the inputs read
};

// Reads one window as a screen reader walks it: every input below it,
// without entering the inputs themselves.
void le_arvore(QAccessibleInterface* iface, std::map<QWidget*, std::map<QString, std::vector<QWidget*>>>& nomes,
               Leitura& leitura) {
  if (!iface || !iface->isValid()) return;
  auto* w = qobject_cast<QWidget*>(iface->object());
  if (w && eh_entrada(iface->role())) {
    leitura.lidas.insert(w->objectName().toStdString());
    QWidget* janela = janela_de(w);
    const QString nome = nome_proprio(iface, w);
    if (nome.isEmpty())
      leitura.faltas.push_back("no name: " + caminho(w).toStdString());
    if (dentro_de_outra_janela(iface, janela))
      leitura.faltas.push_back("inside a frame told as a window: " + caminho(w).toStdString());
    else if (w->isVisibleTo(janela))
      nomes[janela][nome.toCaseFolded()].push_back(w);
    if (QAccessibleTableInterface* tabela = iface->tableInterface(); tabela && iface->role() == QAccessible::Table)
      for (int c = 0; c < tabela->columnCount(); ++c) {
        if (tabela->columnDescription(c).trimmed().isEmpty())
          leitura.faltas.push_back("column " + std::to_string(c) + " without a heading: " + caminho(w).toStdString());
      }
    return;
  }
  for (int i = 0; i < iface->childCount(); ++i) le_arvore(iface->child(i), nomes, leitura);
}

void le_janela(QWidget* raiz, Leitura& leitura) {
  std::map<QWidget*, std::map<QString, std::vector<QWidget*>>> nomes;
  QAccessibleInterface* janela = QAccessible::queryAccessibleInterface(raiz);
  // A window is announced by its title.
  if (janela->text(QAccessible::Name).trimmed().isEmpty() && raiz->isWindow())
    leitura.faltas.push_back("window without a title: " + caminho(raiz).toStdString());
  le_arvore(janela, nomes, leitura);
  for (const auto& [janela, por_nome] : nomes)
    for (const auto& [nome, entradas] : por_nome)
      if (entradas.size() > 1) {
        std::string lista;
        for (QWidget* e : entradas) lista += " " + caminho(e).toStdString();
        leitura.faltas.push_back("name \"" + nome.toStdString() + "\" shared in " + caminho(janela).toStdString() +
                                 ":" + lista);
      }
}

// Every item of a menu and its submenus.
void acoes_de(QMenu* menu, std::vector<QAction*>& acoes) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (a->menu()) acoes_de(a->menu(), acoes);
    else acoes.push_back(a);
  }
}

// Commands that end the program or start something outside it.
bool fora_do_programa(const QAction* a) {
  static const QSet<QString> nomes = {QStringLiteral("bmsair"), QStringLiteral("bmMail"),
                                      QStringLiteral("bmcalculadora")};
  return nomes.contains(a->objectName());
}

class Acessibilidade : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PELORN_PRINT_PDF", (pasta_.pasta() / "impressao.pdf").c_str(), 1);
    read_frames_as_groups();  // as the program's start does
  }
  void TearDown() override {
    for (Tela tela : {Tela::frm_5cts, Tela::Frm_darf, Tela::Frmdarlr}) delete tela_existente(tela);
    ::unsetenv("PELORN_PRINT_PDF");
  }
  PastaDeTrabalho pasta_ = PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
};

TEST_F(Acessibilidade, EveryInputHasANameOfItsOwnAndEveryGridColumnAHeading) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  mostra_filha(janela.telainic());
  ASSERT_TRUE(mostra_tela(Tela::frm_5cts));
  ASSERT_TRUE(mostra_tela(Tela::Frm_darf));
  assenta();

  Leitura leitura;
  le_janela(&janela, leitura);
  QWidget* calculada = instancia_tela(Tela::Frmdarlr);
  ASSERT_NE(calculada, nullptr);
  calculada->show();
  assenta();
  le_janela(calculada, leitura);
  // Figures the screens work out are reached by Tab and heard with their
  // captions: the totals of the calculation with their headings, the
  // total of the DARF.
  {
    auto* totais = janela.findChild<QAbstractItemView*>(QStringLiteral("Gridtotal"));
    ASSERT_NE(totais, nullptr);
    EXPECT_TRUE(totais->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(totais)->tableInterface()->columnDescription(2).isEmpty());
    auto* total = calculada->findChild<QLabel*>(QStringLiteral("LblTotal"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(pelorn::test_support::nome_ouvido(total), QStringLiteral("10 - Valor Total"));
  }
  calculada->hide();
  {
    // The notice is drawn: its text reaches the reader as the window's
    // description.
    FrmOrienta aviso;
    aviso.show();
    le_janela(&aviso, leitura);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&aviso)->text(QAccessible::Description).indexOf(
                  QStringLiteral("obrigatoriamente de forma centralizada")),
              -1);
  }

  // The toolkit's own file dialog, as the program's commands open it.
  {
    QFileDialog arquivos(&janela, QStringLiteral("Abrir"));
    arquivos.setOption(QFileDialog::DontUseNativeDialog);
    arquivos.setNameFilter(QStringLiteral("Planilhas (*.csv)"));
    arquivos.show();
    assenta();
    le_janela(&arquivos, leitura);
  }

  // Each menu is named by its title, which the reader says as the arrows
  // move along the bar and into a submenu.
  for (QMenu* m : janela.menuBar()->findChildren<QMenu*>()) {
    if (m->title().isEmpty()) continue;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m)->text(QAccessible::Name), sem_acelerador(m->title()))
        << m->objectName().toStdString();
  }

  // Every command of the menus: each window it opens, modal or not, is
  // read and closed.
  std::vector<QAction*> acoes;
  for (QAction* a : janela.menuBar()->actions())
    if (a->menu()) acoes_de(a->menu(), acoes);
  int janelas_lidas = 0;
  for (QAction* acao : acoes) {
    if (!acao->isEnabled() || fora_do_programa(acao)) continue;
    SCOPED_TRACE(acao->objectName().toStdString());
    const QWidgetList antes = QApplication::topLevelWidgets();
    QSet<QWidget*> lidas;
    auto* vigia = new QTimer;
    vigia->setInterval(20);
    QObject::connect(vigia, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || lidas.contains(modal)) return;
      lidas.insert(modal);
      le_janela(modal, leitura);
      ++janelas_lidas;
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      else modal->close();
    });
    vigia->start();
    acao->trigger();
    assenta();
    delete vigia;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!antes.contains(w) && w->isVisible() && !lidas.contains(w)) {
        le_janela(w, leitura);
        ++janelas_lidas;
        w->close();
      }
    assenta();
  }
  EXPECT_GE(janelas_lidas, 5);  // personalisation, the three lookups, SELIC, help, about...
  // The screens themselves were read.
  for (const char* nome : {"txtreceita", "gridmostra", "TxtNome", "TxtCodRec", "txtMun", "lstmunic", "lstreceita"})
    EXPECT_EQ(leitura.lidas.count(nome), 1u) << nome;
  std::string todas;
  for (const auto& f : leitura.faltas) todas += f + "\n";
  EXPECT_TRUE(leitura.faltas.empty()) << todas;
}

// The first screen as Tab walks it from its start: each choice, heard by
// its caption, then "Continuar", which says the screen it opens; and never
// the frame of the screen, which the reader would say in the place of the
// control it hands the focus on to.
TEST_F(Acessibilidade, TabSaysEachChoiceOfTheFirstScreenAndWhereContinuarLeads) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  Telainic* t = janela.telainic();
  mostra_filha(t);
  foca_janela(t);
  assenta();
  ASSERT_EQ(QApplication::focusWidget(), t->Opt1Telainic);
  std::vector<QWidget*> focados;
  const auto conexao = QObject::connect(qApp, &QApplication::focusChanged,
                                        [&focados](QWidget*, QWidget* agora) { focados.push_back(agora); });
  const std::vector<QWidget*> volta = {t->Opt2Telainic, t->CmdContinuar, t->Opt1Telainic, t->Opt2Telainic};
  for (QWidget* esperado : volta) {
    QTest::keyClick(janela.windowHandle(), Qt::Key_Tab);
    assenta();
    EXPECT_EQ(QApplication::focusWidget(), esperado);
  }
  QObject::disconnect(conexao);
  EXPECT_EQ(focados, volta);
  for (QRadioButton* escolha : {t->Opt1Telainic, t->Opt2Telainic})
    EXPECT_EQ(pelorn::test_support::nome_ouvido(escolha), sem_acelerador(escolha->text()));

  // "Continuar" opens the manual DARF unless option 1 is chosen.
  const auto descricao = [t] { return t->CmdContinuar->accessibleDescription().toStdString(); };
  EXPECT_EQ(descricao(), "Abre o Preenchimento de DARF");  // nothing chosen
  QTest::keyClick(janela.windowHandle(), Qt::Key_Space);
  assenta();
  ASSERT_TRUE(t->Opt2Telainic->isChecked());
  EXPECT_EQ(descricao(), "Abre o Preenchimento de DARF");
  QTest::keyClick(janela.windowHandle(), Qt::Key_Up);  // to option 1, chosen on the way
  assenta();
  ASSERT_TRUE(t->Opt1Telainic->isChecked());
  EXPECT_EQ(descricao(), "Abre o Cálculo Automático");
}

// What a typed code stands for (shown in a disabled box or a label) is
// heard: the reader is told it as the code is accepted, when the focus has
// gone on, and says it with the code's box whenever the box is entered.
TEST_F(Acessibilidade, TheNameOfAnAcceptedCodeIsHeard) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  // The notice told last: it shows in the main window's status bar.
  const auto aviso = [&janela] {
    for (QWidget* w : janela.statusBar()->findChildren<QWidget*>())
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
          w->isVisible() && i->role() == QAccessible::Notification)
        return i->text(QAccessible::Name).toStdString();
    return std::string();
  };
  FrmPersp personalizar;
  const struct {
    const char* onde;
    std::function<QWidget*()> abre;
    const char* caixa;
    const char* codigo;
    const char* nome;
    const char* descricao;
  } casos[] = {
      {"calculation screen", [] { return mostra_tela(Tela::frm_5cts) ? tela_existente(Tela::frm_5cts) : nullptr; },
       "txtreceita", "8109", "PIS - Faturamento", "PIS - Faturamento"},
      {"manual DARF", [] { return mostra_tela(Tela::Frm_darf) ? tela_existente(Tela::Frm_darf) : nullptr; },
       "TxtCodRec", "5952", "Retenção de Contribuições sobre Pagamentos de...",
       "Retenção de Contribuições sobre Pagamentos de..."},
      {"personalisation",
       [&personalizar] {
         personalizar.show();
         personalizar.activateWindow();
         return QTest::qWaitForWindowActive(&personalizar) ? &personalizar : nullptr;
       },
       "txtMun", "8109", "Galvão - SC", "Galvão - SC. O código do município servirá para o sistema identificar"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.onde);
    QWidget* tela = caso.abre();
    ASSERT_NE(tela, nullptr);
    auto* caixa = tela->findChild<QLineEdit*>(QString::fromLatin1(caso.caixa));
    caixa->setFocus();
    assenta();
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::fromLatin1(caso.codigo));
    QTest::keyClick(caixa, Qt::Key_Tab);
    assenta();
    EXPECT_NE(QApplication::focusWidget(), caixa);
    EXPECT_EQ(aviso(), caso.nome);
    EXPECT_TRUE(caixa->accessibleDescription().startsWith(QString::fromUtf8(caso.descricao)))
        << caixa->accessibleDescription().toStdString();
  }
  // A code changed is no longer described by the old name.
  auto* codigo = tela_existente(Tela::frm_5cts)->findChild<QLineEdit*>(QStringLiteral("txtreceita"));
  codigo->setText(QStringLiteral("81"));
  EXPECT_EQ(codigo->accessibleDescription(), QString());
}

}  // namespace
}  // namespace pelorn::shell
