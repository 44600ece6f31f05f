// The personalisation dialog, the municipality chooser and the
// revenue-code lookup, driven as the user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/testing/lock_elsewhere.h"
#include "municipality_chooser.h"
#include "personalisation.h"
#include "program/screen_kit/revenue_lookup.h"
#include "program/screen_kit/screens.h"
#include "qt_test_env.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

constexpr const char* kMunicipios =
    "INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');"
    "INSERT INTO Municipios VALUES ('6291', 'Campinas', 'SP');"
    "INSERT INTO Municipios VALUES ('6213', 'Águas de Lindóia', 'SP');"
    "INSERT INTO Municipios VALUES ('6001', 'Rio de Janeiro', 'RJ');";

std::string linha(const PastaDeTrabalho& p) {
  Connection cn(p.conexao());
  Recordset rs(cn, "SELECT cd_mun, no_usuario, cd_inicializacao, in_barras, pe_multa_padrao FROM Personalizacao");
  if (rs.eof()) return "<none>";
  return rs.text("cd_mun") + "|" + rs.text("no_usuario") + "|" + rs.text("cd_inicializacao") + "|" +
         rs.text("in_barras") + "|" + rs.text("pe_multa_padrao");
}

// ---- personalisation ------------------------------------------------------

TEST(Personalisation, CodeCheck) {
  PastaDeTrabalho pasta(kMunicipios);
  struct Case { const char* codigo; CodigoMunicipio esperado; };
  const Case cases[] = {
      {"", CodigoMunicipio::Vazio},   {"abcd", CodigoMunicipio::Invalido}, {"9999", CodigoMunicipio::Inexistente},
      {"7107", CodigoMunicipio::Valido}, {"' OR 1=1 --", CodigoMunicipio::Invalido},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codigo);
    Municipio m;
    EXPECT_EQ(critica_codigo_municipio(c.codigo, m), c.esperado);
  }
}

TEST(Personalisation, FirstSaveCreatesTheRowLaterSavesKeepItsChoices) {
  PastaDeTrabalho pasta(kMunicipios);
  ASSERT_TRUE(grava_personalizacao("7107"));
  EXPECT_EQ(linha(pasta), "7107|Vesto Dabril|1|1|100.0");
  pelorn::Connection(pasta.conexao(), OpenMode::ReadWrite)
      .execute_script("UPDATE Personalizacao SET in_barras = 0, cd_inicializacao = 3, no_usuario = 'x', "
                      "pe_multa_padrao = 5;");
  ASSERT_TRUE(grava_personalizacao("629199"));
  EXPECT_EQ(linha(pasta), "6291|Vesto Dabril|3|0|100.0");
}

TEST(Personalisation, OkRefusesACodeThatNamesNoMunicipality) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmPersp d;
  d.show();
  QApplication::setActiveWindow(&d);
  struct Case { const char* codigo; const char* mensagem; };
  const Case cases[] = {
      {"", "Informe o Código do Município."},  // the check of the code, as the focus reaches OK
      {"ab", "Código Inválido"},
      {"9999", "Município inexistente na tabela."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codigo);
    PastaDeTrabalho::limpa_mensagens();
    d.txtMun->setText(c.codigo);
    d.Command1->setFocus();
    d.Command1_Click();
    ASSERT_FALSE(PastaDeTrabalho::mensagens().empty());
    EXPECT_EQ(PastaDeTrabalho::mensagens().back(), std::string("Pelorn Vesto Dabril|") + c.mensagem);
    EXPECT_EQ(linha(pasta), "<none>");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.txtMun);
  }
  // OK's own test of an empty box: the box was left towards Cancelar (no
  // check), then OK is clicked.
  d.txtMun->clear();
  d.Command2->setFocus();
  d.Command1->setFocus();
  PastaDeTrabalho::limpa_mensagens();
  d.Command1_Click();
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Informe o Código do Município .");
  d.txtMun->setText("7107");
  d.Command1->setFocus();
  d.Command1_Click();
  EXPECT_EQ(linha(pasta), "7107|Vesto Dabril|1|1|100.0");
  EXPECT_EQ(estado().cd_municipio, "7107");  // published when the dialog unloads
}

// Enter in the code box presses OK: the code is checked as leaving the box
// checks it, a refused code keeps the dialog open with its one message, an
// accepted one closes it as OK does. At the first start (no row yet) no
// Enter asks to leave the program, also after a visit to Cancelar.
TEST(Personalisation, EnterInTheCodeBoxChecksTheCodeAndDoesWhatOkDoes) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmPersp d;
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.txtMun->setFocus(Qt::TabFocusReason);
  struct Case { const char* codigo; const char* mensagem; };
  const Case recusados[] = {
      {"", "Informe o Código do Município."},
      {"9999", "Município inexistente na tabela."},
      {"71x", "Código Inválido"},
  };
  for (const auto& c : recusados) {
    SCOPED_TRACE(c.codigo);
    PastaDeTrabalho::limpa_mensagens();
    d.txtMun->setText(QString::fromUtf8(c.codigo));
    QTest::keyClick(d.txtMun, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + c.mensagem});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.txtMun);
    EXPECT_EQ(d.txtMun->selectedText(), d.txtMun->text());
    EXPECT_EQ(linha(pasta), "<none>");
  }
  // Tab to Cancelar and back: Enter in the box is OK's again.
  PastaDeTrabalho::limpa_mensagens();
  d.txtMun->clear();
  QTest::keyClicks(d.txtMun, "7107");
  QTest::keyClick(d.txtMun, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.Command2);
  QTest::keyClick(d.Command2, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), d.txtMun);
  QTest::keyClick(d.txtMun, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.txtmunicipio->text(), "São Paulo");
  EXPECT_EQ(linha(pasta), "7107|Vesto Dabril|1|1|100.0");
  EXPECT_EQ(estado().cd_municipio, "7107");
}

// A code pasted with blanks, a tab or a no-break space around it is that
// code (the box no longer cuts it at four characters, blank included); a
// longer code is refused, not cut.
TEST(Personalisation, APastedCodeIsReadWithoutTheBlanksAroundIt) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmPersp d;
  d.show();
  QApplication::setActiveWindow(&d);
  struct Case { const char* colado; const char* municipio; const char* mensagem; };
  const Case cases[] = {
      {" 6001", "Rio de Janeiro", nullptr},
      {"6001\t", "Rio de Janeiro", nullptr},
      {"\u00A06001 ", "Rio de Janeiro", nullptr},
      {"60011", "", "Código Inválido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colado);
    PastaDeTrabalho::limpa_mensagens();
    d.txtmunicipio->clear();
    d.txtMun->setFocus();
    d.txtMun->selectAll();
    d.txtMun->insert(QString::fromUtf8(c.colado));  // as a paste puts it
    d.Command1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.txtmunicipio->text().toStdString(), c.municipio);
    if (c.mensagem) {
      ASSERT_FALSE(PastaDeTrabalho::mensagens().empty());
      EXPECT_EQ(PastaDeTrabalho::mensagens().back(), std::string("Pelorn Vesto Dabril|") + c.mensagem);
      EXPECT_EQ(d.txtMun->text().toStdString(), c.colado);
    } else {
      EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
      EXPECT_EQ(d.txtMun->text(), "6001");
    }
  }
  d.txtMun->setText(" 7107 ");
  d.Command1->setFocus();
  d.Command1_Click();
  EXPECT_EQ(linha(pasta), "7107|Vesto Dabril|1|1|100.0");
}

TEST(Personalisation, LeavingTheCodeBoxChecksItExceptTowardsCancel) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmPersp d;
  d.show();
  QApplication::setActiveWindow(&d);
  d.txtMun->setFocus();
  d.txtMun->setText("6001");
  d.Command2->setFocus();  // towards Cancelar: no check
  QCoreApplication::processEvents();
  EXPECT_TRUE(d.txtmunicipio->text().isEmpty());
  d.txtMun->setFocus();
  d.txtMun->setText("6001");
  d.Command1->setFocus();  // towards OK: the check fills name and state
  QCoreApplication::processEvents();
  EXPECT_EQ(d.txtmunicipio->text(), "Rio de Janeiro");
  EXPECT_EQ(d.txtUF->text(), "RJ");
}

// The working copy locked by another program past the wait, or cut short:
// OK clicked after a code shows the database's message once and nothing
// more; nothing is saved, the code stays as typed, with the focus back on
// it, the dialog open, and no municipality of an earlier code beside it.
TEST(Personalisation, ADatabaseFailureInTheCodesCheckIsItsOnlyMessage) {
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa();
  FrmPersp d;
  d.show();
  QApplication::setActiveWindow(&d);
  d.txtMun->setFocus();
  d.txtMun->setText("7107");
  d.Command1->setFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(d.txtmunicipio->text().isEmpty());
  ASSERT_EQ(d.txtUF->text(), "SP");
  // What the name box shows while the database's message is on screen.
  static QLineEdit* nome = nullptr;
  static QString nome_na_mensagem;
  nome = d.txtmunicipio;
  const MessageHandler anterior = set_message_handler([](const MessageRequest& r) {
    nome_na_mensagem = nome->text();
    return pelorn::test_support::Caixas::responde(r);
  });
  const auto tenta = [&](const std::string& inicio) {
    PastaDeTrabalho::limpa_mensagens();
    nome_na_mensagem = QStringLiteral("?");
    d.txtMun->setFocus();
    d.txtMun->setText("6001");
    d.Command1->setFocus();
    d.Command1_Click();
    EXPECT_TRUE(nome_na_mensagem.isEmpty()) << nome_na_mensagem.toStdString();
    ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u) << PastaDeTrabalho::ultima();
    EXPECT_EQ(PastaDeTrabalho::ultima().rfind("Pelorn Vesto Dabril|" + inicio, 0), 0u) << PastaDeTrabalho::ultima();
    EXPECT_EQ(d.txtMun->text(), "6001");
    EXPECT_EQ(QApplication::focusWidget(), d.txtMun);
    EXPECT_TRUE(d.txtmunicipio->text().isEmpty());
    EXPECT_TRUE(d.txtUF->text().isEmpty());
    EXPECT_TRUE(d.isVisible());
  };
  {
    SCOPED_TRACE("locked");
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    tenta("30002 - O banco de dados está em uso por outro programa");
  }
  {
    SCOPED_TRACE("cut short");
    std::filesystem::resize_file(pasta.banco(), 16384);
    tenta("30001 - O banco de dados está danificado ou não é um banco de dados");
  }
  set_message_handler(anterior);
}

TEST(Personalisation, CancelOnTheFirstRunAsksToLeave) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmPersp d;
  d.show();
  PastaDeTrabalho::responde({MsgAnswer::No});
  d.Command2_Click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(PastaDeTrabalho::mensagens().back().find("Deseja sair do aplicativo?"), std::string::npos);
  PastaDeTrabalho::responde({MsgAnswer::Yes});
  EXPECT_THROW(d.Command2_Click(), ProgramaEncerrado);

  // With a row, Cancelar closes at once and changes nothing.
  ASSERT_TRUE(grava_personalizacao("7107"));
  PastaDeTrabalho::limpa_mensagens();
  FrmPersp e;
  e.show();
  EXPECT_EQ(e.txtMun->text(), "7107");
  EXPECT_EQ(e.txtmunicipio->text(), "São Paulo");
  e.Command2_Click();
  EXPECT_FALSE(e.isVisible());
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

TEST(Personalisation, StoredCodeMissingFromTheTableShowsEmptyBoxes) {
  PastaDeTrabalho pasta(std::string(kMunicipios) + "INSERT INTO Personalizacao VALUES ('5555', 'x', 1, 1, 100);");
  FrmPersp d;
  EXPECT_TRUE(d.txtMun->text().isEmpty());
  EXPECT_TRUE(d.txtUF->text().isEmpty());
}

// ---- municipality chooser -------------------------------------------------

TEST(MunicipalityChooser, StatesThenMunicipalitiesByNameOrTableOrder) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmComu c(&utiliza_municipio);
  ASSERT_EQ(c.lstuf->count(), 2);
  EXPECT_FALSE(c.Command2->isEnabled());
  EXPECT_FALSE(c.lstmunic->isEnabled());
  c.lstuf->setCurrentRow(1);
  ASSERT_EQ(c.lstuf->currentItem()->text(), "SP");
  c.escolhe_uf();
  ASSERT_EQ(c.lstmunic->count(), 3);
  EXPECT_EQ(c.lstmunic->item(0)->text(), "6213 - Águas de Lindóia");  // accents set aside: among the A's
  EXPECT_EQ(c.lstmunic->item(1)->text(), "6291 - Campinas");
  c.Check1->setChecked(false);
  c.escolhe_uf();
  EXPECT_EQ(c.lstmunic->item(0)->text(), "7107 - São Paulo");  // table order
  EXPECT_TRUE(c.lstmunic->isEnabled());
}

TEST(MunicipalityChooser, DoubleClickHandsTheCodeToThePersonalisationBox) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmComu c(&utiliza_municipio);
  c.show();
  c.lstuf->setCurrentRow(0);  // RJ
  c.escolhe_uf();
  QListWidgetItem* item = c.lstmunic->item(0);
  c.lstmunic->setCurrentItem(item);
  emit c.lstmunic->itemClicked(item);
  EXPECT_TRUE(c.Command2->isEnabled());
  emit c.lstmunic->itemDoubleClicked(item);
  EXPECT_EQ(frm_persp()->txtMun->text(), "6001");
  EXPECT_FALSE(c.isVisible());
  delete frm_persp();
}

// The keys choose as the mouse does: a state reached by the arrows fills
// its municipalities, a municipality reached by them enables "Utilizar"
// until another state is chosen, and Return uses it. A list reached by the
// keys shows its first line as the current one: the first arrow chooses
// that line rather than the next.
TEST(MunicipalityChooser, ChosenWithTheKeys) {
  PastaDeTrabalho pasta(kMunicipios);
  FrmComu c(&utiliza_municipio);
  c.show();
  c.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
  c.lstuf->setFocus(Qt::TabFocusReason);
  QTest::keyClick(c.lstuf, Qt::Key_Down);
  ASSERT_EQ(c.lstuf->currentItem()->text(), "RJ");
  ASSERT_EQ(c.lstmunic->count(), 1);
  QTest::keyClick(c.lstuf, Qt::Key_End);
  ASSERT_EQ(c.lstuf->currentItem()->text(), "SP");
  ASSERT_EQ(c.lstmunic->count(), 3);
  EXPECT_TRUE(c.lstmunic->isEnabled());
  EXPECT_FALSE(c.Command2->isEnabled());
  QTest::keyClick(c.lstuf, Qt::Key_Up);  // another state fills the list again
  ASSERT_EQ(c.lstmunic->count(), 1);
  QTest::keyClick(c.lstuf, Qt::Key_Down);
  QTest::keyClick(c.lstuf, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), c.lstmunic);
  EXPECT_FALSE(c.Command2->isEnabled());
  QTest::keyClick(c.lstmunic, Qt::Key_Down);
  EXPECT_EQ(c.lstmunic->currentRow(), 0);
  EXPECT_TRUE(c.Command2->isEnabled());
  QTest::keyClick(c.lstmunic, Qt::Key_End);
  EXPECT_TRUE(c.Command2->isEnabled());
  QTest::keyClick(c.lstmunic, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), c.lstuf);
  for (const Qt::Key outra : {Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(c.lstuf, outra);
    EXPECT_FALSE(c.Command2->isEnabled());
  }
  QTest::keyClick(c.lstuf, Qt::Key_Tab);
  QTest::keyClick(c.lstmunic, Qt::Key_End);
  EXPECT_TRUE(c.Command2->isEnabled());
  ASSERT_EQ(c.lstmunic->currentItem()->text(), "7107 - São Paulo");
  QTest::keyClick(c.lstmunic, Qt::Key_Return);
  EXPECT_EQ(frm_persp()->txtMun->text(), "7107");
  EXPECT_FALSE(c.isVisible());
  delete frm_persp();
}

// ---- revenue-code lookup --------------------------------------------------

constexpr const char* kReceitas =
    "INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_CNPJ, IN_USO_PELORN_AUTO) VALUES"
    " ('0211', 'IRPF - Carnê-Leão', 1, 1),"
    " ('2089', 'IRPJ - Lucro Presumido', 2, 1),"
    " ('1708', 'IRRF - Remuneração Serviços Prestados', 0, 2),"
    " ('9999', 'Fora do programa', 0, 0),"
    " ('0190', '  Imposto com um nome muito longo que passa de cinquenta caracteres  ', 0, 1);";

std::vector<std::string> linhas(const FrmCore& c) {
  std::vector<std::string> r;
  for (int i = 0; i < c.lstreceita->count(); ++i) r.push_back(c.lstreceita->item(i)->text().toStdString());
  return r;
}

TEST(RevenueLookup, ListsByPersonTypeAndOrder) {
  PastaDeTrabalho pasta(kReceitas);
  FrmCore c;
  EXPECT_TRUE(c.Command1->isHidden());
  EXPECT_EQ(linhas(c), (std::vector<std::string>{
                           "0190 -> Imposto com um nome muito longo que passa de cinqu",  // trimmed, cut to 50
                           "0211 -> IRPF - Carnê-Leão",
                           "1708 -> IRRF - Remuneração Serviços Prestados",
                       }));
  c.cmbPFouPJ->setCurrentIndex(1);  // companies
  EXPECT_EQ(linhas(c).size(), 3u);
  EXPECT_EQ(linhas(c)[1], "2089 -> IRPJ - Lucro Presumido");
  c.Check1->click();  // by code
  EXPECT_EQ(linhas(c), (std::vector<std::string>{
                           "0190 -> Imposto com um nome muito longo que passa de cinqu",
                           "1708 -> IRRF - Remuneração Serviços Prestados",
                           "2089 -> IRPJ - Lucro Presumido",
                       }));
}

TEST(RevenueLookup, NoPayableCodeKeepsTheListAndSaysSo) {
  PastaDeTrabalho pasta("INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_CNPJ, IN_USO_PELORN_AUTO) VALUES "
                        "('0211', 'IRPF', 1, 1);");
  FrmCore c;
  EXPECT_EQ(linhas(c).size(), 1u);
  c.cmbPFouPJ->setCurrentIndex(1);
  EXPECT_EQ(linhas(c).size(), 1u);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(), "Pelorn Vesto Dabril|Não existe Receita cadastrada.");
}

class LookupFromAScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    registra_tela(Tela::frm_5cts, [this] {
      tela = new QWidget;
      campo = new QLineEdit(tela);
      campo->setObjectName("txtreceita");
      return tela;
    });
    instancia_tela(Tela::frm_5cts);
  }
  void TearDown() override {
    delete tela;
    registra_tela(Tela::frm_5cts, nullptr);
  }
  PastaDeTrabalho pasta{kReceitas};
  QWidget* tela = nullptr;
  QLineEdit* campo = nullptr;
};

TEST_F(LookupFromAScreen, UseWritesTheCodeAndTheScreenKind) {
  struct Case { int linha; const char* codigo; int tela_atual; };
  const Case cases[] = {{1, "0211", 0}, {2, "1708", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codigo);
    test_support::ao_abrir_modal([&](QWidget* modal) {
      auto* d = qobject_cast<FrmCore*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_FALSE(d->Command1->isHidden());
      QListWidgetItem* item = d->lstreceita->item(c.linha);
      d->lstreceita->setCurrentItem(item);
      emit d->lstreceita->itemDoubleClicked(item);
    });
    mostra_consulta_receitas(nullptr, 1);
    EXPECT_EQ(campo->text().toStdString(), c.codigo);
    EXPECT_EQ(estado().tela_atual, c.tela_atual);
    EXPECT_EQ(estado().chamador_consulta_receita, 1);
  }
}

// The keys choose a line as a click does: the first arrow chooses the line
// the list shows, "Utilizar" is enabled by it and uses the chosen code.
TEST_F(LookupFromAScreen, ChosenWithTheKeys) {
  test_support::ao_abrir_modal([](QWidget* modal) {
    auto* d = static_cast<FrmCore*>(modal);
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    d->lstreceita->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->lstreceita, Qt::Key_Down);
    EXPECT_EQ(d->lstreceita->currentRow(), 0);
    EXPECT_TRUE(d->Command1->isEnabled());
    QTest::keyClick(d->lstreceita, Qt::Key_Down);
    d->Command1->click();
    if (d->isVisible()) d->reject();  // Utilizar did not act
  });
  mostra_consulta_receitas(nullptr, 1);
  EXPECT_EQ(campo->text().toStdString(), "0211");
}

TEST_F(LookupFromAScreen, UseWithoutALineIsIgnoredAndTheMenuOpeningOnlyShows) {
  FrmCore d;
  d.Command1->show();
  d.Command1->setEnabled(true);
  d.show();
  d.Command1_Click();  // no line selected after the fill
  EXPECT_TRUE(d.isVisible());

  estado().chamador_consulta_receita = 2;
  campo->setText("x");
  test_support::ao_abrir_modal([](QWidget* modal) {
    auto* f = qobject_cast<FrmCore*>(modal);
    EXPECT_TRUE(f->Command1->isHidden());
    emit f->lstreceita->itemDoubleClicked(f->lstreceita->item(0));  // nothing while hidden
    f->CmdCancelar->click();
  });
  mostra_consulta_receitas(nullptr, 0);
  EXPECT_EQ(campo->text(), "x");
  EXPECT_EQ(estado().chamador_consulta_receita, 2);
}

}  // namespace
}  // namespace pelorn::shell
