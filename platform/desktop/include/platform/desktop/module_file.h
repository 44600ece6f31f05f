// The file a loaded module was loaded from: the stand-in for asking the
// system for a module by its file name.
#pragma once

#include <string>

namespace pelorn {

// The file name (without its folder) of the shared object or executable
// that holds `address`; empty when no loaded module holds it. Pass the
// address of a function or object of the module itself that is not
// exported (an exported symbol could be interposed by another module).
std::string module_file_name(const void* address);

}  // namespace pelorn
