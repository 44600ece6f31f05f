// The main window: activation and the personalisation it publishes, the
// first run, its commands, the initial choice screen and the registry of
// working screens.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/desktop/printer.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "platform/desktop/qt_messages.h"
#include "platform/desktop/screen_reader.h"
#include "platform/messages.h"
#include "about_box.h"
#include "program/shell/choice_screen.h"
#include "index_report.h"
#include "program/shell/main_window.h"
#include "personalisation.h"
#include "selic_update_dialog.h"
#include "program/screen_kit/screens.h"
#include "qt_test_env.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

constexpr const char* kMunicipios =
    "INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');"
    "INSERT INTO Municipios VALUES ('ab', 'Curta', 'RJ');";

// A stand-in working screen with a revenue-code field and calculated lines.
class TelaFalsa : public QWidget, public TelaCalculo {
 public:
  TelaFalsa() {
    auto* l = new QVBoxLayout(this);
    campo = new QLineEdit(this);
    campo->setObjectName(QStringLiteral("txtreceita"));
    l->addWidget(campo);
  }
  int linha_aux() const override { return linhas; }
  void refaz_calculo() override { ++refeitos; }
  void muda_domicilio(const std::string& municipio, const std::string& uf) override {
    ++refeitos;
    domicilio_antes = municipio + "/" + uf;
  }
  void atualiza_limite_selic() override {}
  void exporta_planilha() override { ++exportacoes; }
  void salva_calculo() override { comandos += "salva "; }
  void salva_calculo_como() override { comandos += "como "; }
  void abre_calculo() override { comandos += "abre "; }
  bool pode_descartar_linhas() override {
    comandos += "pergunta ";
    return descarta;
  }
  QLineEdit* campo;
  int exportacoes = 0;
  int linhas = 0;
  int refeitos = 0;
  std::string domicilio_antes;
  std::string comandos;
  bool descarta = true;
};

std::string consulta(const PastaDeTrabalho& p, const char* sql) {
  Connection cn(p.conexao());
  Recordset rs(cn, sql);
  return rs.eof() ? std::string("<none>") : rs.text("v");
}

TEST(MainWindow, ActivationPublishesTheFirstPersonalisationRow) {
  PastaDeTrabalho pasta(std::string(kMunicipios) +
                        "INSERT INTO Personalizacao VALUES ('ab', 'Vesto Dabril', 1, 0, 100);"
                        "INSERT INTO Personalizacao VALUES ('7107', 'Outro', 1, 1, 100);");
  MainWindow w;
  w.ativacao();
  EXPECT_EQ(estado().nome_usuario, "Vesto Dabril");
  EXPECT_EQ(estado().cd_municipio, "ab");
  EXPECT_EQ(estado().cd_municipio_fixo, "ab  ");
  EXPECT_EQ(estado().sg_uf_fixo, "RJ");
  EXPECT_FALSE(estado().imprime_com_barras);
  EXPECT_FALSE(w.acao("bmImprCodBar")->isChecked());
  EXPECT_TRUE(w.acao("bmImprSemCodBar")->isChecked());
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

TEST(MainWindow, StoredMunicipalityMissingEndsTheProgram) {
  PastaDeTrabalho pasta(std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('9999', 'x', 1, 1, 100);");
  MainWindow w;
  EXPECT_THROW(w.ativacao(), ProgramaEncerrado);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Erro estrutural no banco de dados PelornVD.db.");
}

TEST(MainWindow, FirstRunForcesThePersonalisationDialog) {
  PastaDeTrabalho pasta(kMunicipios);
  MainWindow w;
  w.setEnabled(false);  // as while the splash is up
  test_support::ao_abrir_modal([](QWidget* modal) {
    auto* d = qobject_cast<FrmPersp*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isEnabled());
    d->txtMun->setText("7107");
    d->Command1->setFocus();
    d->Command1_Click();
  });
  w.ativacao();
  EXPECT_EQ(consulta(pasta, "SELECT cd_mun || '|' || cd_inicializacao || '|' || in_barras AS v FROM Personalizacao"),
            "7107|1|1");
  EXPECT_TRUE(w.acao("bmTelaInic")->isChecked());
  EXPECT_TRUE(w.acao("bmImprCodBar")->isChecked());
  EXPECT_TRUE(w.telainic()->isEnabled());
  w.ativacao();  // the next activation publishes the new row
  EXPECT_EQ(estado().sg_uf_fixo, "SP");
}

TEST(MainWindow, LoadEndsTheProgramWithoutADatabase) {
  PastaDeTrabalho pasta;
  std::filesystem::remove(pasta.banco());
  MainWindow w;
  EXPECT_THROW(w.carrega(), ProgramaEncerrado);
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 2u);  // the open routine's own report, then ours
  EXPECT_EQ(PastaDeTrabalho::mensagens()[1], "Pelorn Vesto Dabril|Erro na abertura do banco de dados");
}

TEST(MainWindowCommands, BarCodeChoiceIsStoredBeforeTheMarksMove) {
  PastaDeTrabalho pasta(std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('7107', 'x', 1, 1, 100);");
  MainWindow w;
  w.ativacao();
  w.acao("bmImprSemCodBar")->trigger();
  EXPECT_FALSE(estado().imprime_com_barras);
  EXPECT_TRUE(w.acao("bmImprSemCodBar")->isChecked());
  EXPECT_FALSE(w.acao("bmImprCodBar")->isChecked());
  EXPECT_EQ(consulta(pasta, "SELECT in_barras AS v FROM Personalizacao"), "0");

  std::filesystem::remove(pasta.banco());  // the database cannot be opened
  w.acao("bmImprCodBar")->trigger();
  EXPECT_FALSE(estado().imprime_com_barras);
  EXPECT_FALSE(w.acao("bmImprCodBar")->isChecked());
  EXPECT_TRUE(w.acao("bmImprSemCodBar")->isChecked());
}

TEST(MainWindowCommands, StartWindowMarksAreExclusiveAndNotStored) {
  PastaDeTrabalho pasta(std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('7107', 'x', 2, 1, 100);");
  MainWindow w;
  w.acao("bmTelaInic")->trigger();
  w.acao("bmPersDarfManual")->trigger();
  EXPECT_FALSE(w.acao("bmTelaInic")->isChecked());
  EXPECT_FALSE(w.acao("bmPersCalcAut")->isChecked());
  EXPECT_TRUE(w.acao("bmPersDarfManual")->isChecked());
  EXPECT_EQ(consulta(pasta, "SELECT cd_inicializacao AS v FROM Personalizacao"), "2");
}

TEST(MainWindowCommands, LeaveAsksFirst) {
  PastaDeTrabalho pasta;
  MainWindow w;
  w.show();
  PastaDeTrabalho::responde({MsgAnswer::No});
  w.sair();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Deseja encerrar o Pelorn Vesto Dabril?");
  PastaDeTrabalho::responde({MsgAnswer::Yes});
  w.sair();
  EXPECT_FALSE(w.isVisible());
}

// Alt with a letter that is no access key leaves a text box as it was; an
// access key still acts and plain typing still types.
TEST(MainWindowCommands, UnusedAccessKeyDoesNotTypeIntoATextBox) {
  PastaDeTrabalho pasta;
  MainWindow w;
  QWidget tela;
  auto* l = new QVBoxLayout(&tela);
  auto* data = new QLineEdit(QStringLiteral("29/05/2026"), &tela);
  auto* botao = new QPushButton(QStringLiteral("Ca&lcular"), &tela);
  int cliques = 0;
  QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });
  l->addWidget(data);
  l->addWidget(botao);
  tela.show();
  tela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
  data->setFocus();
  data->selectAll();
  QTest::keyClick(data, Qt::Key_C, Qt::AltModifier);
  QTest::keyClick(data, Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(data->text(), "29/05/2026");
  QTest::keyClick(data, Qt::Key_L, Qt::AltModifier);
  QTest::qWait(150);  // the access key's animated click
  EXPECT_EQ(cliques, 1);
  data->setFocus();
  data->selectAll();
  QTest::keyClicks(data, QStringLiteral("290526"));
  EXPECT_EQ(data->text(), "290526");
}

TEST(MainWindowCommands, ContactPageFailureIsReported) {
  PastaDeTrabalho pasta;
  MainWindow w;
  const std::string log = (pasta.pasta() / "urls.log").string();
  ::setenv("PELORN_OPEN_URL_LOG", log.c_str(), 1);
  w.pagina_contato();
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  ::setenv("PELORN_OPEN_URL_LOG", (pasta.pasta() / "no/such/urls.log").c_str(), 1);
  w.pagina_contato();
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Não é possível abrir a página da TZV.");
  ::unsetenv("PELORN_OPEN_URL_LOG");
}

// "Configurar impressão" opens with or without printers: "Salvar como PDF"
// is always listed first.
TEST(MainWindowCommands, PrinterSetUpListsSalvarComoPdf) {
  PastaDeTrabalho pasta;
  ::unsetenv("PELORN_PRINT_PDF");
  MainWindow w;
  QStringList nomes;
  test_support::ao_abrir_modal([&nomes](QWidget* m) {
    auto* d = dynamic_cast<PrinterSetupDialog*>(m);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < d->printer_box->count(); ++i) nomes << d->printer_box->itemText(i);
    d->reject();
  });
  w.configura_impressora();
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  ASSERT_FALSE(nomes.isEmpty());
  EXPECT_EQ(nomes.front(), "Salvar como PDF");
}

TEST(MainWindowCommands, PrinterSetUpHoldsForTheLaterIndexListing) {
  PastaDeTrabalho pasta(
      "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-02-01', 1.0334);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '1995-03-01', 1.0095);");
  const std::string pdf = (pasta.pasta() / "indices.pdf").string();
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  MainWindow w;
  test_support::ao_abrir_modal([](QWidget* m) {
    auto* d = dynamic_cast<PrinterSetupDialog*>(m);
    ASSERT_NE(d, nullptr);
    d->paper_box->setCurrentIndex(d->paper_box->findText("A5"));
    d->landscape_button->setChecked(true);
    d->accept();
  });
  w.configura_impressora();
  relatorio_indices("SELIC", *date_serial(1995, 2, 1), date_serial(1995, 3, 1), "Versão 5.70.72", "u", 1);
  ::unsetenv("PELORN_PRINT_PDF");
  set_current_printer_setup(std::nullopt);
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf)});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Page size:       595 x 420 pts (A5)"));
}

// F1 anywhere in the printer set-up opens its own topic.
TEST(MainWindowCommands, F1InThePrinterSetUpOpensItsTopic) {
  PastaDeTrabalho pasta;
  ::setenv("PELORN_PRINT_PDF", (pasta.pasta() / "saida.pdf").c_str(), 1);
  estado().pasta_programa = pelorn::test_support::kPastaDoPrograma;  // where the build puts the help
  MainWindow w;
  QString aberto;
  test_support::ao_abrir_modal([&aberto](QWidget* m) {
    auto* d = dynamic_cast<PrinterSetupDialog*>(m);
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    for (QWidget* campo : {static_cast<QWidget*>(d->paper_box), static_cast<QWidget*>(d->landscape_button)}) {
      campo->setFocus();
      QTest::keyClick(campo, Qt::Key_F1);
      auto* ajuda = d->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
      ASSERT_NE(ajuda, nullptr);
      aberto += ajuda->source().fileName() + QLatin1Char(' ');
      // The topic says what the paper and orientation apply to.
      const QString texto = ajuda->toPlainText();
      for (const char* parte : {"Relatório do cálculo, listagem de índices e DARF sem código de barras:",
                                "DARF com código de barras:", "194 × 253 mm", "impresso em papel A4 (ou Carta"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
      ajuda->window()->close();
    }
    d->reject();
  });
  w.configura_impressora();
  ::unsetenv("PELORN_PRINT_PDF");
  EXPECT_EQ(aberto.toStdString(), "46.html 46.html ");
}

class TelasRegistradas : public ::testing::Test {
 protected:
  void SetUp() override {
    registra_tela(Tela::frm_5cts, [this] {
      calculo = new TelaFalsa;
      calculo->setObjectName("frm_5cts");
      return calculo;
    });
    registra_tela(Tela::Frm_darf, [this] {
      darf = new TelaFalsa;
      darf->setObjectName("Frm_darf");
      darf->campo->setObjectName("TxtCodRec");
      return darf;
    });
    w.show();
  }
  void TearDown() override {
    registra_tela(Tela::frm_5cts, nullptr);
    registra_tela(Tela::Frm_darf, nullptr);
  }
  PastaDeTrabalho pasta{std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('7107', 'x', 1, 1, 100);"};
  MainWindow w;
  TelaFalsa* calculo = nullptr;
  TelaFalsa* darf = nullptr;
};

TEST_F(TelasRegistradas, SwitchingScreensKeepsTheCalculationScreen) {
  w.bmCalcAuto_Click();
  ASSERT_NE(calculo, nullptr);
  estado().calculo_aberto = true;  // the screen's activation sets it
  calculo->linhas = 3;
  w.bmdarfmanual_Click();
  EXPECT_FALSE(tela_visivel(Tela::frm_5cts));
  EXPECT_TRUE(tela_visivel(Tela::Frm_darf));
  TelaFalsa* antes = calculo;
  w.bmCalcAuto_Click();
  EXPECT_EQ(calculo, antes);  // the same instance, lines intact
  EXPECT_TRUE(tela_visivel(Tela::frm_5cts));
  EXPECT_EQ(calculo->linhas, 3);
}

// Arquivo, "Exportar para planilha...": the calculation screen exports its
// grid; before the screen exists there is nothing to export.
TEST_F(TelasRegistradas, ExportMenuItemAsksTheCalculationScreen) {
  w.acao("bmexportarplanilha")->trigger();
  EXPECT_EQ(pasta.ultima(), "Pelorn Vesto Dabril|Não há linhas calculadas para exportar.");
  w.bmCalcAuto_Click();
  ASSERT_NE(calculo, nullptr);
  w.acao("bmexportarplanilha")->trigger();
  EXPECT_EQ(calculo->exportacoes, 1);
}

// Menu Arquivo: the calculation kept as a file, with its keys and help
// topic; the program does not close while the screen keeps the user.
TEST_F(TelasRegistradas, CalculationFileCommandsGoToTheCalculationScreen) {
  const struct {
    const char* nome;
    const char* texto;
    QKeySequence atalho;
  } itens[] = {
      {"bmabrircalculo", "A&brir cálculo...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"bmsalvarcalculo", "&Salvar cálculo...", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"bmsalvarcalculocomo", "Salvar cálculo co&mo...", QKeySequence()},
  };
  for (const auto& i : itens) {
    QAction* a = w.acao(i.nome);
    ASSERT_NE(a, nullptr) << i.nome;
    EXPECT_EQ(a->text(), QString::fromUtf8(i.texto));
    EXPECT_EQ(a->shortcut(), i.atalho);
    EXPECT_EQ(a->property("help_topic").toInt(), 143);
  }
  // Nothing to save without the screen or its lines.
  PastaDeTrabalho::limpa_mensagens();
  w.acao("bmsalvarcalculo")->trigger();
  EXPECT_EQ(PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Não há linhas calculadas para salvar."});
  // Opening shows the screen first.
  w.acao("bmabrircalculo")->trigger();
  ASSERT_NE(calculo, nullptr);
  EXPECT_TRUE(tela_visivel(Tela::frm_5cts));
  calculo->linhas = 1;
  w.acao("bmsalvarcalculo")->trigger();
  w.acao("bmsalvarcalculocomo")->trigger();
  EXPECT_EQ(calculo->comandos, "abre salva como ");

  calculo->comandos.clear();
  calculo->descarta = false;
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  calculo->descarta = true;
  EXPECT_TRUE(w.close());
  EXPECT_EQ(calculo->comandos, "pergunta pergunta ");
}

// The calculation screen is told the municipality its lines were
// calculated in, also while the manual DARF screen is current (it then
// waits until it is shown).
TEST_F(TelasRegistradas, MunicipalityCommandTellsTheCalculationScreen) {
  w.bmCalcAuto_Click();
  calculo->linhas = 2;
  auto fecha = [](QWidget* modal) { qobject_cast<FrmPersp*>(modal)->Command2_Click(); };
  estado().tela_atual = 0;
  estado().cd_municipio_fixo = "6001";
  estado().sg_uf_fixo = "RJ";
  test_support::ao_abrir_modal(fecha);
  w.personaliza_municipio();
  EXPECT_EQ(calculo->refeitos, 1);
  EXPECT_EQ(calculo->domicilio_antes, "6001/RJ");
  estado().tela_atual = 1;
  estado().cd_municipio_fixo = "3501";
  estado().sg_uf_fixo = "MG";
  test_support::ao_abrir_modal(fecha);
  w.personaliza_municipio();
  EXPECT_EQ(calculo->refeitos, 2);
  EXPECT_EQ(calculo->domicilio_antes, "3501/MG");
}

// A SELIC rate corrected on the user's word recalculates the lines already
// calculated at once, and says which months changed; months only added
// recalculate nothing.
TEST_F(TelasRegistradas, ACorrectedSelicRateRecalculatesTheCalculatedLines) {
  Connection(pasta.conexao(), OpenMode::ReadWrite)
      .execute_script("DELETE FROM Historico_Indices WHERE SG_INDICE = 'SELIC';"
                      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-08-01', 1.0109), ('SELIC', '2026-09-01', 1.0108);");
  QTemporaryDir pasta_arquivo;
  const QString arquivo = pasta_arquivo.filePath("setembro.csv");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01/08/2026;1,09\n01/09/2026;1,10\n");
  }
  w.bmCalcAuto_Click();
  calculo->linhas = 2;
  test_support::ao_abrir_modal([&](QWidget* modal) {
    auto* d = qobject_cast<DialogoAtualizaSelic*>(modal);
    ASSERT_NE(d, nullptr);
    d->le_arquivo(arquivo);
    d->chkCorrecoes->click();
    d->cmdAdicionar->click();
    d->cmdFechar->click();
  });
  w.atualiza_selic();
  EXPECT_EQ(calculo->refeitos, 1);
  EXPECT_EQ(PastaDeTrabalho::ultima(),
            "Pelorn Vesto Dabril|As linhas da tela de cálculo foram recalculadas com a taxa SELIC corrigida de "
            "09/2026.");

  // Nothing written: nothing recalculated.
  test_support::ao_abrir_modal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  w.atualiza_selic();
  EXPECT_EQ(calculo->refeitos, 1);
}

TEST_F(TelasRegistradas, ToolbarPasteOnlyWhileTheCalculationScreenIsVisible) {
  QGuiApplication::clipboard()->setText("0220");
  w.bmdarfmanual_Click();  // only the manual DARF screen
  darf->campo->setFocus();
  w.edita_toolbar(2);
  EXPECT_EQ(darf->campo->text(), "");

  w.bmCalcAuto_Click();
  w.bmdarfmanual_Click();
  w.bmCalcAuto_Click();  // both visible, the DARF screen active below
  mostra_filha(darf);
  darf->campo->setFocus();
  w.edita_toolbar(2);
  EXPECT_EQ(darf->campo->text(), "0220");
}

TEST_F(TelasRegistradas, ChoiceScreenOpensTheChosenScreen) {
  Telainic* t = w.telainic();
  mostra_filha(t);
  EXPECT_EQ(estado().tela_atual, 2);
  EXPECT_EQ(t->width(), (10815 + 3 * 120) / 15);
  t->CmdContinuar_Click();  // neither option chosen: the manual DARF screen
  EXPECT_TRUE(tela_visivel(Tela::Frm_darf));
  EXPECT_EQ(calculo, nullptr);
  QTest::mouseDClick(t->Opt1Telainic, Qt::LeftButton);
  EXPECT_TRUE(tela_visivel(Tela::frm_5cts));
  EXPECT_FALSE(tela_visivel(Tela::Frm_darf));
  // Enter on "Continuar" goes on as the space bar does.
  esconde_tela(Tela::frm_5cts);
  mostra_filha(t);
  t->Opt2Telainic->setChecked(true);
  t->CmdContinuar->setFocus();
  QTest::keyClick(t->CmdContinuar, Qt::Key_Return);
  EXPECT_TRUE(tela_visivel(Tela::Frm_darf));
}

TEST_F(TelasRegistradas, AScreenPlacedByTwipsOpensAtItsDesignedSize) {
  // No layout, hence no size hint: its frame must go by its size.
  registra_tela(Tela::Frmdarlr, [] {
    auto* tela = new QWidget;
    tela->resize(700, 513);
    (new QPushButton("Sair", tela))->setGeometry(600, 480, 90, 25);
    return tela;
  });
  ASSERT_TRUE(mostra_tela(Tela::Frmdarlr));
  QCoreApplication::processEvents();
  EXPECT_EQ(tela_existente(Tela::Frmdarlr)->size(), QSize(700, 513));
  registra_tela(Tela::Frmdarlr, nullptr);
}

// A dialog of the main window closes over the initial choice screen: the
// main window has the activation again and its screen the keys, also where
// no desktop passes the activation on. A box inside a dialog gives it back
// to that dialog.
TEST_F(TelasRegistradas, TheKeysComeBackWhenADialogCloses) {
  ::setenv("PELORN_PRINT_PDF", (pasta.pasta() / "saida.pdf").c_str(), 1);
  Telainic* t = w.telainic();
  mostra_filha(t);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  t->Opt2Telainic->setFocus();
  const auto fecha = [](QWidget* m) { m->close(); };
  struct Caso {
    const char* nome;
    std::function<void()> comando;
    std::function<void(QWidget*)> no_dialogo;
  };
  const Caso casos[] = {
      {"Configurar impressão", [&] { w.configura_impressora(); }, fecha},
      {"Personalizar, Cancelar", [&] { w.personaliza_municipio(); },
       [](QWidget* m) { qobject_cast<FrmPersp*>(m)->Command2->click(); }},
      {"Personalizar, Procurar, OK", [&] { w.personaliza_municipio(); },
       [&](QWidget* m) {
         auto* d = qobject_cast<FrmPersp*>(m);
         test_support::ao_abrir_modal([](QWidget* c) {
           c->activateWindow();
           ASSERT_TRUE(QTest::qWaitForWindowActive(c));
           qobject_cast<QDialog*>(c)->reject();
         });
         d->Command3->click();
         for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
         EXPECT_EQ(QApplication::activeWindow(), d);  // the chooser gave it back to the dialog
         d->txtMun->setText("7107");
         QTest::mouseClick(d->Command1, Qt::LeftButton);
       }},
      {"Índice", [&] { w.consulta_indice(); }, fecha},
      {"Receitas", [&] { w.consulta_receitas(); }, fecha},
      {"Municípios", [&] { w.consulta_municipios(); }, fecha},
      {"Sair, Não",
       [&] {
         const MessageHandler antes = set_message_handler(nullptr);
         install_qt_message_handler();  // the real box
         w.sair();
         set_message_handler(antes);
       },
       [](QWidget* m) { qobject_cast<QMessageBox*>(m)->button(QMessageBox::No)->click(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    bool aberto = false;
    test_support::ao_abrir_modal([&](QWidget* m) {
      aberto = true;
      m->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(m));
      c.no_dialogo(m);
    });
    c.comando();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), t->Opt2Telainic);
  }
  ::unsetenv("PELORN_PRINT_PDF");
}

// The about box and the help window take the keys when they open, and on
// closing give them back to the screen, also where no desktop passes the
// activation on: Return in the about box presses its OK, not the screen's
// button; after Escape in the help window the menus answer their keys.
TEST_F(TelasRegistradas, AboutAndHelpTakeTheKeysAndGiveThemBack) {
  estado().pasta_programa = pelorn::test_support::kPastaDoPrograma;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.bmCalcAuto_Click();
  auto* calcular = new QPushButton(QStringLiteral("Ca&lcular"), calculo);
  calculo->layout()->addWidget(calcular);
  calcular->show();
  int calculos = 0;
  QObject::connect(calcular, &QPushButton::clicked, [&] { ++calculos; });
  calcular->setFocus();
  const auto assenta = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  // Keys go to the window the platform gives them to.
  const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), k, m);
    assenta();
  };
  assenta();

  w.acao("bmsobreosistema")->trigger();
  assenta();
  auto* sobre = qobject_cast<FrmSobre*>(QApplication::activeWindow());
  ASSERT_NE(sobre, nullptr);
  tecla(Qt::Key_Return);
  EXPECT_EQ(calculos, 0);
  EXPECT_EQ(QApplication::activeWindow(), &w);
  EXPECT_EQ(QApplication::focusWidget(), calcular);

  w.acao("bmconteudo")->trigger();
  assenta();
  QPointer<QWidget> ajuda = QApplication::activeWindow();
  ASSERT_NE(ajuda, nullptr);
  EXPECT_EQ(ajuda->objectName(), "helpViewer");
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(ajuda.isNull() || !ajuda->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &w);
  tecla(Qt::Key_F, Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "bmfuncoes");
  menu->close();
  assenta();
  EXPECT_EQ(calculos, 0);
}

TEST(MainWindow, ClockEmptyUntilItsFirstTick) {
  PastaDeTrabalho pasta;
  MainWindow w;
  EXPECT_TRUE(w.relogio()->text().isEmpty());
  w.atualiza_relogio();
  EXPECT_TRUE(QRegularExpression("^\\d{2}/\\d{2}/\\d{4}  \\d{2}:\\d{2}:\\d{2}$")
                  .match(w.relogio()->text())
                  .hasMatch())
      << w.relogio()->text().toStdString();
  // Its ticks are not told to the screen reader, which reads it when the
  // user looks at it; the folder beside it is told as ever.
  QAccessibleEvent tique(w.relogio(), QAccessible::NameChanged);
  EXPECT_FALSE(passed_to_screen_reader(&tique));
  QAccessibleEvent pasta_mudou(w.findChild<QLabel*>(QStringLiteral("lblPath")), QAccessible::NameChanged);
  EXPECT_TRUE(passed_to_screen_reader(&pasta_mudou));
}

TEST(AboutBox, VersionPublishedOnThreeLines) {
  EXPECT_EQ(texto_versao_sobre("Versão 5.70.72", "Dezembro de 2026"),
            "Versão 5.70.72\r\nPublicada em:\r\nDezembro de 2026");
  EXPECT_EQ(texto_versao_sobre("Versão 5.70.72", ""), "Versão 5.70.72\r\nPublicada em:\r\n");
  estado().versao_aplicacao = "Versão 5.70.72";
  FrmSobre caixa;
  EXPECT_EQ(caixa.windowTitle(), "Pelorn Vesto Dabril");
  EXPECT_TRUE(caixa.Label1->text().startsWith("Versão 5.70.72\r\nPublicada em:\r\n"));
}

TEST(Screens, UnregisteredScreenIsReportedAsNotAvailable) {
  PastaDeTrabalho pasta;
  EXPECT_FALSE(mostra_tela(Tela::Frmdarlr));
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(),
            std::string("Pelorn Vesto Dabril|") + kTelaIndisponivel);
}

TEST(MainWindowCommands, MenuCutAndPasteActOnTheFocusedBox) {
  PastaDeTrabalho pasta(std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('7107', 'x', 1, 1, 100);");
  MainWindow w;
  w.show();
  auto* caixa = new QLineEdit(&w);
  caixa->setText("1234,56");
  caixa->show();
  QApplication::setActiveWindow(&w);
  caixa->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), caixa);
  caixa->setSelection(0, 4);
  w.edita_menu(0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1234");
  EXPECT_EQ(caixa->text(), ",56");
  caixa->setCursorPosition(0);
  w.edita_menu(2);
  EXPECT_EQ(caixa->text(), "1234,56");
}

}  // namespace
}  // namespace pelorn::shell
