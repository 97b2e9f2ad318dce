#include "runtime/sql/postgres_address.h"

#include <algorithm>
#include <vector>

namespace runtime::sql {
namespace {

constexpr std::string_view kHidden = "***";

bool is_postgres_url(std::string_view target) {
  return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// Where the password lies in a URL: [begin, end) of the text, as written.
struct Span {
  size_t begin = 0;
  size_t end = 0;
};

// The passwords of `url` as written: the user part's (after the first ":" before the "@"),
// and the value of every `password=` parameter. libpq reads the user part up to the first "@"
// before any "/", as here.
std::vector<Span> password_spans(std::string_view url) {
  std::vector<Span> spans;
  if (!is_postgres_url(url)) return spans;
  const size_t authority = url.find("://") + 3;
  const size_t at_or_slash = url.find_first_of("@/", authority);
  if (at_or_slash != std::string_view::npos && url[at_or_slash] == '@') {
    const size_t colon = url.find(':', authority);
    if (colon < at_or_slash) spans.push_back({colon + 1, at_or_slash});
  }
  const size_t query = url.find('?', authority);
  if (query == std::string_view::npos) return spans;
  for (size_t from = query + 1; from <= url.size();) {
    size_t end = url.find('&', from);
    if (end == std::string_view::npos) end = url.size();
    const std::string_view parameter = url.substr(from, end - from);
    if (parameter.starts_with("password=")) spans.push_back({from + 9, end});
    from = end + 1;
  }
  return spans;
}

// `text` with its %XX escapes decoded; a "%" that starts no escape stays as it is.
std::string percent_decoded(std::string_view text) {
  std::string decoded;
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

std::string shown_target(std::string_view target) {
  std::string shown(target);
  std::vector<Span> spans = password_spans(target);
  // From the end, so that the earlier places stay where they are.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin > b.begin; });
  for (const Span& span : spans) shown.replace(span.begin, span.end - span.begin, kHidden);
  return shown;
}

bool carries_password(std::string_view target) {
  const std::vector<Span> spans = password_spans(target);
  return std::any_of(spans.begin(), spans.end(), [](const Span& span) { return span.end > span.begin; });
}

std::string without_password(std::string text, std::string_view target) {
  const std::vector<Span> spans = password_spans(target);
  if (spans.empty()) return text;
  replace_all(text, target, shown_target(target));
  // The longest first, so that a password holding another leaves no part of itself behind.
  std::vector<std::string> secrets;
  for (const Span& span : spans) {
    const std::string_view written = target.substr(span.begin, span.end - span.begin);
    secrets.emplace_back(written);
    secrets.push_back(percent_decoded(written));
  }
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) {
    if (secret != kHidden) replace_all(text, secret, kHidden);
  }
  return text;
}

std::string password_in_url_warning() {
  return "Aviso: la URL de --db lleva la contraseña, y la línea de órdenes la ve cualquier usuario de esta "
         "máquina (ps); guárdela en un archivo de contraseñas (PGPASSFILE, ~/.pgpass) o use un archivo de "
         "servicio (PGSERVICEFILE, service=...).";
}

}  // namespace runtime::sql
