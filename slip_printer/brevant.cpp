// The library's two exports: check the slip, find the library's own file,
// make the bitmaps, get the default printer, decide on the bar code and
// draw both copies on one page.
#include "brevant/brevant.h"

#include <QPainter>
#include <QString>
#include <string_view>

#include "platform/desktop/module_file.h"
#include "platform/desktop/qt_messages.h"
#include "platform/messages.h"
#include "platform/texts.h"
#include "barcode.h"
#include "checks.h"
#include "page_layout.h"
#include "painter.h"
#include "printing.h"

namespace brevant {
namespace {

// The file name the library is delivered and loaded under (any letter case).
constexpr std::string_view kArquivoDaBiblioteca = "libbrevant.so";

constexpr std::string_view kErroDados = "Erro nos dados - Impressão CANCELADA";
constexpr std::string_view kErroModulo = "Erro na carga do Módulo)";
constexpr std::string_view kErroBitmap = "Erro interno (BMP)";
constexpr std::string_view kErroImpressora = "Erro na impressora";

struct Tipo {
  std::string_view titulo;  // message-box title and document name
};
constexpr Tipo kPreto = {"DARF preto"};
constexpr Tipo kSimples = {"DARF SIMPLES"};

// The library's version block, readable in its file with
// `readelf -p .brevant.version libbrevant.so`.
[[gnu::used, gnu::section(".brevant.version")]] const char kBlocoVersao[] =
    "FileVersion=1.4.0.0\n"
    "FileVersionText=1.40\n"
    "FileDescription=Imprime DARF e DARF SIMPLES com código de barras\n"
    "InternalName=darfpreto, darfverde\n"
    "OriginalFilename=libbrevant.so\n";

// An object of this library, never exported, whose address names its file.
const char kMarcaDoModulo = 0;

bool modulo_carregado() {
  return pelorn::equals_no_case(pelorn::module_file_name(&kMarcaDoModulo), kArquivoDaBiblioteca);
}

int falha(const Tipo& tipo, std::string_view texto) {
  pelorn::message_box(tipo.titulo, texto, pelorn::MsgIcon::None, pelorn::MsgButtons::Ok);
  return 0;
}

// The order of work of one call, for either slip.
template <class Campos, class Critica, class Codigo, class Monta>
int imprime(const Tipo& tipo, const Campos& campos, Critica critica, Codigo codigo, Monta monta) noexcept {
  try {
    // The program's boxes, where it has its own; else the toolkit's.
    pelorn::install_qt_message_handler_unless_set();
    if (!critica(campos)) return falha(tipo, kErroDados);
    if (!modulo_carregado()) return falha(tipo, kErroModulo);
    Imagens imagens;
    try {
      if (!carrega_imagens(imagens)) return falha(tipo, kErroBitmap);
    } catch (...) {
      return falha(tipo, kErroBitmap);
    }
    const auto resultado =
        imprime_pagina(QString::fromUtf8(tipo.titulo.data(), static_cast<qsizetype>(tipo.titulo.size())),
                       [&](QPainter& painter) { pinta_pagina(painter, monta(campos, codigo(campos)), imagens); });
    // Cancelling "Salvar como PDF" needs no word, and a file that could not
    // be written was named already.
    if (resultado == ResultadoImpressao::Cancelado || resultado == ResultadoImpressao::NaoGravado) return 0;
    if (resultado != ResultadoImpressao::Impresso) return falha(tipo, kErroImpressora);
    return 1;
  } catch (...) {
    try {
      return falha(tipo, kErroImpressora);
    } catch (...) {
      return 0;
    }
  }
}

}  // namespace
}  // namespace brevant

using brevant::texto;

extern "C" int DarfPreto(const char* nome, const char* telefone, const char* periodo, const char* cpf_cnpj,
                         const char* receita, const char* referencia, const char* vencimento,
                         const char* principal, const char* multa, const char* juros, const char* total,
                         const char* aplicacao, const char* observacoes, const char* validade,
                         const char* aviso, const char* domicilio, const char* origem, const char* observacao_1,
                         const char* observacao_2) {
  const brevant::CamposDarfPreto c{
      texto(nome),      texto(telefone),  texto(periodo),      texto(cpf_cnpj),     texto(receita),
      texto(referencia), texto(vencimento), texto(principal),  texto(multa),        texto(juros),
      texto(total),     texto(aplicacao), texto(observacoes),  texto(validade),     texto(aviso),
      texto(domicilio), texto(origem),    texto(observacao_1), texto(observacao_2),
  };
  return brevant::imprime(brevant::kPreto, c, brevant::critica_darf_preto, brevant::codigo_darf_preto,
                          brevant::pagina_darf_preto);
}

extern "C" int DarfVerde(const char* nome, const char* telefone, const char* periodo, const char* cnpj,
                         const char* receita, const char* receita_bruta, const char* percentual,
                         const char* principal, const char* multa, const char* juros, const char* total,
                         const char* aplicacao, const char* observacoes, const char* vencimento,
                         const char* aviso, const char* domicilio, const char* observacao_1,
                         const char* observacao_2) {
  const brevant::CamposDarfSimples c{
      texto(nome),       texto(telefone),    texto(periodo),     texto(cnpj),       texto(receita),
      texto(receita_bruta), texto(percentual), texto(principal), texto(multa),      texto(juros),
      texto(total),      texto(aplicacao),   texto(observacoes), texto(vencimento), texto(aviso),
      texto(domicilio),  texto(observacao_1), texto(observacao_2),
  };
  return brevant::imprime(brevant::kSimples, c, brevant::critica_darf_simples, brevant::codigo_darf_simples,
                          brevant::pagina_darf_simples);
}
