// WorkerScratch: a worker's private folder in TMPDIR (PREFIX-XXXXXX, mode 0700), made once for
// the worker's life and lent to the run session of every run it makes (a batch's loans, the
// service's requests): the spreadsheet library writes its temporary files there, the report
// its pages (in a folder it keeps there), and a request's form its PDF, spreadsheet or page
// images. Runs would otherwise each make and remove folders of their own in the shared TMPDIR,
// and every worker's making and removing waits on that folder's lock, behind a removal that
// may wait for the disk (on a file system mounted with `discard`, removing a folder frees its
// block and waits for the device).
//
// The folder is registered as a leftover (runtime/core/leftovers.h) while it lives, so that a
// second signal removes it with what is in it; the worker removes it when it ends. The service
// empties it (clear_files) before and after each request's form, so nothing of one request is
// read by, or left behind for, the next. Used by its worker's thread only.
#pragma once

#include <string>
#include <utility>

#include "runtime/core/leftovers.h"
#include "runtime/core/status.h"

namespace app::host {

class WorkerScratch {
 public:
  // `prefix` names the folder: "voska-lote-" for a batch's worker, "voska-serve-" for the
  // service's.
  explicit WorkerScratch(std::string prefix) : prefix_(std::move(prefix)) {}
  ~WorkerScratch();
  WorkerScratch(const WorkerScratch&) = delete;
  WorkerScratch& operator=(const WorkerScratch&) = delete;

  // The folder by a short name of its own ("/proc/self/fd/N", through the descriptor the worker
  // holds open: the form's file names hold at most 60 characters, which a long TMPDIR would
  // pass), made now when the worker has none yet (or could not make it before). Empty, with
  // error() the system's reason, when it cannot be made.
  const std::string& ensure();
  // The folder by its own name once made; empty before, or when it cannot be made.
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  void remove();

  std::string prefix_;
  runtime::Leftover leftover_;
  std::string path_;
  int descriptor_ = -1;
  std::string short_path_;
  int error_ = 0;
};

// Removes the files in `folder` (a worker's scratch folder) and in the folders inside it, which
// stay for the next request (the report keeps its page folder there). An error when one cannot
// be removed: the request then makes no form there rather than read another's file.
runtime::Status clear_files(const std::string& folder);

}  // namespace app::host
