/*
 * Writes audit entries as JSON lines and reports success only once they are on disk. An append
 * goes through two stages: under write_mutex_ the line is written and numbered, then flush_through
 * waits until a flush covers that number. One thread flushes for all lines written so far while
 * the others wait on flushed_. Where both mutexes are held, flush_mutex_ is taken first; append
 * releases write_mutex_ before flushing, which keeps that order.
 */
#include "serve/accounts/audit_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <nlohmann/json.hpp>

#include "runtime/files/system_error_text.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace serve::accounts {
namespace {

using runtime::Result;
using runtime::Status;

constexpr size_t kMaxFieldCharacters = 256;

// The mark comes on top of the limit, so a cut text has 257 characters.
std::string field(std::string_view text) {
  std::string shown = runtime::printable_text(text);
  if (runtime::char_count(shown) > kMaxFieldCharacters) {
    shown = std::string(runtime::first_chars(shown, kMaxFieldCharacters)) + "…";
  }
  return shown;
}

// "2027-01-04T13:53:47.123Z".
std::string utc_text(std::chrono::system_clock::time_point time) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // Rounds down for times before 1970 too, so the fraction is never negative: -1 ms gives second
  // -1 and 999 ms, where plain division would give second 0 and -1 ms.
  const auto seconds_part = static_cast<std::time_t>(milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000);
  const long long millis = milliseconds - static_cast<long long>(seconds_part) * 1000;
  std::tm utc{};
  gmtime_r(&seconds_part, &utc);
  char text[40];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char tail[24];
  std::snprintf(tail, sizeof tail, ".%03lldZ", millis);
  return std::string(text, length) + tail;
}

}  // namespace

std::string audit_line(const AuditEntry& entry) {
  // The ordered type keeps the keys as listed here; plain json would sort them by name.
  const nlohmann::ordered_json line = {
      {"time", utc_text(entry.time)},    {"account", field(entry.account)}, {"role", field(entry.role)},
      {"address", field(entry.address)}, {"action", field(entry.action)},   {"employee", field(entry.employee)},
      {"loan", field(entry.loan)},       {"status", entry.status},          {"outcome", field(entry.outcome)},
  };
  return line.dump();
}

Result<std::unique_ptr<AuditLog>> AuditLog::open(const std::string& path) {
  const std::string named = "El registro de accesos " + path;
  // Without blocking: a FIFO with no reader is refused at once rather than waited on.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, S_IRUSR | S_IWUSR);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int e = errno;
    // ENXIO is a FIFO without a reader, EISDIR a folder.
    if (e == ENXIO || e == EISDIR) return Status::error(named + " no es un archivo regular.");
    return Status::error(named + " no se pudo abrir: " + runtime::files::system_error_text(e) + ".");
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    return Status::error(named + " no se pudo abrir: " + runtime::files::system_error_text(e) + ".");
  }
  // A FIFO that has a reader, or a device, can open without error, so the type is checked on the
  // descriptor itself.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::error(named + " no es un archivo regular.");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::unique_ptr<AuditLog>(new AuditLog(path, fd));
}

AuditLog::~AuditLog() {
  if (fd_ >= 0) ::close(fd_);
}

Status AuditLog::append(const AuditEntry& entry) {
  std::string line = audit_line(entry) + "\n";
  uint64_t number = 0;
  {
    const std::lock_guard<std::mutex> lock(write_mutex_);
    // The end of a line a failed write cut short goes first, so that line stays apart.
    const size_t ending = line_open_ ? 1 : 0;
    if (line_open_) line.insert(0, "\n");
    size_t written = 0;
    // A short write carries on from where it stopped.
    while (written < line.size()) {
      const ssize_t wrote = ::write(fd_, line.data() + written, line.size() - written);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        // A write of zero bytes sets no errno; it counts as an I/O error so the loop cannot spin.
        const int e = wrote < 0 ? errno : EIO;
        // With an old line to end (`ending` 1): 0 bytes written leaves it open, 1 byte has ended
        // it with nothing new begun, and more leaves a new fragment open.
        if (written >= ending) line_open_ = written > ending;
        return Status::error("No se pudo escribir en el registro de accesos " + path_ + ": " +
                             runtime::files::system_error_text(e) + ".");
      }
      written += static_cast<size_t>(wrote);
    }
    line_open_ = false;
    // Numbered under the same lock as the write, so numbers follow the order in the file; a failed
    // line gets none.
    number = ++lines_written_;
  }
  return flush_through(number);
}

Status AuditLog::flush_through(uint64_t number) {
  std::unique_lock<std::mutex> lock(flush_mutex_);
  for (;;) {
    if (failed_errno_ != 0 && number > sure_through_) {
      return Status::error("No se pudo guardar en disco el registro de accesos " + path_ + ": " +
                           runtime::files::system_error_text(failed_errno_) +
                           "; desde entonces no se da ninguna línea por guardada: reinicie el servicio.");
    }
    if (lines_flushed_ >= number) return Status::ok();
    if (flushing_) {
      flushed_.wait(lock);
      continue;
    }
    // No flush is running: this one makes the next, for every line written until now.
    flushing_ = true;
    uint64_t covered = 0;
    {
      const std::lock_guard<std::mutex> writing(write_mutex_);
      // Read before fdatasync starts: a line written during the flush may not be covered by it and
      // must wait for the next.
      covered = lines_written_;
    }
    // Released during the slow disk call so other threads can queue up as waiters.
    lock.unlock();
    const int result = ::fdatasync(fd_);
    // Saved before relocking, which could change errno.
    const int error = errno;
    lock.lock();
    flushing_ = false;
    if (result == 0) {
      lines_flushed_ = std::max(lines_flushed_, covered);
    } else if (failed_errno_ == 0) {
      failed_errno_ = error;
      sure_through_ = lines_flushed_;
    }
    flushed_.notify_all();
  }
}

}  // namespace serve::accounts
