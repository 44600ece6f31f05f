#include "program/spreadsheet/spreadsheet_file.h"

#include <fstream>

#include "platform/files.h"
#include "platform/texts.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/xlsx_writer.h"
#include "zip_check.h"

namespace pelorn::planilha {
std::optional<Formato> formato_do_arquivo(const std::filesystem::path& arquivo) {
  const std::string extensao = arquivo.extension().string();
  if (equals_no_case(extensao, ".csv")) return Formato::Csv;
  if (equals_no_case(extensao, ".xlsx")) return Formato::Xlsx;
  return std::nullopt;
}

std::optional<std::string> grava_planilha(const Planilha& planilha, const std::filesystem::path& arquivo) {
  const auto formato = formato_do_arquivo(arquivo);
  if (!formato) return kExtensaoDesconhecida;
  const bool gravado = replace_file(arquivo, [&](const std::filesystem::path& temporario) {
    bool ok = false;
    if (*formato == Formato::Xlsx) {
      ok = grava_xlsx(planilha, temporario) && zip_inteiro(temporario);
    } else {
      std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
      saida << texto_csv(planilha);
      saida.close();
      ok = static_cast<bool>(saida);
    }
    return ok;
  });
  if (gravado) return std::nullopt;
  return "Não foi possível gravar o arquivo " + arquivo.string() +
         ". Verifique se a pasta existe, se você pode gravar nela e se há espaço no disco.";
}

}  // namespace pelorn::planilha
