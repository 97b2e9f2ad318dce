// libsodium started once for the process, before the first hash or random token.
#pragma once

namespace serve::accounts {

// Starts libsodium on first call (thread-safe); false when it could not start.
bool sodium_ready();

}  // namespace serve::accounts
