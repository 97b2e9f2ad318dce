/*
 * Puts off folder flushes through a per-thread pointer to the innermost live collector.
 * leave_folder_flush() adds a folder to that collector; flush() passes its folders outward or, in
 * the outermost, syncs them. Collectors must end in the reverse order of their making, since each
 * destructor puts back the pointer its constructor saved.
 */
#include "runtime/files/folder_flushes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files/system_error_text.h"

namespace runtime::files {
namespace {
thread_local FolderFlushes* t_current = nullptr;
}  // namespace

FolderFlushes::FolderFlushes() : outer_(t_current) { t_current = this; }

FolderFlushes::~FolderFlushes() {
  (void)flush();
  t_current = outer_;
}

Status FolderFlushes::flush() {
  if (outer_ != nullptr) {
    // merge moves only the keys the outer one lacks, so what remains here is duplicates, which the
    // clears drop.
    outer_->folders_.merge(folders_);
    outer_->unknown_.merge(unknown_);
    folders_.clear();
    unknown_.clear();
    return Status::ok();
  }
  Status first;
  const auto flush_one = [&first](const std::string& folder) {
    if (const int e = sync_folder(folder); e != 0 && first.is_ok()) {
      first = Status::error("No se pudo asegurar en el disco la carpeta " + folder + ": " + system_error_text(e));
    }
  };
  for (const auto& [identity, folder] : folders_) flush_one(folder);
  for (const std::string& folder : unknown_) flush_one(folder);
  // Cleared even after a failure, so a later flush(), such as the destructor's, does not try these
  // folders again.
  folders_.clear();
  unknown_.clear();
  return first;
}

bool leave_folder_flush(const std::string& folder) {
  if (t_current == nullptr) return false;
  struct stat seen {};
  if (::stat(folder.c_str(), &seen) == 0) {
    t_current->folders_.emplace(std::make_pair(seen.st_dev, seen.st_ino), folder);
  } else {
    t_current->unknown_.insert(folder);  // its flush tells why
  }
  return true;
}

int sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is kept before close() can change it.
  int e = fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  // Some file systems cannot flush a folder at all; the rename is then as safe as they allow.
  if (e == EINVAL || e == ENOTSUP) e = 0;
  return e;
}

}  // namespace runtime::files
