#include <QApplication>
#include <QTimer>

#include "platform/desktop/download.h"
#include "platform/desktop/qt_messages.h"
#include "composition.h"
#include "program/shell/command_name.h"
#include "selic_command.h"
#include "program/shell/main_window.h"
#include "program/spreadsheet/calc_command.h"
#include "splash.h"
#include "startup.h"
#include "program/shell/twips.h"

int main(int argc, char** argv) {
  pelorn::shell::registra_comando(argc > 0 ? argv[0] : nullptr);
  // The SELIC update from the command line opens no window.
  if (pelorn::shell::pede_atualizacao_selic(argc, argv)) return pelorn::shell::executa_atualizacao_selic(argc, argv);
  // The calculation of a list from the command line opens no window.
  if (pelorn::planilha::pede_calculo(argc, argv)) return pelorn::planilha::executa_calculo(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PelornVD"));
  pelorn::install_qt_message_handler();
  pelorn::use_system_proxy();
  pelorn::shell::prepara_aparencia();

  const pelorn::shell::ComposicaoPrograma programa;
  pelorn::shell::MainWindow janela;
  auto* logo = new pelorn::shell::FrmLogo(&janela);
  logo->carrega(pelorn::shell::ambiente_do_sistema());

  if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-start")))
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
