/*
 * Turns the raw text of a request into decoded values. The path and the fields are first cut at
 * their separators and then decoded piece by piece, so an encoded '/', '&' or '=' stays data and
 * cannot make a new segment or field. One piece that does not decode fails the whole call.
 * Decoding accepts any byte, NUL included; `code_problem` is a separate check the caller makes on
 * the result.
 */
#include "serve/request_text.h"

#include "runtime/values/utf8.h"

namespace serve {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr size_t kLongestCode = 64;

}  // namespace

std::optional<std::string> percent_decoded(std::string_view text, bool plus_is_blank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 fails it before
      // anything is read past the end.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<std::vector<std::string>> path_segments(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    // For "/prestamos/" the second round starts at 11, the path's size, and stops without adding
    // an empty segment; "/" stops in its first round. An empty segment in the middle, as in
    // "/a//b", is kept.
    if (end == path.size() && start == path.size()) break;  // a trailing '/'
    std::optional<std::string> segment = percent_decoded(path.substr(start, end - start), false);
    if (!segment) return std::nullopt;
    segments.push_back(std::move(*segment));
    start = end + 1;
  }
  return segments;
}

std::optional<std::map<std::string, std::string>> form_fields(std::string_view encoded) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < encoded.size()) {
    const size_t end = std::min(encoded.find('&', start), encoded.size());
    const std::string_view pair = encoded.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    // Only the first '=' separates, so "a=b=c" gives "b=c"; a name without '=' gets an empty
    // value.
    const size_t equals = pair.find('=');
    std::optional<std::string> name = percent_decoded(pair.substr(0, equals), true);
    std::optional<std::string> value =
        percent_decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!name || !value) return std::nullopt;
    // `emplace` leaves an existing name alone, which is what keeps the first value.
    fields.emplace(std::move(*name), std::move(*value));
  }
  return fields;
}

std::optional<std::map<std::string, std::string>> query_fields(std::string_view target) {
  const size_t question = target.find('?');
  return form_fields(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
}

std::optional<std::string> code_problem(std::string_view code) {
  // An empty code is caught here too, since nothing but blanks is found in it.
  if (code.find_first_not_of(' ') == std::string_view::npos) return "está en blanco";
  if (code.size() > kLongestCode) return "tiene más de " + std::to_string(kLongestCode) + " bytes";
  if (!runtime::is_utf8(code)) return "no es texto UTF-8";
  for (const char c : code) {
    // Unsigned, because where `char` is signed the bytes of an accented letter would be negative
    // and pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "tiene un carácter de control";
    if (c == '/' || c == '\\') return "tiene una barra";
  }
  if (code.find("..") != std::string_view::npos) return "tiene \"..\"";
  return std::nullopt;
}

}  // namespace serve
