// Where this thread's last save failed (platform/files.h, last_save_failure).
#pragma once

#include "platform/files.h"

namespace pelorn::file_parts {

// The failure the thread's save in progress fills as it fails.
SaveFailure& save_failure();

}  // namespace pelorn::file_parts
