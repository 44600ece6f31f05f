// The manual DARF screen driven as the user drives it: real widgets under
// the offscreen platform, typing and focus moves, printing into a PDF.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <filesystem>
#include <optional>

#include "platform/desktop/printer.h"
#include "platform/testing/lock_elsewhere.h"
#include "program/texts/money_texts.h"
#include "program/slip_screens/manual_darf_screen.h"
#include "program/slip_screens/neighbours.h"
#include "pdf_text.h"
#include "platform/testing/save_pdf_answer.h"
#include "screen_fixture.h"

namespace pelorn::slip {
namespace {

using namespace test_support;

constexpr const char* kTitulo = "Pelorn Vesto Dabril|";

class TelaManual : public ::testing::Test {
 protected:
  void SetUp() override {
    tela_ = new FrmDarf(repassa_vizinhos());
    mostra(tela_);
  }
  void TearDown() override {
    delete tela_.data();
    vizinhos() = {};
  }
  // The neighbours the test sets while the screen is open: the screen's own
  // reach the test's, and a step the test has not set is left out.
  Vizinhos& vizinhos() { return vizinhos_; }
  Vizinhos repassa_vizinhos() {
    Vizinhos r;
    r.entrega_ao_calculo = [this](const std::string& codigo) {
      return vizinhos_.entrega_ao_calculo && vizinhos_.entrega_ao_calculo(codigo);
    };
    const auto passo = [](std::function<void()>& f) {
      return [&f] {
        if (f) f();
      };
    };
    r.esconde_calculo = passo(vizinhos_.esconde_calculo);
    r.carrega_telainic = passo(vizinhos_.carrega_telainic);
    r.seleciona_opcao2_telainic = passo(vizinhos_.seleciona_opcao2_telainic);
    r.consulta_receita = passo(vizinhos_.consulta_receita);
    return r;
  }
  QLineEdit* caixa(const char* nome) { return tela_->findChild<QLineEdit*>(nome); }
  QPushButton* botao(const char* nome) { return tela_->findChild<QPushButton*>(nome); }
  QRadioButton* opcao(const char* nome) { return tela_->findChild<QRadioButton*>(nome); }
  QString total() { return tela_->findChild<QLabel*>("LblTotal")->text(); }

  // A complete slip, every box left towards the next one.
  void preenche(const char* codigo = "0220", const char* principal = "1234,5") {
    digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
    digita(caixa("TxtTelefone"), QStringLiteral("11 5555-1234"));
    digita(caixa("TxtPA"), QStringLiteral("310120"));
    digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
    digita(caixa("TxtCodRec"), QString::fromLatin1(codigo));
    digita(caixa("TxtRef"), QString());
    digita(caixa("TxtDTvcto"), QStringLiteral("280220"));
    digita(caixa("TxtValReceita"), QString::fromLatin1(principal));
    digita(caixa("TxtValMulta"), QString());
    digita(caixa("TxtValJuros"), QString());
    foca(caixa("Text1"));
  }

  Ambiente ambiente_;
  Vizinhos vizinhos_;
  QPointer<FrmDarf> tela_;
};

TEST_F(TelaManual, FreshScreen) {
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
  EXPECT_FALSE(botao("cmddesfazer")->isEnabled());
  EXPECT_TRUE(botao("cmdreceita")->isEnabled());
  EXPECT_TRUE(opcao("OptBarra")->isChecked());  // in_barras of the personalisation
  EXPECT_EQ(shell::estado().tela_atual, 1);
  // The total, a figure drawn as a box, is read with its caption.
  EXPECT_EQ(tela_->findChild<QLabel*>("LblTotal")->accessibleDescription(), QStringLiteral("10 - Valor Total"));
  // A telephone alone enables "&Desfazer" but not "&Imprimir".
  digita(caixa("TxtTelefone"), QStringLiteral("1"));
  EXPECT_TRUE(botao("cmddesfazer")->isEnabled());
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
  digita(caixa("TxtTelefone"), QString());
  EXPECT_FALSE(botao("cmddesfazer")->isEnabled());
}

TEST_F(TelaManual, AcceptedSlipEnablesPrintingAndShowsDisplayForms) {
  preenche();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(caixa("TxtPA")->text(), "31/01/2020");
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "123.456.789-09");
  EXPECT_EQ(caixa("TxtDTvcto")->text(), "28/02/2020");
  EXPECT_EQ(caixa("TxtValReceita")->text(), "1.234,50");
  EXPECT_EQ(caixa("TxtValMulta")->text(), "0,00");
  EXPECT_EQ(total(), "1.234,50");
  EXPECT_EQ(tela_->findChild<QLabel*>("LblReceita")->text(), "Receita: Manual sem referência");
  EXPECT_EQ(tela_->findChild<QLabel*>("LblCodRec")->text(), "04 - Código");
  EXPECT_TRUE(botao("CmdImprimir")->isEnabled());
  // Entering an accepted box shows its editing form and disables printing.
  foca(caixa("TxtValReceita"));
  EXPECT_EQ(caixa("TxtValReceita")->text(), "1234,50");
  EXPECT_EQ(total(), "");
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
  foca(caixa("TxtCpfCgc"));
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "12345678909");
  foca(caixa("Text1"));
  EXPECT_TRUE(botao("CmdImprimir")->isEnabled());

  // "&Desfazer" empties the slip and keeps the bar-code option.
  QTest::mouseClick(botao("cmddesfazer"), Qt::LeftButton);
  assenta();
  for (const char* n : {"TxtNome", "TxtTelefone", "TxtPA", "TxtCpfCgc", "TxtCodRec", "TxtValReceita"})
    EXPECT_TRUE(caixa(n)->text().isEmpty()) << n;
  EXPECT_EQ(total(), "");
  EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
  EXPECT_FALSE(botao("cmddesfazer")->isEnabled());
  EXPECT_TRUE(opcao("OptBarra")->isChecked());
}

// Entering an amount box whose text is already in its editing form does not
// write the text again: the screen reader takes a rewrite for the
// selection deleted, and the box keeps the selection Tab gave it.
TEST_F(TelaManual, AnAmountInItsEditingFormIsNotWrittenAgainOnEntering) {
  preenche("0220", "100");
  ASSERT_EQ(caixa("TxtValReceita")->text(), "100,00");
  std::vector<bool> selecionado;
  QObject::connect(caixa("TxtValReceita"), &QLineEdit::selectionChanged,
                   [&] { selecionado.push_back(caixa("TxtValReceita")->hasSelectedText()); });
  foca(caixa("TxtDTvcto"));
  QTest::keyClick(caixa("TxtDTvcto"), Qt::Key_Tab);
  assenta();
  ASSERT_EQ(QApplication::focusWidget(), caixa("TxtValReceita"));
  EXPECT_EQ(caixa("TxtValReceita")->text(), "100,00");
  EXPECT_EQ(caixa("TxtValReceita")->selectedText(), "100,00");
  EXPECT_EQ(std::count(selecionado.begin(), selecionado.end(), false), 0);
}

TEST_F(TelaManual, RefusedValuesKeepTheTextForCorrection) {
  struct Caso { const char* caixa; const char* digitado; const char* mensagem; const char* fica; };
  const Caso casos[] = {
      // A text in neither form of an amount is told how to write one.
      {"TxtValReceita", "-5", "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.", "-5"},
      {"TxtValReceita", "abc", "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.", "abc"},
      {"TxtValMulta", "1.234,5", "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.", "1.234,5"},
      {"TxtValMulta", "12,345", "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.", "12,345"},
      {"TxtValJuros", "1234567890", "Informe um valor com no máximo 12 dígitos, incluindo a vírgula e os centavos.",
       "1234567890"},
      {"TxtPA", "311279", "A Data do PA deve estar entre 01/01/1980 e o último dia do mês corrente.", "311279"},
      {"TxtPA", "010150", "A Data do PA deve estar entre 01/01/1980 e o último dia do mês corrente.", "010150"},
      {"TxtPA", "290230", "Data do PA inválida.", "290230"},
      {"TxtDTvcto", "311279", "Data de Vencimento deve ser a partir de 01/01/1980.", "311279"},
      {"TxtCpfCgc", "11111111111", "CPF/CNPJ inválido.", "11111111111"},
      {"TxtCodRec", "9999", "Código de receita inexistente.", "9999"},
      {"TxtCodRec", "0225", "Código de receita extinto.", "0225"},
      {"TxtCodRec", "0226", "Esta aplicação não permite o pagamento da receita informada.", "0226"},
  };
  // Also with the boxes as windows of their own: the box taking the focus
  // neither leaves the refused field again nor enters it anew.
  for (const bool na_tela : {false, true}) {
    std::optional<CaixasNaTela> caixas;
    if (na_tela) caixas.emplace();
    for (const auto& c : casos) {
      SCOPED_TRACE(::testing::Message() << c.caixa << " " << c.digitado << (na_tela ? " (modal box)" : ""));
      ambiente_.mensagens().clear();
      digita(caixa(c.caixa), QString::fromLatin1(c.digitado));
      const QString total_antes = total();
      foca(caixa("TxtNome"));
      mostra(tela_);
      ASSERT_EQ(ambiente_.mensagens().size(), 1u);
      EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + c.mensagem);
      EXPECT_EQ(QApplication::focusWidget(), caixa(c.caixa));
      EXPECT_EQ(caixa(c.caixa)->text(), QString::fromLatin1(c.fica));
      EXPECT_EQ(total(), total_antes);
      digita(caixa(c.caixa), QString());
      foca(caixa("Text1"));
    }
  }
  // A period on the SELIC limit is accepted, the next day is not.
  ambiente_.mensagens().clear();
  digita(caixa("TxtPA"), QStringLiteral("280624"));
  foca(caixa("TxtNome"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  digita(caixa("TxtPA"), QStringLiteral("290624"));
  foca(caixa("TxtNome"));
  EXPECT_EQ(ambiente_.mensagens().size(), 1u);
}

// A refused amount stays exactly as typed, whole text selected, in its box:
// Tab reads it again and refuses it again, the print command prints nothing,
// and no digit of it ever becomes another amount. Typed again, it is the
// amount printed.
TEST_F(TelaManual, RefusedAmountIsKeptThroughTabAndPrint) {
  preenche("0220", "100");
  ASSERT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  const char* recusados[] = {"10.000", "15.000", "1.234,5", "10.000,5", "1500.5",
                             "150.75", "-5",     "+5",      "1 000",    "R$ 1.234,56"};
  for (const char* nome : {"TxtValReceita", "TxtValMulta", "TxtValJuros"}) {
    QLineEdit* c = caixa(nome);
    for (const char* texto : recusados) {
      SCOPED_TRACE(::testing::Message() << nome << " " << texto);
      const QString digitado = QString::fromUtf8(texto);
      ambiente_.mensagens().clear();
      std::filesystem::remove(ambiente_.pdf());
      digita(c, digitado);
      for (std::size_t vez = 1; vez <= 2; ++vez) {
        QTest::keyClick(c, Qt::Key_Tab);
        assenta();
        ASSERT_EQ(ambiente_.mensagens().size(), vez);
        EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.");
        EXPECT_EQ(QApplication::focusWidget(), c);
        EXPECT_EQ(c->text(), digitado);
        EXPECT_EQ(c->selectedText(), digitado);
      }
      QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
      assenta();
      EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
      EXPECT_EQ(c->text(), digitado);
      EXPECT_EQ(total(), "");
      digita(c, QString());
      foca(caixa("Text1"));
    }
  }
  ambiente_.mensagens().clear();
  digita(caixa("TxtValReceita"), QStringLiteral("150,75"));
  foca(caixa("Text1"));
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "150,75"), 2);
}

// An accepted amount whose box then takes a text without typing is read
// again before printing: refused, nothing is printed; the slip never shows
// one amount while the total counts another.
TEST_F(TelaManual, AnAmountChangedWithoutTypingIsReadAgainBeforePrinting) {
  for (const Via& via : kVias) {
    for (const char* nome : {"TxtValReceita", "TxtValMulta"}) {
      SCOPED_TRACE(::testing::Message() << nome << ", " << via.nome);
      preenche("0220", "100");
      digita(caixa("TxtValMulta"), QStringLiteral("10"));
      foca(caixa("Text1"));
      ASSERT_EQ(total(), "110,00");
      ambiente_.mensagens().clear();
      std::filesystem::remove(ambiente_.pdf());
      QLineEdit* c = caixa(nome);
      via.poe(c, QStringLiteral("abc"));
      const QString posto = c->text();
      // Another amount left again: the total is shown and printing enabled.
      foca(caixa("TxtValJuros"));
      foca(caixa("Text1"));
      ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
      QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
      assenta();
      EXPECT_EQ(ambiente_.mensagens(),
                std::vector<std::string>{std::string(kTitulo) +
                                         "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50."});
      EXPECT_EQ(QApplication::focusWidget(), c);
      EXPECT_EQ(c->text(), posto);
      EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
      c->clear();
      QTest::mouseClick(botao("cmddesfazer"), Qt::LeftButton);
      assenta();
    }
  }
  // Emptied from outside, the fine is no longer counted in the total.
  preenche("0220", "100");
  digita(caixa("TxtValMulta"), QStringLiteral("10"));
  foca(caixa("Text1"));
  caixa("TxtValMulta")->setText(QString());
  foca(caixa("TxtValJuros"));
  foca(caixa("Text1"));
  ambiente_.mensagens().clear();
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(total(), "100,00");
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "100,00"), 2);
  EXPECT_EQ(ocorrencias(texto_pdf(ambiente_.pdf()), "110,00"), 0);
}

// What is pasted into an amount box is never cut at a length: the white
// space around it is dropped, and the amount read is the one pasted. A text
// too long to be an amount is refused and kept.
TEST_F(TelaManual, PastedAmountsAreReadWhole) {
  struct Caso { const char* colado; const char* mostra; };
  const Caso casos[] = {
      {"          10000,50", "10.000,50"},
      {"      1234,56", "1.234,56"},
      {"\t1.234,56\r\n", "1.234,56"},
      {"\u00A0\u00A010.000,50\u202F", "10.000,50"},
      {"000000000000001234,56", "1.234,56"},
      {"          1234567890123,45", "          1234567890123,45"},  // refused: too large
  };
  for (const char* nome : {"TxtValReceita", "TxtValMulta", "TxtValJuros"}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(::testing::Message() << nome << " [" << c.colado << "]");
      ambiente_.mensagens().clear();
      digita(caixa(nome), QString());
      QApplication::clipboard()->setText(QString::fromUtf8(c.colado));
      caixa(nome)->paste();
      foca(caixa("Text1"));
      EXPECT_EQ(caixa(nome)->text(), QString::fromUtf8(c.mostra));
      EXPECT_EQ(ambiente_.mensagens().size(), caixa(nome)->text() == QString::fromUtf8(c.colado) ? 1u : 0u);
      digita(caixa(nome), QString());
      foca(caixa("Text1"));
    }
  }
  // A no-break space inside an amount is named in the refusal.
  ambiente_.mensagens().clear();
  digita(caixa("TxtValReceita"), QString::fromUtf8("10\u00A0000,50"));
  foca(caixa("Text1"));
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + shell::kValorComEspacoRigido);
  EXPECT_EQ(caixa("TxtValReceita")->text(), QString::fromUtf8("10\u00A0000,50"));
}

// The identifier box takes the printed forms, also with white space around
// them, and keeps the check digits' refusal for any other text, which stays.
TEST_F(TelaManual, IdentifierTakesThePrintedForms) {
  struct Caso { const char* colado; const char* mostra; const char* mensagem; };
  const Caso casos[] = {
      {"11.222.333/0001-81", "11.222.333/0001-81", ""},
      {"123.456.789-09", "123.456.789-09", ""},
      {"  123.456.789-09\t", "123.456.789-09", ""},
      {"12345678909\t", "123.456.789-09", ""},
      {"   11222333000181", "11.222.333/0001-81", ""},
      {"11.222.333/0001-82", "11.222.333/0001-82", "CPF/CNPJ inválido."},
      {"11.222.333.0001-81", "11.222.333.0001-81", "CPF/CNPJ inválido."},
      {"123.456.78909", "123.456.78909", "CPF/CNPJ inválido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.colado);
    ambiente_.mensagens().clear();
    digita(caixa("TxtCpfCgc"), QString());
    QApplication::clipboard()->setText(QString::fromUtf8(c.colado));
    caixa("TxtCpfCgc")->paste();
    foca(caixa("TxtNome"));
    EXPECT_EQ(caixa("TxtCpfCgc")->text(), QString::fromUtf8(c.mostra));
    if (*c.mensagem) {
      ASSERT_EQ(ambiente_.mensagens().size(), 1u);
      EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + c.mensagem);
      // Left again, the kept text is refused again, not cut or rewritten.
      foca(caixa("TxtNome"));
      EXPECT_EQ(ambiente_.mensagens().size(), 2u);
      EXPECT_EQ(caixa("TxtCpfCgc")->text(), QString::fromUtf8(c.mostra));
    } else {
      EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
      EXPECT_TRUE(tela_->flags().cpf_cnpj_valido);
    }
    digita(caixa("TxtCpfCgc"), QString());
    foca(caixa("TxtNome"));
  }
}

// Without the SELIC series, or with the database failing, the period has no
// upper bound: one message says why, and the period stays unaccepted.
// The SIMPLES (6106) is paid on this screen, and it began with the period
// of January 1997: an earlier period is refused with the calculation's own
// message when it is left and when the slip is printed, the text kept.
TEST_F(TelaManual, SimplesFromJanuary1997) {
  pelorn::Connection((std::filesystem::path(shell::estado().dados_usuario) / "PelornVD.db").string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_USO_PELORN_AUTO = 2 WHERE CD_RECEITA = '6106';");
  const std::vector<std::string> recusa{std::string(kTitulo) + kSimplesDesde1997};
  // A period accepted for another code, then the code changed.
  preenche("0220");
  digita(caixa("TxtPA"), QStringLiteral("311296"));
  digita(caixa("TxtCodRec"), QStringLiteral("6106"));
  foca(caixa("TxtRef"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
  std::filesystem::remove(ambiente_.pdf());
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(ambiente_.mensagens(), recusa);
  EXPECT_EQ(QApplication::focusWidget(), caixa("TxtPA"));
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  // Typed with the code there: refused on leaving, at the boundary accepted.
  struct Caso { const char* pa; const char* fica; bool aceito; };
  const Caso casos[] = {{"311296", "311296", false}, {"31/12/1996", "31/12/1996", false},
                        {"010197", "01/01/1997", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pa);
    ambiente_.mensagens().clear();
    digita(caixa("TxtPA"), QString::fromLatin1(c.pa));
    foca(caixa("TxtNome"));
    EXPECT_EQ(ambiente_.mensagens(), c.aceito ? std::vector<std::string>{} : recusa);
    EXPECT_EQ(caixa("TxtPA")->text(), QString::fromLatin1(c.fica));
    EXPECT_EQ(tela_->flags().pa_valido, c.aceito);
  }
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_TRUE(std::filesystem::exists(ambiente_.pdf()));
}

// Blanks and tabs around a date, as a date copied from a spreadsheet or a
// document comes, are dropped and the year is never cut: typed and pasted
// through the clipboard. A longer text, or a date out of its range, is
// refused with the box's message and stays as it was typed.
TEST_F(TelaManual, BlanksAroundTheDatesAreDroppedNotTheYear) {
  struct Caso { const char* caixa; const char* texto; const char* aceito; const char* mensagem; };
  const Caso casos[] = {
      {"TxtPA", "  30/11/2023", "30/11/2023", nullptr},
      {"TxtPA", "30/11/2023   ", "30/11/2023", nullptr},
      {"TxtPA", "\t301123\t", "30/11/2023", nullptr},
      {"TxtPA", "  30/11/20233", nullptr, "Data do PA inválida."},
      {"TxtPA", "  3011202312", nullptr, "Data do PA inválida."},
      {"TxtPA", "31/12/1979", nullptr, "A Data do PA deve estar entre 01/01/1980 e o último dia do mês corrente."},
      {"TxtDTvcto", "  20/12/2023", "20/12/2023", nullptr},
      {"TxtDTvcto", "\t20122023 ", "20/12/2023", nullptr},
      {"TxtDTvcto", "  20/12/20233", nullptr, "Data de vencimento inválida."},
      {"TxtDTvcto", "31/12/1979", nullptr, "Data de Vencimento deve ser a partir de 01/01/1980."},
  };
  for (const auto& c : casos) {
    for (const bool colado : {false, true}) {
      const QString texto = QString::fromUtf8(c.texto);
      if (!colado && texto.contains(QLatin1Char('\t'))) continue;  // a typed tab moves the focus
      SCOPED_TRACE(::testing::Message() << c.caixa << " [" << c.texto << "]" << (colado ? " pasted" : " typed"));
      ambiente_.mensagens().clear();
      if (colado) {
        foca(caixa(c.caixa));
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caixa(c.caixa), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(caixa(c.caixa), Qt::Key_V, Qt::ControlModifier);
      } else {
        digita(caixa(c.caixa), texto);
      }
      foca(caixa("TxtNome"));
      if (c.aceito) {
        EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
        EXPECT_EQ(caixa(c.caixa)->text(), QString::fromLatin1(c.aceito));
      } else {
        EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{std::string(kTitulo) + c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), caixa(c.caixa));
        EXPECT_EQ(caixa(c.caixa)->text(), QString(texto).replace(QLatin1Char('\t'), QLatin1Char(' ')));
        // Entering the box again leaves the refused text as it is.
        foca(caixa("TxtNome"));
        foca(caixa(c.caixa));
        EXPECT_EQ(caixa(c.caixa)->text(), QString(texto).replace(QLatin1Char('\t'), QLatin1Char(' ')));
      }
      digita(caixa(c.caixa), QString());
      foca(caixa("Text1"));
    }
  }
}

// Coming back into an amount box selects its text, as every box does: what
// is typed then replaces the amount.
TEST_F(TelaManual, AmountTypedAgainReplacesTheOldOne) {
  for (const char* nome : {"TxtValReceita", "TxtValMulta", "TxtValJuros"}) {
    SCOPED_TRACE(nome);
    digita(caixa(nome), QStringLiteral("250,00"));
    foca(caixa("Text1"));
    EXPECT_EQ(caixa(nome)->text(), "250,00");
    foca(caixa(nome));
    EXPECT_EQ(caixa(nome)->selectedText(), "250,00");
    QTest::keyClicks(caixa(nome), QStringLiteral("300"));
    foca(caixa("Text1"));
    EXPECT_EQ(caixa(nome)->text(), "300,00");
  }
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
}

TEST_F(TelaManual, PeriodWithoutTheSelicLimitStaysUnaccepted) {
  const std::filesystem::path banco = std::filesystem::path(shell::estado().dados_usuario) / "PelornVD.db";
  const auto tenta = [&](const std::string& mensagem) {
    ambiente_.mensagens().clear();
    digita(caixa("TxtPA"), QStringLiteral("310120"));
    foca(caixa("TxtNome"));
    ASSERT_EQ(ambiente_.mensagens().size(), 1u) << ambiente_.ultima();
    EXPECT_EQ(ambiente_.ultima().rfind(std::string(kTitulo) + mensagem, 0), 0u) << ambiente_.ultima();
    EXPECT_FALSE(tela_->flags().pa_valido);
  };
  {
    SCOPED_TRACE("locked");
    const pelorn::testing::LockHeldElsewhere bloqueio(banco);
    tenta("30002 - O banco de dados está em uso por outro programa");
  }
  SCOPED_TRACE("no SELIC");
  pelorn::Connection(banco.string(), OpenMode::ReadWrite)
      .execute_script("DELETE FROM Historico_Indices WHERE SG_INDICE = 'SELIC';");
  tenta("A aplicação não foi instalada corretamente. Executar a instalação.\r\nNão existe SELIC no Banco de Dados.");
}

// The display form of the largest amounts is longer than the typing form:
// leaving a box, and tabbing through it again, keeps every digit, and the
// slip prints the amount typed.
TEST_F(TelaManual, LargestAmountsAreNeverCut) {
  preenche("0220", "123456789,12");
  EXPECT_EQ(caixa("TxtValReceita")->text(), "123.456.789,12");
  EXPECT_EQ(total(), "123.456.789,12");
  for (const char* n : {"TxtValReceita", "TxtValMulta", "TxtValJuros"}) {
    SCOPED_TRACE(n);
    digita(caixa(n), QStringLiteral("999999999,99"));
    foca(caixa("Text1"));
    EXPECT_EQ(caixa(n)->text(), "999.999.999,99");
    foca(caixa(n));  // tabbing through the box changes nothing
    EXPECT_EQ(caixa(n)->text(), "999999999,99");
    foca(caixa("Text1"));
    EXPECT_EQ(caixa(n)->text(), "999.999.999,99");
  }
  EXPECT_EQ(total(), "2.999.999.999,97");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  // A total beyond the bar code's 11 digits: one message, which says so,
  // and the slip printed whole without bar code.
  // (Every box goes to a log, the slip library's own too.)
  const auto log_de_caixas = std::filesystem::path(ambiente_.pdf()).parent_path() / "biblioteca.log";
  ::setenv("PELORN_MSGBOX_LOG", log_de_caixas.c_str(), 1);
  ASSERT_TRUE(opcao("OptBarra")->isChecked());
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  ::unsetenv("PELORN_MSGBOX_LOG");
  EXPECT_EQ(le_arquivo(log_de_caixas), std::string(kTitulo) + kTotalAcimaDoCodigoBarras + "\n");
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "2.999.999.999,97"), 2);
  EXPECT_TRUE(opcao("OptBarra")->isChecked());
  ambiente_.mensagens().clear();
  digita(caixa("TxtValMulta"), QString());
  digita(caixa("TxtValJuros"), QString());
  digita(caixa("TxtValReceita"), QStringLiteral("12345678,91"));
  foca(caixa("Text1"));
  QTest::mouseClick(opcao("OptCrystal"), Qt::LeftButton);
  assenta();
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "12.345.678,91"), 4) << texto;  // boxes 07 and 10 of both copies
  EXPECT_EQ(ocorrencias(texto, "12.345.678,90"), 0);
}

TEST_F(TelaManual, ButtonsOtherThanPrintSkipTheChecks) {
  digita(caixa("TxtPA"), QStringLiteral("999999"));
  QTest::mouseClick(botao("cmddesfazer"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  // Name: quotes leave when moving to another box, not when printing.
  digita(caixa("TxtNome"), QString());
  caixa("TxtNome")->insert(QStringLiteral("Jo\"sé"));
  foca(caixa("TxtTelefone"));
  EXPECT_EQ(caixa("TxtNome")->text(), QStringLiteral("José"));
}

TEST_F(TelaManual, ReferenceRetypedToConfirm) {
  digita(caixa("TxtCodRec"), QStringLiteral("0220"));
  digita(caixa("TxtRef"), QStringLiteral("12345"));
  foca(caixa("TxtDTvcto"));
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Redigite a referência para confirmar.");
  EXPECT_TRUE(caixa("TxtRef")->text().isEmpty());
  ambiente_.mensagens().clear();
  digita(caixa("TxtRef"), QStringLiteral("12345"));
  foca(caixa("TxtDTvcto"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_TRUE(tela_->flags().referencia_valida);
  // A code that requires a reference asks for it when the box is entered.
  digita(caixa("TxtRef"), QString());
  ambiente_.mensagens().clear();
  digita(caixa("TxtCodRec"), QStringLiteral("0221"));
  foca(caixa("TxtRef"));
  EXPECT_TRUE(tela_->referencia_obrigatoria());
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Informe o Número do Processo");
  // A required reference that fails its check digits is always refused.
  digita(caixa("TxtRef"), QStringLiteral("12345"));
  foca(caixa("TxtDTvcto"));
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "O Número de referência informado é inválido.");
  // A letter: one message only.
  ambiente_.mensagens().clear();
  digita(caixa("TxtRef"), QStringLiteral("12a"));
  foca(caixa("TxtDTvcto"));
  ASSERT_EQ(ambiente_.mensagens().size(), 1u);
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Código de Referência Inválido");
}

// The prompt for a required reference, shown as a window of its own: the
// box gets the focus back once and asks once.
TEST_F(TelaManual, ReferencePromptAsksOnce) {
  digita(caixa("TxtCodRec"), QStringLiteral("0221"));
  ambiente_.mensagens().clear();
  {
    CaixasNaTela caixas;
    foca(caixa("TxtRef"));
    mostra(tela_);
  }
  EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{std::string(kTitulo) + "Informe o Número do Processo"});
  EXPECT_EQ(QApplication::focusWidget(), caixa("TxtRef"));
}

TEST_F(TelaManual, RemarkLinesMoveTheFocusAndLoseQuotes) {
  digita(caixa("Text1"), QString(25, QLatin1Char('a')));
  QTest::keyClick(caixa("Text1"), Qt::Key_B);
  assenta();
  EXPECT_EQ(QApplication::focusWidget(), caixa("Text2"));
  EXPECT_TRUE(caixa("Text2")->text().isEmpty());  // the key stayed with the full line
  QTest::keyClick(caixa("Text2"), Qt::Key_Backspace);
  assenta();
  EXPECT_EQ(QApplication::focusWidget(), caixa("Text1"));
  caixa("Text1")->setText(QStringLiteral("a\"b\""));
  foca(caixa("Text2"));
  EXPECT_EQ(caixa("Text1")->text(), "ab");
}

TEST_F(TelaManual, ActivationChecksACodeWrittenFromOutside) {
  caixa("TxtCodRec")->setText(QStringLiteral("0220"));  // as the lookup writes it
  foca(caixa("TxtNome"));
  tela_->ativa();
  assenta();
  EXPECT_EQ(tela_->findChild<QLabel*>("LblReceita")->text(), "Receita: Manual sem referência");
  EXPECT_TRUE(tela_->flags().receita_valida);
}

// In the main window: a code written before the screen is first shown (the
// calculation screen's hand-over), and one written while another window
// was active, are checked when the screen becomes the active window.
TEST_F(TelaManual, ActivationInTheMainWindowChecksTheCode) {
  QMainWindow janela;
  auto* area = new QMdiArea;
  janela.setCentralWidget(area);
  janela.resize(1000, 700);
  auto* outra = area->addSubWindow(new QLineEdit);
  mostra(&janela);
  outra->show();
  assenta();
  auto* darf = new FrmDarf;
  const auto rotulo = [darf] { return darf->findChild<QLabel*>("LblReceita")->text(); };
  darf->findChild<QLineEdit*>("TxtCodRec")->setText(QStringLiteral("0220"));
  QMdiSubWindow* moldura = area->addSubWindow(darf);
  moldura->show();
  area->setActiveSubWindow(moldura);
  assenta();
  EXPECT_EQ(rotulo(), "Receita: Manual sem referência");
  area->setActiveSubWindow(outra);
  outra->widget()->setFocus();
  assenta();
  darf->findChild<QLineEdit*>("TxtCodRec")->setText(QStringLiteral("0224"));
  area->setActiveSubWindow(moldura);
  assenta();
  EXPECT_EQ(rotulo(), "Receita: Só CNPJ");
  EXPECT_TRUE(darf->flags().receita_valida);
}

TEST_F(TelaManual, CodeRulesOnIdentifierAndReference) {
  // Leaving an empty period shows nothing and leaves it unaccepted.
  ambiente_.mensagens().clear();
  digita(caixa("TxtPA"), QString());
  foca(caixa("TxtNome"));
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_FALSE(tela_->flags().pa_valido);
  // A reference typed before any revenue code.
  digita(caixa("TxtRef"), QStringLiteral("123"));
  foca(caixa("TxtDTvcto"));
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Informe primeiro o Código de Receita");
  EXPECT_TRUE(caixa("TxtRef")->text().isEmpty());
  // A CPF with a code paid only by a CNPJ: the focus goes to the identifier, in digits.
  digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
  foca(caixa("TxtCodRec"));
  ASSERT_EQ(caixa("TxtCpfCgc")->text(), "123.456.789-09");
  digita(caixa("TxtCodRec"), QStringLiteral("0224"));
  foca(caixa("TxtRef"));
  EXPECT_EQ(ambiente_.ultima(),
            std::string(kTitulo) + "Código de receita não pode ser usado com CPF. Informe um CNPJ válido.");
  EXPECT_EQ(QApplication::focusWidget(), caixa("TxtCpfCgc"));
  EXPECT_EQ(caixa("TxtCpfCgc")->text(), "12345678909");
}

// The working copy locked by another program past the wait, cut short or
// gone: leaving the revenue code (after an identifier, whose rule for the
// code is read first) shows the database's message once and nothing more;
// the code stays as typed and unaccepted.
TEST_F(TelaManual, ADatabaseFailureInTheCodesLookupIsItsOnlyMessage) {
  const std::filesystem::path banco = std::filesystem::path(shell::estado().dados_usuario) / "PelornVD.db";
  const std::filesystem::path copia = banco.string() + ".copia";
  std::filesystem::copy_file(banco, copia);
  const auto tenta = [&](const char* inicio) {
    ambiente_.mensagens().clear();
    digita(caixa("TxtCodRec"), QStringLiteral("0220"));
    foca(caixa("TxtRef"));
    ASSERT_EQ(ambiente_.mensagens().size(), 1u) << ambiente_.ultima();
    EXPECT_EQ(ambiente_.ultima().rfind(std::string(kTitulo) + inicio, 0), 0u) << ambiente_.ultima();
    EXPECT_EQ(caixa("TxtCodRec")->text(), "0220");
    EXPECT_FALSE(tela_->flags().receita_valida);
  };
  digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
  foca(caixa("TxtCodRec"));
  {
    SCOPED_TRACE("locked");
    const pelorn::testing::LockHeldElsewhere bloqueio(banco);
    tenta("30002 - O banco de dados está em uso por outro programa");
  }
  {
    SCOPED_TRACE("cut short");
    std::filesystem::resize_file(banco, 4096);
    tenta("30001 - O banco de dados está danificado ou não é um banco de dados");
  }
  {
    SCOPED_TRACE("gone");
    std::filesystem::remove(banco);
    tenta("30003 - Não foi possível abrir o banco de dados");
  }
  std::filesystem::rename(copia, banco);
}

// Without a printer (nor the tests' PDF file) "Imprimir" asks for a file in
// "Salvar como PDF", offering the slip's own name; cancelled, nothing is
// printed or said; saved, the slip's bar code reads at 300 dpi.
TEST_F(TelaManual, WithoutAPrinterTheSlipIsSavedAsPdf) {
  preenche();
  ::unsetenv("PELORN_PRINT_PDF");
  set_current_printer_setup(  // also on a machine with printers
      PrinterSetup{QString::fromLatin1(kSalvarComoPdf), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  testing_support::SaveDialogSeen visto;
  testing_support::answer_save_pdf(QString(), &visto);
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(visto.times, 1);
  EXPECT_EQ(visto.offered, "DARF 0220 01-2020 venc 28-02-2020.pdf");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();

  const std::filesystem::path arquivo = ambiente_.pdf().parent_path() / "guia.pdf";
  testing_support::answer_save_pdf(QString::fromStdString(arquivo.string()), &visto);
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  set_current_printer_setup(std::nullopt);
  EXPECT_EQ(visto.times, 2);
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_GE(ocorrencias(texto_pdf(arquivo), "1.234,50"), 2);
  const std::string imagem = (ambiente_.pdf().parent_path() / "pagina").string();
  saida_de("pdftoppm -r 300 -gray -singlefile '" + arquivo.string() + "' '" + imagem + "'");
  const std::string lidos = saida_de("zbarimg -q --raw '" + imagem + ".pgm'");
  const std::string codigo = lidos.substr(0, lidos.find('\n'));
  EXPECT_EQ(codigo.size(), 44u) << lidos;
  EXPECT_EQ(codigo.find_first_not_of("0123456789"), std::string::npos) << lidos;
}

TEST_F(TelaManual, CodesOfTheCalculationAreHandedOver) {
  std::string entregue;
  vizinhos().entrega_ao_calculo = [&](const std::string& c) {
    entregue = c;
    return true;
  };
  digita(caixa("TxtCodRec"), QStringLiteral("1082"));
  foca(caixa("TxtRef"));
  assenta();
  EXPECT_EQ(entregue, "1082");
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_FALSE(tela_->isVisible());
}

// A code of the automatic calculation stays on this screen when the period
// typed first has no due-date rule of the calculation (0561 is calculated
// from 10/2008): that old debt prints here, with or without bar code.
// Without a period, or with one the calculation takes, it is handed over.
TEST_F(TelaManual, ACalculatedCodeStaysForAPeriodBeforeItsFirstRule) {
  struct Caso { const char* pa; bool entregue; };
  const Caso casos[] = {{"300908", false}, {"311008", true}, {"", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pa);
    delete tela_.data();
    tela_ = new FrmDarf(repassa_vizinhos());
    mostra(tela_);
    bool entregue = false;
    vizinhos().entrega_ao_calculo = [&](const std::string& codigo) {
      entregue = codigo == "0561";
      return true;
    };
    ambiente_.mensagens().clear();
    digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
    digita(caixa("TxtPA"), QString::fromLatin1(c.pa));
    digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
    digita(caixa("TxtCodRec"), QStringLiteral("0561"));
    foca(caixa("TxtRef"));
    EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    EXPECT_EQ(entregue, c.entregue);
    EXPECT_EQ(tela_->isVisible(), !c.entregue);
    if (c.entregue) continue;
    digita(caixa("TxtDTvcto"), QStringLiteral("201008"));
    digita(caixa("TxtValReceita"), QStringLiteral("100,00"));
    foca(caixa("Text1"));
    for (const char* opcao_impressao : {"OptBarra", "OptCrystal"}) {
      SCOPED_TRACE(opcao_impressao);
      QTest::mouseClick(opcao(opcao_impressao), Qt::LeftButton);
      assenta();
      std::filesystem::remove(ambiente_.pdf());
      ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
      QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
      assenta();
      EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
      EXPECT_FALSE(entregue);
      const std::string texto = texto_pdf(ambiente_.pdf());
      EXPECT_GE(ocorrencias(texto, "0561"), 2) << texto;
      EXPECT_GE(ocorrencias(texto, "30/09/2008"), 2) << texto;
      EXPECT_GE(ocorrencias(texto, "20/10/2008"), 2) << texto;
      EXPECT_GE(ocorrencias(texto, "100,00"), 2) << texto;
    }
  }
}

// A code never checked (the user stepped back to the identifier) and then
// an accepted reference enable printing; the print's check of the code
// refuses it or hands it over, and nothing is printed.
TEST_F(TelaManual, PrintStopsAtACodeItsCheckDoesNotAccept) {
  struct Caso { const char* codigo; const char* mensagem; };
  const Caso casos[] = {
      {"0225", "Código de receita extinto."},
      {"0226", "Esta aplicação não permite o pagamento da receita informada."},
      {"1082", nullptr},  // handed over to the calculation screen
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    delete tela_.data();
    tela_ = new FrmDarf(repassa_vizinhos());
    mostra(tela_);
    vizinhos().entrega_ao_calculo = [](const std::string&) { return true; };
    digita(caixa("TxtNome"), QStringLiteral("Maria"));
    digita(caixa("TxtPA"), QStringLiteral("310120"));
    digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
    digita(caixa("TxtCodRec"), QString::fromLatin1(c.codigo));
    foca(caixa("TxtCpfCgc"));  // back to the identifier: the code is not checked
    digita(caixa("TxtRef"), QString());
    digita(caixa("TxtDTvcto"), QStringLiteral("280220"));
    digita(caixa("TxtValReceita"), QStringLiteral("100"));
    foca(caixa("Text1"));
    ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
    ambiente_.mensagens().clear();
    QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
    assenta();
    if (c.mensagem) {
      EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{std::string(kTitulo) + c.mensagem});
      EXPECT_FALSE(botao("CmdImprimir")->isEnabled());
    } else {
      EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    }
    EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  }
}

TEST_F(TelaManual, CodesWithoutBarCodeSwitchTheOption) {
  digita(caixa("TxtCodRec"), QStringLiteral("4570"));
  foca(caixa("TxtRef"));
  EXPECT_TRUE(opcao("OptCrystal")->isChecked());
  EXPECT_FALSE(shell::estado().imprime_com_barras);
  QTest::mouseClick(opcao("OptBarra"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(ambiente_.ultima(),
            std::string(kTitulo) + "Para este Código de Receita só podem ser impressos DARFs sem código de barras.");
  EXPECT_TRUE(opcao("OptCrystal")->isChecked());
}

// The option marked on the screen is the one printed with: coming back
// to the window (from the file dialog of a print) reads the stored choice
// again, which for these codes must not refuse the slip the screen shows
// without bar code, at the second print as at the first.
TEST_F(TelaManual, ACodeWithoutBarCodePrintsAgainAfterTheWindowReadsTheStoredChoice) {
  preenche("4570");
  ASSERT_TRUE(opcao("OptCrystal")->isChecked()) << ambiente_.ultima();
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    std::filesystem::remove(ambiente_.pdf());
    shell::estado().imprime_com_barras = true;  // the stored choice, read again as the window comes back
    ambiente_.mensagens().clear();
    QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
    assenta();
    EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    EXPECT_TRUE(std::filesystem::exists(ambiente_.pdf()));
    EXPECT_TRUE(opcao("OptCrystal")->isChecked());
  }
}

TEST_F(TelaManual, PrintsWithBarCodeThroughTheSlipLibrary) {
  preenche();
  ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "Maria Aparecida"), 2) << texto;
  EXPECT_GE(ocorrencias(texto, "1.234,50"), 2);
  EXPECT_GE(ocorrencias(texto, "123.456.789-09"), 2);
  EXPECT_NE(texto.find("Vesto Dabril Versão 5.70.72.7107 - opção 2"), std::string::npos) << texto;
  EXPECT_NE(texto.find("São Paulo"), std::string::npos);
  // The screen keeps its values for a second print.
  EXPECT_TRUE(botao("CmdImprimir")->isEnabled());
  EXPECT_EQ(caixa("TxtNome")->text(), "Maria Aparecida");
}

// Both roads print the same text, also the characters of the desktop's
// code page beyond Latin-1.
TEST_F(TelaManual, BothRoadsPrintTheCodePagesCharacters) {
  const QString nome = QStringLiteral("Padaria “Pão” – 5 €");
  for (const char* opcao_impressao : {"OptBarra", "OptCrystal"}) {
    SCOPED_TRACE(opcao_impressao);
    preenche();
    digita(caixa("TxtNome"), QString());
    caixa("TxtNome")->insert(nome);  // as typed (the key simulation takes ASCII only)
    foca(caixa("Text1"));
    QTest::mouseClick(opcao(opcao_impressao), Qt::LeftButton);
    assenta();
    QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
    assenta();
    EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    const std::string texto = texto_pdf(ambiente_.pdf());
    EXPECT_GE(ocorrencias(texto, nome.toStdString()), 2) << texto;
  }
}

// A text put in a box without typing is never cut at the length the box
// takes from the keyboard (02201 was read as the code 0220, eighteen digits
// as another reference): a longer one stays whole and is refused with the
// box's message as the box is left, and by the print. Blanks around a code
// pasted from a spreadsheet's cell are no part of it. Typing stops at the
// box's length, as before.
TEST_F(TelaManual, ALongerTextPutInABoxIsRefusedWholeNotCut) {
  struct Caso {
    const char* nome;
    QString posto;
    QString fica;
    const char* mensagem;  // none: accepted
  };
  const Caso casos[] = {
      {"TxtCodRec", QStringLiteral("02201"), QStringLiteral("02201"), "Código de receita inexistente."},
      {"TxtCodRec", QStringLiteral("0220 "), QStringLiteral("0220"), nullptr},
      {"TxtRef", QStringLiteral("123456789012345678"), QStringLiteral("123456789012345678"),
       "Código de Referência Inválido"},
      {"TxtNome", QString(51, 'M'), QString(51, 'M'), "O nome deve ter no máximo 50 caracteres."},
      {"TxtTelefone", QStringLiteral("(11) 5555-12345"), QStringLiteral("(11) 5555-12345"),
       "O telefone deve ter no máximo 13 caracteres."},
      {"Text1", QString(26, 'W'), QString(26, 'W'), "Cada linha de observações deve ter no máximo 25 caracteres."},
  };
  preenche();
  for (const Caso& c : casos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << c.nome << " [" << c.posto.toStdString() << "], " << via.nome);
      QLineEdit* box = caixa(c.nome);
      const QString antes = box->text();
      foca(box);
      box->clear();
      ambiente_.mensagens().clear();
      via.poe(box, c.posto);
      foca(caixa("TxtValJuros"));
      EXPECT_EQ(box->text(), c.fica);
      if (!c.mensagem) {
        EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
        continue;
      }
      EXPECT_EQ(ambiente_.mensagens(), std::vector<std::string>{std::string(kTitulo) + c.mensagem});
      EXPECT_EQ(QApplication::focusWidget(), box);
      EXPECT_EQ(box->selectedText(), c.fica);
      // Nothing is printed while the box holds it.
      foca(caixa("Text2"));
      ambiente_.mensagens().clear();
      QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
      assenta();
      EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
      box->setText(antes);
      foca(caixa("TxtValJuros"));
    }
  }
  // The slip as filled prints.
  foca(caixa("Text1"));
  ambiente_.mensagens().clear();
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_TRUE(std::filesystem::exists(ambiente_.pdf()));

  digita(caixa("TxtNome"), QString(60, 'M'));
  digita(caixa("TxtCodRec"), QStringLiteral("02201"));
  EXPECT_EQ(caixa("TxtNome")->text(), QString(50, 'M'));
  EXPECT_EQ(caixa("TxtCodRec")->text(), "0220");
}

// Two spreadsheet cells pasted into a box: the tab between them, and every
// other control character, becomes a blank, in the box and on the slip.
TEST_F(TelaManual, PastedControlCharactersBecomeBlanks) {
  preenche();
  for (const char* n : {"TxtNome", "TxtTelefone", "Text1", "Text2"}) {
    SCOPED_TRACE(n);
    QLineEdit* c = caixa(n);
    c->clear();
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\u007F\u0085d"));
    foca(c);
    c->paste();
    EXPECT_EQ(c->text(), "a b  c  d");
  }
  digita(caixa("TxtNome"), QString());
  QApplication::clipboard()->setText(QStringLiteral("Maria Souza\t(11) 5555-0000"));
  foca(caixa("TxtNome"));
  caixa("TxtNome")->paste();
  foca(caixa("Text1"));
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(ocorrencias(texto_pdf(ambiente_.pdf()), "Maria Souza (11) 5555-0000"), 2);
}

// Without the slip printing library the user reads one message, naming
// the library. Run in a process of its own, where the library was never
// loaded.
TEST_F(TelaManual, MissingSlipLibraryGivesOneMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        preenche();
        shell::estado().pasta_programa = std::filesystem::path(ambiente_.pdf()).parent_path().string();
        QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
        assenta();
        const auto& m = ambiente_.mensagens();
        const bool uma = m.size() == 1 && m[0] == std::string(kTitulo) +
                                                   "A biblioteca de impressão de DARF (libbrevant.so) não foi "
                                                   "encontrada na pasta do programa.";
        std::_Exit(uma ? 0 : 10 + static_cast<int>(m.size()));
      },
      ::testing::ExitedWithCode(0), "");
}

// "&Imprimir" started by its access key from a remark line: the line is
// left first (its quotes go) and the slip prints what the screen shows.
// Tab from a full first remark line reaches the second one, and goes on
// from there to the bar-code options.
TEST_F(TelaManual, TabReachesTheSecondRemarkLine) {
  digita(caixa("Text1"), QString(25, QLatin1Char('W')));
  QTest::keyClick(caixa("Text1"), Qt::Key_Tab);
  assenta();
  EXPECT_EQ(QApplication::focusWidget(), caixa("Text2"));
  EXPECT_EQ(caixa("Text1")->text(), QString(25, QLatin1Char('W')));
  QTest::keyClick(caixa("Text2"), Qt::Key_Tab);
  assenta();
  EXPECT_TRUE(QApplication::focusWidget() == opcao("OptBarra") || QApplication::focusWidget() == opcao("OptCrystal"));
}

TEST_F(TelaManual, AccessKeyLeavesTheBoxBeforePrinting) {
  preenche();
  ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
  QTest::keyClicks(caixa("Text1"), QStringLiteral("\"Pago\" em dia"));
  QTest::keyClick(caixa("Text1"), Qt::Key_I, Qt::AltModifier);
  QTest::qWait(150);  // the access key's animated click
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(caixa("Text1")->text(), "Pago em dia");
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "Pago em dia"), 2) << texto;
  EXPECT_EQ(ocorrencias(texto, "\""), 0);
}

// Enter on a command that has the focus presses it, as the space bar does.
TEST_F(TelaManual, EnterOnTheFocusedPrintButtonPrints) {
  preenche();
  foca(botao("CmdImprimir"));
  QTest::keyClick(botao("CmdImprimir"), Qt::Key_Return);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "Maria Aparecida"), 2);
}

// The fine box left empty becomes 0,00 when the print button is clicked
// straight from it; that first click prints.
TEST_F(TelaManual, PrintClickedFromAnEmptyAmountBoxPrints) {
  digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
  digita(caixa("TxtTelefone"), QStringLiteral("11 5555-1234"));
  digita(caixa("TxtPA"), QStringLiteral("310120"));
  digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
  digita(caixa("TxtCodRec"), QStringLiteral("0220"));
  digita(caixa("TxtRef"), QString());
  digita(caixa("TxtDTvcto"), QStringLiteral("280220"));
  digita(caixa("TxtValReceita"), QStringLiteral("1234,5"));
  foca(caixa("TxtValMulta"));
  ASSERT_TRUE(caixa("TxtValMulta")->text().isEmpty());
  ASSERT_TRUE(botao("CmdImprimir")->isEnabled());
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_EQ(caixa("TxtValMulta")->text(), "0,00");
  EXPECT_EQ(total(), "1.234,50");
  EXPECT_GE(ocorrencias(texto_pdf(ambiente_.pdf()), "Maria Aparecida"), 2);
}

TEST_F(TelaManual, PrintsWithoutBarCodeThroughTheReportDesign) {
  preenche();
  QTest::mouseClick(opcao("OptCrystal"), Qt::LeftButton);
  assenta();
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
  EXPECT_FALSE(shell::estado().imprime_com_barras);
  const std::string texto = texto_pdf(ambiente_.pdf());
  EXPECT_GE(ocorrencias(texto, "Maria Aparecida"), 2) << texto;
  EXPECT_GE(ocorrencias(texto, "cortar nesta linha"), 2);
  EXPECT_EQ(ocorrencias(texto, "DARF válido para pagamento"), 0);  // no validity line
}

TEST_F(TelaManual, PrintChecksTheWholeSlip) {
  // Minimum of R$ 10,00 for the code.
  preenche("0222", "9,99");
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(ambiente_.ultima(),
            std::string(kTitulo) + "Para este código de receita não são aceitos pagamentos inferiores a R$ 10,00.");
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  // Head-office question: No stops the print.
  ambiente_.mensagens().clear();
  digita(caixa("TxtCodRec"), QStringLiteral("0223"));
  foca(caixa("Text1"));
  ambiente_.responde({MsgAnswer::No});
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(ambiente_.ultima(),
            std::string(kTitulo) + "Esta Receita somente poderá ser paga pelo estabelecimento Matriz. Confirma CNPJ ?");
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
  // Due date before the period.
  ambiente_.responde({MsgAnswer::Yes});
  digita(caixa("TxtDTvcto"), QStringLiteral("300120"));
  foca(caixa("Text1"));
  QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
  assenta();
  EXPECT_EQ(ambiente_.ultima(), std::string(kTitulo) + "Data de Vencimento incompatível com o Período de Apuração");
  EXPECT_FALSE(std::filesystem::exists(ambiente_.pdf()));
}

// The messages of the two print commands are on the printing help page,
// word for word, each with what it means.
TEST(AjudaDaImpressao, ExplainsEveryMessageOfThePrintCommands) {
  QFile f(QStringLiteral(PELORN_TEST_PROGRAM_DIR) + QStringLiteral("/help/28.html"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString pagina =
      QString::fromUtf8(f.readAll()).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified();
  for (const char* mensagem : {kTotalAcimaDoCodigoBarras, kSemDestinoDeImpressao, kProblemaImpressao, kPerguntaMatriz,
                               kSoSemBarras})
    EXPECT_TRUE(pagina.contains(QString::fromUtf8(mensagem).simplified())) << mensagem;
}

// Period and due date typed with their years in full (or with slashes) give
// the slip of those very dates: its bar code carries the 2023 day numbers,
// as when they are typed short.
TEST_F(TelaManual, DatesTypedInFullReachTheBarCode) {
  const auto codigo_impresso = [&](const char* pa, const char* vencimento) {
    digita(caixa("TxtNome"), QStringLiteral("Maria Aparecida"));
    digita(caixa("TxtPA"), QString::fromLatin1(pa));
    digita(caixa("TxtCpfCgc"), QStringLiteral("12345678909"));
    digita(caixa("TxtCodRec"), QStringLiteral("0220"));
    digita(caixa("TxtRef"), QString());
    digita(caixa("TxtDTvcto"), QString::fromLatin1(vencimento));
    digita(caixa("TxtValReceita"), QStringLiteral("1234,5"));
    digita(caixa("TxtValMulta"), QString());
    digita(caixa("TxtValJuros"), QString());
    foca(caixa("Text1"));
    EXPECT_TRUE(ambiente_.mensagens().empty()) << ambiente_.ultima();
    EXPECT_EQ(caixa("TxtPA")->text(), "30/11/2023");
    EXPECT_EQ(caixa("TxtDTvcto")->text(), "20/12/2023");
    std::filesystem::remove(ambiente_.pdf());
    QTest::mouseClick(botao("CmdImprimir"), Qt::LeftButton);
    assenta();
    // The representation line: four blocks of 11 digits, each with its
    // check digit.
    const QString texto =
        QString::fromStdString(texto_pdf(ambiente_.pdf())).remove(QRegularExpression(QStringLiteral("\\s")));
    const QRegularExpression blocos(QStringLiteral("(\\d{11})-\\d(\\d{11})-\\d(\\d{11})-\\d(\\d{11})-\\d"));
    const auto m = blocos.match(texto);
    EXPECT_TRUE(m.hasMatch()) << texto.toStdString();
    return (m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4)).toStdString();
  };
  const std::string inteiro = codigo_impresso("30112023", "20122023");
  ASSERT_EQ(inteiro.size(), 44u);
  EXPECT_EQ(inteiro.substr(19, 4), "3354");  // due date: 2023, day 354
  EXPECT_EQ(inteiro.substr(40, 4), "3334");  // period: 2023, day 334
  EXPECT_EQ(codigo_impresso("30/11/2023", "20/12/23"), inteiro);
  EXPECT_EQ(codigo_impresso("301123", "201223"), inteiro);
  EXPECT_EQ(codigo_impresso("  30/11/2023", "  20/12/2023"), inteiro);  // never 2020
}

}  // namespace
}  // namespace pelorn::slip
