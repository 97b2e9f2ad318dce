/*
 * Turns stored or typed text into pieces of HTML and URLs, and wraps a finished body in the page
 * frame. Each function builds a new string from its arguments and shares no state. html_page()
 * escapes its title through html_text() but inserts the body as it is, so the text inside a body
 * has to be escaped beforehand.
 */
#include "serve/html_text.h"

#include "runtime/values/printable.h"

namespace serve {

std::string html_text(std::string_view text) {
  const std::string shown = runtime::printable_text(text);
  std::string out;
  out.reserve(shown.size());
  // One pass over the input, so the & of an entity just written is not escaped again: a<b becomes
  // a&lt;b.
  for (const char c : shown) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string url_component(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, because a negative char would index outside kHex: ñ in UTF-8 is C3 B1 and comes
    // out as %C3%B1.
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::string html_page(std::string_view title, std::string_view body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += html_text(title);
  page +=
      " · voska</title>\n<style>\n"
      "body{font-family:sans-serif;margin:1.5em;color:#222}\n"
      "table{border-collapse:collapse}td,th{padding:.2em .6em;border-bottom:1px solid #ddd}\n"
      "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}\n"
      ".aviso{color:#8a4b00}.error{color:#a00}\n"
      "img.pagina{width:100%;max-width:850px;border:1px solid #ccc;margin:.5em 0}\n"
      "</style>\n</head>\n<body>\n";
  page += body;
  page += "\n</body>\n</html>\n";
  return page;
}

}  // namespace serve
