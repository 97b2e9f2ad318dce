#include "runtime/core/stop.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Stop, InterceptedStopThrowsWithTheMessage) {
  StopInterceptor guard;
  try {
    stop("Error de archivo no such table: LIB");
    FAIL() << "stop returned";
  } catch (const Stopped& e) {
    EXPECT_STREQ(e.what(), "Error de archivo no such table: LIB");
  }
}

TEST(Stop, WithoutInterceptorItExitsWithCodeThreeAndPrintsTheMessage) {
  EXPECT_EXIT(stop("detenido"), ::testing::ExitedWithCode(kStopExitCode), "detenido");
}

}  // namespace
}  // namespace runtime
