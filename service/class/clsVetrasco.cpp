// The object's outputs, version texts and connection text. The methods live
// in the files of their subjects.
#include "service/class/clsVetrasco.h"

#include "service/calendar/conexao.h"

#ifndef PELORN_VETRASCO_VERSAO
#error "PELORN_VETRASCO_VERSAO (major.minor.revision of the library) must be defined by the build"
#endif

ErroVetrasco::ErroVetrasco(int numero, const std::string& descricao)
    : std::runtime_error(descricao), numero_(numero) {}

#define VETRASCO_SAIDA(nome, tipo) \
  pelorn::servico::ExpostoComo<clsVetrasco::tipo>::type clsVetrasco::nome() const { return saidas_.nome; }
VETRASCO_SAIDAS(VETRASCO_SAIDA)
#undef VETRASCO_SAIDA

clsVetrasco::String clsVetrasco::Version() const { return PELORN_VETRASCO_VERSAO; }

clsVetrasco::String clsVetrasco::S_DT_VERSAO_VETRASCO() const { return "19/08/2002"; }

clsVetrasco::String clsVetrasco::S_VERSAO_VETRASCO() const { return "1.1"; }

void clsVetrasco::STRING_CONEXAO(std::string_view texto) { pelorn::servico::STRING_CONEXAO() = std::string(texto); }
