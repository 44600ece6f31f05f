// Whether a zip file (the XLSX workbook) was written whole.
#pragma once

#include <filesystem>

namespace pelorn::planilha {

// True when the archive is whole (it ends with its end record, and its
// central directory ends where that record or its large-file form begins)
// and so is each XML part in it (its data inflates to the end and the text
// ends with the closing tag of its root element). A write cut short (a
// full disk) loses the end record; one cut short in the library's own
// temporary files leaves a part cut short inside a whole archive. The
// library does not always say that such writes failed.
bool zip_inteiro(const std::filesystem::path& arquivo);

}  // namespace pelorn::planilha
