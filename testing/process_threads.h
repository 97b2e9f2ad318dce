// The threads of this process, for tests of work done on a thread of its own: how many the
// kernel counts now, and how many once a thread just joined has left that count too.
#pragma once

#include <cstddef>

namespace voska_testing {

size_t threads_running();
// Waits until the count is `expected` (the kernel lets a joined thread go a moment after the
// join returns), at most a few seconds, and returns the count then.
size_t threads_once_settled(size_t expected);

}  // namespace voska_testing
