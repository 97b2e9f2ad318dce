/*
 * Counts the DeferredFlush objects alive in the process and writes back a whole file system on
 * request. Each nested or concurrent object adds one, so deferral ends when the last is destroyed.
 */
#include "runtime/files/deferred_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/files/system_error_text.h"

namespace runtime::files {
namespace {
std::atomic<int> g_deferrals{0};
}  // namespace

DeferredFlush::DeferredFlush() { ++g_deferrals; }

DeferredFlush::~DeferredFlush() { --g_deferrals; }

Status DeferredFlush::flush(const std::string& folder) const {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::error(system_error_text(errno));
  // errno is kept before close(), which may overwrite it.
  const int error = syncfs(fd) != 0 ? errno : 0;
  ::close(fd);
  return error == 0 ? Status::ok() : Status::error(system_error_text(error));
}

bool flushes_deferred() { return g_deferrals.load() > 0; }

}  // namespace runtime::files
