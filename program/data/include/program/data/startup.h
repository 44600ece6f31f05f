// The start-up checks: one copy of the program, the two calculation
// libraries of the same major version beside the program, the install
// manifest, the calculation object, the data folders and the per-user
// working copy of the database (program/data/working_copy.h).
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop/single_instance.h"
#include "program/data/data_folder.h"
#include "program/data/working_copy.h"

namespace pelorn::shell {

// Messages of the start-up that the help lists among the general messages.
inline constexpr const char* kMensagemOutraCopia =
    "Já existe uma cópia do Pelorn Vesto Dabril sendo executada neste equipamento.\n"
    "Utilize Alt_TAB para ativá-la.";
inline constexpr const char* kMensagemAtualizacaoSelicEmCurso =
    "A taxa SELIC está sendo atualizada pela linha de comando neste equipamento.\n"
    "Aguarde o fim da atualização e abra o Pelorn Vesto Dabril de novo.";

// The program's own version: major and minor number and the comment text
// (month and year of publication).
struct VersaoPrograma {
  int major = 0;
  int minor = 0;
  std::string comentario;
};
VersaoPrograma versao_programa();

// "Versão " + major + "." + minor.
std::string texto_versao(const VersaoPrograma& v);

// The file version of a library in the program folder: the version that
// the file name of the library carries (libcalculo.so -> libcalculo.so.72.0.0
// gives "72.0.0") and its major part (the text before the first point).
struct VersaoBiblioteca {
  bool lida = false;
  std::string versao;  // as far as it was obtained
  std::string major;
  int numero_erro = 0;
  std::string descricao_erro;
};
VersaoBiblioteca le_versao_biblioteca(const QString& pasta_programa, const QString& arquivo);

// Message 2 of the start-up for a library that failed ("Calculo" or
// "Vetrasco"), and message 3 for two majors that differ.
std::string mensagem_versao_ilegivel(const VersaoBiblioteca& v, const char* nome);
std::string mensagem_versoes_diferentes(const std::string& major_calculo, const std::string& major_servico);

// Whether the install manifest names this program folder and version.
bool instalacao_confere(const QString& pasta_programa, const VersaoPrograma& v);

// The program folder as the status bar shows it: cut to 110 characters
// followed by " ..." when longer.
QString texto_pasta(const QString& pasta);

// Steps of the start-up up to the working copy, in their order; each check
// that fails shows its message and ends the program. Sets the program-wide
// title, version text, calculation object and data folders. The returned
// object holds the single-instance lock for the life of the program.
std::unique_ptr<SingleInstance> verifica_inicio(const AmbienteInicio& ambiente);

// Keeps the system's short-date format in formato_data; ends the program
// after its message when the year has fewer than two digits.
void verifica_formato_data(std::string_view formato_do_sistema);

}  // namespace pelorn::shell
