// The accounts the service answers with: the users file as `voska users` last wrote it. Each
// request takes the accounts current at its start; the file's identity, size and time are
// looked at each time (one stat), and it is read again when they changed. So an account removed,
// a new password, role or employee holds from the next request on, without restarting the
// service, and the sessions of an account removed, or whose password, role or employee changed,
// end then. A file that cannot be read again (a bad line, a mode that lets others in) keeps the
// accounts read before it, told once on stderr, until a good one replaces it. Thread-safe.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>

#include "serve/accounts/sessions.h"
#include "serve/accounts/users_file.h"

namespace serve {

class UsersSource {
 public:
  // `first` was read from its path just now; `sessions` are the service's.
  UsersSource(accounts::UsersFile first, accounts::SessionStore& sessions);

  // The accounts as the file holds them now (or as last read, when it cannot be read again).
  std::shared_ptr<const accounts::UsersFile> current();

 private:
  struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
  };
  static FileStamp stamp_of(const struct stat& info);

  std::mutex mutex_;  // guards what follows
  std::shared_ptr<const accounts::UsersFile> accounts_;
  FileStamp stamp_;
  bool told_unreadable_ = false;
  accounts::SessionStore& sessions_;
};

}  // namespace serve
