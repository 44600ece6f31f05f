// One running copy of the program per user: a lock of the system on a
// lock file, held while the program runs. The system lets go of it when
// the process ends, however it ends, so what the file holds never decides
// anything: a file left behind (empty, of other bytes, naming a process of
// this or another machine) is taken over by the next start. So is one that
// another user left (the superuser's, say) and that this user may not
// open: where no process holds a lock on it and the folder lets him, a new
// file of his takes its place.
#pragma once

#include <sys/stat.h>

#include <QString>

namespace pelorn {

// What is at the lock file's name when it cannot be used as the lock file.
enum class LockFileProblem {
  None,        // nothing wrong with the lock file (the folder is at fault)
  Link,        // a symbolic link: never followed
  Folder,      // a folder
  NotAFile,    // a named pipe, a device, a socket: anything but a plain file
  Unreadable,  // a plain file that the user may not read
};

class SingleInstance {
 public:
  // Creates the lock file's folder when it is missing.
  explicit SingleInstance(const QString& lock_file);
  // Lets go of the lock; the file stays for the next start.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  enum class Outcome {
    Held,         // this copy holds the lock (or the file system keeps no locks)
    OtherCopy,    // a running copy holds it
    NotWritable,  // the folder or the lock file cannot be created or opened
  };
  Outcome acquire();

  // The folder of the lock file, and the lock file.
  QString folder() const;
  QString file() const;

  // After NotWritable: what is wrong with the lock file itself; None when
  // the folder could not be made, or the file could not be created in it.
  LockFileProblem lock_file_problem() const;
  // After NotWritable with a problem: the name of the owner of the item at
  // the lock file's name where it is another user (empty for the user's
  // own), and whether the user may remove it (its folder lets him).
  QString lock_file_owner() const;
  bool lock_file_removable() const;
  // After NotWritable for an Unreadable file: the process that holds a lock
  // on it (its id; -2 when the system does not say which), 0 when none
  // does, -1 when that cannot be told.
  long lock_file_holder() const;

 private:
  // Records whose the item st at the lock file's name is, and whether the
  // user may remove it.
  void describe(const struct stat& st);

  QString file_;
  QString folder_;
  bool folder_ready_ = false;
  LockFileProblem problem_ = LockFileProblem::None;
  QString owner_;
  bool removable_ = false;
  long holder_ = 0;
  int fd_ = -1;  // open while the lock is held
};

}  // namespace pelorn
