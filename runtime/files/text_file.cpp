#include "runtime/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files/file_replacement.h"
#include "runtime/files/share_lock.h"
#include "runtime/files/system_error_text.h"

namespace runtime::files {
namespace {

using files::Deny;
using files::FileReplacement;
using files::system_error_text;
using files::take_share_locks;

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

// "No se puede <what> "<name>": <reason>.", e.g. what = "abrir el archivo".
Status failure(std::string_view what, std::string_view name, std::string_view reason) {
  return Status::error("No se puede " + std::string(what) + " " + in_quotes(name) + ": " +
                       std::string(reason) + ".");
}

// Why `name` cannot be handed to the system, or empty when it can.
std::string name_problem(std::string_view name) {
  if (name.empty()) return "falta el nombre del archivo";
  if (name.size() > TextFile::kMaxNameBytes) {
    return "el nombre tiene más de " + std::to_string(TextFile::kMaxNameBytes) + " bytes";
  }
  if (name.find('\0') != std::string_view::npos) return "el nombre contiene un carácter nulo";
  return {};
}

// An error for `what` when `name` cannot be handed to the system; ok otherwise.
Status check_name(std::string_view what, std::string_view name) {
  const std::string problem = name_problem(name);
  return problem.empty() ? Status::ok() : failure(what, name, problem);
}

// Opens `name` with `flags`, checks that it is a regular file and takes the share locks.
// Returns the descriptor, or -1 with the reason in `reason`.
int open_shared(const std::string& name, int flags, bool writes, Deny deny, std::string& reason) {
  // O_NONBLOCK so that a name that turns out to be a pipe or device cannot hang the open; it
  // is switched off again once the name is known to be a regular file.
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = system_error_text(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? system_error_text(EISDIR) : "no es un archivo normal";
    ::close(fd);
    return -1;
  }
  if (fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
    reason = system_error_text(errno);
    ::close(fd);
    return -1;
  }
  if (const int refused = take_share_locks(fd, writes, deny); refused != 0) {
    reason = system_error_text(refused);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes all of `data`; returns 0 or the errno.
int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Copies all of `from`, from its start whatever its offset, into `to`; returns 0 or the errno.
int copy_contents(int from, int to) {
  char block[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, block, sizeof block, at);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (const int e = write_all(to, std::string_view(block, static_cast<size_t>(n))); e != 0) return e;
    at += n;
  }
}

}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status TextFile::open(int flags, bool writes, bool deny_all) {
  if (Status named = check_name("abrir el archivo", name_); !named) return named;
  if (fd_ >= 0) return failure("abrir el archivo", name_, "ya está abierto");
  std::string reason;
  const int fd = open_shared(name_, flags, writes, deny_all ? Deny::kAll : Deny::kWrite, reason);
  if (fd < 0) return failure("abrir el archivo", name_, reason);
  fd_ = fd;
  writable_ = writes;
  return Status::ok();
}

Status TextFile::open_read_deny_all() { return open(O_RDONLY, false, true); }

Status TextFile::open_read_write_deny_write() { return open(O_RDWR | O_APPEND, true, false); }

Status TextFile::close() {
  if (fd_ < 0) return failure("cerrar el archivo", name_, "no está abierto");
  const int fd = fd_;
  fd_ = -1;
  writable_ = false;
  // The descriptor is gone even when close reports an error; never close it twice.
  if (::close(fd) != 0 && errno != EINTR) {
    return failure("cerrar el archivo", name_, system_error_text(errno));
  }
  return Status::ok();
}

Result<int64_t> TextFile::size() const {
  if (fd_ < 0) return failure("conocer el tamaño del archivo", name_, "no está abierto");
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    return failure("conocer el tamaño del archivo", name_, system_error_text(errno));
  }
  return static_cast<int64_t>(info.st_size);
}

Status TextFile::copy_to(std::string_view new_name) const {
  for (const std::string_view n : {std::string_view(name_), new_name}) {
    if (const std::string problem = name_problem(n); !problem.empty()) return copy_failure(new_name, problem);
  }
  std::string reason;
  const int from = open_shared(name_, O_RDONLY, false, Deny::kNone, reason);
  if (from < 0) return copy_failure(new_name, reason);
  Status copied = copy_from(from, new_name);
  ::close(from);
  return copied;
}

Status TextFile::copy_open_to(std::string_view new_name) const {
  if (fd_ < 0) return copy_failure(new_name, "no está abierto");
  if (const std::string problem = name_problem(new_name); !problem.empty()) return copy_failure(new_name, problem);
  return copy_from(fd_, new_name);
}

Status TextFile::copy_failure(std::string_view new_name, std::string_view reason) const {
  return Status::error("No se puede copiar el archivo " + in_quotes(name_) + " a " + in_quotes(new_name) + ": " +
                       std::string(reason) + ".");
}

Status TextFile::copy_from(int from, std::string_view new_name) const {
  Result<FileReplacement> copy = FileReplacement::begin(std::string(new_name));
  if (!copy) return copy_failure(new_name, copy.message());
  if (const int e = copy_contents(from, copy->descriptor()); e != 0) return copy_failure(new_name, system_error_text(e));
  if (Status done = copy->commit(); !done) return copy_failure(new_name, done.message());
  return Status::ok();
}

Status TextFile::remove() {
  if (Status named = check_name("borrar el archivo", name_); !named) return named;
  if (::unlink(name_.c_str()) != 0) return failure("borrar el archivo", name_, system_error_text(errno));
  return Status::ok();
}

Status TextFile::create() {
  if (Status named = check_name("crear el archivo", name_); !named) return named;
  // Truncated only once the locks are held, so a file that another opener protects from
  // writing keeps its contents.
  std::string reason;
  const int fd = open_shared(name_, O_RDWR | O_CREAT, true, Deny::kNone, reason);
  if (fd < 0) return failure("crear el archivo", name_, reason);
  int e = ftruncate(fd, 0) != 0 ? errno : 0;
  if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
  if (e != 0) return failure("crear el archivo", name_, system_error_text(e));
  return Status::ok();
}

Status TextFile::append() {
  if (fd_ < 0) return failure("escribir en el archivo", name_, "no está abierto");
  if (!writable_) return failure("escribir en el archivo", name_, "está abierto solo para lectura");
  std::string line(STRING.clipped());
  line += "\r\n";
  const int e = write_all(fd_, line);
  return e == 0 ? Status::ok() : failure("escribir en el archivo", name_, system_error_text(e));
}

Status TextFile::replace_with(const std::vector<std::string>& records) const {
  if (Status named = check_name("escribir el archivo", name_); !named) return named;
  // The share locks are held on the previous file, if any, while it is replaced, so an opener
  // that denies writing keeps it.
  int previous = -1;
  struct stat info {};
  if (::stat(name_.c_str(), &info) == 0 || errno != ENOENT) {
    std::string reason;
    previous = open_shared(name_, O_RDWR, true, Deny::kNone, reason);
    if (previous < 0) return failure("escribir el archivo", name_, reason);
  }
  std::string text;
  for (const std::string& record : records) {
    text += clip(record);
    text += "\r\n";
  }
  const Status replaced = files::replace_file(name_, text);
  if (previous >= 0) ::close(previous);
  return replaced ? Status::ok() : failure("escribir el archivo", name_, replaced.message());
}

}  // namespace runtime::files
