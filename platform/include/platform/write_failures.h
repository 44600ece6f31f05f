// Why a write failed, told to the user: the system's error number of a
// failed write, open or rename as a short Portuguese text ("não há espaço
// no disco"), to follow the message that names the file.
#pragma once

#include <string>

namespace pelorn {

std::string write_failure_text(int error_number);

}  // namespace pelorn
