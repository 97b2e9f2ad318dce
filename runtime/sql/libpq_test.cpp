#include "runtime/sql/libpq.h"

#include <gtest/gtest.h>

namespace runtime::sql {
namespace {

// libpq is loaded on first use; a machine without it gets a clear message, never a crash.
TEST(LibPq, LoadsOnFirstUseAndAMissingLibraryIsNamed) {
  Result<const LibPq*> loaded = libpq();
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_NE((*loaded)->PQconnectdbParams, nullptr);
  EXPECT_NE((*loaded)->PQstatus, nullptr);
  EXPECT_EQ(*libpq(), *loaded);  // once per process

  Result<LibPq> missing = load_libpq("libpq-voska-missing.so.5");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.outcome(), Outcome::kUnreachable);
  EXPECT_EQ(missing.message().rfind("PostgreSQL no está disponible: falta la biblioteca libpq-voska-missing.so.5 (", 0),
            0u)
      << missing.message();

  Result<LibPq> other = load_libpq("libm.so.6");  // a library, but not libpq
  ASSERT_FALSE(other);
  EXPECT_EQ(other.message(), "PostgreSQL no está disponible: la biblioteca libm.so.6 no tiene la función PQclear");
}

}  // namespace
}  // namespace runtime::sql
