/*
 * Checks the conversion between UTF-8 and Windows-1252 both ways, with texts that survive the
 * round trip and with input that turns into question marks.
 */
#include "runtime/pages/windows_1252.h"

#include <gtest/gtest.h>

namespace runtime::pages {
namespace {

TEST(Windows1252, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // One literal is split after \xE9 because a hex escape also takes the hex digits after it, and
  // the d of "dito" is one.
  const Case cases[] = {
      {"Formato de Libranza", "Formato de Libranza"},
      {"Señores crédito indemnización obligación", "Se\xF1ores cr\xE9" "dito indemnizaci\xF3n obligaci\xF3n"},
      {"€ “x” – Ñ", "\x80 \x93x\x94 \x96 \xD1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(to_windows_1252(c.utf8), c.bytes);
    EXPECT_EQ(from_windows_1252(c.bytes), c.utf8);
  }
}

TEST(Windows1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
  // One '?' for each character, not for each byte: U+4E2D takes three bytes in UTF-8 and U+0394
  // two.
  EXPECT_EQ(to_windows_1252("a\u4E2Db\u0394c"), "a?b?c");
  EXPECT_EQ(to_windows_1252("cut \xC3"), "cut ?");    // a sequence cut at the end
  EXPECT_EQ(to_windows_1252("bad \xFF x"), "bad ? x");  // not UTF-8 at all
  EXPECT_EQ(from_windows_1252("x\x81y"), "x?y");       // an unassigned byte
}

}  // namespace
}  // namespace runtime::pages
