// The service's refusals and failures: a Spanish page for a browser, {"error": "..."} under
// /api/, with the status and, for a 503, Retry-After.
#pragma once

#include <string_view>

#include "serve/http_types.h"

namespace serve {

// Seconds a client is asked to wait before trying again after a 503.
inline constexpr int kRetryAfterSeconds = 5;

// Returns true iff `target` is under the API ("/api/..."), whose answers are JSON.
bool is_api_target(std::string_view target);

// The answer of `status` with `message` (a sentence in Spanish) for a request of `target`.
Response error_answer(std::string_view target, http::status status, std::string_view message, unsigned version = 11);

}  // namespace serve
