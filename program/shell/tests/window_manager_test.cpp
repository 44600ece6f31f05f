// The activation with a window manager running, on a private X server: the
// main window is active again after every dialog, and the focused control
// is told to the screen reader, also where the toolkit misses the window
// manager's news while the program is busy; the program never takes the
// activation from another application. Skipped, with the reason, where the
// X server, the window manager or xprop is missing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

#include "platform/desktop/window_activation.h"
#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/screen_kit/screens.h"
#include "program/data/state.h"
#include "program/test_support/work_folder.h"
#include "qt_test_env.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

// An X server of the test's own (its display number chosen by the server)
// with openbox on it; the toolkit runs there.
class ComGestorDeJanelas : public ::testing::Environment {
 public:
  static const QString& motivo_para_pular() { return motivo(); }

  void SetUp() override {
    motivo() = inicia();
    qputenv("QT_QPA_PLATFORM", motivo().isEmpty() ? "xcb" : "offscreen");
    static int argc = 1;
    static char nome[] = "shell_window_manager_tests";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    define_encerramento([](int codigo) { throw ProgramaEncerrado{codigo}; });
  }
  void TearDown() override {
    for (QProcess* p : {&gestor_, &servidor_}) {
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished(1000);
    }
  }

 private:
  static QString& motivo() {
    static QString m;
    return m;
  }
  QString inicia() {
    for (const char* programa : {"Xvfb", "openbox", "xprop"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty())
        return QStringLiteral("%1 is not installed (apt-get install xvfb openbox x11-utils)").arg(programa);
    servidor_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray numero;
    while (!numero.contains('\n') && servidor_.waitForReadyRead(10000)) numero += servidor_.readAllStandardOutput();
    if (numero.trimmed().isEmpty()) return QStringLiteral("Xvfb did not start");
    const QByteArray display = ':' + numero.trimmed();
    qputenv("DISPLAY", display);
    gestor_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gestor_.start(QStringLiteral("openbox"), {});
    // The window manager is up once it publishes its check window.
    for (int i = 0; i < 100; ++i) {
      QProcess xprop;
      xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
      xprop.waitForFinished(2000);
      if (xprop.readAllStandardOutput().contains("window id")) return {};
      QThread::msleep(50);
    }
    return QStringLiteral("openbox did not start on %1").arg(QString::fromLatin1(display));
  }

  QProcess servidor_;
  QProcess gestor_;
};

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new ComGestorDeJanelas);

// The desktop's active window, as any other client reads it.
WId ativa_no_desktop() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  xprop.waitForFinished(2000);
  const QByteArray saida = xprop.readAllStandardOutput().trimmed();
  bool ok = false;
  const WId id = saida.mid(saida.lastIndexOf(' ') + 1).toULongLong(&ok, 16);
  return ok ? id : 0;
}

// The news of the activation lost on its way: the X server tells the
// main window it lost the focus, which it keeps (a window manager's answer
// that the toolkit read in the wrong order while the program was busy).
void noticia_perdida(QWidget* janela) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  xcb_focus_out_event_t e{};
  e.response_type = XCB_FOCUS_OUT;
  e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  e.event = static_cast<xcb_window_t>(janela->winId());
  e.mode = XCB_NOTIFY_MODE_NORMAL;
  xcb_send_event(c, 0, e.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

class AtivacaoComGestor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ComGestorDeJanelas::motivo_para_pular().isEmpty())
      GTEST_SKIP() << ComGestorDeJanelas::motivo_para_pular().toStdString();
    w.emplace();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*w, 5000));
    Telainic* t = w->telainic();
    mostra_filha(t);
    caixa = t->Opt2Telainic;
    caixa->setFocus();
    QTest::qWait(300);
    ASSERT_EQ(QApplication::focusWidget(), caixa);
  }

  // The dialog opened over the main window, closed from inside by
  // `fecha`; then the program stays busy a while before its event loop
  // runs again, as when a file is read.
  void dialogo(const std::function<void()>& abre, const std::function<void(QWidget*)>& fecha) {
    test_support::ao_abrir_modal([&](QWidget* m) {
      m->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(m, 5000));
      fecha(m);
    });
    abre();
    QThread::msleep(300);
  }

  // The state a screen reader needs: the main window active for the
  // toolkit and for the desktop, and the control focused, which the
  // accessibility interfaces report so (the reader speaks only for an
  // active window's focused control).
  void confere_ativa() {
    QTest::qWait(1500);
    EXPECT_EQ(QApplication::activeWindow(), &*w);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_EQ(QApplication::focusWidget(), caixa);
    EXPECT_EQ(ativa_no_desktop(), w->winId());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&*w)->state().active);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(caixa)->state().focused);
  }

  PastaDeTrabalho pasta{
      "INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');"
      "INSERT INTO Personalizacao VALUES ('7107', 'x', 1, 1, 100);"};
  std::optional<MainWindow> w;
  QWidget* caixa = nullptr;
};

// Every kind of dialog, closed from the keyboard, four times each: the
// file dialogs of opening and saving (a file chosen), a message box.
TEST_F(AtivacaoComGestor, TheMainWindowIsActiveAgainAfterEveryDialog) {
  const QString arquivo = QString::fromStdString((pasta.pasta() / "calculo.pvdcalc").string());
  QFile(arquivo).open(QIODevice::WriteOnly);
  const auto arquivos = [&](QFileDialog::AcceptMode modo) {
    return [this, modo, arquivo] {
      QFileDialog d(&*w, QStringLiteral("Abrir cálculo"));
      d.setOption(QFileDialog::DontUseNativeDialog);
      d.setAcceptMode(modo);
      d.setOption(QFileDialog::DontConfirmOverwrite);
      d.selectFile(arquivo);
      d.exec();
    };
  };
  const auto enter = [](QWidget* m) {
    QWidget* foco = m->focusWidget() ? m->focusWidget() : m;
    QTest::keyClick(foco, Qt::Key_Return);
  };
  const struct {
    const char* nome;
    std::function<void()> abre;
  } casos[] = {
      {"Abrir", arquivos(QFileDialog::AcceptOpen)},
      {"Salvar", arquivos(QFileDialog::AcceptSave)},
      {"mensagem",
       [this] { QMessageBox::information(&*w, QStringLiteral("Pelorn Vesto Dabril"), QStringLiteral("Aberto.")); }},
  };
  for (int vez = 0; vez < 4; ++vez)
    for (const auto& caso : casos) {
      SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(vez));
      dialogo(caso.abre, enter);
      confere_ativa();
    }
}

// The toolkit misses the news of the activation as a dialog closes: the
// desktop keeps the focus on the main window, so a request to activate it
// brings no news again. Either the window layer reads a loss of the focus
// that the window manager's answer was to undo, or the widgets lose their
// record of the active window while the window layer keeps it (keys a
// screen reader held back, reaching the dialog after it closed). The
// program reads the desktop's focus and the window layer's, and makes the
// activation up from them.
TEST_F(AtivacaoComGestor, ANewsOfTheActivationLostIsMadeUpFromTheDesktop) {
  const struct {
    const char* nome;
    std::function<void(QWidget*)> perde;
  } perdas[] = {
      {"the window layer told of a loss", [](QWidget* janela) { noticia_perdida(janela); }},
      {"the widgets' record lost", [](QWidget*) { QApplication::setActiveWindow(nullptr); }},
  };
  for (const auto& perda : perdas)
    for (int vez = 0; vez < 2; ++vez) {
      SCOPED_TRACE(std::string(perda.nome) + " " + std::to_string(vez));
      dialogo(
          [this] { QMessageBox::information(&*w, QStringLiteral("Pelorn Vesto Dabril"), QStringLiteral("Aberto.")); },
          [](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
      QTest::qWait(200);
      perda.perde(&*w);
      confere_ativa();
    }
  EXPECT_EQ(desktop_activation(), DesktopActivation::Ours);
}

// Another application opens a window as the dialog closes: it keeps the
// activation, the program does not take it back.
TEST_F(AtivacaoComGestor, AnotherApplicationKeepsTheActivation) {
  if (QStandardPaths::findExecutable(QStringLiteral("xev")).isEmpty()) GTEST_SKIP() << "xev is not installed (x11-utils)";
  QProcess outra;
  dialogo([this] { QMessageBox::information(&*w, QStringLiteral("Pelorn Vesto Dabril"), QStringLiteral("Aberto.")); },
          [&outra](QWidget* m) {
            QTest::keyClick(m, Qt::Key_Return);
            outra.start(QStringLiteral("xev"), {QStringLiteral("-name"), QStringLiteral("outra")});
          });
  QTest::qWait(2000);
  const WId ativa = ativa_no_desktop();
  EXPECT_NE(ativa, 0u);
  EXPECT_NE(ativa, w->winId());
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_EQ(desktop_activation(), DesktopActivation::Other);
  outra.kill();
  outra.waitForFinished(2000);
}

}  // namespace
}  // namespace pelorn::shell
