// Where this thread's last save failed.
#include "save_failure.h"

namespace pelorn {

SaveFailure& file_parts::save_failure() {
  thread_local SaveFailure failure;
  return failure;
}

const SaveFailure& last_save_failure() { return file_parts::save_failure(); }

}  // namespace pelorn
