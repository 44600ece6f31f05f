// For tests run by the superuser: while an ObeyPermissions lives, the test
// process obeys the permissions of files and folders as a user does (it
// gives up the capability that lets the superuser write anything). The
// process's other powers stay: it may still give a file to another user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pelorn::testing {

class ObeyPermissions {
 public:
  ObeyPermissions() {
    if (::geteuid() != 0) return;
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~ObeyPermissions() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  ObeyPermissions(const ObeyPermissions&) = delete;
  ObeyPermissions& operator=(const ObeyPermissions&) = delete;
  bool obeys() const { return ::geteuid() != 0 || active_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace pelorn::testing
