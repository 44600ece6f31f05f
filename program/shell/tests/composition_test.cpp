// The program as its start-up wires it: the working screens reach the
// shell's registry, the manual DARF screen hands a calculated code to the
// calculation screen, and the calculation screen hands its slips to the
// calculated DARF screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "program/calc_screen/calc_screen.h"
#include "composition.h"
#include "platform/desktop/qt_messages.h"
#include "platform/testing/lock_elsewhere.h"
#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/screen_kit/screens.h"
#include "whole_program_env.h"
#include "program/slip_screens/calculated_darf_screen.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;
using test_support::assenta;

// Keys sent to the main window, one per character, as a user types them.
void digita_teclas(MainWindow& janela, const char* texto) {
  for (const char* c = texto; *c; ++c) QTest::keyClick(janela.windowHandle(), *c);
  assenta();
}

// One key sent to the main window.
void tecla(MainWindow& janela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(janela.windowHandle(), k, m);
  assenta();
}

// Types a text into a box and leaves it towards `proximo`.
void digita(QLineEdit* caixa, const char* texto, QWidget* proximo) {
  caixa->setFocus();
  QApplication::processEvents();
  caixa->selectAll();
  QTest::keyClicks(caixa, QString::fromUtf8(texto));
  proximo->setFocus();
  assenta();
}

class Composicao : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Tela tela : {Tela::frm_5cts, Tela::Frm_darf, Tela::Frmdarlr}) delete tela_existente(tela);
    ::unsetenv("PELORN_PRINT_PDF");
  }
  template <typename T>
  T* filho(Tela tela, const char* nome) {
    return tela_existente(tela)->findChild<T*>(QString::fromLatin1(nome));
  }
  // The main window shown and active, the calculation screen open in it.
  static calc::TelaCalculoAutomatico* abre_calculo(MainWindow& janela) {
    janela.show();
    janela.activateWindow();
    if (!QTest::qWaitForWindowActive(&janela) || !mostra_tela(Tela::frm_5cts)) return nullptr;
    assenta();
    return dynamic_cast<calc::TelaCalculoAutomatico*>(tela_existente(Tela::frm_5cts));
  }

  PastaDeTrabalho pasta_ = PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
};

TEST_F(Composicao, EveryScreenIsRegisteredWhileTheProgramIsComposed) {
  {
    const ComposicaoPrograma programa;
    for (Tela tela : {Tela::frm_5cts, Tela::Frm_darf, Tela::Frmdarlr}) EXPECT_TRUE(tela_registrada(tela));
    QWidget* calculo = instancia_tela(Tela::frm_5cts);
    ASSERT_NE(calculo, nullptr);
    EXPECT_EQ(calculo->objectName(), "frm_5cts");
    EXPECT_EQ(campo_receita(Tela::frm_5cts), calculo->findChild<QLineEdit*>("txtreceita"));
    QWidget* manual = instancia_tela(Tela::Frm_darf);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->objectName(), "Frm_darf");
    EXPECT_EQ(campo_receita(Tela::Frm_darf), manual->findChild<QLineEdit*>("TxtCodRec"));
    QWidget* calculada = instancia_tela(Tela::Frmdarlr);
    ASSERT_NE(calculada, nullptr);
    EXPECT_EQ(calculada->objectName(), "Frmdarlr");
  }
  // Once the composition has ended nothing more is created through it.
  for (Tela tela : {Tela::frm_5cts, Tela::Frm_darf, Tela::Frmdarlr}) EXPECT_FALSE(tela_registrada(tela));
}

// A code of the automatic calculation typed on the manual DARF screen
// reaches the calculation screen's revenue-code box.
TEST_F(Composicao, ManualDarfHandsACalculatedCodeToTheCalculation) {
  const ComposicaoPrograma programa;
  ASSERT_TRUE(mostra_tela(Tela::Frm_darf));
  QWidget* manual = tela_existente(Tela::Frm_darf);
  manual->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(manual));
  PastaDeTrabalho::limpa_mensagens();
  digita(filho<QLineEdit>(Tela::Frm_darf, "TxtCodRec"), "0190", filho<QLineEdit>(Tela::Frm_darf, "TxtRef"));
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_TRUE(tela_visivel(Tela::frm_5cts));
  EXPECT_EQ(campo_receita(Tela::frm_5cts)->text(), "0190");
}

// A code handed over while a calculated line is loaded for editing starts
// a new line: it never lands in the loaded line's (disabled) code box, where
// "Atualizar" would recalculate that line under the new code with its old
// due date.
TEST_F(Composicao, AHandedOverCodeStartsANewLineRatherThanRenamingTheEditedOne) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  auto* calculo = abre_calculo(janela);
  ASSERT_NE(calculo, nullptr);
  digita(calculo->txtdtconsolidacao, "150321", calculo->txtreceita);
  digita(calculo->txtreceita, "0190", calculo->TxtPA);
  digita(calculo->TxtPA, "1219", calculo->txtAuxiliar);
  digita(calculo->txtvalor, "1000", calculo->cmdincluir);
  QTest::mouseClick(calculo->cmdincluir, Qt::LeftButton);
  assenta();
  ASSERT_EQ(calculo->linha_aux(), 1);
  const QRect celula = calculo->gridmostra->visualItemRect(calculo->gridmostra->item(0, 0));
  QTest::mouseClick(calculo->gridmostra->viewport(), Qt::LeftButton, {}, celula.center());
  assenta();
  ASSERT_FALSE(calculo->txtreceita->isEnabled());

  janela.acao("bmdarfmanual")->trigger();
  assenta();
  ASSERT_TRUE(tela_visivel(Tela::Frm_darf));
  PastaDeTrabalho::limpa_mensagens();
  digita(filho<QLineEdit>(Tela::Frm_darf, "TxtCodRec"), "1708", filho<QLineEdit>(Tela::Frm_darf, "TxtRef"));
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_TRUE(tela_visivel(Tela::frm_5cts));
  EXPECT_EQ(calculo->txtreceita->text(), "1708");
  EXPECT_TRUE(calculo->txtreceita->isEnabled());
  EXPECT_FALSE(calculo->cmdatualizar->isEnabled());
  EXPECT_TRUE(calculo->TxtPA->text().isEmpty());
  EXPECT_EQ(calculo->linhas()[0].celulas[0], "0190");
}

// After the hand-over the calculation screen keeps the front and its code
// box the focus: the manual screen's unload leaves an open choice screen
// where it is, and opens a closed one behind the calculation screen.
TEST_F(Composicao, HandOverLeavesTheCalculationInFrontWithItsCodeBoxFocused) {
  for (const bool escolha_aberta : {true, false}) {
    SCOPED_TRACE(escolha_aberta ? "choice screen open" : "choice screen closed");
    const ComposicaoPrograma programa;
    MainWindow janela;
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    if (escolha_aberta) mostra_filha(janela.telainic());
    ASSERT_TRUE(mostra_tela(Tela::Frm_darf));
    assenta();
    PastaDeTrabalho::limpa_mensagens();
    digita(filho<QLineEdit>(Tela::Frm_darf, "TxtCodRec"), "0190", filho<QLineEdit>(Tela::Frm_darf, "TxtRef"));
    EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
    EXPECT_EQ(tela_existente(Tela::Frm_darf), nullptr);  // the manual screen is gone
    QWidget* calculo = tela_existente(Tela::frm_5cts);
    ASSERT_NE(calculo, nullptr);
    ASSERT_NE(janela.area()->activeSubWindow(), nullptr);
    EXPECT_EQ(janela.area()->activeSubWindow()->widget(), calculo);
    EXPECT_EQ(QApplication::focusWidget(), campo_receita(Tela::frm_5cts));
    EXPECT_EQ(campo_receita(Tela::frm_5cts)->text(), "0190");
    EXPECT_TRUE(janela.telainic()->isVisible());  // the choice screen is open, behind
    delete calculo;
  }
}

// "&Cancelar" on the manual screen opened over the calculation screen
// (which it hides): the choice screen comes to the front, whether it was
// open all along or was opened behind the calculation screen by a hand-over.
TEST_F(Composicao, CancellingTheManualDarfBringsTheChoiceScreenToTheFront) {
  for (const bool escolha_aberta : {true, false}) {
    SCOPED_TRACE(escolha_aberta ? "choice screen open" : "choice screen opened by a hand-over");
    const ComposicaoPrograma programa;
    MainWindow janela;
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    if (escolha_aberta) {
      mostra_filha(janela.telainic());
      ASSERT_TRUE(mostra_tela(Tela::frm_5cts));
    } else {
      ASSERT_TRUE(mostra_tela(Tela::Frm_darf));
      assenta();
      digita(filho<QLineEdit>(Tela::Frm_darf, "TxtCodRec"), "0190", filho<QLineEdit>(Tela::Frm_darf, "TxtRef"));
      ASSERT_TRUE(janela.telainic()->isVisible());
    }
    assenta();
    janela.bmdarfmanual_Click();
    assenta();
    ASSERT_TRUE(tela_visivel(Tela::Frm_darf));
    filho<QPushButton>(Tela::Frm_darf, "CmdCancelar")->click();
    assenta();
    EXPECT_FALSE(tela_visivel(Tela::Frm_darf));
    ASSERT_NE(janela.area()->activeSubWindow(), nullptr);
    EXPECT_EQ(janela.area()->activeSubWindow()->widget(), janela.telainic());
    delete tela_existente(Tela::frm_5cts);
  }
}

// A period refused on the calculation screen, then "Funções › Preenchimento
// de DARF" from the menu: the refusal is not repeated, the
// manual DARF has the keyboard, and what is typed goes into it, not into
// the hidden calculation screen.
TEST_F(Composicao, LeavingARefusedPeriodForTheManualDarfGivesItTheKeyboard) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  auto* calculo = abre_calculo(janela);
  ASSERT_NE(calculo, nullptr);
  const auto teclas = [&](const char* texto) { digita_teclas(janela, texto); };
  calculo->txtreceita->setFocus(Qt::TabFocusReason);
  assenta();
  PastaDeTrabalho::limpa_mensagens();
  {
    pelorn::test_support::CaixasNaTela caixas;
    teclas("0561");
    tecla(janela, Qt::Key_Tab);
    teclas("0908");
    tecla(janela, Qt::Key_Tab);
  }
  ASSERT_EQ(PastaDeTrabalho::mensagens(),
            std::vector<std::string>{
                "Pelorn Vesto Dabril|Período de apuração inexistente para o Código de Receita informado."});
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  ASSERT_EQ(QApplication::focusWidget(), calculo->TxtPA);
  PastaDeTrabalho::limpa_mensagens();
  {
    pelorn::test_support::CaixasNaTela caixas;
    auto* menu = janela.findChild<QMenu*>("bmfuncoes");
    ASSERT_NE(menu, nullptr);
    menu->popup(janela.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    assenta();
    QAction* darf = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == "bmdarfmanual") darf = a;
    ASSERT_NE(darf, nullptr);
    menu->setActiveAction(darf);
    QTest::keyClick(menu, Qt::Key_Return);
    assenta();
    ASSERT_TRUE(tela_visivel(Tela::Frm_darf));
    teclas("Fulano");
  }
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_FALSE(calculo->isVisible());
  EXPECT_EQ(calculo->TxtPA->text(), "0908");
  EXPECT_EQ(filho<QLineEdit>(Tela::Frm_darf, "TxtNome")->text(), "Fulano");
  EXPECT_EQ(QApplication::focusWidget(), filho<QLineEdit>(Tela::Frm_darf, "TxtNome"));
  delete calculo;
}

// "Preenchimento de DARF", then "Cálculo Automático" from the menu: the
// keys go on into the field of the calculation screen that had them.
TEST_F(Composicao, BackToTheCalculationTheFieldThatHadTheKeysHasThemAgain) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  auto* calculo = abre_calculo(janela);
  ASSERT_NE(calculo, nullptr);
  const auto teclas = [&](const char* texto) { digita_teclas(janela, texto); };
  calculo->txtreceita->setFocus(Qt::TabFocusReason);
  assenta();
  teclas("8109");
  janela.acao("bmdarfmanual")->trigger();
  assenta();
  ASSERT_TRUE(tela_visivel(Tela::Frm_darf));
  janela.acao("bmCalcAuto")->trigger();
  assenta();
  ASSERT_TRUE(tela_visivel(Tela::frm_5cts));
  EXPECT_EQ(QApplication::focusWidget(), calculo->txtreceita);
  QTest::keyClick(janela.windowHandle(), Qt::Key_Tab);
  assenta();
  EXPECT_EQ(QApplication::focusWidget(), calculo->TxtPA);
  teclas("0125");
  EXPECT_EQ(calculo->TxtPA->text(), "0125");
  EXPECT_EQ(calculo->txtreceita->text(), "8109");
  delete calculo;
  delete tela_existente(Tela::Frm_darf);
}

// A line calculated, another entry typed, the line loaded and its due date
// entered; then, after each switch to "Preenchimento de DARF" and back to
// "Cálculo Automático" from the menu, what was typed stays: the loaded
// line's due date, and the period, due date and amount of a new entry.
TEST_F(Composicao, BackToTheCalculationWhatWasTypedStays) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  auto* calculo = abre_calculo(janela);
  ASSERT_NE(calculo, nullptr);
  const auto teclas = [&](const char* texto) { digita_teclas(janela, texto); };
  const auto vai_e_volta = [&] {
    janela.acao("bmdarfmanual")->trigger();
    assenta();
    ASSERT_TRUE(tela_visivel(Tela::Frm_darf));
    janela.acao("bmCalcAuto")->trigger();
    assenta();
    ASSERT_TRUE(tela_visivel(Tela::frm_5cts));
  };
  PastaDeTrabalho::limpa_mensagens();
  calculo->txtdtconsolidacao->setFocus(Qt::TabFocusReason);
  assenta();
  tecla(janela, Qt::Key_A, Qt::ControlModifier);
  teclas("150425");
  calculo->txtreceita->setFocus(Qt::TabFocusReason);
  assenta();
  teclas("2089");
  tecla(janela, Qt::Key_Tab);
  teclas("0424");
  tecla(janela, Qt::Key_Tab);
  tecla(janela, Qt::Key_Down);
  tecla(janela, Qt::Key_Down);
  tecla(janela, Qt::Key_Tab);
  teclas("10000");
  tecla(janela, Qt::Key_Return);
  ASSERT_EQ(calculo->linha_aux(), 1);
  teclas("8109");
  tecla(janela, Qt::Key_Tab);
  teclas("0325");
  tecla(janela, Qt::Key_Tab);

  const QRect linha = calculo->gridmostra->visualItemRect(calculo->gridmostra->item(0, 0));
  QTest::mouseClick(calculo->gridmostra->viewport(), Qt::LeftButton, {}, linha.center());
  assenta();
  QTest::mouseClick(calculo->cmbVcto, Qt::LeftButton);
  assenta();
  if (QWidget* aberta = QApplication::activePopupWidget()) QTest::keyClick(aberta, Qt::Key_Escape);
  assenta();
  vai_e_volta();
  EXPECT_EQ(calculo->txtvcto->text(), "31/03/2025");
  EXPECT_EQ(QApplication::focusWidget(), calculo->cmbVcto);
  QTest::mouseClick(calculo->cmdatualizar, Qt::LeftButton);
  assenta();
  EXPECT_EQ(calculo->gridmostra->item(0, 1)->text(), "31/03/2025");
  EXPECT_EQ(calculo->gridmostra->item(0, 10)->text(), "10.790,00");

  // The choice screen behind clicked, then the code box: the screen's frame
  // remembers the code box from then on.
  ASSERT_EQ(QApplication::focusWidget(), calculo->txtreceita);
  Telainic* escolha = janela.telainic();
  mostra_filha(escolha);
  assenta();
  QTest::mouseClick(escolha, Qt::LeftButton, {}, QPoint(5, 5));
  assenta();
  ASSERT_EQ(janela.area()->activeSubWindow()->widget(), escolha);
  QTest::mouseClick(calculo->txtreceita, Qt::LeftButton);
  assenta();
  ASSERT_EQ(QApplication::focusWidget(), calculo->txtreceita);
  teclas("8109");
  tecla(janela, Qt::Key_Tab);
  teclas("0125");
  tecla(janela, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), calculo->txtvalor);
  teclas("456");
  for (QWidget* saida : {static_cast<QWidget*>(calculo->txtvalor), static_cast<QWidget*>(calculo->txtdtconsolidacao)}) {
    SCOPED_TRACE(saida->objectName().toStdString());
    if (saida != calculo->txtvalor) tecla(janela, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), saida);
    const QString valor = calculo->txtvalor->text(), pagamento = calculo->txtdtconsolidacao->text();
    vai_e_volta();
    EXPECT_EQ(calculo->txtreceita->text(), "8109");
    EXPECT_EQ(calculo->TxtPA->text(), "01/2025");
    EXPECT_EQ(calculo->txtvcto->text(), "25/02/2025");
    EXPECT_EQ(calculo->txtvalor->text(), valor);
    EXPECT_EQ(calculo->txtdtconsolidacao->text(), pagamento);
    EXPECT_EQ(QApplication::focusWidget(), saida);
  }
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  delete calculo;
  delete tela_existente(Tela::Frm_darf);
}

// The desktop's own message boxes, each answered with Enter once it has
// the keyboard, and counted.
class CaixasReais {
 public:
  CaixasReais() : anterior_(set_message_handler(nullptr)) {
    install_qt_message_handler();
    QObject::connect(&vigia_, &QTimer::timeout, [this] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!caixa || caixa == respondida_ || !caixa->isActiveWindow()) return;
      respondida_ = caixa;
      ++abertas_;
      textos_.push_back(caixa->text().toStdString());
      // Answered from the event loop: a box that the answer brings opens
      // outside this watch, which goes on watching.
      QTimer::singleShot(0, caixa, [caixa] { QTest::keyClick(caixa->windowHandle(), Qt::Key_Return); });
    });
    vigia_.start(50);
  }
  ~CaixasReais() { set_message_handler(anterior_); }
  CaixasReais(const CaixasReais&) = delete;
  CaixasReais& operator=(const CaixasReais&) = delete;
  const std::vector<std::string>& textos() const { return textos_; }

 private:
  MessageHandler anterior_;
  QTimer vigia_;
  QPointer<QMessageBox> respondida_;
  int abertas_ = 0;
  std::vector<std::string> textos_;
};

// A database failure met when a box is left is said once: its box closed,
// the window that takes the activation back does not say it again while
// the database stays locked; the next check is the user's next move. So
// with the desktop's own box and with the tests' stand-in box.
TEST_F(Composicao, ADatabaseFailureIsSaidOncePerMoveOfTheUser) {
  for (const bool reais : {true, false}) {
    SCOPED_TRACE(reais ? "desktop's box" : "stand-in box");
    const ComposicaoPrograma programa;
    MainWindow janela;
    auto* calculo = abre_calculo(janela);
    ASSERT_NE(calculo, nullptr);
    calculo->txtreceita->setFocus(Qt::TabFocusReason);
    assenta();
    digita_teclas(janela, "2089");
    PastaDeTrabalho::limpa_mensagens();
    std::optional<CaixasReais> caixas_reais;
    std::optional<pelorn::test_support::CaixasNaTela> caixas_na_tela;
    if (reais) caixas_reais.emplace();
    else caixas_na_tela.emplace();
    const auto textos = [&] { return reais ? caixas_reais->textos() : PastaDeTrabalho::mensagens(); };
    {
      const pelorn::testing::LockHeldElsewhere bloqueio(pasta_.banco());
      QTest::keyClick(janela.windowHandle(), Qt::Key_Tab);
      // The box said and answered, the main window active again, and what
      // its activation would read run while the database is still locked.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !textos().empty() && janela.isActiveWindow(); }, 30000));
      assenta();
    }
    ASSERT_EQ(textos().size(), 1u);
    const std::string texto = textos()[0].substr(textos()[0].find('|') + 1);
    EXPECT_EQ(texto.rfind("30002 - O banco de dados está em uso por outro programa", 0), 0u) << texto;
    delete calculo;
  }
}

// DAR&F on the calculation screen shows each slip on the calculated DARF
// screen, modal, with the slip's code; "&Cancelar" ends the batch.
TEST_F(Composicao, CalculationHandsItsSlipsToTheCalculatedDarfScreen) {
  const ComposicaoPrograma programa;
  const auto pdf = std::filesystem::temp_directory_path() / ("pelorn-composicao-" + std::to_string(::getpid()) + ".pdf");
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  ASSERT_TRUE(mostra_tela(Tela::frm_5cts));
  auto* w = dynamic_cast<calc::TelaCalculoAutomatico*>(tela_existente(Tela::frm_5cts));
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  digita(w->txtdtconsolidacao, "150321", w->txtreceita);
  digita(w->txtreceita, "0190", w->TxtPA);
  digita(w->TxtPA, "1219", w->txtAuxiliar);
  digita(w->txtvalor, "1000", w->cmdincluir);
  QTest::mouseClick(w->cmdincluir, Qt::LeftButton);
  assenta();
  ASSERT_EQ(w->linha_aux(), 1);

  std::string codigo_mostrado;
  test_support::ao_abrir_modal([&](QWidget* modal) {
    auto* tela = qobject_cast<slip::FrmDarlr*>(modal);
    ASSERT_NE(tela, nullptr);
    codigo_mostrado = tela->findChild<QLineEdit*>("TxtCodRec")->text().toStdString();
    tela->findChild<QPushButton*>("CmdCancelar")->click();
  });
  PastaDeTrabalho::limpa_mensagens();
  QTest::mouseClick(w->cmddarf, Qt::LeftButton);
  assenta();
  EXPECT_EQ(codigo_mostrado, "0190");
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(w->variaveis_darf().pcancel_darf, "");
  std::filesystem::remove(pdf);
}

// On a small display (1024x768 at a 1.5 scale factor leaves about 680x510
// to the window) the start and the calculation screens are larger than the
// work area: its scroll bars reach every part of them, and every control
// that takes the focus is scrolled into view.
TEST_F(Composicao, WorkAreaScrollsToEveryControlOfAScreenLargerThanIt) {
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.setWindowState(Qt::WindowNoState);
  janela.resize(683, 512);
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  assenta();
  QMdiArea* area = janela.area();
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> telas = {
      {"choice screen", [&] { mostra_filha(janela.telainic()); return janela.telainic(); }},
      {"calculation screen", [] { return mostra_tela(Tela::frm_5cts) ? tela_existente(Tela::frm_5cts) : nullptr; }},
  };
  for (const auto& [nome, mostra] : telas) {
    SCOPED_TRACE(nome);
    QWidget* tela = mostra();
    ASSERT_NE(tela, nullptr);
    assenta();
    QWidget* vista = area->viewport();
    auto* moldura = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
    ASSERT_NE(moldura, nullptr);
    // The whole frame within the scroll bars' reach.
    const bool mais_alta = moldura->height() > vista->height(), mais_larga = moldura->width() > vista->width();
    if (std::string(nome) == "calculation screen") {
      EXPECT_TRUE(mais_alta && mais_larga);
    }
    EXPECT_EQ(area->verticalScrollBar()->isVisible(), mais_alta);
    EXPECT_EQ(area->horizontalScrollBar()->isVisible(), mais_larga);
    const auto alcance = [](const QScrollBar* b) { return b->maximum() - b->minimum(); };
    EXPECT_GE(alcance(area->verticalScrollBar()) + vista->height(), moldura->height());
    EXPECT_GE(alcance(area->horizontalScrollBar()) + vista->width(), moldura->width());
    // Every control that takes the focus, given it, is in view.
    PastaDeTrabalho::limpa_mensagens();
    for (QWidget* w : tela->findChildren<QWidget*>()) {
      if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
      w->setFocus(Qt::TabFocusReason);
      assenta();
      QWidget* foco = QApplication::focusWidget();
      ASSERT_NE(foco, nullptr);
      const QRect r(foco->mapTo(vista, QPoint(0, 0)), foco->size());
      SCOPED_TRACE(foco->objectName().toStdString());
      EXPECT_GE(r.left(), 0);
      EXPECT_GE(r.top(), 0);
      if (r.width() <= vista->width()) {
        EXPECT_LE(r.right(), vista->width() - 1);  // else as much as fits, from its left
      }
      if (r.height() <= vista->height()) {
        EXPECT_LE(r.bottom(), vista->height() - 1);
      }
    }
  }
}

}  // namespace
}  // namespace pelorn::shell
