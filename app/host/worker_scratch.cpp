/*
 * Makes a temporary folder on first demand, holds it open through a descriptor and hands out its
 * /proc/self/fd name. ensure() sets the path, then the descriptor, then the short name, so a short
 * name that is not empty means the folder is ready. remove() undoes all three, after a failed open
 * as well as at the end. clear_files empties a folder but keeps the folders inside it.
 */
#include "app/host/worker_scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "runtime/files/system_error_text.h"

namespace app::host {

namespace fs = std::filesystem;

WorkerScratch::~WorkerScratch() { remove(); }

const std::string& WorkerScratch::ensure() {
  if (!short_path_.empty()) return short_path_;
  remove();
  const char* root = std::getenv("TMPDIR");
  path_ = runtime::make_leftover_folder(root != nullptr && *root != '\0' ? root : "/tmp", prefix_, leftover_);
  if (path_.empty()) {
    error_ = errno;
    return short_path_;
  }
  descriptor_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) {
    // Saved before remove(), whose own system calls may overwrite errno.
    error_ = errno;
    remove();
    return short_path_;
  }
  short_path_ = "/proc/self/fd/" + std::to_string(descriptor_);
  return short_path_;
}

void WorkerScratch::remove() {
  short_path_.clear();
  // The member becomes -1 as it is closed, so a later call cannot close a descriptor number that
  // has since been given to another file.
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
  // Released last, so the folder stays registered until its removal has been tried.
  leftover_.release();
}

runtime::Status clear_files(const std::string& folder) {
  const auto failed = [&](const std::error_code& error) {
    return runtime::Status::error("No se pudo vaciar la carpeta temporal del trabajador: " +
                                  runtime::files::system_error_text(error.value()));
  };
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // A link is removed as it is, never followed.
    const bool inner = entry->symlink_status(error).type() == fs::file_type::directory;
    if (error) return failed(error);
    if (inner) {
      if (runtime::Status cleared = clear_files(entry->path().string()); !cleared) return cleared;
    } else {
      fs::remove(entry->path(), error);
      if (error) return failed(error);
    }
  }
  if (error) return failed(error);
  return runtime::Status::ok();
}

}  // namespace app::host
