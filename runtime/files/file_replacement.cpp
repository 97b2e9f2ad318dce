#include "runtime/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "runtime/files/deferred_flush.h"
#include "runtime/files/folder_flushes.h"
#include "runtime/files/system_error_text.h"
#include "runtime/files/target_kind.h"

namespace runtime::files {
namespace {

std::string folder_of(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A hidden name in `folder` that no other replacement uses, short whatever the target's name
// is, so a replacement in progress is never seen under the target's name.
std::string temporary_name(const std::string& folder) {
  static std::atomic<unsigned long> serial{0};
  return folder + "/.voska-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
}

Status system_failure(int error) { return Status::error(system_error_text(error)); }

}  // namespace

Result<FileReplacement> FileReplacement::begin(const std::string& target) {
  const Result<std::string> followed = followed_links(target);
  if (!followed) return followed.status();
  const std::string& real = *followed;
  Owner owner;
  switch (target_kind(real)) {
    case TargetKind::kFolder: return system_failure(EISDIR);
    case TargetKind::kOther:
      return Status::error("no es un archivo regular, ni un dispositivo de caracteres ni una FIFO");
    case TargetKind::kInPlace: {
      int fd = -1;
      do {
        fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return system_failure(errno);
      return FileReplacement(real, std::string(), fd, true, owner, Leftover());
    }
    case TargetKind::kRegular: {
      // Refused as opening it for writing would refuse it (as the effective user: root too
      // is refused on a read-only disk or an immutable file).
      if (::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return system_failure(errno);
      struct stat info {};
      if (::stat(real.c_str(), &info) != 0) return system_failure(errno);
      owner = {static_cast<int>(info.st_mode & 07777), info.st_uid, info.st_gid};
      break;
    }
    case TargetKind::kMissing: break;
  }
  const std::string folder = folder_of(real);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporary_name(folder);
    // Registered before it exists: a second signal between the two removes it all the same.
    Leftover leftover = Leftover::before_making(temporary, Leftover::Kind::kFile);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      leftover.made();
      return FileReplacement(real, std::move(temporary), fd, false, owner, std::move(leftover));
    }
    if (errno != EEXIST && errno != EINTR) return system_failure(errno);
  }
  return system_failure(EEXIST);
}

FileReplacement::FileReplacement(std::string target, std::string temporary, int fd, bool in_place, Owner owner,
                                 Leftover leftover)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(fd),
      in_place_(in_place),
      owner_(owner),
      leftover_(std::move(leftover)) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      in_place_(other.in_place_),
      owner_(other.owner_),
      named_(other.named_),
      leftover_(std::move(other.leftover_)) {
  other.temporary_.clear();
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, std::string()).c_str());
  leftover_.release();
}

const std::string& FileReplacement::temporary_path() {
  named_ = true;
  if (in_place_ && temporary_.empty()) {
    // Where a library can write by name: a file of the run's own in TMPDIR, copied in at commit.
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temporary = temporary_name(folder);
      Leftover leftover = Leftover::before_making(temporary, Leftover::Kind::kFile);
      const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        leftover.made();
        ::close(fd);
        temporary_ = std::move(temporary);
        leftover_ = std::move(leftover);
        break;
      }
      if (errno != EEXIST && errno != EINTR) break;
    }
  }
  return temporary_;
}

Status FileReplacement::write(std::string_view data) {
  if (fd_ < 0) return Status::error("el archivo temporal ya está cerrado");
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      discard();
      return system_failure(e);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return Status::ok();
}

Status FileReplacement::commit_in_place() {
  int e = 0;
  if (named_) {
    // What the library wrote by name goes into the device or FIFO.
    const int from = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) e = errno;
    char buffer[65536];
    for (ssize_t n = 0; e == 0 && (n = ::read(from, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno != EINTR) e = errno;
        continue;
      }
      if (Status written = write(std::string_view(buffer, static_cast<size_t>(n))); !written) {
        if (from >= 0) ::close(from);
        return written;
      }
    }
    if (from >= 0) ::close(from);
  }
  // A device or FIFO takes no fsync; close reports what it deferred.
  if (::close(std::exchange(fd_, -1)) != 0 && e == 0 && errno != EINTR) e = errno;
  discard();  // the run's own file in TMPDIR, if any
  return e == 0 ? Status::ok() : system_failure(e);
}

Status FileReplacement::commit() {
  if (fd_ < 0) return Status::error("el archivo temporal ya está cerrado");
  if (in_place_) return commit_in_place();
  // A replaced file keeps its permissions and, where the process may give it, its owner.
  if (owner_.mode >= 0) {
    struct stat own {};
    if (::fstat(fd_, &own) == 0 && (own.st_uid != owner_.user || own.st_gid != owner_.group)) {
      (void)!::fchown(fd_, owner_.user, owner_.group);
    }
    if (::fchmod(fd_, static_cast<mode_t>(owner_.mode)) != 0) {
      const int e = errno;
      discard();
      return system_failure(e);
    }
  }
  // Flushed once: through a fresh descriptor when a library wrote the file by name (it may
  // have put a new file under the temporary name, which only the name reaches), else through
  // the replacement's own. A batch flushes once at its end instead.
  const bool flush = !flushes_deferred();
  int e = 0;
  if (flush && named_) {
    const int by_name = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (by_name < 0) {
      e = errno;
    } else {
      if (fsync(by_name) != 0) e = errno;
      ::close(by_name);
    }
  } else if (flush && fsync(fd_) != 0) {
    e = errno;
  }
  // close reports write errors that a network file system defers to it.
  if (::close(std::exchange(fd_, -1)) != 0 && e == 0 && errno != EINTR) e = errno;
  if (e == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    discard();
    return system_failure(e);
  }
  temporary_.clear();  // it is the target now
  leftover_.release();
  if (!flush) return Status::ok();
  const std::string folder = folder_of(target_);
  if (leave_folder_flush(folder)) return Status::ok();
  if (const int synced = sync_folder(folder); synced != 0) return system_failure(synced);
  return Status::ok();
}

Status replace_file(const std::string& target, std::string_view contents) {
  Result<FileReplacement> replacement = FileReplacement::begin(target);
  if (!replacement) return replacement.status();
  if (Status written = replacement->write(contents); !written) return written;
  return replacement->commit();
}

}  // namespace runtime::files
