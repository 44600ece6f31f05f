// One running copy of the program per user: a lock of the system on a
// lock file, held while the program runs. The system lets go of it when
// the process ends, however it ends, so what the file holds never decides
// anything: a file left behind (empty, of other bytes, naming a process of
// this or another machine) is taken over by the next start.
#pragma once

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

 private:
  QString file_;
  QString folder_;
  bool folder_ready_ = false;
  LockFileProblem problem_ = LockFileProblem::None;
  int fd_ = -1;  // open while the lock is held
};

}  // namespace pelorn
