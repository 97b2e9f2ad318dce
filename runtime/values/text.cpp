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

std::string_view text_detail::first_chars_of_longer(std::string_view text, size_t n) {
  return text.substr(0, byte_offset_of_char(text, n));
}

int text_compare(std::string_view a, std::string_view b) {
  const int c = clip(a).compare(clip(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

unsigned char ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// The second byte of a character U+00C0..U+00FF (first byte 0xC3), upper-cased: the Latin-1
// Supplement letters U+00E0..U+00FE (except U+00F7 ÷) map to U+00C0..U+00DE.
unsigned char latin1_upper(unsigned char second) {
  return second >= 0xA0 && second <= 0xBE && second != 0xB7 ? static_cast<unsigned char>(second - 0x20) : second;
}

}  // namespace

std::string upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(static_cast<char>(ascii_upper(c)));
    if (c == 0xC3 && i + 1 < text.size()) out.push_back(static_cast<char>(latin1_upper(static_cast<unsigned char>(text[++i]))));
  }
  return out;
}

bool text_equal_ignoring_case(std::string_view a, std::string_view b) {
  a = clip(a);
  b = clip(b);
  if (a.size() != b.size()) return false;
  // upper() keeps every character's length, so the texts compare byte by byte, folded.
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (ascii_upper(x) != ascii_upper(y)) return false;
    if (x == 0xC3 && i + 1 < a.size()) {
      ++i;
      if (latin1_upper(static_cast<unsigned char>(a[i])) != latin1_upper(static_cast<unsigned char>(b[i]))) return false;
    }
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return clip(text);
}

std::string pad_to(std::string_view text, size_t n) {
  std::string out(first_chars(text, n));
  out.append(n - char_count(out), ' ');
  return out;
}

}  // namespace runtime
