// The service's pages: UTF-8 HTML in Spanish, built by the program, with no script. Every text
// from the payroll or from a request passes through html_text() before it reaches a page.
#pragma once

#include <string>
#include <string_view>

namespace serve {

// `text` as every output shows it (runtime::printable_text: no control character, always
// UTF-8) with & < > " ' written as entities, safe inside an element and a quoted attribute.
std::string html_text(std::string_view text);

// A text for a URL's path segment or query value: every byte but the unreserved ones
// (letters, digits, - . _ ~) as %XY.
std::string url_component(std::string_view text);

// A whole page: `title` (a text, escaped here) and `body` (HTML already built).
std::string html_page(std::string_view title, std::string_view body);

}  // namespace serve
