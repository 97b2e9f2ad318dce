#include "runtime/printer/libcups.h"

#include <gtest/gtest.h>

namespace runtime::printer {
namespace {

// libcups is loaded on first use; a machine without it gets a clear message, never a crash.
TEST(LibCups, LoadsOnFirstUseAndAMissingLibraryIsNamed) {
  Result<const LibCups*> loaded = libcups();
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_NE((*loaded)->cupsGetDests2, nullptr);
  EXPECT_NE((*loaded)->cupsCreateJob, nullptr);
  EXPECT_EQ(*libcups(), *loaded);  // once per process

  Result<LibCups> missing = load_libcups("libcups-voska-missing.so.2");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.outcome(), Outcome::kUnreachable);
  EXPECT_EQ(missing.message().rfind("CUPS no está disponible: falta la biblioteca libcups-voska-missing.so.2 (", 0), 0u)
      << missing.message();
}

}  // namespace
}  // namespace runtime::printer
