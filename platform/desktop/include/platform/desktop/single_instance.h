// One running copy of the program per user: a lock file held while the
// program runs. A lock left behind by a copy that died is taken over.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace pelorn {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& lock_file);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this copy holds the lock; false when another copy runs.
  bool acquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace pelorn
