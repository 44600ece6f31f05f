// A table written to the file the user named, as CSV or XLSX by the
// file's extension, complete or not at all: it is written beside the
// target under a temporary name and takes the target's place only once
// whole; an earlier file of that name stays as it was after any failure.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "program/spreadsheet/table.h"

namespace pelorn::planilha {

enum class Formato { Csv, Xlsx };

// By the extension, in any case (".csv", ".xlsx"); nothing for another.
std::optional<Formato> formato_do_arquivo(const std::filesystem::path& arquivo);

// Nothing when written; else the message for the user, with the reason.
std::optional<std::string> grava_planilha(const Planilha& planilha, const std::filesystem::path& arquivo);

// The same for a table given row by row: `linhas` hands each row, then the
// totals, to the writer of the file's form, which keeps no row in memory;
// it may stop early once the writer failed.
std::optional<std::string> grava_planilha_por_linhas(const std::filesystem::path& arquivo,
                                                     const std::vector<Coluna>& colunas,
                                                     const std::function<void(EscritorDePlanilha&)>& linhas);

inline constexpr const char* kExtensaoDesconhecida = "O nome do arquivo deve terminar em .csv ou .xlsx.";

}  // namespace pelorn::planilha
