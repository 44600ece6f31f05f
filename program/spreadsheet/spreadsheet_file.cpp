#include "program/spreadsheet/spreadsheet_file.h"

#include <cerrno>
#include <fstream>

#include "platform/files.h"
#include "platform/texts.h"
#include "platform/write_failures.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/xlsx_writer.h"
#include "zip_check.h"

namespace pelorn::planilha {
namespace {

// The library said nothing, but the workbook read back is cut short or
// lacks rows: one of its own temporary files could not be written whole.
constexpr const char* kPlanilhaIncompleta =
    "a planilha gravada saiu incompleta (verifique se há espaço no disco); um arquivo anterior de mesmo nome "
    "ficou como estava";

}  // namespace

std::optional<Formato> formato_do_arquivo(const std::filesystem::path& arquivo) {
  const std::string extensao = arquivo.extension().string();
  if (equals_no_case(extensao, ".csv")) return Formato::Csv;
  if (equals_no_case(extensao, ".xlsx")) return Formato::Xlsx;
  return std::nullopt;
}

std::optional<std::string> grava_planilha(const Planilha& planilha, const std::filesystem::path& arquivo) {
  return grava_planilha_por_linhas(arquivo, planilha.colunas, [&](EscritorDePlanilha& escritor) {
    for (const auto& l : planilha.linhas) escritor.linha(l);
    escritor.totais(planilha.totais);
  });
}

std::optional<std::string> grava_planilha_por_linhas(const std::filesystem::path& arquivo,
                                                     const std::vector<Coluna>& colunas,
                                                     const std::function<void(EscritorDePlanilha&)>& linhas) {
  const auto formato = formato_do_arquivo(arquivo);
  if (!formato) return kExtensaoDesconhecida;
  std::optional<std::string> motivo;  // the writer's own, when it failed
  int erro_do_escritor = 0;
  // The library's own temporary files lie beside the workbook it fills:
  // in the folder of the file written (the one a link leads to), not where
  // the system keeps its own, unless the save can only fill it there.
  const std::filesystem::path pasta = filling_folder(arquivo);
  errno = 0;
  const bool gravado = replace_file(arquivo, [&](const std::filesystem::path& temporario) {
    bool ok = false;
    if (*formato == Formato::Xlsx) {
      EscritorXlsx escritor(temporario, colunas, pasta);
      linhas(escritor);
      motivo = escritor.conclui();
      if (!motivo && !zip_inteiro(temporario, FolhaEsperada{.linhas = escritor.linhas_gravadas(),
                                                            .celulas = escritor.celulas_gravadas()}))
        motivo = kPlanilhaIncompleta;
      ok = !motivo;
    } else {
      std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
      EscritorCsv escritor(saida, colunas);
      linhas(escritor);
      ok = escritor.conclui();
      if (!ok) {
        erro_do_escritor = escritor.erro();
        motivo = write_failure_text(erro_do_escritor);
      }
    }
    errno = 0;
    return ok;
  });
  const int erro = errno;
  if (gravado) return std::nullopt;
  // Else the temporary file could not be made, flushed or renamed, or
  // written in place: the system says why, and where.
  if (motivo || erro != 0)
    return "Não foi possível gravar o arquivo " + arquivo.string() + ": " +
           save_failure_text(motivo ? erro_do_escritor : erro, motivo.value_or("")) + ".";
  return "Não foi possível gravar o arquivo " + arquivo.string() +
         ". Verifique se a pasta existe, se você pode gravar nela e se há espaço no disco.";
}

}  // namespace pelorn::planilha
