// The index listing: its lines and values, the dialog's month boxes and
// checks, and the printed pages read back from the PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QPageSize>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPrintPreviewWidget>

#include "platform/desktop/print_preview.h"
#include "platform/desktop/printer.h"
#include "platform/testing/save_pdf_answer.h"
#include "platform/testing/lock_elsewhere.h"
#include "index_listing_dialog.h"
#include "index_report.h"
#include "qt_test_env.h"
#include "program/test_support/printed_sheets.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

Serial dia(int y, int m, int d) { return *date_serial(y, m, d); }

TEST(IndexReport, ValuesAsMonthlyRates) {
  struct Case { double fator; const char* texto; };
  const Case cases[] = {{1.0095, "0,9500"}, {1.0, "0,0000"}, {0.99, "-1,0000"}, {1.12345678, "12,3457"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(valor_indice(c.fator), c.texto);
  }
}

TEST(IndexReport, ThreePairsToALineReadAcross) {
  std::vector<std::pair<Serial, double>> valores;
  for (int m = 1; m <= 7; ++m) valores.emplace_back(dia(2024, m, 1), 1.01);
  const auto linhas = monta_linhas_indices(valores);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].data[0], "01/01/2024");
  EXPECT_EQ(linhas[0].data[2], "01/03/2024");
  EXPECT_EQ(linhas[1].data[0], "01/04/2024");
  EXPECT_EQ(linhas[2].data[0], "01/07/2024");
  EXPECT_EQ(linhas[2].valor[0], "1,0000");
  EXPECT_EQ(linhas[2].data[1], "");
  EXPECT_EQ(linhas[2].valor[2], "");
  EXPECT_EQ(texto_periodo(dia(2024, 1, 1), std::nullopt), "NO PERÍODO DE 01/01/2024 ATÉ ");
  // Read by a screen reader in the printed order, each value with its
  // column headings.
  CabecalhoIndices cabecalho;
  cabecalho.indice = QStringLiteral("SELIC");
  cabecalho.periodo = texto_periodo(dia(2024, 1, 1), dia(2024, 7, 1));
  const QString lido = RelatorioIndices(cabecalho, linhas).texto_lido();
  EXPECT_TRUE(lido.contains(QStringLiteral(". SELIC. NO PERÍODO DE 01/01/2024 ATÉ 01/07/2024. "
                                           "DATA 01/01/2024, VALOR 1,0000; DATA 01/02/2024, VALOR 1,0000;")))
      << lido.toStdString();
  EXPECT_TRUE(lido.endsWith(QStringLiteral("DATA 01/07/2024, VALOR 1,0000."))) << lido.toStdString();
}

TEST(IndexReport, PagesFollowTheDetailHeight) {
  // An A4 page with 1 cm margins is about 15600 twips high.
  const double altura = 15600;
  const int por_pagina = RelatorioIndices::linhas_por_pagina(altura);
  EXPECT_EQ(por_pagina, static_cast<int>((altura - 1860 - 450) / 285));
  std::vector<LinhaIndices> linhas(static_cast<std::size_t>(por_pagina) + 1);
  EXPECT_EQ(RelatorioIndices({}, linhas).numero_paginas(altura), 2);
  EXPECT_EQ(RelatorioIndices({}, {}).numero_paginas(altura), 1);
}

TEST(IndexListingDialog, MonthTexts) {
  struct Case { const char* digitado; const char* data; };
  const Case cases[] = {
      {"0464", "01/04/1964"}, {"464", "01/04/1964"}, {"0149", "01/01/2049"}, {"0150", "01/01/1950"},
      {"1324", nullptr},      {"ab24", nullptr},     {"", nullptr},
      // The year in full, and the separators people type.
      {"041964", "01/04/1964"}, {"04/1964", "01/04/1964"}, {"04/64", "01/04/1964"}, {"04.2049", "01/04/2049"},
      {"01-1949", "01/01/1949"}, {"4/1964", nullptr},       {"04/196", nullptr},    {"0419644", nullptr},
      // Blanks and tabs around the month do not count; a longer text is none.
      {"  04/1964", "01/04/1964"}, {"\t0464 ", "01/04/1964"}, {" 464\t", "01/04/1964"}, {"  04/19644", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(data_do_mes(c.digitado), c.data ? std::optional<std::string>(c.data) : std::nullopt);
  }
}

constexpr const char* kSerie =
    "INSERT INTO Personalizacao VALUES ('7107', 'Vesto Dabril', 1, 1, 100);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-01-15', 1.0360);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-02-01', 1.0334);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-03-01', 1.0095);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-04-01', 1.0);"
    "INSERT INTO Historico_Indices VALUES ('UFIR', '1995-01-01', 0.6767);";

struct Pedido {
  std::string sigla;
  Serial inicio = 0;
  std::optional<Serial> fim;
  std::string usuario;
  int modo = 0;
  int vezes = 0;
};
Pedido g_pedido;
void registra_pedido(const std::string& sigla, Serial inicio, std::optional<Serial> fim, const std::string&,
                     const std::string& usuario, int modo) {
  g_pedido = {sigla, inicio, fim, usuario, modo, g_pedido.vezes + 1};
}

class IndexDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PELORN_PRINT_PDF", (pasta.pasta() / "listagem.pdf").c_str(), 1);
    g_pedido = {};
    d.define_relatorio(&registra_pedido);
    d.show();
    QApplication::setActiveWindow(&d);
  }
  void TearDown() override { ::unsetenv("PELORN_PRINT_PDF"); }
  void sai(QLineEdit* caixa, const char* texto, QWidget* para) {
    caixa->setFocus();
    caixa->setText(texto);
    para->setFocus();
    QCoreApplication::processEvents();
  }
  // A box showing a month in display form, as a check leaves it.
  static void exibe(QLineEdit* caixa, const char* texto) { caixa->setText(texto); }
  PastaDeTrabalho pasta{kSerie};
  FrmSer d;
};

TEST_F(IndexDialog, LoadOffersSelicOnlyWithTheSeriesMonths) {
  ASSERT_EQ(d.Cmbindice->count(), 1);
  EXPECT_EQ(d.Cmbindice->currentText(), "SELIC");
  EXPECT_EQ(d.txtDe->text(), "01/1995");
  EXPECT_EQ(d.txtAte->text(), "04/1995");
  EXPECT_TRUE(d.CmdImprimir->isEnabled());
  EXPECT_TRUE(d.txtAte->isEnabled());
  EXPECT_EQ(d.usuario_listagem, "Vesto Dabril");
}

TEST_F(IndexDialog, LeavingABoxChecksTheMonth) {
  sai(d.txtDe, "1395", d.txtAte);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|1395 Informe um mês e ano validos.");
  sai(d.txtDe, "0195", d.txtAte);  // the series starts on 15/01/1995
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(),
            "Pelorn Vesto Dabril|O mês e ano deve ser maior ou igual ao menor mês e ano cadastrado.");
  PastaDeTrabalho::limpa_mensagens();
  sai(d.txtDe, "295", d.txtAte);
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  EXPECT_EQ(d.txtDe->text(), "02/1995");
  sai(d.txtAte, "0495", d.CmdImprimir);  // the series' last month is accepted
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  EXPECT_EQ(d.txtAte->text(), "04/1995");
  sai(d.txtAte, "0595", d.CmdImprimir);
  EXPECT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  PastaDeTrabalho::limpa_mensagens();
  sai(d.txtAte, "9999", d.CmdCancelar);  // towards Cancelar: no check
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

// Blanks and tabs around a month, typed or pasted, are dropped and the
// year never cut; a longer text, or no month, is refused with the box's
// message and stays as it was typed.
TEST_F(IndexDialog, BlanksAroundAMonthAreDroppedNotTheYear) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  struct Caso { const char* texto; const char* aceito; };
  const Caso casos[] = {{"  02/1995", "02/1995"}, {"0395  ", "03/1995"}, {"\t02/1995\t", "02/1995"},
                        {" 395 ", "03/1995"},      {"  02/19955", nullptr}, {"13/1995", nullptr}};
  for (const auto& c : casos) {
    for (const bool colado : {false, true}) {
      const QString texto = QString::fromUtf8(c.texto);
      if (!colado && texto.contains(QLatin1Char('\t'))) continue;  // a typed tab moves the focus
      SCOPED_TRACE(::testing::Message() << "[" << c.texto << "]" << (colado ? " pasted" : " typed"));
      PastaDeTrabalho::limpa_mensagens();
      d.txtDe->setFocus();
      QCoreApplication::processEvents();
      QTest::keyClick(d.txtDe, Qt::Key_A, Qt::ControlModifier);
      if (colado) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(d.txtDe, Qt::Key_V, Qt::ControlModifier);
      } else {
        QTest::keyClicks(d.txtDe, texto);
      }
      d.txtAte->setFocus();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      if (c.aceito) {
        EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
        EXPECT_EQ(d.txtDe->text(), c.aceito);
        continue;
      }
      EXPECT_EQ(PastaDeTrabalho::mensagens(),
                std::vector<std::string>{"Pelorn Vesto Dabril|" + std::string(c.texto) + " Informe um mês e ano validos."});
      EXPECT_EQ(QApplication::focusWidget(), d.txtDe);
      EXPECT_EQ(d.txtDe->text(), texto);
      sai(d.txtDe, "0295", d.txtAte);
    }
  }
}

// A command started from a box by its access key or by Enter runs the
// box's leave-check first: a valid month reaches the report without a
// false message, an invalid one gives its one message and no report.
TEST_F(IndexDialog, CommandsByKeyboardCheckTheBoxFirst) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  struct Caso { const char* digitado; int tecla; Qt::KeyboardModifiers mod; int modo; const char* mensagem; };
  const Caso casos[] = {
      {"0295", Qt::Key_I, Qt::AltModifier, 1, nullptr},
      {"0395", Qt::Key_V, Qt::AltModifier, 2, nullptr},
      {"0295", Qt::Key_Return, Qt::NoModifier, 0, nullptr},
      {"1395", Qt::Key_I, Qt::AltModifier, 0, "Pelorn Vesto Dabril|1395 Informe um mês e ano validos."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.digitado << " key " << c.tecla);
    PastaDeTrabalho::limpa_mensagens();
    g_pedido = {};
    d.txtDe->setFocus();
    QCoreApplication::processEvents();
    d.txtDe->selectAll();
    QTest::keyClicks(d.txtDe, c.digitado);
    QTest::keyClick(d.txtDe, static_cast<Qt::Key>(c.tecla), c.mod);
    // The access key clicks its button once its animation ends, whenever
    // the timer gets its turn: waited for are the report or the refusal's
    // message, and no button still pressed by the animation.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return (g_pedido.vezes > 0 || !PastaDeTrabalho::mensagens().empty()) && !d.CmdImprimir->isDown() &&
                 !d.CmdVisualizar->isDown();
        },
        10000));
    if (c.mensagem) {
      EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{c.mensagem});
      EXPECT_EQ(g_pedido.vezes, 0);
      EXPECT_EQ(QApplication::focusWidget(), d.txtDe);
    } else {
      EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
      ASSERT_EQ(g_pedido.vezes, 1);
      if (c.modo) {
        EXPECT_EQ(g_pedido.modo, c.modo);  // Enter: the dialog's default command
      }
      EXPECT_EQ(g_pedido.inicio, dia(1995, std::stoi(std::string(c.digitado).substr(0, 2)), 1));
    }
  }
}

// A message box as the desktop shows it: a window of its own whose OK
// button takes the focus until the box is answered.
MsgAnswer caixa_com_botao(const MessageRequest& r) {
  PastaDeTrabalho::mensagens().push_back(r.title + "|" + r.text);
  if (PastaDeTrabalho::mensagens().size() > 4) return default_answer(r.buttons, r.default_button);
  QDialog caixa;
  auto* ok = new QPushButton(QStringLiteral("OK"), &caixa);
  QTimer::singleShot(0, &caixa, [&caixa, ok] {
    caixa.activateWindow();
    (void)QTest::qWaitForWindowActive(&caixa);
    ok->setFocus();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    caixa.accept();
  });
  caixa.exec();
  return default_answer(r.buttons, r.default_button);
}

// The OK button of the refusal's box taking the focus is no move: the
// refused month is not checked again behind the box.
TEST_F(IndexDialog, TheRefusalsOwnBoxDoesNotRepeatIt) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const MessageHandler anterior = set_message_handler(&caixa_com_botao);
  sai(d.txtDe, "1395", d.txtAte);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  set_message_handler(anterior);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|1395 Informe um mês e ano validos."});
}

TEST_F(IndexDialog, PrintChecksTheOrderAndTheEarliestStart) {
  exibe(d.txtDe, "03/1995");
  exibe(d.txtAte, "02/1995");
  d.imprime(1);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Atenção data final menor que a data inicial.");
  EXPECT_EQ(g_pedido.vezes, 0);

  exibe(d.txtDe, "03/1964");
  exibe(d.txtAte, "");
  d.imprime(1);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Atenção data inicial inferior ao permitido.");
  EXPECT_EQ(g_pedido.vezes, 0);

  exibe(d.txtDe, "02/1995");
  d.imprime(2);  // an empty end: no upper bound
  ASSERT_EQ(g_pedido.vezes, 1);
  EXPECT_EQ(g_pedido.sigla, "SELIC");
  EXPECT_EQ(g_pedido.inicio, dia(1995, 2, 1));
  EXPECT_FALSE(g_pedido.fim);
  EXPECT_EQ(g_pedido.modo, 2);
}

TEST_F(IndexDialog, EmptyEndBoxStaysEmptyWhenEntered) {
  exibe(d.txtAte, "");
  d.txtAte->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(d.txtAte->text(), "");
  exibe(d.txtAte, "04/1995");
  d.txtDe->setFocus();
  QCoreApplication::processEvents();
  d.txtAte->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(d.txtAte->text(), "0495");  // the editing form
}

// The working copy locked by another program past the wait, or cut short,
// when the dialog opens: the database's message once, no index to list,
// every box and command but Cancelar disabled, Cancelar focused, and
// leaving a month box says nothing more.
TEST(IndexListingDialog, ADatabaseFailureAtLoadIsItsOnlyMessage) {
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa();
  const auto tenta = [&](const std::string& inicio) {
    PastaDeTrabalho::limpa_mensagens();
    FrmSer d;
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u) << PastaDeTrabalho::ultima();
    EXPECT_EQ(PastaDeTrabalho::ultima().rfind("Pelorn Vesto Dabril|" + inicio, 0), 0u) << PastaDeTrabalho::ultima();
    EXPECT_EQ(d.Cmbindice->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{d.Cmbindice, d.txtDe, d.txtAte, d.CmdImprimir, d.CmdVisualizar})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d.CmdCancelar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), d.CmdCancelar);
    d.txtDe->setFocus();
    d.txtDe->setText("0295");
    d.Cmbindice->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(PastaDeTrabalho::mensagens().size(), 1u) << PastaDeTrabalho::ultima();
  };
  {
    SCOPED_TRACE("locked");
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    tenta("30002 - O banco de dados está em uso por outro programa");
  }
  SCOPED_TRACE("cut short");
  std::filesystem::resize_file(pasta.banco(), 16384);
  tenta("30001 - O banco de dados está danificado ou não é um banco de dados");
}

TEST(IndexReport, PrintedPagesHoldTheValuesOfThePeriod) {
  PastaDeTrabalho pasta(kSerie);
  const std::string pdf = (pasta.pasta() / "indices.pdf").string();
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  relatorio_indices("SELIC", dia(1995, 2, 1), dia(1995, 3, 1), "Versão 5.70.72", "Vesto Dabril", 1);
  ::unsetenv("PELORN_PRINT_PDF");
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texto.contains("RELATÓRIO DE ÍNDICES"));
  EXPECT_TRUE(texto.contains("NO PERÍODO DE 01/02/1995 ATÉ 01/03/1995"));
  EXPECT_TRUE(texto.contains("01/02/1995"));
  EXPECT_TRUE(texto.contains("3,3400"));
  EXPECT_TRUE(texto.contains("01/03/1995"));  // the end date is inclusive
  EXPECT_TRUE(texto.contains("0,9500"));
  EXPECT_FALSE(texto.contains("01/04/1995"));
  EXPECT_FALSE(texto.contains("67,67"));  // another index
  EXPECT_TRUE(texto.contains("Vesto Dabril"));
  EXPECT_TRUE(texto.contains("Versão 5.70.72"));
}

// The listing stays on every sheet of the printer set-up. Where its design
// is wider than the printable area (narrow portrait paper) the whole page
// is scaled down: the third column, the page number, the date and time and
// the end of the period are on the sheet; on wide paper it keeps its size.
TEST(IndexReport, ListingFitsTheSheetOfThePrinterSetUp) {
  PastaDeTrabalho pasta(kSerie);
  const auto pdf = pasta.pasta() / "indices.pdf";
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  // The width of "RELATÓRIO" on each sheet.
  const auto largura_do_titulo = [&pdf] {
    for (const auto& p : pelorn::test_support::folha_impressa(pdf, 1).palavras)
      if (p.texto == "RELATÓRIO") return p.x1 - p.x0;
    return 0.0;
  };
  const struct {
    QPageSize::PageSizeId papel;
    QPageLayout::Orientation orientacao;
    bool reduzida;
  } folhas[] = {
      {QPageSize::A4, QPageLayout::Landscape, false}, {QPageSize::Letter, QPageLayout::Portrait, false},
      {QPageSize::A5, QPageLayout::Portrait, true},   {QPageSize::B5, QPageLayout::Portrait, true},
      {QPageSize::Executive, QPageLayout::Portrait, true}, {QPageSize::A5, QPageLayout::Landscape, false},
  };
  double inteira = 0;
  for (const auto& f : folhas) {
    SCOPED_TRACE(QPageSize(f.papel).name().toStdString() +
                 (f.orientacao == QPageLayout::Portrait ? " portrait" : " landscape"));
    set_current_printer_setup(PrinterSetup{{}, QPageSize(f.papel), f.orientacao});
    relatorio_indices("SELIC", dia(1995, 1, 1), dia(1995, 3, 1), "Versão 5.70.72", "Vesto Dabril", 1);
    EXPECT_EQ(pelorn::test_support::palavras_fora_da_folha(pdf, 1), "");
    const std::string texto = pelorn::test_support::saida_de("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    for (const char* parte :
         {"01/03/1995", "0,9500", "pág:", "NO PERÍODO DE 01/01/1995 ATÉ 01/03/1995", "Versão 5.70.72"})
      EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    const double largura = largura_do_titulo();
    if (inteira == 0) inteira = largura;
    if (f.reduzida) EXPECT_LT(largura, inteira * 0.95);
    else EXPECT_NEAR(largura, inteira, 0.5);
  }
  set_current_printer_setup(std::nullopt);
  ::unsetenv("PELORN_PRINT_PDF");
}

TEST(IndexReport, NothingPrintedForAnEmptySelection) {
  PastaDeTrabalho pasta(kSerie);
  const auto pdf = pasta.pasta() / "vazio.pdf";
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  relatorio_indices("SELIC", dia(2001, 1, 1), std::nullopt, "v", "u", 1);
  ::unsetenv("PELORN_PRINT_PDF");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

// "Visualizar" needs no printer: the preview shows the listing's pages,
// its "Imprimir" saves them through "Salvar como PDF" under the listing's
// own name, and Enter presses its buttons.
TEST(IndexReport, PreviewOpensWithoutAPrinterAndSavesAsPdf) {
  PastaDeTrabalho pasta(kSerie);
  ::unsetenv("PELORN_PRINT_PDF");
  set_current_printer_setup(  // also on a machine with printers
      PrinterSetup{QString::fromLatin1(kSalvarComoPdf), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  const auto pdf = pasta.pasta() / "listagem.pdf";
  int paginas = 0;
  testing_support::SaveDialogSeen visto;
  test_support::ao_abrir_modal([&](QWidget* m) {
    auto* previa = dynamic_cast<PrintPreviewDialog*>(m);
    ASSERT_NE(previa, nullptr);
    paginas = previa->pages->pageCount();
    // Every Tab stop is heard by a name, the page view included.
    QStringList sem_nome;
    int paradas = 0;
    for (QWidget* w : previa->findChildren<QWidget*>())
      if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(previa) && w->isEnabled()) {
        ++paradas;
        if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
          sem_nome << QString::fromLatin1(w->metaObject()->className());
      }
    EXPECT_GE(paradas, 10);  // nine buttons and the view
    EXPECT_TRUE(sem_nome.isEmpty()) << sem_nome.join(QLatin1Char(' ')).toStdString();
    testing_support::answer_save_pdf(QString::fromStdString(pdf.string()), &visto);
    EXPECT_EQ(previa->print(), PrintOutcome::Printed);
    // Enter on the focused "Fechar" closes, as the space bar does.
    previa->close_button->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(previa->close_button, &enter);
    EXPECT_FALSE(previa->isVisible());
    if (previa->isVisible()) previa->close_button->click();
  });
  relatorio_indices("SELIC", dia(1995, 2, 1), dia(1995, 3, 1), "Versão 5.70.72", "Vesto Dabril", 2);
  set_current_printer_setup(std::nullopt);
  EXPECT_EQ(paginas, 1);
  EXPECT_EQ(visto.offered, "Indice SELIC 02-1995 a 03-1995.pdf");
  const std::string texto = pelorn::test_support::saida_de("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(texto.find("3,3400"), std::string::npos) << texto;
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

}  // namespace
}  // namespace pelorn::shell
