/*
 * Builds the whole response in one call: the target picks the body's format, the status decides on
 * Retry-After, and both formats forbid caching.
 */
#include "serve/error_answer.h"

#include <nlohmann/json.hpp>

#include "runtime/values/printable.h"
#include "serve/html_text.h"

namespace serve {

// substr() stops at the end of a short target, so "/" is compared as it is. "/apis" is not under
// the API, as its fifth character is no slash.
bool is_api_target(std::string_view target) { return target.substr(0, 5) == "/api/" || target == "/api"; }

Response error_answer(std::string_view target, http::status status, std::string_view message, unsigned version) {
  Response response(status, version);
  if (is_api_target(target)) {
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.body() = nlohmann::json{{"error", runtime::printable_text(message)}}.dump() + "\n";
  } else {
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.body() = html_page(message, "<h1>" + html_text(message) + "</h1>\n<p><a href=\"/prestamos\">Volver a los préstamos</a></p>");
  }
  if (status == http::status::service_unavailable) response.set(http::field::retry_after, std::to_string(kRetryAfterSeconds));
  response.set(http::field::cache_control, "no-store");
  // Comes last because it sets Content-Length from the finished body.
  response.prepare_payload();
  return response;
}

}  // namespace serve
