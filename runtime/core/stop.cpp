#include "runtime/core/stop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace runtime {
namespace {
std::atomic<int> g_interceptors{0};
}  // namespace

void stop(std::string_view message) {
  if (g_interceptors.load() > 0) throw Stopped(std::string(message));
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::exit(kStopExitCode);
}

StopInterceptor::StopInterceptor() { ++g_interceptors; }
StopInterceptor::~StopInterceptor() { --g_interceptors; }

}  // namespace runtime
