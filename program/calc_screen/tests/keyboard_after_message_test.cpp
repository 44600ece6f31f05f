// The keyboard after a refusal's message box, as on a desktop without a
// window manager: the box is a modal window of its own, and nothing gives
// the screen the activation back when it closes but the program itself.
// Keys go to the screen's window as the display server sends them (to its
// focus widget), so a focus move in an inactive window would go unseen.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/screen_reader.h"
#include "program/texts/date_texts.h"
#include "program/calc_screen/calc_screen.h"
#include "program/line_rules/line_refusals.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

class TecladoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tela_ = std::make_unique<TelaCalculoAutomatico>([](const TelaDarf&, VariaveisDarf&) {});
    tela_->show();
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    assenta();
    teste::PastaDeTrabalho::mensagens().clear();
  }

  static void assenta() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // One key, through the screen's window.
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(tela_->windowHandle(), k, m);
    assenta();
  }
  void escreve(const char* texto) {
    for (const char* c = texto; *c; ++c) QTest::keyClick(tela_->windowHandle(), *c);
    assenta();
  }
  // Revenue 0561 (monthly) and PA 03/2024, whose one due date is taken:
  // the focus is in the amount.
  void linha_0561() {
    auto& w = *tela_;
    w.txtreceita->setFocus(Qt::TabFocusReason);
    assenta();
    escreve("0561");
    tecla(Qt::Key_Tab);
    ASSERT_EQ(w.cmbtipoperiodo->currentText().toStdString(), "Mensal");
    escreve("0324");
    tecla(Qt::Key_Tab);
    ASSERT_EQ(w.txtvcto->text().toStdString(), "19/04/2024");
    ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
  }
  std::vector<std::string>& mensagens() { return teste::PastaDeTrabalho::mensagens(); }
  std::vector<std::string> celulas(int linha) const {
    std::vector<std::string> v;
    for (int c = 0; c < tela_->gridmostra->columnCount(); ++c) v.push_back(tela_->gridmostra->item(linha, c)->text().toStdString());
    return v;
  }
  // Payment date, code and period typed, the period left forwards.
  void digita_periodo(const char* pagamento, const char* receita, const char* pa) {
    auto& w = *tela_;
    w.txtdtconsolidacao->setFocus(Qt::TabFocusReason);
    assenta();
    tecla(Qt::Key_A, Qt::ControlModifier);
    escreve(pagamento);
    w.txtreceita->setFocus(Qt::TabFocusReason);
    assenta();
    escreve(receita);
    tecla(Qt::Key_Tab);
    escreve(pa);
    tecla(Qt::Key_Tab);
  }
  // The same, the period's `escolhida`-th legal due date chosen and
  // 10.000,00 calculated: the focus is in the code.
  void calcula_da_lista(const char* pagamento, const char* receita, const char* pa, int escolhida) {
    auto& w = *tela_;
    digita_periodo(pagamento, receita, pa);
    ASSERT_EQ(QApplication::focusWidget(), w.cmbVcto);
    for (int i = 0; i < escolhida; ++i) tecla(Qt::Key_Down);
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
    escreve("10000");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w.linha_aux(), 1);
  }
  void clica_na_linha(int linha) {
    const QRect celula = tela_->gridmostra->visualItemRect(tela_->gridmostra->item(linha, 0));
    QTest::mouseClick(tela_->gridmostra->viewport(), Qt::LeftButton, {}, celula.center());
    assenta();
  }
  // A click on the due-date list opens it: Escape closes it unchosen.
  void clica_na_lista_sem_escolher() {
    QTest::mouseClick(tela_->cmbVcto, Qt::LeftButton);
    assenta();
    if (QWidget* aberta = QApplication::activePopupWidget()) QTest::keyClick(aberta, Qt::Key_Escape);
    assenta();
  }

  // The due-date kind of revenue 8109's rules; "99", a kind without
  // rules, leaves its periods without a list of legal dates.
  void regra_8109(const char* tipo) {
    Connection(pasta_.banco().string(), OpenMode::ReadWrite)
        .execute_script(std::string("UPDATE Receita_Vencimento SET CD_TIPO_VCTO = '") + tipo +
                        "' WHERE CD_RECEITA = '8109';");
  }

  teste::PastaDeTrabalho pasta_ = teste::PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
  std::unique_ptr<TelaCalculoAutomatico> tela_;
};

// After the payment date was refused, the screen has the activation back:
// the date is corrected and left backwards, the amount typed and left
// forwards, each checked and shown in its display form, and the command
// then calculates the line with no further message.
TEST_F(TecladoTest, BoxesLeftByKeyboardAfterARefusedPaymentDateAreChecked) {
  auto& w = *tela_;
  linha_0561();
  {
    teste::CaixasNaTela caixas;
    tecla(Qt::Key_Tab);  // the amount empty
    ASSERT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
    escreve("1000");
    tecla(Qt::Key_Tab);
  }
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Data inválida."});
  EXPECT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
  mensagens().clear();

  tecla(Qt::Key_A, Qt::ControlModifier);
  escreve("290520");
  tecla(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), "29/05/2020");
  EXPECT_EQ(QApplication::focusWidget(), w.txtvalor);
  escreve("1000");
  tecla(Qt::Key_Tab);
  EXPECT_EQ(w.txtvalor->text().toStdString(), "1.000,00");
  EXPECT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);

  QTest::keyClick(tela_->windowHandle(), Qt::Key_L, Qt::AltModifier);
  QTest::qWait(150);  // the access key's animated click
  assenta();
  EXPECT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), "29/05/2020");
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
}

// "Calcular" clicked while another window had the activation: the payment
// date typed is checked once, by the command, and the date shown is not
// checked again when the screen is active once more.
TEST_F(TecladoTest, ACalculationClickedWhileInactiveChecksThePaymentDateOnce) {
  auto& w = *tela_;
  linha_0561();
  escreve("1000");
  tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
  escreve("290520");
  QWidget outra;
  outra.show();
  outra.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
  QTest::mouseClick(w.cmdincluir, Qt::LeftButton);
  tela_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
  assenta();
  EXPECT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), "29/05/2020");
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
}

// After any refusal the keyboard goes on as before it: the box corrected
// and left forwards or backwards is checked and shown in its display form.
TEST_F(TecladoTest, ABoxCorrectedAfterItsRefusalIsCheckedWhicheverWayItIsLeft) {
  struct Caso {
    const char* nome;
    QLineEdit* TelaCalculoAutomatico::*campo;
    const char* recusado;
    const char* mensagem;
    const char* correto;
    const char* exibido;
  };
  const Caso casos[] = {
      {"payment date", &TelaCalculoAutomatico::txtdtconsolidacao, "1000", "Data inválida.", "290520", "29/05/2020"},
      {"amount", &TelaCalculoAutomatico::txtvalor, "abc", "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.", "1000",
       "1.000,00"},
      {"PA", &TelaCalculoAutomatico::TxtPA, "0194",
       "Este aplicativo só permite a inclusão de Receitas com Período de apuração a partir de 01/01/1995 ou de "
       "Exercício a partir de 1996.",
       "0324", "03/2024"},
  };
  for (const Caso& caso : casos)
    for (const Qt::Key sai : {Qt::Key_Tab, Qt::Key_Backtab}) {
      SCOPED_TRACE(std::string(caso.nome) + (sai == Qt::Key_Tab ? ", Tab" : ", Shift+Tab"));
      SetUp();
      auto& w = *tela_;
      QLineEdit* campo = w.*caso.campo;
      if (campo == w.TxtPA) {
        w.txtreceita->setFocus(Qt::TabFocusReason);
        assenta();
        escreve("0561");
      } else {
        linha_0561();
      }
      if (campo != w.txtvalor) tecla(Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), campo);
      {
        teste::CaixasNaTela caixas;
        escreve(caso.recusado);
        tecla(Qt::Key_Tab);
      }
      EXPECT_EQ(mensagens(), std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + caso.mensagem});
      EXPECT_EQ(QApplication::focusWidget(), campo);
      mensagens().clear();

      tecla(Qt::Key_A, Qt::ControlModifier);
      escreve(caso.correto);
      tecla(sai, sai == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_EQ(campo->text().toStdString(), caso.exibido);
      EXPECT_NE(QApplication::focusWidget(), campo);
      EXPECT_NE(QApplication::focusWidget(), nullptr);
      EXPECT_EQ(mensagens(), std::vector<std::string>{});
    }
}

// A fine due date refused after its check wrote it out comes back in its
// typing form, not cut to the length of that form.
TEST_F(TecladoTest, ARefusedFineDueDateComesBackAsTyped) {
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '0561';");
  const std::pair<const char*, const char*> casos[] = {
      {"200424", "A data de vencimento informada não é dia útil."},  // a Saturday
      {"180424", "Data de vencimento da multa deve ser no mínimo igual a data de vencimento da Receita."},
  };
  for (const auto& [digitado, mensagem] : casos) {
    SCOPED_TRACE(digitado);
    SetUp();
    auto& w = *tela_;
    linha_0561();
    ASSERT_TRUE(w.txtdtvctomulta->isEnabled());
    w.txtdtvctomulta->setFocus(Qt::TabFocusReason);
    assenta();
    escreve(digitado);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(mensagens(), std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + mensagem});
    EXPECT_EQ(QApplication::focusWidget(), w.txtdtvctomulta);
    EXPECT_EQ(w.txtdtvctomulta->text().toStdString(), digitado);
    EXPECT_EQ(w.txtdtvctomulta->maxLength(), shell::kCaixaDataSemLimite);
  }
}

// With a line calculated, Tab from the last command goes on through the
// lines and the totals, the DARF options to "DAR&F", the web page's link
// and back round to the revenue code: the headings are no stop, and no
// grid holds the keyboard. Enter or Space on the link opens the page.
TEST_F(TecladoTest, TabLeavesTheGridsForTheSlipOptionsAndComesRound) {
  auto& w = *tela_;
  linha_0561();
  escreve("1000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(w.linha_aux(), 1);
  w.CmdCancelar->setFocus(Qt::TabFocusReason);
  assenta();
  std::vector<QWidget*> visitados;
  for (int i = 0; i < 12 && QApplication::focusWidget() != w.txtreceita; ++i) {
    tecla(Qt::Key_Tab);
    visitados.push_back(QApplication::focusWidget());
  }
  const auto visitou = [&](const QWidget* c) { return std::find(visitados.begin(), visitados.end(), c) != visitados.end(); };
  EXPECT_TRUE(visitou(w.opttodasrec));
  EXPECT_TRUE(visitou(w.cmddarf));
  EXPECT_TRUE(visitou(w.Label7));
  EXPECT_FALSE(visitou(w.gridcabec));
  EXPECT_TRUE(visitou(w.Gridtotal));
  EXPECT_EQ(QApplication::focusWidget(), w.txtreceita);
  // And backwards from the code to the link.
  for (int i = 0; i < 12 && QApplication::focusWidget() != w.Label7; ++i) tecla(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), w.Label7);
  EXPECT_FALSE(w.Label7->accessibleName().isEmpty());
  const QTemporaryDir pasta;
  const QString paginas = pasta.filePath(QStringLiteral("paginas.log"));
  ::setenv("PELORN_OPEN_URL_LOG", paginas.toLocal8Bit().constData(), 1);
  tecla(Qt::Key_Return);
  tecla(Qt::Key_Space);
  tecla(Qt::Key_A);
  ::unsetenv("PELORN_OPEN_URL_LOG");
  QFile abertas(paginas);
  ASSERT_TRUE(abertas.open(QIODevice::ReadOnly));
  EXPECT_EQ(abertas.readAll(), (w.Label7->text() + QLatin1Char('\n')).repeated(2).toUtf8());
  EXPECT_EQ(QApplication::focusWidget(), w.Label7);
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
}

// A calculated line is loaded from the keyboard as by a press of the
// mouse. Tab into the grid makes its current line (the first, at first)
// current once the grid has the focus, so that the screen reader reads it
// and the first Down goes on to the second; Enter or Space on a line loads
// it for Atualizar, Excluir and Desfazer, and the reader is told which
// line. Below the lines Enter loads nothing.
TEST_F(TecladoTest, ALineOfTheGridIsLoadedFromTheKeyboard) {
  QStatusBar avisos;
  show_screen_reader_notices_in(&avisos);
  const auto aviso = [&avisos]() -> std::string {
    for (QWidget* w : avisos.findChildren<QWidget*>())
      if (!w->accessibleName().isEmpty()) return w->accessibleName().toStdString();
    return {};
  };
  auto& w = *tela_;
  linha_0561();
  escreve("1000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), w.txtreceita);
  escreve("0561");
  tecla(Qt::Key_Tab);
  escreve("0424");
  tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
  escreve("2000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(w.linha_aux(), 2);
  const std::vector<std::string> primeira = celulas(0);
  const auto entra_na_grade = [&] {
    w.CmdCancelar->setFocus(Qt::TabFocusReason);
    assenta();
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.gridmostra);
  };

  entra_na_grade();
  EXPECT_EQ(w.gridmostra->currentRow(), 0);
  tecla(Qt::Key_Down);
  EXPECT_EQ(w.gridmostra->currentRow(), 1);
  tecla(Qt::Key_Down);
  tecla(Qt::Key_Return);  // below the lines
  EXPECT_EQ(QApplication::focusWidget(), w.gridmostra);
  EXPECT_FALSE(w.cmdatualizar->isEnabled());
  tecla(Qt::Key_Up);
  tecla(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
  EXPECT_EQ(w.TxtPA->text().toStdString(), "0424");
  EXPECT_EQ(aviso(), "Linha 2 carregada para alteração: receita 0561, vencimento " + celulas(1)[1] +
                         ", valor 2.000,00.");
  EXPECT_TRUE(w.cmdatualizar->isEnabled());
  EXPECT_TRUE(w.cmdatualizar->isDefault());
  EXPECT_TRUE(w.cmdexcluir->isEnabled());
  EXPECT_FALSE(w.txtreceita->isEnabled());
  // A new amount, and Atualizar by Enter: line 2 changed, line 1 as it was.
  tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
  escreve("3000");
  tecla(Qt::Key_Return);
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celulas(1)[2], "3.000,00");
  EXPECT_EQ(celulas(0), primeira);

  // Back in the grid on the line left; Space loads the first line.
  entra_na_grade();
  EXPECT_EQ(w.gridmostra->currentRow(), 1);
  tecla(Qt::Key_Up);
  tecla(Qt::Key_Space);
  EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
  EXPECT_EQ(w.txtvalor->text().toStdString(), "1.000,00");
  EXPECT_EQ(aviso().rfind("Linha 1 carregada para alteração:", 0), 0u) << aviso();
  EXPECT_TRUE(w.cmdexcluir->isEnabled());
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
}

// Enter on a command that has the focus runs that command, not the default
// one: on "DAR&F" it hands the slip over.
TEST_F(TecladoTest, EnterOnAFocusedCommandRunsThatCommand) {
  int entregas = 0;
  tela_ = std::make_unique<TelaCalculoAutomatico>([&entregas](const TelaDarf&, VariaveisDarf&) { ++entregas; });
  tela_->show();
  tela_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
  assenta();
  auto& w = *tela_;
  linha_0561();
  escreve("1000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(w.linha_aux(), 1);
  w.cmddarf->setFocus(Qt::TabFocusReason);
  assenta();
  tecla(Qt::Key_Return);
  EXPECT_EQ(entregas, 1);
  EXPECT_EQ(w.linha_aux(), 1);
}

// A line loaded from the grid: its due date, entered by a click or by the
// keyboard, is shown for typing and never cut or refused; Tab and
// Shift+Tab through every box raise no message, and "Atualizar" with
// nothing changed, even from the period, keeps the line's figures.
TEST_F(TecladoTest, ALoadedLinesDueDateIsNeitherCutNorRefused) {
  for (const bool clique : {true, false}) {
    SCOPED_TRACE(clique ? "due date clicked" : "boxes tabbed through");
    SetUp();
    auto& w = *tela_;
    w.txtreceita->setFocus(Qt::TabFocusReason);
    assenta();
    escreve("8109");
    tecla(Qt::Key_Tab);
    escreve("0120");
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
    escreve("1000");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w.linha_aux(), 1);
    const std::vector<QString> antes = [&] {
      std::vector<QString> v;
      for (int c = 0; c < w.gridmostra->columnCount(); ++c) v.push_back(w.gridmostra->item(0, c)->text());
      return v;
    }();
    const QRect celula = w.gridmostra->visualItemRect(w.gridmostra->item(0, 1));
    QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, celula.center());
    assenta();
    ASSERT_EQ(QApplication::focusWidget(), w.TxtPA);
    {
      teste::CaixasNaTela caixas;
      if (clique) {
        QTest::mouseClick(w.txtvcto, Qt::LeftButton);
        assenta();
      }
      for (int i = 0; i < 8; ++i) tecla(Qt::Key_Tab);
      // Back to the period, and "Atualizar" straight from it.
      for (int i = 0; i < 12 && QApplication::focusWidget() != w.TxtPA; ++i) tecla(Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
      EXPECT_EQ(mensagens(), std::vector<std::string>{});
      EXPECT_EQ(w.txtvcto->text().remove('/').left(4), "2102");
      QTest::mouseClick(w.cmdatualizar, Qt::LeftButton);
      assenta();
    }
    EXPECT_EQ(mensagens(), std::vector<std::string>{});
    ASSERT_EQ(w.linha_aux(), 1);
    for (int c = 0; c < w.gridmostra->columnCount(); ++c)
      EXPECT_EQ(w.gridmostra->item(0, c)->text(), antes[static_cast<std::size_t>(c)]) << "column " << c;
  }
}


// A loaded line whose due date is not the first of its period's list: the
// due date clicked into, the list entered and left without a choice and
// every box tabbed through, the list shows the line's own date throughout
// and "Atualizar" keeps the line's figures.
TEST_F(TecladoTest, ALoadedLineKeepsItsOwnDueDateFromTheList) {
  struct Caso {
    const char* receita;
    const char* pa;
    int escolhida;  // the entry of the list chosen for the line
    const char* vencimento;
  };
  const Caso casos[] = {{"2089", "0424", 2, "31/03/2025"}, {"0211", "24", 5, "31/10/2024"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.receita);
    SetUp();
    auto& w = *tela_;
    calcula_da_lista("300425", caso.receita, caso.pa, caso.escolhida);
    const std::vector<std::string> antes = celulas(0);
    ASSERT_EQ(antes[1], caso.vencimento);

    clica_na_linha(0);
    {
      teste::CaixasNaTela caixas;
      ASSERT_TRUE(w.cmbVcto->isVisible());
      clica_na_lista_sem_escolher();
      EXPECT_EQ(QApplication::focusWidget(), w.cmbVcto);
      EXPECT_EQ(w.cmbVcto->currentText().toStdString(), caso.vencimento);
      for (int i = 0; i < 8; ++i) tecla(Qt::Key_Tab);
      for (int i = 0; i < 12 && QApplication::focusWidget() != w.cmbVcto; ++i) tecla(Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(QApplication::focusWidget(), w.cmbVcto);
      EXPECT_EQ(w.cmbVcto->currentText().toStdString(), caso.vencimento);
      tecla(Qt::Key_Tab);
      EXPECT_EQ(w.txtvcto->text().toStdString(), caso.vencimento);
      QTest::mouseClick(w.cmdatualizar, Qt::LeftButton);
      assenta();
    }
    EXPECT_EQ(mensagens(), std::vector<std::string>{});
    EXPECT_EQ(celulas(0), antes);
  }
}

// A line loaded while another code's entry was on the screen: the due-date
// list is the line's own, with the line's date, and a later entry into the
// due date or "Atualizar" never puts another date in its place.
TEST_F(TecladoTest, ALoadedLineTakesItsOwnDueDateListNotTheEntryOnTheScreen) {
  auto& w = *tela_;
  calcula_da_lista("150425", "2089", "0424", 2);
  const std::vector<std::string> antes = celulas(0);
  ASSERT_EQ(antes[1], "31/03/2025");
  ASSERT_EQ(antes[10], "10.790,00");
  // Another code's entry, not calculated: its list holds its own date.
  ASSERT_EQ(QApplication::focusWidget(), w.txtreceita);
  escreve("8109");
  tecla(Qt::Key_Tab);
  escreve("0325");
  tecla(Qt::Key_Tab);
  ASSERT_EQ(w.cmbVcto->currentText().toStdString(), "25/04/2025");

  clica_na_linha(0);
  {
    teste::CaixasNaTela caixas;
    ASSERT_TRUE(w.cmbVcto->isVisible());
    EXPECT_EQ(w.cmbVcto->count(), 3);
    EXPECT_EQ(w.cmbVcto->currentText().toStdString(), "31/03/2025");
    clica_na_lista_sem_escolher();
    EXPECT_EQ(w.cmbVcto->currentText().toStdString(), "31/03/2025");
    QTest::mouseClick(w.cmdatualizar, Qt::LeftButton);
    assenta();
  }
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  EXPECT_EQ(celulas(0), antes);
}

// A line whose due date was typed in the box (its period then had no legal
// dates) and is in none of the legal dates its period has when the line is
// loaded: the box keeps the line's date, also after the period's leave
// handling fills the list. "Atualizar" does not price it with that date:
// it brings up the list of legal dates, the line's figures kept, and the
// line is priced with the date then chosen.
TEST_F(TecladoTest, ALoadedLinesTypedDueDateStaysInTheBox) {
  auto& w = *tela_;
  regra_8109("99");  // a due-date kind without rules: no list
  digita_periodo("150425", "8109", "0125");
  ASSERT_EQ(QApplication::focusWidget(), w.txtvcto);
  escreve("240225");
  tecla(Qt::Key_Tab);
  escreve("10000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(w.linha_aux(), 1);
  const std::vector<std::string> antes = celulas(0);
  ASSERT_EQ(antes[1], "24/02/2025");
  regra_8109("04");

  clica_na_linha(0);
  {
    teste::CaixasNaTela caixas;
    EXPECT_TRUE(w.txtvcto->isVisible());
    EXPECT_FALSE(w.cmbVcto->isVisible());
    EXPECT_EQ(w.txtvcto->text().toStdString(), "24/02/2025");
    QTest::mouseClick(w.txtvcto, Qt::LeftButton);
    assenta();
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(w.txtvcto->isVisible());
    EXPECT_EQ(w.txtvcto->text().remove('/').toStdString(), "24022025");
    QTest::mouseClick(w.cmdatualizar, Qt::LeftButton);
    assenta();
  }
  EXPECT_EQ(mensagens(), std::vector<std::string>{
                             "Pelorn Vesto Dabril|Data de vencimento incompatível com período de apuração. "
                             "Vencimento legal: 25/02/2025."});
  EXPECT_EQ(celulas(0), antes);
  EXPECT_TRUE(w.cmbVcto->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w.cmbVcto);
  EXPECT_EQ(w.cmbVcto->currentText().toStdString(), "25/02/2025");
  mensagens().clear();
  QTest::mouseClick(w.cmdatualizar, Qt::LeftButton);
  assenta();
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  EXPECT_EQ(celulas(0)[1], "25/02/2025");
}

// A period changed and the command given at once: the command refuses the
// due date the screen shows and brings up the new period's legal dates,
// none of them chosen. Until the user chooses one, Enter, the command's
// access key and its click refuse the line again with the same message,
// the focus back on the list and the lines as they were, also once the
// period box was entered and left without a change; the date then
// chosen prices the line. New lines and lines loaded from the grid, on
// quarterly and on quota periods (a period with one legal date takes it:
// ALoadedLinesTypedDueDateStaysInTheBox).
TEST_F(TecladoTest, NoDueDateOfTheNewPeriodIsTakenUntilTheUserChoosesOne) {
  struct Caso {
    const char* nome;
    const char* receita;
    const char* pa;
    int escolhida;    // the entry of the period's list first chosen
    bool carregada;   // the line calculated and loaded again, else a new line
    const char* novo_pa;
    int nova;         // the entry of the new period's list then chosen
  };
  const Caso casos[] = {
      {"2089, new line", "2089", "0424", 2, false, "0125", 1},
      {"2089, loaded line", "2089", "0424", 2, true, "0125", 0},
      {"0211, new line", "0211", "25", 2, false, "24", 0},
      {"0211, loaded line", "0211", "25", 2, true, "24", 2},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SetUp();
    auto& w = *tela_;
    if (caso.carregada) {
      calcula_da_lista("301026", caso.receita, caso.pa, caso.escolhida);
      clica_na_linha(0);
      ASSERT_EQ(QApplication::focusWidget(), w.TxtPA);
    } else {
      digita_periodo("301026", caso.receita, caso.pa);
      for (int i = 0; i < caso.escolhida; ++i) tecla(Qt::Key_Down);
      tecla(Qt::Key_Tab);
      escreve("10000");
      w.TxtPA->setFocus(Qt::BacktabFocusReason);
      assenta();
    }
    const int linhas = w.linha_aux();
    const std::vector<std::string> antes = celulas(0);
    // The new period typed over the old one, and Enter at once.
    escreve(caso.novo_pa);
    mensagens().clear();
    tecla(Qt::Key_Return);
    ASSERT_EQ(mensagens().size(), 1u);
    const std::string recusa = mensagens()[0];
    ASSERT_TRUE(w.cmbVcto->isVisible());
    ASSERT_GT(w.cmbVcto->count(), 1);
    std::string legais;
    for (int i = 0; i < w.cmbVcto->count(); ++i)
      legais += (i ? ", " : "") + w.cmbVcto->itemText(i).toStdString();
    EXPECT_EQ(recusa, "Pelorn Vesto Dabril|" +
                          (caso.carregada ? std::string(kVencimentosForaDaLista)
                                          : std::string(kInformeVencimento) + " Vencimentos legais: ") +
                          legais + ".");
    const QPushButton* comando = caso.carregada ? w.cmdatualizar : w.cmdincluir;
    const Qt::Key letra = caso.carregada ? Qt::Key_T : Qt::Key_L;
    const std::vector<std::function<void()>> de_novo = {
        [&] { tecla(Qt::Key_Return); },
        [&] {
          tecla(letra, Qt::AltModifier);
          QTest::qWait(150);  // the access key's animated click
          assenta();
        },
        [&] {
          QTest::mouseClick(const_cast<QPushButton*>(comando), Qt::LeftButton);
          assenta();
        },
        // The period entered and left without a change fills the list
        // again, and still chooses none of its dates for the user.
        [&] {
          QTest::mouseClick(w.TxtPA, Qt::LeftButton);
          assenta();
          tecla(Qt::Key_Tab);
          EXPECT_EQ(w.cmbVcto->currentIndex(), -1);
          EXPECT_EQ(w.cmbVcto->currentText(), "");
          QTest::mouseClick(const_cast<QPushButton*>(comando), Qt::LeftButton);
          assenta();
        },
    };
    for (const auto& comando_de_novo : de_novo) {
      EXPECT_EQ(QApplication::focusWidget(), w.cmbVcto);
      EXPECT_EQ(w.cmbVcto->currentIndex(), -1);
      EXPECT_EQ(w.cmbVcto->currentText(), "");
      EXPECT_EQ(w.cmbVcto->placeholderText(), QString::fromUtf8("Escolha…"));
      mensagens().clear();
      comando_de_novo();
      EXPECT_EQ(mensagens(), std::vector<std::string>{recusa});
      EXPECT_EQ(w.linha_aux(), linhas);
      EXPECT_EQ(celulas(0), antes);
    }
    // The list left and entered again without a choice: still none.
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.cmbVcto);
    EXPECT_EQ(w.cmbVcto->currentIndex(), -1);
    // The user's choice prices the line.
    for (int i = 0; i <= caso.nova; ++i) tecla(Qt::Key_Down);
    const std::string escolhida = w.cmbVcto->currentText().toStdString();
    EXPECT_EQ(escolhida, w.cmbVcto->itemText(caso.nova).toStdString());
    EXPECT_TRUE(w.cmbVcto->placeholderText().isEmpty());
    mensagens().clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), std::vector<std::string>{});
    const int linha = caso.carregada ? 0 : linhas;
    ASSERT_EQ(w.linha_aux(), caso.carregada ? linhas : linhas + 1);
    EXPECT_EQ(celulas(linha)[1], escolhida);
  }
}

// A due date typed where the period has no legal dates, left by any road:
// back to the period (which then shows its typing form), forwards, or by
// "Calcular". It is checked against the period as entered: a date of the
// period is accepted with no message and the line calculated with it, one
// before the period is refused and the focus goes back to it.
TEST_F(TecladoTest, ATypedDueDateIsCheckedAgainstThePeriodWhicheverWayItIsLeft) {
  struct Caminho {
    const char* nome;
    std::function<void(TelaCalculoAutomatico&)> sai;
    QLineEdit* TelaCalculoAutomatico::*foco;  // where the focus is after an accepted date
  };
  const Caminho caminhos[] = {
      {"Shift+Tab", [this](TelaCalculoAutomatico&) { tecla(Qt::Key_Backtab, Qt::ShiftModifier); },
       &TelaCalculoAutomatico::TxtPA},
      {"click on the period", [](TelaCalculoAutomatico& w) { QTest::mouseClick(w.TxtPA, Qt::LeftButton); },
       &TelaCalculoAutomatico::TxtPA},
      {"Tab", [this](TelaCalculoAutomatico&) { tecla(Qt::Key_Tab); }, &TelaCalculoAutomatico::txtvalor},
      {"Calcular", [](TelaCalculoAutomatico& w) { QTest::mouseClick(w.cmdincluir, Qt::LeftButton); },
       &TelaCalculoAutomatico::txtreceita},
  };
  for (const Caminho& caminho : caminhos)
    for (const bool do_periodo : {true, false}) {
      SCOPED_TRACE(std::string(caminho.nome) + (do_periodo ? ", date of the period" : ", date before it"));
      SetUp();
      auto& w = *tela_;
      regra_8109("99");
      digita_periodo("150425", "8109", "0125");
      ASSERT_EQ(QApplication::focusWidget(), w.txtvcto);
      // The amount first, so that every road can end in a calculation.
      QTest::mouseClick(w.txtvalor, Qt::LeftButton);
      escreve("10000");
      QTest::mouseClick(w.txtvcto, Qt::LeftButton);
      assenta();
      ASSERT_EQ(QApplication::focusWidget(), w.txtvcto);
      teste::CaixasNaTela caixas;
      escreve(do_periodo ? "240225" : "240124");
      caminho.sai(w);
      assenta();
      if (!do_periodo) {
        EXPECT_EQ(mensagens(), std::vector<std::string>{
                                   "Pelorn Vesto Dabril|Data de vencimento incompatível com período de apuração."});
        EXPECT_EQ(QApplication::focusWidget(), w.txtvcto);
        EXPECT_EQ(w.linha_aux(), 0);
        continue;
      }
      EXPECT_EQ(mensagens(), std::vector<std::string>{});
      EXPECT_EQ(QApplication::focusWidget(), w.*caminho.foco);
      if (w.linha_aux() == 0) {
        EXPECT_EQ(w.txtvcto->text().toStdString(), "24/02/2025");
        QTest::mouseClick(w.cmdincluir, Qt::LeftButton);
        assenta();
      }
      EXPECT_EQ(mensagens(), std::vector<std::string>{});
      ASSERT_EQ(w.linha_aux(), 1);
      EXPECT_EQ(celulas(0)[0], "8109");
      EXPECT_EQ(celulas(0)[1], "24/02/2025");
    }
}

// A press on a calculated line while the amount of a new line is refused:
// the refusal keeps the line being typed, and the calculated line is not
// loaded over it once the message is closed.
TEST_F(TecladoTest, ALinePressedWhileTheAmountIsRefusedIsNotLoadedOverTheTypedLine) {
  auto& w = *tela_;
  linha_0561();
  escreve("1000");
  tecla(Qt::Key_Return);
  ASSERT_EQ(w.linha_aux(), 1);
  ASSERT_EQ(QApplication::focusWidget(), w.txtreceita);
  escreve("0561");
  tecla(Qt::Key_Tab);
  escreve("0424");
  tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
  escreve("10.000,5");
  {
    teste::CaixasNaTela caixas;
    clica_na_linha(0);
  }
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Valor inválido. Escreva o valor como 10000,50 ou 10.000,50."});
  EXPECT_EQ(QApplication::focusWidget(), w.txtvalor);
  EXPECT_EQ(w.TxtPA->text().toStdString(), "04/2024");
  EXPECT_EQ(w.txtvalor->text().toStdString(), "10.000,5");
  EXPECT_TRUE(w.txtreceita->isEnabled());
  EXPECT_FALSE(w.cmdatualizar->isEnabled());
  mensagens().clear();

  // Corrected, the line is calculated as a new one.
  tecla(Qt::Key_A, Qt::ControlModifier);
  escreve("10000,5");
  tecla(Qt::Key_Return);
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celulas(0)[2], "1.000,00");
  EXPECT_EQ(celulas(1)[2], "10.000,50");
}

}  // namespace
}  // namespace pelorn::calc
