#include "runtime/files/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "runtime/files/deferred_flush.h"
#include "runtime/files/folder_flushes.h"
#include "runtime/files/system_error_text.h"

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

Result<FileReplacement> FileReplacement::begin(std::string target) {
  const std::string folder = folder_of(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporary_name(folder);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return FileReplacement(std::move(target), std::move(temporary), fd);
    if (errno != EEXIST && errno != EINTR) return system_failure(errno);
  }
  return system_failure(EEXIST);
}

FileReplacement::FileReplacement(std::string target, std::string temporary, int fd)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(fd),
      leftover_(temporary_, Leftover::Kind::kFile) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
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

Status FileReplacement::commit() {
  if (fd_ < 0) return Status::error("el archivo temporal ya está cerrado");
  // Flushed through a fresh descriptor too when a library wrote the file by name, in case it
  // put a new file under the temporary name. A batch flushes once at its end instead.
  const bool flush = !flushes_deferred();
  int e = flush && fsync(fd_) != 0 ? errno : 0;
  if (e == 0 && flush && named_) {
    const int by_name = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (by_name < 0) {
      e = errno;
    } else {
      if (fsync(by_name) != 0) e = errno;
      ::close(by_name);
    }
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
