// The check that comes before every print or preview of the shell's and
// the calculation screen's reports and slips.
#pragma once

namespace pelorn::shell {

// True when a default printer is installed; otherwise tells the user that
// nothing can be printed or previewed without one and returns false.
bool confere_impressora();

}  // namespace pelorn::shell
