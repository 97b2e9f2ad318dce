#include "runtime/values/utf8.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Utf8, WellFormedOrNot) {
  struct Case { std::string_view bytes; bool utf8; };
  const Case cases[] = {
      {"", true},
      {"Peñalosa Muñoz", true},
      {"\xE2\x82\xAC 10", true},            // €
      {"\xF0\x9F\x98\x80", true},           // U+1F600
      {std::string_view("a\0b", 3), true},  // NUL is a character (control rules are elsewhere)
      {"Jos\xE9", false},                   // Latin-1 é
      {"\xC3", false},                      // cut short
      {"\xC0\xAF", false},                  // overlong '/'
      {"\xE0\x80\xAF", false},              // overlong, three bytes
      {"\xED\xA0\x80", false},              // a surrogate
      {"\xF4\x90\x80\x80", false},          // above U+10FFFF
      {"\x80", false},                      // a lone continuation
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(is_utf8(c.bytes), c.utf8);
  }
}

TEST(Utf8, InvalidTextIsReadAsWindows1252Whole) {
  EXPECT_EQ(utf8_text("Jos\xE9 Pe\xF1" "a"), "José Peña");
  EXPECT_EQ(utf8_text("\x80 y \x93" "comillas\x94"), "€ y “comillas”");
  // A text that is UTF-8 is kept, even when Windows-1252 could also read it.
  EXPECT_EQ(utf8_text("Muñoz"), "Muñoz");
  // One bad byte makes the whole value legacy text: "Ã±" is what UTF-8 bytes read as Windows-1252.
  EXPECT_EQ(utf8_text("Mu\xC3\xB1oz \xE9"), "MuÃ±oz é");
  // The five bytes Windows-1252 leaves unassigned.
  EXPECT_EQ(utf8_text("\x81\x8D\x8F\x90\x9D"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_TRUE(is_utf8(utf8_text(one))) << byte;
  }
}

TEST(Utf8, CharactersOfWindows1252) {
  for (const char32_t c : std::u32string(U"aZ~ ñÑéü€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ¡ÿ")) {
    EXPECT_TRUE(in_windows_1252(c)) << code_point_name(c);
  }
  for (const char32_t c : std::u32string(U"ŁőĞ\u0081\u0090\uFFFD✓\U0001F600")) {
    EXPECT_FALSE(in_windows_1252(c)) << code_point_name(c);
  }
}

TEST(Utf8, WalksCharactersAndNamesThem) {
  const std::string text = "añ€\xF0\x9F\x98\x80\xFFz";
  std::u32string seen;
  for (size_t at = 0; at < text.size();) seen.push_back(next_char(text, at));
  EXPECT_EQ(seen, U"añ€\U0001F600\uFFFDz");
  std::string back;
  for (char32_t c : std::u32string(U"añ€\U0001F600")) append_utf8(back, c);
  EXPECT_EQ(back, "añ€\xF0\x9F\x98\x80");
  EXPECT_EQ(code_point_name(0), "U+0000");
  EXPECT_EQ(code_point_name(0x141), "U+0141");
  EXPECT_EQ(code_point_name(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace runtime
