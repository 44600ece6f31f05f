#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "program/command_line/command_line.h"
#include "composition.h"
#include "platform/desktop/download.h"
#include "platform/desktop/line_edit_reading.h"
#include "platform/desktop/list_reading.h"
#include "platform/desktop/qt_messages.h"
#include "platform/desktop/save_wait_box.h"
#include "platform/desktop/screen_reader.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "program/texts/command_name.h"
#include "program/data/interrupted_saves.h"
#include "program/shell/main_window.h"
#include "program/command_line/standard_streams.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "splash.h"
#include "program/data/startup.h"

int main(int argc, char** argv) {
  // Before anything opens a descriptor, which would take the number of a
  // closed standard stream.
  const pelorn::shell::FluxosFechados& fechados = pelorn::shell::fluxos_fechados_no_inicio();
  pelorn::shell::registra_comando(argc > 0 ? argv[0] : nullptr);
  // A save stopped by a signal leaves no temporary file behind.
  pelorn::remove_temporaries_on_stop_signals();
  // A save in place cut short in an earlier run is told on the command
  // line's standard error, or in a box once the window runs; it stays
  // untold (for the next start) until one of them reached the user.
  pelorn::shell::prepara_gravacoes_em_lugar();
  const pelorn::shell::AvisoDeGravacoes interrompidas = pelorn::shell::aviso_de_gravacoes_interrompidas();
  if (argc >= 2) pelorn::shell::avisa_no_erro_padrao(interrompidas, pelorn::shell::nome_do_comando(), fechados.erros);
  // The command line is decided before any window: its options need no
  // display.
  if (const auto codigo = pelorn::shell::executa_linha_de_comando(
          pelorn::shell::opcoes_do_comando(), argc, argv, [](const char* nome) { return std::getenv(nome); },
          std::cout, std::cerr, fechados))
    return *codigo;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PelornVD"));
  pelorn::install_qt_message_handler();
  // A save that waits for another program's write says so in a box, which
  // lets the user stop it; the window keeps answering meanwhile.
  const pelorn::SaveWaitBox espera_de_gravacao(pelorn::shell::titulo_mensagens());
  pelorn::read_line_edits_whole();
  pelorn::read_lists_with_choice();
  pelorn::read_frames_as_groups();
  pelorn::use_system_proxy();
  pelorn::shell::prepara_aparencia();

  const pelorn::shell::ComposicaoPrograma programa;
  pelorn::shell::MainWindow janela;
  auto* logo = new pelorn::shell::FrmLogo(&janela);
  logo->carrega(pelorn::shell::ambiente_do_sistema());

  if (!interrompidas.texto.empty() && argc < 2)
    QTimer::singleShot(0, &janela, [interrompidas] {
      pelorn::message_box(pelorn::shell::estado().titulo_aplicacao, interrompidas.texto, pelorn::MsgIcon::Exclamation);
      pelorn::shell::gravacoes_avisadas(interrompidas);
    });
  if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-start")))
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
