// UsersFileLock: what keeps two `voska users` at once from losing each other's change. Each
// holds an flock() on the users file from reading it to replacing it; one that waited on a
// file the other replaced meanwhile takes the lock again on the new file, so it reads what the
// other wrote. The service only reads the file, which is replaced whole, and takes no lock.
#pragma once

#include <memory>
#include <string>

#include "runtime/core/status.h"

namespace serve::accounts {

class UsersFileLock {
 public:
  // Opens `path` and locks it, waiting for another holder. A missing file is kNoDatabase, or,
  // with `make_missing`, made empty with mode 0600 (kCannotCreate when it cannot be).
  static runtime::Result<std::shared_ptr<UsersFileLock>> take(const std::string& path, bool make_missing);
  // Unlocks; a file it made that is still empty (the change failed) is removed again.
  ~UsersFileLock();
  UsersFileLock(const UsersFileLock&) = delete;
  UsersFileLock& operator=(const UsersFileLock&) = delete;

  // The locked file, open for reading.
  int descriptor() const { return fd_; }

 private:
  UsersFileLock(std::string path, int fd, bool made) : path_(std::move(path)), fd_(fd), made_(made) {}

  std::string path_;
  int fd_ = -1;
  bool made_ = false;
};

}  // namespace serve::accounts
