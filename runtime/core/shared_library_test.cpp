/*
 * Loads the C math library on demand under both binding modes and calls a function from each, then
 * checks the errors for a missing function and a missing library. The outcome is kUnreachable in
 * both failures.
 */
#include "runtime/core/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace runtime {
namespace {

TEST(SharedLibrary, LoadsOnDemandAndNamesWhatIsMissing) {
  Result<SharedLibrary> math = SharedLibrary::open("libm.so.6", "El cálculo");
  ASSERT_TRUE(math) << math.message();
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(math->bind("cos", cosine));
  // The cosine of zero is exactly 1, so no tolerance is needed.
  EXPECT_EQ(cosine(0.0), 1.0);

  int (*none)() = nullptr;
  const Status unbound = math->bind("voska_no_such_function", none);
  EXPECT_FALSE(unbound);
  EXPECT_EQ(unbound.outcome(), Outcome::kUnreachable);
  EXPECT_EQ(unbound.message(),
            "El cálculo no está disponible: la biblioteca libm.so.6 no tiene la función voska_no_such_function");
  // A failed bind() returns before it assigns, leaving the caller's pointer as it was.
  EXPECT_EQ(none, nullptr);

  // A library that binds its own symbols first works alike.
  Result<SharedLibrary> own = SharedLibrary::open("libm.so.6", "El cálculo", SharedLibrary::kOwnSymbolsFirst);
  ASSERT_TRUE(own) << own.message();
  double (*sine)(double) = nullptr;
  ASSERT_TRUE(own->bind("sin", sine));
  EXPECT_EQ(sine(0.0), 0.0);

  Result<SharedLibrary> missing = SharedLibrary::open("libvoska-missing.so.9", "CUPS");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.outcome(), Outcome::kUnreachable);
  // Only the start is compared, since the loader's own wording follows the parenthesis. rfind with
  // position 0 can match nowhere but at the beginning.
  EXPECT_EQ(missing.message().rfind("CUPS no está disponible: falta la biblioteca libvoska-missing.so.9 (", 0), 0u)
      << missing.message();
}

}  // namespace
}  // namespace runtime
