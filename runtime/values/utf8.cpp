/*
 * Validates, decodes and encodes UTF-8, and converts Windows-1252 to it. One function judges
 * whether a sequence is well formed, and both the check of a whole text and the
 * character-by-character walk rely on it, so they agree on what is valid. Legacy bytes are mapped
 * to code points and then encoded by the same routine that serves callers directly. The only
 * shared data is a constant table.
 */
#include "runtime/values/utf8.h"

#include <cstdio>

namespace runtime {
namespace {

// Windows-1252 bytes 80..9F; 0 marks the five the code page leaves unassigned.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the well-formed sequence at `at` (1..4), or 0 when there is none.
size_t sequence_length(std::string_view text, size_t at) {
  // Nothing here checks bounds: `at` must lie inside the text, and the lambda below tests `k <
  // left` before it reads a later byte.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  const auto continuation = [&](size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return k < left && byte(k) >= low && byte(k) <= high;
  };
  // The ranges of the second byte rule out overlong forms, surrogates and values above U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  // A second byte under A0 would encode a value below U+0800, which fits in two bytes: E0 80 AF is
  // refused as an overlong '/'.
  if (lead == 0xE0) return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
  // This has to come before the E1..EF test, which would accept ED A0 80, the surrogate U+D800.
  if (lead == 0xED) return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return continuation(1) && continuation(2) ? 3 : 0;
  if (lead == 0xF0) return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
  // F4 8F BF BF is U+10FFFF, the last code point, so a second byte of 90 or more is refused.
  if (lead == 0xF4) return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
  // Left over are the leads 80..C1 and F5..FF, which start no well-formed sequence.
  return 0;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    // Plain ASCII, the common case, a byte at a time without the table of ranges.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = sequence_length(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string utf8_from_windows_1252(std::string_view bytes) {
  std::string out;
  // An estimate, not a limit: € (byte 80) takes three bytes, and the string grows if needed.
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte < 0xA0) {
      const char16_t mapped = kHighControls[byte - 0x80];
      append_utf8(out, mapped != 0 ? mapped : kReplacementCharacter);
    } else {
      append_utf8(out, byte);  // A0..FF are Latin-1, the same code points
    }
  }
  return out;
}

bool in_windows_1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (const char16_t mapped : kHighControls) {
    // The controls U+0080..U+009F are not in the table, so U+0081 ends as false.
    if (mapped != 0 && mapped == c) return true;
  }
  return false;
}

std::string utf8_text(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  return utf8_from_windows_1252(bytes);
}

// `at` must be less than text.size(), since the lead byte is read at once.
char32_t next_char(std::string_view text, size_t& at) {
  const size_t length = sequence_length(text, at);
  if (length == 0) {
    // Moving one byte on guarantees that a walk ends and lets it pick up the next good character:
    // C3 followed by "z" reads as U+FFFD, then "z".
    ++at;
    return kReplacementCharacter;
  }
  const auto lead = static_cast<unsigned char>(text[at]);
  // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For ñ (C3
  // B1), C3 gives 3, and (3 << 6) | 0x31 is 0xF1.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  at += length;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  // Replaced before the length is chosen, so a surrogate comes out as the three bytes of U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string code_point_name(char32_t c) {
  char buffer[16];
  // Four digits are a minimum: U+1F600 prints five. Even eight digits fit the buffer, with "U+"
  // and the terminator.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace runtime
