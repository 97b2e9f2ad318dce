/*
 * Keeps two runs of the same shard out of one output folder with a non-blocking flock on a file
 * named after the shard. The open descriptor is the lock: take opens and locks it, the returned
 * BatchLock owns it, and the destructor closes it. The PID in the file only serves the message
 * given to a refused run; the lock does not depend on it.
 */
#include "app/batch_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "runtime/files/system_error_text.h"

namespace app {
namespace {

constexpr std::string_view kPrefix = ".lote";
constexpr std::string_view kSuffix = ".lock";

std::string lock_name(const Shard& shard) {
  std::string name(kPrefix);
  // Shard 3 of 8 gives ".lote-3-de-8.lock"; a count of 1 gives ".lote.lock".
  if (shard.count > 1) name += "-" + std::to_string(shard.index) + "-de-" + std::to_string(shard.count);
  return name + std::string(kSuffix);
}

// The PID the holder wrote, or an empty text when it has not written it yet.
std::string holder_pid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  // Text with anything but digits is dropped, so the message leaves the PID out instead of showing
  // a wrong one.
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

bool is_batch_lock_name(std::string_view name) { return name.starts_with(kPrefix) && name.ends_with(kSuffix); }

runtime::Result<BatchLock> BatchLock::take(const std::filesystem::path& out, const Shard& shard) {
  const std::filesystem::path path = out / lock_name(shard);
  // Without O_EXCL, a file left by an earlier batch is opened again. O_CLOEXEC matters because a
  // program started by the batch would otherwise inherit the descriptor and could hold the lock
  // after the batch ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    return runtime::Status::error(runtime::Outcome::kDeliveryFailed, "No se pudo crear el archivo de bloqueo " +
                                                                         path.string() + ": " +
                                                                         runtime::files::system_error_text(errno));
  }
  int locked = 0;
  // A signal can interrupt the call; that says nothing about the lock, so it is tried again.
  while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    // Saved at once, since the pread and close that follow may change errno.
    const int error = errno;
    const std::string pid = error == EWOULDBLOCK ? holder_pid(fd) : std::string();
    close(fd);
    if (error != EWOULDBLOCK) {
      return runtime::Status::error(runtime::Outcome::kDeliveryFailed, "No se pudo bloquear la carpeta " +
                                                                           out.string() + ": " +
                                                                           runtime::files::system_error_text(error));
    }
    const std::string part = shard.count > 1 ? " la parte " + std::to_string(shard.index) + " de " +
                                                   std::to_string(shard.count) + " en"
                                             : std::string();
    return runtime::Status::error(runtime::Outcome::kLocked,
                                  "Otra corrida de print-all" + (pid.empty() ? std::string() : " (PID " + pid + ")") +
                                      " está escribiendo" + part + " la carpeta " + out.string() +
                                      ": espere a que termine o use otra carpeta.");
  }
  // Written only once the lock is held, and after emptying the file: "678" over a longer "12345"
  // would leave a stray "5" behind it.
  const std::string pid = std::to_string(getpid()) + "\n";
  // The PID only tells who holds the lock: a failure to write it does not stop the batch.
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
  return BatchLock(fd);
}

// The source is left with -1 so that its destructor does not close the descriptor and release the
// lock now held here.
BatchLock::BatchLock(BatchLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BatchLock::~BatchLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace app
