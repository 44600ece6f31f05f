// The installed default printer.
//
// With PELORN_PRINT_PDF=<file> set, that PDF file counts as the installed
// default printer (each job overwrites it); with PELORN_PRINT_PDF=<folder>/
// each job writes a new numbered file "job-0001.pdf", ... in that folder.
// Otherwise the system's default printer (QPrinterInfo).
#pragma once

#include <QString>
#include <memory>

class QPrinter;

namespace pelorn {

// Whether a default printer is installed.
bool has_default_printer();

// A printer on the default device, or nullptr when there is none.
std::unique_ptr<QPrinter> open_default_printer(const QString& document_name);

}  // namespace pelorn
