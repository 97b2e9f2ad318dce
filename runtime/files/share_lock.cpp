#include "runtime/files/share_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cassert>
#include <cerrno>

namespace runtime::files {

int take_share_locks(int fd, bool writes, Deny deny) {
  assert(writes || deny != Deny::kWrite);
  const int whole = (deny == Deny::kAll ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (flock(fd, whole) != 0) {
    if (errno != EINTR) return errno;
  }
  if (!writes) return 0;
  struct flock byte {};
  byte.l_type = deny == Deny::kNone ? F_RDLCK : F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = kWriteLockOffset;
  byte.l_len = 1;
  byte.l_pid = 0;  // required by open-file-description locks
  while (fcntl(fd, F_OFD_SETLK, &byte) != 0) {
    if (errno != EINTR) {
      // Record locks report a conflict as EAGAIN or EACCES; both mean "in use" here.
      return errno == EACCES ? EWOULDBLOCK : errno;
    }
  }
  return 0;
}

}  // namespace runtime::files
