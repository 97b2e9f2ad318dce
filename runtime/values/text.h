// Fixed-width texts of the records: Cstring<N> and String<N>, and the text helpers they share.
//
// Text is UTF-8 inside the program. Widths count characters (code points), never bytes, so
// cutting "Peñalosa Muñoz" at a width never splits a letter. Comparisons ignore trailing
// blanks and respect letter case, so an empty text equals a blank one.
// The types are plain values; they are not synchronised.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

namespace text_detail {
// first_chars() of a text of more bytes than `n`.
std::string_view first_chars_of_longer(std::string_view text, size_t n);
}  // namespace text_detail

// The helpers the records use on every field access are inline: most texts are short, and
// a call would cost more than the work.

// Number of characters (code points) of UTF-8 text.
inline size_t char_count(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
  return n;
}
// The first `n` characters of `text` (all of it when it is shorter).
inline std::string_view first_chars(std::string_view text, size_t n) {
  // Every character has a byte at least: a text of no more bytes than `n` is all kept.
  return text.size() <= n ? text : text_detail::first_chars_of_longer(text, n);
}
// `text` without its trailing blanks.
inline std::string_view clip(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}
// `text` without its leading and trailing blanks.
std::string_view trim(std::string_view text);
// Returns true iff `text` is empty or only blanks.
inline bool is_blank(std::string_view text) { return clip(text).empty(); }
// Returns true iff `a` and `b` are equal once trailing blanks are ignored; case counts.
inline bool text_equal(std::string_view a, std::string_view b) { return clip(a) == clip(b); }
// Three-way comparison ignoring trailing blanks: negative, 0 or positive.
int text_compare(std::string_view a, std::string_view b);
// Upper case of ASCII letters and of the Spanish and Western European accented letters
// (á é í ó ú ü ñ à è ì ò ù ç ...). Other characters are kept.
std::string upper(std::string_view text);
// Returns true iff `a` and `b` are equal once trailing blanks are ignored and both are
// upper-cased as upper() does: how names (columns, destinations) are compared.
bool text_equal_ignoring_case(std::string_view a, std::string_view b);
// `text` cut to `n` characters and filled with blanks to exactly `n` characters.
std::string pad_to(std::string_view text, size_t n);

// Null-terminated text of N bytes: holds at most N-1 characters.
template <size_t N>
class Cstring {
  static_assert(N >= 2, "a Cstring holds at least one character");

 public:
  static constexpr size_t kCapacity = N - 1;  // characters

  Cstring() = default;
  Cstring(std::string_view text) { assign(text); }  // NOLINT: texts convert implicitly.
  Cstring& operator=(std::string_view text) { return assign(text); }
  Cstring& operator=(const char* text) { return assign(text); }
  Cstring& operator=(const std::string& text) { return assign(text); }

  // Stores `text` cut to the capacity.
  Cstring& assign(std::string_view text) {
    value_.assign(first_chars(text, kCapacity));
    return *this;
  }
  // Makes the text empty (the cleared value).
  void clear() { value_.clear(); }

  const std::string& str() const { return value_; }
  std::string_view view() const { return value_; }
  operator std::string_view() const { return value_; }  // NOLINT
  std::string_view clipped() const { return clip(value_); }
  bool blank() const { return is_blank(value_); }

 private:
  std::string value_;
};

// Blank-padded text of exactly N characters.
template <size_t N>
class String {
  static_assert(N >= 1, "a String holds at least one character");

 public:
  static constexpr size_t kCapacity = N;  // characters

  String() : value_(N, ' ') {}
  String(std::string_view text) { assign(text); }  // NOLINT: texts convert implicitly.
  String& operator=(std::string_view text) { return assign(text); }
  String& operator=(const char* text) { return assign(text); }
  String& operator=(const std::string& text) { return assign(text); }

  // Stores `text` cut to N characters and padded with blanks (in place: no text of its own).
  String& assign(std::string_view text) {
    const std::string_view kept = first_chars(text, N);
    value_.assign(kept);
    value_.append(N - char_count(kept), ' ');
    return *this;
  }
  // Makes the text all blanks (the cleared value).
  void clear() { value_.assign(N, ' '); }

  // The N characters, padding included.
  const std::string& str() const { return value_; }
  std::string_view view() const { return value_; }
  operator std::string_view() const { return value_; }  // NOLINT
  std::string_view clipped() const { return clip(value_); }
  bool blank() const { return is_blank(value_); }

 private:
  std::string value_;
};

template <size_t N>
bool operator==(const Cstring<N>& a, std::string_view b) { return text_equal(a.view(), b); }
template <size_t N>
bool operator==(const String<N>& a, std::string_view b) { return text_equal(a.view(), b); }
template <size_t N, size_t M>
bool operator==(const Cstring<N>& a, const Cstring<M>& b) { return text_equal(a.view(), b.view()); }
template <size_t N, size_t M>
bool operator==(const String<N>& a, const String<M>& b) { return text_equal(a.view(), b.view()); }
template <size_t N, size_t M>
bool operator==(const Cstring<N>& a, const String<M>& b) { return text_equal(a.view(), b.view()); }

}  // namespace runtime
