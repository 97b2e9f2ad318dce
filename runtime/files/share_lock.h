// Share modes of open files, enforced with locks that belong to one open file description.
//
// An opener states whether it writes and what it denies to later openers, and is refused
// when an earlier opener denies what it wants, or wants what it denies. Because the locks
// belong to the open file description, not to the process, a second open of the same file in
// the same process is refused exactly like one from another process. Locks go away when the
// descriptor is closed.
//
// The scheme, on Linux, with two independent kinds of lock:
//   - Every opener holds a whole-file flock(): exclusive when it denies all, shared otherwise.
//     So "deny all" refuses any later opener and is refused while anyone has the file open.
//   - Every opener that writes holds a one-byte open-file-description lock (F_OFD_SETLK) at
//     kWriteLockOffset, far beyond any data: exclusive when it also denies writing, shared
//     otherwise. So "deny write" refuses later writers and is refused while anyone writes;
//     readers that deny nothing are still let in.
// flock() works on a read-only descriptor, which a record lock of the exclusive kind does not;
// that is why "deny all" of a read-only opener lives there. Denying writes without writing
// oneself is therefore not offered.
#pragma once

#include <cstdint>

namespace runtime::files {

enum class Deny { kNone, kWrite, kAll };

// Byte at which writers take their record lock.
inline constexpr int64_t kWriteLockOffset = int64_t{1} << 62;

// Takes the locks of an opener of `fd` that writes or not and denies `deny`, without waiting.
// Returns 0, or the errno of the refusal: EWOULDBLOCK when another opener's share mode stands
// in the way. Precondition: a writer's descriptor is open for reading and writing, and only a
// writer denies writing.
int take_share_locks(int fd, bool writes, Deny deny);

}  // namespace runtime::files
