#include "program/shell/interrupted_saves.h"

#include "platform/desktop/data_folders.h"
#include "platform/files.h"
#include "program/shell/data_folder.h"

namespace pelorn::shell {

void prepara_gravacoes_em_lugar() {
  AmbienteInicio ambiente;
  ambiente.raiz_dados_usuario = user_data_root();
  set_user_data_folder(pasta_dados_do_usuario(ambiente).toStdString());
}

std::string aviso_de_gravacoes_interrompidas() {
  std::string aviso;
  for (const InterruptedSave& s : untold_interrupted_saves()) {
    if (!aviso.empty()) aviso += "\n\n";
    aviso += "A gravação do arquivo " + s.file.string() +
             " foi interrompida antes do fim (o programa foi encerrado à força ou o computador desligou): o arquivo "
             "pode ter só o começo do conteúdo novo. O conteúdo anterior dele está guardado, inteiro, em " +
             s.kept_copy.string() + ". Grave o arquivo de novo, ou copie esse conteúdo de volta para ele.";
  }
  return aviso;
}

}  // namespace pelorn::shell
