/*
 * Opens the users file, locks the descriptor and then checks that the path still names the locked
 * file; when it does not, the whole sequence starts again. The descriptor, the path and whether
 * the file was created here go into the returned object. Its destructor uses all three to undo an
 * unused creation, and closing the descriptor releases the lock.
 */
#include "serve/accounts/users_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files/system_error_text.h"

namespace serve::accounts {
namespace {

using runtime::Outcome;
using runtime::Status;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

runtime::Result<std::shared_ptr<UsersFileLock>> UsersFileLock::take(const std::string& path, bool make_missing) {
  const std::string named = "El archivo de usuarios " + path;
  constexpr int kRead = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // a FIFO never blocks the open
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool made = false;
    int fd = open_retrying(path.c_str(), kRead);
    if (fd < 0 && errno == ENOENT && make_missing) {
      // O_EXCL lets just one of two simultaneous creators succeed, so `made` marks the holder that
      // really created the file and may remove it.
      fd = open_retrying(path.c_str(), kRead | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
      if (fd < 0 && errno == EEXIST) continue;  // another made it first: lock that one
      if (fd < 0) {
        return Status::error(Outcome::kCannotCreate,
                             named + " no se pudo crear: " + runtime::files::system_error_text(errno) + ".");
      }
      made = true;
    }
    if (fd < 0) {
      // Copied first, because building the message may change errno.
      const int e = errno;
      return Status::error(e == ENOENT ? Outcome::kNoDatabase : Outcome::kFailed,
                           named + " no se pudo abrir: " + runtime::files::system_error_text(e) + ".");
    }
    struct stat locked {};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(fd);
      return Status::error(named + " no es un archivo regular.");
    }
    int status = 0;
    do {
      status = ::flock(fd, LOCK_EX);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
      const int e = errno;
      ::close(fd);
      return Status::error(named + " no se pudo bloquear: " + runtime::files::system_error_text(e) + ".");
    }
    // Replaced or removed while this waited: the name leads to another file now.
    struct stat named_now {};
    // If this waited on inode 10 and the holder put inode 11 in its place, the lock now held
    // guards a file nobody will read again, so the loop opens the path anew.
    if (::stat(path.c_str(), &named_now) == 0 && same_file(locked, named_now)) {
      return std::shared_ptr<UsersFileLock>(new UsersFileLock(path, fd, made));
    }
    ::close(fd);
  }
  return Status::error(named + " cambia sin parar: no se pudo bloquear.");
}

UsersFileLock::~UsersFileLock() {
  struct stat locked {}, named_now {};
  // Checked and unlinked before the close, while the lock is still held. After a save that
  // replaced the file the path names another inode, so the saved accounts stay.
  if (made_ && ::fstat(fd_, &locked) == 0 && locked.st_size == 0 && ::stat(path_.c_str(), &named_now) == 0 &&
      same_file(locked, named_now)) {
    ::unlink(path_.c_str());
  }
  ::close(fd_);
}

}  // namespace serve::accounts
