// Whether a zip file (the XLSX workbook) was written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pelorn::planilha {

// The sheet a workbook must hold: its part, and the rows and cells that
// were written to it (a row or cell left empty is not in the file).
struct FolhaEsperada {
  std::string parte = "xl/worksheets/sheet1.xml";
  std::uint64_t linhas = 0, celulas = 0;
};

// True when the archive is whole (it ends with its end record, and its
// central directory ends where that record or its large-file form begins)
// and so is each XML part in it (its data inflates to the end and the
// text, read as it inflates, is one whole XML document); with `folha`,
// that sheet is there and holds exactly its rows and cells. A write cut
// short (a full disk) loses the end record; a write lost in the library's
// own temporary files leaves a part cut short, or with a hole in its
// middle, inside a whole archive. The library does not say that such
// writes failed.
bool zip_inteiro(const std::filesystem::path& arquivo, const std::optional<FolhaEsperada>& folha = std::nullopt);

}  // namespace pelorn::planilha
