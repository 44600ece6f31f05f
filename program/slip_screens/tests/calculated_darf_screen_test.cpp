// The DARF screen filled from a calculation, driven through its widgets.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAccessible>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/desktop/printer.h"
#include "program/slip_screens/calculated_darf_screen.h"
#include "pdf_text.h"
#include "program/test_support/spoken_focus.h"
#include "screen_fixture.h"

namespace pelorn::slip {
namespace {

using namespace test_support;
using pelorn::test_support::dito_ao_focar;

constexpr const char* kTitulo = "Pelorn Vesto Dabril|";
constexpr const char* kCpf = "12345678909";
constexpr const char* kCnpj = "11222333000181";

TelaDarf guia(const char* receita, const char* principal = "1.234,56", const char* multa = "0,00",
              const char* juros = "0,00") {
  TelaDarf g;
  g.pa = "31/01/2020";
  g.cod_rec = receita;
  g.simples = shell::e_darf_simples(receita);
  g.dt_vcto = "28/02/2020";
  g.val_receita = principal;
  g.val_multa = multa;
  g.val_juros = juros;
  g.proximo = true;
  return g;
}

class TelaCalculada : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::estado().imprime_com_barras = true;
    variaveis_.pdtvaldarf = "31/03/2020";
  }
  void TearDown() override {
    delete tela_.data();
    FrmDarlr::matriz_nao_confirmada() = false;
    FrmDarlr::referencia_digitada().clear();
  }
  void abre(const TelaDarf& g, bool mais = true) {
    delete tela_.data();
    tela_ = new FrmDarlr(variaveis_);
    tela_->define_proximo(mais);
    tela_->preenche(g);
    mostra(tela_);
  }
  QLineEdit* caixa(const char* nome) { return tela_->findChild<QLineEdit*>(nome); }
  QPushButton* botao(const char* nome) { return tela_->findChild<QPushButton*>(nome); }
  QString rotulo(const char* nome) { return tela_->findChild<QLabel*>(nome)->text(); }
  void clica(const char* nome) {
    QTest::mouseClick(botao(nome), Qt::LeftButton);
    assenta();
  }

  Ambiente ambiente_;
  VariaveisDarf variaveis_;
  QPointer<FrmDarlr> tela_;
};

// A slip adding up thirty lines of one revenue: its amounts are longer
// than the boxes' designed limit and are shown whole.
TEST_F(TelaCalculada, LongestAmountsAreShownWhole) {
  abre(guia("0220", "299.999.999,70", "59.999.999,94", "1.199.999.998,80"));
  EXPECT_EQ(caixa("TxtValReceita")->text(), "299.999.999,70");
  EXPECT_EQ(caixa("TxtValMulta")->text(), "59.999.999,94");
  EXPECT_EQ(caixa("TxtValJuros")->text(), "1.199.999.998,80");
  EXPECT_EQ(rotulo("LblTotal"), "1.559.999.998,44");
  // The total, a figure drawn as a box, is read with its caption.
  EXPECT_EQ(tela_->findChild<QLabel*>("LblTotal")->accessibleDescription(), QStringLiteral("10 - Valor Total"));
  // A total beyond the bar code's 11 digits, printed with bar code: one
  // message, which says so, and the slip printed whole without it (every box
  // goes to a log, the slip library's own too).
  digita(caixa("TxtNome"), QStringLiteral("Maria"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  const auto log_de_caixas = std::filesystem::path(ambiente_.pdf()).parent_path() / "biblioteca.log";
  ::setenv("PELORN_MSGBOX_LOG", log_de_caixas.c_str(), 1);
  clica("CmdImprimir");
  ::unsetenv("PELORN_MSGBOX_LOG");
  EXPECT_EQ(le_arquivo(log_de_caixas), std::string(kTitulo) + kTotalAcimaDoCodigoBarras + "\n");
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "1.559.999.998,44"), 2);
}

// Walked by Tab, the slip says each of its figures, read-only, with its
// caption: the figures of the calculation and the total.
TEST_F(TelaCalculada, TabWalksTheFiguresWithTheirCaptions) {
  abre(guia("8109", "10.000,00", "2.000,00", "2.251,00"));
  caixa("TxtNome")->setFocus();
  assenta();
  QStringList ditos;
  for (int i = 0; i < 11; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    assenta();
    ditos << dito_ao_focar(QApplication::focusWidget());
  }
  EXPECT_EQ(ditos, (QStringList{"01 - Telefone", "02 - Período Apuração 31/01/2020", "03 - Número CPF/CNPJ",
                                "04 - Código da Receita 8109", "05 - Referência", "06 - Data de Vencimento 28/02/2020",
                                "07 - Valor do Principal 10.000,00", "08 - Valor da Multa 2.000,00",
                                "09 - Valor dos Juros 2.251,00", "10 - Valor Total 14.251,00", "11- Observações :"}));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  // The figures are read, not typed over.
  caixa("TxtValReceita")->setFocus();
  QTest::keyClicks(caixa("TxtValReceita"), "9");
  EXPECT_EQ(caixa("TxtValReceita")->text(), "10.000,00");
  EXPECT_EQ(rotulo("LblTotal"), "14.251,00");
}

// A screen reader edits a box through the desktop's accessibility
// interface as a user types: the figures of the calculation stay as they
// are (a new principal would clear the fine and the interest, and the
// slip could not be printed). A name the reader puts in is kept whole:
// longer than its box takes from the keyboard, it stops the print with
// its message.
TEST_F(TelaCalculada, TheReaderCannotRewriteTheFigures) {
  abre(guia("0220", "1.234,56", "12,30", "4,05"));
  const char* figuras[] = {"TxtPA", "TxtCodRec", "TxtDTvcto", "TxtValReceita", "TxtValMulta", "TxtValJuros"};
  for (const char* nome : figuras) {
    SCOPED_TRACE(nome);
    QLineEdit* figura = caixa(nome);
    const QString antes = figura->text();
    QAccessibleInterface* leitura = QAccessible::queryAccessibleInterface(figura);
    ASSERT_NE(leitura->editableTextInterface(), nullptr);
    leitura->editableTextInterface()->replaceText(0, static_cast<int>(antes.size()), QStringLiteral("9,99"));
    leitura->editableTextInterface()->insertText(0, QStringLiteral("1"));
    leitura->editableTextInterface()->deleteText(0, 1);
    leitura->setText(QAccessible::Value, QStringLiteral("0,01"));
    EXPECT_EQ(figura->text(), antes);
  }
  EXPECT_EQ(caixa("TxtValMulta")->text(), "12,30");
  EXPECT_EQ(caixa("TxtValJuros")->text(), "4,05");
  QAccessible::queryAccessibleInterface(caixa("TxtNome"))->editableTextInterface()->insertText(0, QString(60, 'M'));
  EXPECT_EQ(caixa("TxtNome")->text(), QString(60, 'M'));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "O nome deve ter no máximo 50 caracteres.");
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  EXPECT_EQ(QApplication::focusWidget(), caixa("TxtNome"));
  EXPECT_EQ(caixa("TxtNome")->selectedText(), QString(60, 'M'));
  ambiente_.mensagens().clear();
  QTest::keyClicks(caixa("TxtNome"), QString(50, 'M'));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "1.250,91"), 2);
}

// Tab from a full first remark line reaches the second one.
TEST_F(TelaCalculada, TabReachesTheSecondRemarkLine) {
  abre(guia("0220"));
  digita(caixa("Text1"), QString(25, QLatin1Char('W')));
  QTest::keyClick(caixa("Text1"), Qt::Key_Tab);
  assenta();
  EXPECT_EQ(QApplication::focusWidget(), caixa("Text2"));
}

TEST_F(TelaCalculada, FilledBlackDarfAndItsPrintButton) {
  abre(guia("0220", "1.234,56", "12,30", "4,05"));
  EXPECT_EQ(rotulo("LblTotal"), "1.250,91");
  EXPECT_TRUE(caixa("TxtValReceita")->isReadOnly());
  EXPECT_TRUE(caixa("TxtDTvcto")->isReadOnly());
  EXPECT_EQ(caixa("TxtDTvcto")->text(), "28/02/2020");
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
  digita(caixa("TxtNome"), QStringLiteral("Maria"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "123.456.789-09");
  EXPECT_TRUE(botao("CmdImprimir")->isEnabled());
  EXPECT_EQ(variaveis_.pnome_darf, "Maria");
  EXPECT_EQ(variaveis_.pcpf_darf, "123.456.789-09");
  // A code of the list needs a reference before printing.
  abre(guia("0086"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  EXPECT_EQ(caixa("TxtNome")->text(), "Maria");  // carried over
  EXPECT_TRUE(caixa("TxtCpfCgc")->text().size() == 14);
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
}

TEST_F(TelaCalculada, BatchCarriesNameAndStopsOnCancel) {
  abre(guia("0220"));
  digita(caixa("TxtNome"), QStringLiteral("Empresa"));
  digita(caixa("TxtTelefone"), QStringLiteral("5555"));
  clica("cmdproximo");
  EXPECT_TRUE(variaveis_.pcancel_darf.empty());
  abre(guia("0220"), false);
  EXPECT_EQ(caixa("TxtNome")->text(), "Empresa");
  EXPECT_EQ(caixa("TxtTelefone")->text(), "5555");
  EXPECT_TRUE(caixa("TxtRef")->text().isEmpty());
  EXPECT_FALSE(botao("cmdproximo")->isEnabled());
  clica("CmdCancelar");
  EXPECT_EQ(variaveis_.pcancel_darf, "1");
  // "&Desfazer" empties the carried texts.
  abre(guia("0220"));
  clica("cmddesfazer");
  EXPECT_TRUE(variaveis_.pnome_darf.empty());
  EXPECT_TRUE(variaveis_.pfone_darf.empty());
  EXPECT_TRUE(variaveis_.pcancel_darf.empty());  // a new slip empties the flag
}

// Enter on a command that has the focus presses it, as the space bar does
// (the screen is a dialog without a default button).
TEST_F(TelaCalculada, EnterOnAFocusedCommandPressesIt) {
  abre(guia("0220"));
  foca(botao("CmdCancelar"));
  QTest::keyClick(botao("CmdCancelar"), Qt::Key_Enter, Qt::KeypadModifier);
  assenta();
  EXPECT_EQ(variaveis_.pcancel_darf, "1");
}

// The hand-over function itself: a modal screen per slip; Cancelar stops
// the batch, Próximo goes on.
TEST_F(TelaCalculada, ModalSlipOfABatch) {
  for (const char* botao_fim : {"cmdproximo", "CmdCancelar"}) {
    SCOPED_TRACE(botao_fim);
    QTimer::singleShot(0, [botao_fim] {
      auto* tela = qobject_cast<FrmDarlr*>(QApplication::activeModalWidget());
      ASSERT_NE(tela, nullptr);
      EXPECT_EQ(tela->findChild<QLineEdit*>("TxtCodRec")->text(), "0220");
      tela->findChild<QLineEdit*>("TxtNome")->setText(QStringLiteral("Lote"));
      tela->findChild<QPushButton*>(botao_fim)->click();
    });
    imprime_darf(guia("0220"), variaveis_);
    EXPECT_EQ(variaveis_.pnome_darf, "Lote");
  }
  EXPECT_EQ(variaveis_.pcancel_darf, "1");
}

TEST_F(TelaCalculada, SimplesPercentageAndGrossRevenue) {
  abre(guia("6106", "100,00"));
  EXPECT_EQ(rotulo("Label4"), "05 - Receita Bruta");
  EXPECT_EQ(rotulo("Label1"), "06 - Percentual");
  EXPECT_TRUE(caixa("TxtDTvcto")->isEnabled());
  foca(caixa("TxtDTvcto"));
  QTest::keyClicks(caixa("TxtDTvcto"), QStringLiteral("12,345"));
  EXPECT_EQ(caixa("TxtDTvcto")->text(), "12,34");
  struct Caso { const char* caixa; const char* digitado; const char* mensagem; const char* mostra; };
  const Caso casos[] = {
      {"TxtDTvcto", "29,29", "O percentual mínimo é de 3% e o máximo de 29,28%.", "29,29"},
      {"TxtDTvcto", "2,99", "O percentual mínimo é de 3% e o máximo de 29,28%.", "2,99"},
      {"TxtDTvcto", "3", "", "3,00"},
      {"TxtDTvcto", "29,28", "", "29,28"},
      {"TxtRef", "0,50", "Informe um valor maior que zero e até R$ 3.600.000,00.", "0,50"},
      {"TxtRef", "abc", "Informe um valor numérico.", "abc"},
      // Refused texts stay as typed: never their digits as another amount.
      {"TxtRef", "1.500.000", "Informe um valor numérico.", "1.500.000"},
      {"TxtRef", "150.75", "Informe um valor numérico.", "150.75"},
      {"TxtRef", "1.234,5", "Informe um valor numérico.", "1.234,5"},
      {"TxtRef", "-5", "Informe um valor numérico.", "-5"},
      {"TxtRef", "R$ 1.234,56", "Informe um valor numérico.", "R$ 1.234,56"},
      {"TxtRef", "1.500.000,50", "", "1.500.000,50"},
      {"TxtRef", "          1500000,50", "", "1.500.000,50"},  // beyond the reference's length
      {"TxtRef", "3600000", "", "3.600.000,00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.caixa << " " << c.digitado);
    ambiente_.mensagens().clear();
    digita(caixa(c.caixa), QString::fromLatin1(c.digitado));
    foca(caixa("TxtNome"));
    if (*c.mensagem) {
      ASSERT_EQ(ambiente_.mensagens().size(), 1u);
      EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + c.mensagem);
    } else {
      EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    }
    EXPECT_EQ(caixa(c.caixa)->text(), QString::fromUtf8(c.mostra));
  }
  // Entering the gross revenue again shows its editing form.
  foca(caixa("TxtRef"));
  EXPECT_EQ(caixa("TxtRef")->text(), "3600000,00");
  // ... with its text selected: what is typed replaces it.
  QTest::keyClicks(caixa("TxtRef"), QStringLiteral("300"));
  foca(caixa("TxtNome"));
  EXPECT_EQ(caixa("TxtRef")->text(), "300,00");
  // A CPF on a DARF SIMPLES.
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("TxtNome"));
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Informe um CNPJ válido.");
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
}

TEST_F(TelaCalculada, HeadOfficeNoSilencesTheReferenceCheck) {
  abre(guia("0227"));
  ambiente_.responde({MsgAnswer::No});
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCnpj));
  foca(caixa("TxtNome"));
  EXPECT_EQ(ambiente_.ultima(),
            std::string(kTitulo) + "Esta Receita somente poderá ser paga pelo estabelecimento Matriz. Confirma CNPJ ?");
  EXPECT_TRUE(FrmDarlr::matriz_nao_confirmada());
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), QString::fromLatin1(kCnpj));
  // The answer holds for the next slips: their reference box checks nothing.
  abre(guia("0220"));
  ambiente_.mensagens().clear();
  digita(caixa("TxtRef"), QStringLiteral("12a"));
  foca(caixa("TxtNome"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  abre(guia("0227"));
  ambiente_.responde({MsgAnswer::Yes});
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCnpj));
  foca(caixa("TxtNome"));
  EXPECT_FALSE(FrmDarlr::matriz_nao_confirmada());
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "11.222.333/0001-81");
}

TEST_F(TelaCalculada, PrintsABlackDarfWithBarCode) {
  shell::estado().mostra_condicao_pagamento = true;
  shell::estado().condicao_pagamento = 32;
  abre(guia("0220", "1.234,56", "12,30", "4,05"));
  digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "Maria Aparecida"), 2) << texto;
  EXPECT_GE(ocorrencias(texto, "1.250,91"), 2);
  EXPECT_NE(texto.find("31/03/2020"), std::string::npos);  // the calculation's payment limit
  EXPECT_NE(texto.find("CondPag = 32"), std::string::npos);
  EXPECT_NE(texto.find("opção 1"), std::string::npos);
  EXPECT_TRUE(tela_->isVisible());  // printing leaves the screen open
}

// The panel that says the slip is being prepared is out of the way of the
// file dialog that the print opens: behind it, only its empty frame would
// show.
TEST_F(TelaCalculada, NoPreparingPanelBehindTheFileDialog) {
  abre(guia("0220"));
  digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  const QByteArray impressora = qgetenv("PELORN_PRINT_PDF");
  qunsetenv("PELORN_PRINT_PDF");
  set_current_printer_setup(
      PrinterSetup{QString::fromLatin1(kSalvarComoPdf), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  bool dialogo = false, painel = true;
  QTimer relogio;
  relogio.setInterval(10);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    dialogo = true;
    painel = tela_->findChild<QFrame*>(QStringLiteral("pnlstatus"))->isVisible();
    d->reject();
  });
  relogio.start();
  clica("CmdImprimir");
  relogio.stop();
  set_current_printer_setup(std::nullopt);
  qputenv("PELORN_PRINT_PDF", impressora);
  EXPECT_TRUE(dialogo);
  EXPECT_FALSE(painel);
  EXPECT_FALSE(tela_->findChild<QFrame*>(QStringLiteral("pnlstatus"))->isVisible());
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
}

TEST_F(TelaCalculada, PrintsASimplesWithoutBarCode) {
  shell::estado().imprime_com_barras = false;
  abre(guia("6106", "100,00"));
  digita(caixa("TxtNome"), QStringLiteral("Padaria Estrela"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCnpj));
  digita(caixa("TxtRef"), QStringLiteral("1500000"));
  digita(caixa("TxtDTvcto"), QStringLiteral("5,4"));
  foca(caixa("Text1"));
  ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
  clica("CmdImprimir");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "DARF - SIMPLES"), 2) << texto;
  EXPECT_GE(ocorrencias(texto, "1.500.000,00"), 2);
  EXPECT_GE(ocorrencias(texto, "5,40"), 2);
  EXPECT_GE(ocorrencias(texto, "DARF válido para pagamento até: 31/03/2020"), 2);
}

// A refused gross revenue stays exactly as typed: Tab and the print command
// read it again, refuse it again and print nothing. The CNPJ is taken in its
// printed form, pasted with blanks around it.
TEST_F(TelaCalculada, RefusedGrossRevenueIsKeptThroughTabAndPrint) {
  shell::estado().imprime_com_barras = false;
  abre(guia("6106", "100,00"));
  digita(caixa("TxtNome"), QStringLiteral("Padaria Estrela"));
  digita(caixa("TxtCpfCgc"), QString());
  QApplication::clipboard()->setText(QStringLiteral("  11.222.333/0001-81\t"));
  caixa("TxtCpfCgc")->paste();
  digita(caixa("TxtDTvcto"), QStringLiteral("5,4"));
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "11.222.333/0001-81");
  ASSERT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  for (const char* texto : {"1.500.000", "150.75", "1.234,5", "10.000,5", "-5", "R$ 1.234,56"}) {
    SCOPED_TRACE(texto);
    const QString digitado = QString::fromUtf8(texto);
    ambiente_.mensagens().clear();
    digita(caixa("TxtRef"), digitado);
    for (std::size_t vez = 1; vez <= 2; ++vez) {
      QTest::keyClick(caixa("TxtRef"), Qt::Key_Tab);
      assenta();
      ASSERT_EQ(ambiente_.mensagens().size(), vez);
      EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Informe um valor numérico.");
      EXPECT_EQ(QApplication::focusWidget(), caixa("TxtRef"));
      EXPECT_EQ(caixa("TxtRef")->text(), digitado);
      EXPECT_EQ(caixa("TxtRef")->selectedText(), digitado);
    }
    clica("CmdImprimir");
    EXPECT_EQ(ambiente_.mensagens().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
    EXPECT_EQ(caixa("TxtRef")->text(), digitado);
  }
  ambiente_.mensagens().clear();
  digita(caixa("TxtRef"), QStringLiteral("1500000"));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "1.500.000,00"), 2) << texto;
  EXPECT_GE(ocorrencias(texto, "11.222.333/0001-81"), 2);
}

// A percentage of the DARF SIMPLES put in its box without typing keeps a
// third decimal (it was cut to two): refused as the box is left and by the
// print, never rounded into another percentage.
TEST_F(TelaCalculada, APercentageWithAThirdDecimalIsRefusedNotCut) {
  shell::estado().imprime_com_barras = false;
  const std::string mensagem = std::string(kTitulo) + "Informe o percentual com no máximo duas casas decimais.";
  for (const Via& via : kVias) {
    SCOPED_TRACE(via.nome);
    abre(guia("6106", "100,00"));
    digita(caixa("TxtNome"), QStringLiteral("Padaria Estrela"));
    digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCnpj));
    digita(caixa("TxtRef"), QStringLiteral("1500000"));
    foca(caixa("TxtDTvcto"));
    ambiente_.mensagens().clear();
    via.poe(caixa("TxtDTvcto"), QStringLiteral("5,125"));
    foca(caixa("Text1"));
    EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{mensagem});
    EXPECT_EQ(caixa("TxtDTvcto")->text(), "5,125");
    EXPECT_EQ(QApplication::focusWidget(), caixa("TxtDTvcto"));
    foca(caixa("Text1"));
    ambiente_.mensagens().clear();
    clica("CmdImprimir");
    EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{mensagem});
    EXPECT_EQ(caixa("TxtDTvcto")->text(), "5,125");
    EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  }
}

// A reference put in its box without typing is checked before printing as
// leaving the box checks it; refused, nothing is printed.
TEST_F(TelaCalculada, AReferenceNotTypedIsCheckedBeforePrinting) {
  struct Caso {
    const char* receita;
    const char* referencia;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"0220", "12a", "Código de Referência Inválido"},
      {"0086", "12345", "O Número de referência informado é inválido."},
      // Longer than the box takes from the keyboard: kept whole, not cut.
      {"0086", "123456789012345678", "Código de Referência Inválido"},
  };
  for (const Caso& c : casos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << c.receita << ", " << via.nome);
      abre(guia(c.receita));
      digita(caixa("TxtNome"), QStringLiteral("Maria"));
      digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
      foca(caixa("Text1"));
      ambiente_.mensagens().clear();
      std::filesystem::remove(ambiente_.pdf());
      via.poe(caixa("TxtRef"), QString::fromLatin1(c.referencia));
      ASSERT_EQ(caixa("TxtRef")->text(), c.referencia);
      ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
      clica("CmdImprimir");
      EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{std::string(kTitulo) + c.mensagem});
      EXPECT_EQ(QApplication::focusWidget(), caixa("TxtRef"));
      EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
    }
  }
}

TEST_F(TelaCalculada, PrintChecksInOrder) {
  abre(guia("0222", "9,99"));
  digita(caixa("TxtNome"), QStringLiteral("Maria"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "O total mínimo para emissão é R$ 10,00.");
  // A principal below one real reads 0 and is refused.
  abre(guia("0220", "0,50", "10,00"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  foca(caixa("Text1"));
  clica("CmdImprimir");
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Informar um valor de receita");
  // A required reference left empty.
  abre(guia("0086"));
  digita(caixa("TxtCpfCgc"), QString::fromLatin1(kCpf));
  caixa("TxtRef")->setText(QStringLiteral(" "));
  foca(caixa("Text1"));
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
}

}  // namespace
}  // namespace pelorn::slip
