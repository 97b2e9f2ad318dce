#include "loanform/disk_text_file.h"

#include <memory>

namespace loanform {
namespace {
// The thread-exit hook is the thread_local's destructor: it runs only when the instance
// exists, which is what the marker records.
thread_local std::unique_ptr<runtime::TextFile> t_disk_file;
}  // namespace

runtime::TextFile& disk_text_file() {
  if (!t_disk_file) t_disk_file = std::make_unique<runtime::TextFile>();
  return *t_disk_file;
}

}  // namespace loanform
