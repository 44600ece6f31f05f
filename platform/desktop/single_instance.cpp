#include "platform/desktop/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace pelorn {

SingleInstance::SingleInstance(const QString& lock_file) : lock_(std::make_unique<QLockFile>(lock_file)) {
  QDir().mkpath(QFileInfo(lock_file).absolutePath());
  lock_->setStaleLockTime(0);  // only a dead owner makes the lock stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() { return lock_->isLocked() || lock_->tryLock(0); }

}  // namespace pelorn
