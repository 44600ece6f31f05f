// A calculation kept as a file of the user's own (extension .pvdcalc):
// the payment date and every line as the user entered it, never the
// computed figures, which are worked out again on opening with the
// database of that day.
//
// The file is UTF-8 JSON, one object:
//   "formato"          "Cálculo Pelorn Vesto Dabril" (anything else is a
//                      foreign file);
//   "versao_formato"   1 (a larger number is a newer program's file);
//   "versao_programa"  the version of the program that wrote it (kept for
//                      the reader; not checked);
//   "data_pagamento"   "dd/mm/aaaa";
//   "linhas"           0 to 30 objects, in the grid's order, each with the
//                      texts of the entry fields: "receita", "tipo_periodo",
//                      "periodo", "vencimento", "valor" (always present), and
//                      "multa_oficio_percentual", "multa_oficio_vencimento",
//                      "alienacao_data" (texts, empty when not used),
//                      "alienacao_art39" (true or false) and
//                      "condicao_pagamento" (7 normal, 32 special).
// Keys this version does not know are left alone on reading.
//
// Writing replaces the file whole (platform/files.h): it is either the old
// file or the complete new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "program/line_rules/line_store.h"

namespace pelorn::calc {

inline constexpr const char* kNomeFormato = "Cálculo Pelorn Vesto Dabril";
inline constexpr int kVersaoFormato = 1;
inline constexpr const char* kExtensaoCalculo = ".pvdcalc";
// A calculation of 30 lines takes a few kilobytes; a larger file is not one.
inline constexpr std::uintmax_t kTamanhoMaximoArquivo = 1024 * 1024;

inline constexpr int kCondicaoNormal = 7;
inline constexpr int kCondicaoEspecial = 32;

// One line as the user entered it.
struct LinhaArquivo {
  std::string receita;       // four digits
  std::string tipo_periodo;  // item of the period-type list ("Mensal", ...)
  std::string periodo;       // edited PA: aaaa, mm/aaaa or dd/mm/aaaa
  std::string vencimento;    // dd/mm/aaaa
  std::string valor;         // money text, 1.234,56
  std::string multa_oficio_percentual, multa_oficio_vencimento;
  std::string alienacao_data;
  bool alienacao_art39 = false;  // "Sim" to the art. 39 question
  int condicao_pagamento = kCondicaoNormal;
  bool operator==(const LinhaArquivo&) const = default;
};

struct ArquivoCalculo {
  std::string data_pagamento;  // dd/mm/aaaa
  std::string versao_programa;
  std::vector<LinhaArquivo> linhas;
  bool operator==(const ArquivoCalculo&) const = default;
};

// The entries of a calculated line of the grid.
LinhaArquivo linha_do_arquivo(const Linha& linha);

// The file's text (UTF-8, indented).
std::string para_json(const ArquivoCalculo& arquivo);

// Esvaziado: the file is empty because a save of it did not end; Cortado:
// such a save left it holding a beginning, or neither of its contents
// whole. gravacao is that save, with every copy kept of the file; detalhe
// stays what kept the file from being read.
enum class SituacaoLeitura { Lido, Ilegivel, Estranho, MaisNovo, Danificado, Esvaziado, Cortado };
struct Leitura {
  SituacaoLeitura situacao = SituacaoLeitura::Ilegivel;
  std::string detalhe;  // what is wrong, for the message
  ArquivoCalculo arquivo;
  InterruptedSave gravacao;
};
Leitura de_json(std::string_view texto);

// Reads and writes the file. A failure of the system (no such file, no
// room, no permission) gives SituacaoLeitura::Ilegivel with its reason.
Leitura le_arquivo_calculo(const std::filesystem::path& caminho);
// Empty on success, else the reason.
std::string grava_arquivo_calculo(const std::filesystem::path& caminho, const ArquivoCalculo& arquivo);

// The message of a file that could not be opened, naming it.
std::string mensagem_leitura(const Leitura& leitura, std::string_view nome_arquivo);

// The name with the extension added when it has none of its own.
std::filesystem::path com_extensao(const std::filesystem::path& caminho);

}  // namespace pelorn::calc
