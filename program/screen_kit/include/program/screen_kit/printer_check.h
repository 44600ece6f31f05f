// The check that comes before every print or preview of the shell's and
// the calculation screen's reports and slips.
#pragma once

namespace pelorn::shell {

// True when a job has somewhere to go: a printer, or "Salvar como PDF",
// which is always there while the program's windows are; otherwise tells
// the user that nothing can be printed and returns false.
bool confere_impressora();

}  // namespace pelorn::shell
