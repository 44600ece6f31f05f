#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "command_line.h"
#include "composition.h"
#include "platform/desktop/download.h"
#include "platform/desktop/line_edit_reading.h"
#include "platform/desktop/list_reading.h"
#include "platform/desktop/qt_messages.h"
#include "platform/desktop/screen_reader.h"
#include "platform/files.h"
#include "program/shell/command_name.h"
#include "program/shell/main_window.h"
#include "program/shell/standard_streams.h"
#include "program/shell/twips.h"
#include "splash.h"
#include "startup.h"

int main(int argc, char** argv) {
  // Before anything opens a descriptor, which would take the number of a
  // closed standard stream.
  const pelorn::shell::FluxosFechados& fechados = pelorn::shell::fluxos_fechados_no_inicio();
  pelorn::shell::registra_comando(argc > 0 ? argv[0] : nullptr);
  // A save stopped by a signal leaves no temporary file behind.
  pelorn::remove_temporaries_on_stop_signals();
  // The command line is decided before any window: its options need no
  // display.
  if (const auto codigo = pelorn::shell::executa_linha_de_comando(
          pelorn::shell::opcoes_do_comando(), argc, argv, [](const char* nome) { return std::getenv(nome); },
          std::cout, std::cerr, fechados))
    return *codigo;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PelornVD"));
  pelorn::install_qt_message_handler();
  pelorn::read_line_edits_whole();
  pelorn::read_lists_with_choice();
  pelorn::read_frames_as_groups();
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
