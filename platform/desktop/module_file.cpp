#include "platform/desktop/module_file.h"

#include <dlfcn.h>

#include <string_view>

namespace pelorn {

std::string module_file_name(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return {};
  const std::string_view path(info.dli_fname);
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace pelorn
