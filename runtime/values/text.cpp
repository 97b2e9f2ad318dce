#include "runtime/values/text.h"

namespace runtime {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset where the character after the first `n` characters begins.
size_t byte_offset_of_char(std::string_view text, size_t n) {
  size_t i = 0;
  size_t seen = 0;
  while (i < text.size()) {
    if (!is_continuation(static_cast<unsigned char>(text[i]))) {
      if (seen == n) return i;
      ++seen;
    }
    ++i;
  }
  return text.size();
}

}  // namespace

size_t char_count(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += !is_continuation(static_cast<unsigned char>(c));
  return n;
}

std::string_view first_chars(std::string_view text, size_t n) {
  return text.substr(0, byte_offset_of_char(text, n));
}

std::string_view clip(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

bool is_blank(std::string_view text) { return clip(text).empty(); }

bool text_equal(std::string_view a, std::string_view b) { return clip(a) == clip(b); }

int text_compare(std::string_view a, std::string_view b) {
  const int c = clip(a).compare(clip(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // Latin-1 Supplement letters U+00E0..U+00FE (except U+00F7 ÷) map to U+00C0..U+00DE.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(next >= 0xA0 && next <= 0xBE && next != 0xB7 ? next - 0x20 : next));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string pad_to(std::string_view text, size_t n) {
  std::string out(first_chars(text, n));
  out.append(n - char_count(out), ' ');
  return out;
}

}  // namespace runtime
