// A save of the calculation whose file another program is writing (its
// lock on the file): the wait shows a box naming the file while the
// window goes on, and stopped there the save is refused with the screen's
// message, the file and the screen as they were.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/desktop/save_wait_box.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace fs = std::filesystem;
using pelorn::test_support::PastaDeTrabalho;

std::string le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whether the screen reader finds the text in the box: a text of one of
// its parts.
bool lido_na_caixa(QWidget* caixa, const QString& texto) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(caixa);
  for (int k = 0; i && k < i->childCount(); ++k)
    if (QAccessibleInterface* parte = i->child(k))
      for (QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        if (parte->text(t).contains(texto)) return true;
  return false;
}

class EsperaTest : public test_support::TelaCalculoSaoPauloTest {
 protected:
  void SetUp() override {
    TelaCalculoSaoPauloTest::SetUp();
    pasta_arquivos_ = fs::temp_directory_path() / ("pelorn-espera-" + std::to_string(::getpid()));
    fs::create_directories(pasta_arquivos_);
  }
  void TearDown() override {
    fs::remove_all(pasta_arquivos_);
    TelaCalculoTest::TearDown();
  }
  void entra(const char* receita, const char* pa, const char* vencimento, const char* valor) {
    auto& w = *tela_;
    digita(w.txtreceita, receita, w.TxtPA);
    digita(w.TxtPA, pa, w.txtAuxiliar);
    const int item = w.cmbVcto->findText(QString::fromLatin1(vencimento));
    ASSERT_GE(item, 0) << receita << " " << vencimento;
    w.cmbVcto->setCurrentIndex(item);
    digita(w.txtvalor, valor, w.cmdincluir);
    clica(w.cmdincluir);
  }

  fs::path pasta_arquivos_;
};

TEST_F(EsperaTest, TheWaitKeepsTheWindowGoingAndIsStoppedInItsBox) {
  const SaveWaitBox espera("Pelorn Vesto Dabril");
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra("8109", "0125", "25/02/2025", "10000,00");
  const fs::path arquivo = pasta_arquivos_ / "escritorio.pvdcalc";
  ASSERT_TRUE(w.salva_em(arquivo));
  const std::string salvo = le(arquivo);
  entra("2089", "0125", "30/05/2025", "15000,00");
  ASSERT_TRUE(w.linhas_nao_salvas());
  const QString titulo = w.windowTitle();
  EXPECT_EQ(titulo, "Vesto Dabril - escritorio.pvdcalc*");

  // The other program's lock: taken on a description of the file of its
  // own, as another process takes it.
  const int outro = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(outro, 0);
  ASSERT_EQ(::flock(outro, LOCK_EX | LOCK_NB), 0);

  struct Caso {
    const char* como;
    std::function<void(QMessageBox*)> para;
  };
  const Caso casos[] = {
      {"Cancelar", [](QMessageBox* c) { QTest::mouseClick(c->button(QMessageBox::Cancel), Qt::LeftButton); }},
      {"Esc", [](QMessageBox* c) { QTest::keyClick(c, Qt::Key_Escape); }},
      {"the box closed", [](QMessageBox* c) { c->close(); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    PastaDeTrabalho::limpa_mensagens();
    // Ticks of a timer of the window: the toolkit's events run while the
    // save waits.
    int tiques = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&tiques] { ++tiques; });
    relogio.start(10);
    int tiques_com_a_caixa = 0;
    QPointer<QMessageBox> vista;
    QString texto;
    bool lido = false, foco_em_cancelar = false, tela_fechada = true;
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      tiques_com_a_caixa = tiques;
      vista = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!vista) return;
      texto = vista->text();
      lido = lido_na_caixa(vista, QString::fromStdString(arquivo.string()));
      foco_em_cancelar = QApplication::focusWidget() == vista->button(QMessageBox::Cancel);
      // Closing the screen meanwhile is refused, and asks nothing.
      tela_fechada = w.close();
      caso.para(vista);
    });
    vigia.start(400);
    const auto inicio = std::chrono::steady_clock::now();
    w.salva_calculo();
    const auto durou = std::chrono::steady_clock::now() - inicio;
    relogio.stop();

    ASSERT_FALSE(texto.isEmpty()) << "no box while the save waited: " << PastaDeTrabalho::ultima();
    EXPECT_TRUE(texto.contains(QStringLiteral("Aguardando outro programa terminar de gravar o arquivo \"") +
                               QString::fromStdString(arquivo.string()) + QStringLiteral("\"")))
        << texto.toStdString();
    EXPECT_TRUE(lido);
    EXPECT_TRUE(foco_em_cancelar);
    EXPECT_GE(tiques_com_a_caixa, 3);
    EXPECT_FALSE(tela_fechada);
    EXPECT_TRUE(w.isVisible());
    EXPECT_LT(durou, std::chrono::seconds(10));  // stopped, not run out
    EXPECT_TRUE(vista.isNull());  // the box gone with the wait
    EXPECT_FALSE(save_waits());
    EXPECT_EQ(PastaDeTrabalho::mensagens(),
              std::vector<std::string>{"Pelorn Vesto Dabril|O cálculo não foi salvo em \"" + arquivo.string() +
                                       "\": a espera pelo outro programa que grava este arquivo foi cancelada; o "
                                       "arquivo ficou como estava. Grave de novo quando o outro programa terminar."});
    EXPECT_EQ(le(arquivo), salvo);
    EXPECT_TRUE(w.linhas_nao_salvas());
    EXPECT_EQ(w.windowTitle(), titulo);
  }

  // The other program done, the same save goes through.
  ::close(outro);
  PastaDeTrabalho::limpa_mensagens();
  w.salva_calculo();
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_FALSE(w.linhas_nao_salvas());
  EXPECT_NE(le(arquivo), salvo);
}

}  // namespace
}  // namespace pelorn::calc
