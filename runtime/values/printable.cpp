/*
 * Replaces control characters in text, or collects those shown as "?", after one shared byte scan
 * lets plain ASCII skip decoding and sends the rest through utf8_text and next_char.
 */
#include "runtime/values/printable.h"

#include "runtime/values/utf8.h"

namespace runtime {
namespace {

bool is_white_space_control(char32_t c) { return c >= 0x09 && c <= 0x0D; }

// Scans bytes without decoding; any byte from 0x7F up counts, so "é" costs a full pass though
// nothing in it changes.
bool needs_work(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return true;
  }
  return false;
}

}  // namespace

bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string printable_text(std::string_view text) {
  if (!needs_work(text)) return std::string(text);
  const std::string utf8 = utf8_text(text);
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const size_t start = at;
    const char32_t c = next_char(utf8, at);
    if (!is_control_character(c)) {
      // next_char has moved `at` past the character, so start to at spans its own bytes, copied
      // unchanged.
      out.append(utf8, start, at - start);
    } else {
      out.push_back(is_white_space_control(c) ? ' ' : kControlReplacement);
    }
  }
  return out;
}

std::u32string hidden_control_characters(std::string_view text) {
  std::u32string found;
  if (!needs_work(text)) return found;
  const std::string utf8 = utf8_text(text);
  for (size_t at = 0; at < utf8.size();) {
    const char32_t c = next_char(utf8, at);
    if (is_control_character(c) && !is_white_space_control(c) && found.find(c) == std::u32string::npos) {
      found.push_back(c);
    }
  }
  return found;
}

}  // namespace runtime
