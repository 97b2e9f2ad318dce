// AuditLog: the record of every access to a loan and every sign-in of the web service, one
// JSON object per line appended to a file.
//
// Each append writes its whole line with one write() under a lock and flushes it to disk
// (fdatasync) before it returns, so the service answers only once the record is kept; an
// append that fails says so, and the service then refuses the request (500) rather than serve
// it unrecorded. Lines of several threads never mix. A line cut short by a failed write is
// ended before the next one, so every other line still reads as JSON.
//
// A line: {"time":"2027-01-04T13:53:47.123Z","account":"ana","role":"nomina",
// "address":"127.0.0.1","action":"ver","employee":"1001","loan":"P-2024-001","status":200,
// "outcome":"ok"}. Texts pass through the tree's printable rule (runtime/values/printable.h):
// control characters show as '?' or a blank, bytes that are not UTF-8 as Windows-1252; a text
// of more than 256 characters is cut there and ends with "…".
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/core/status.h"

namespace serve::accounts {

// The actions the service records ("ver", "descargar-pdf", ...).
namespace audit_action {
inline constexpr const char* kView = "ver";
inline constexpr const char* kDownloadPdf = "descargar-pdf";
inline constexpr const char* kDownloadXlsx = "descargar-xlsx";
inline constexpr const char* kDownloadCsv = "descargar-csv";
inline constexpr const char* kDownloadPage = "descargar-pagina";
inline constexpr const char* kPrint = "imprimir";
inline constexpr const char* kSignIn = "entrar";
inline constexpr const char* kSignOut = "salir";
inline constexpr const char* kRefused = "rechazo";
}  // namespace audit_action

struct AuditEntry {
  std::chrono::system_clock::time_point time;
  std::string account;
  std::string role;
  std::string address;
  std::string action;
  std::string employee;
  std::string loan;
  int status = 0;       // the HTTP status answered
  std::string outcome;  // a short text: "ok", "prohibido", "clave equivocada"...
};

// The JSON line of `entry`, without its line feed.
std::string audit_line(const AuditEntry& entry);

class AuditLog {
 public:
  // Opens `path` for appending, making it with mode 0600 when missing. Refused when it is not
  // a regular file (a folder, a FIFO, a device) or cannot be opened; Spanish messages.
  static runtime::Result<std::unique_ptr<AuditLog>> open(const std::string& path);
  ~AuditLog();
  AuditLog(const AuditLog&) = delete;
  AuditLog& operator=(const AuditLog&) = delete;

  // Appends the line of `entry` and returns once it is flushed to disk. Lines appended at the
  // same time on several threads share one flush (the first to find none running makes it,
  // covering every line written so far; the others wait for it): the disk's flush time is paid
  // once per group, not once per request. After a flush that failed, no later line is taken
  // for written: the system may have dropped what that flush should have kept, and a later
  // flush that succeeds would not say so; every append fails until the log is opened again.
  runtime::Status append(const AuditEntry& entry);

 private:
  AuditLog(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  // Flushes the file until line `number` is on disk.
  runtime::Status flush_through(uint64_t number);

  std::string path_;
  int fd_ = -1;
  std::mutex write_mutex_;  // guards the writing and what follows
  bool line_open_ = false;  // a failed write left part of a line
  uint64_t lines_written_ = 0;
  std::mutex flush_mutex_;  // guards what follows
  std::condition_variable flushed_;
  bool flushing_ = false;
  uint64_t lines_flushed_ = 0;
  int failed_errno_ = 0;         // not 0: a flush failed with this error
  uint64_t sure_through_ = 0;    // after a failed flush: the lines flushed before it
};

}  // namespace serve::accounts
