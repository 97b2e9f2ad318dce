/*
 * Runs sodium_init once through a static and remembers whether it succeeded.
 */
#include "serve/accounts/sodium_library.h"

#include <sodium.h>

namespace serve::accounts {

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace serve::accounts
