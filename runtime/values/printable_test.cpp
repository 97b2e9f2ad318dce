#include "runtime/values/printable.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Printable, ControlCharactersShowAsBlankOrQuestionMark) {
  struct Case { std::string_view text; std::string_view shown; std::u32string hidden; };
  const Case cases[] = {
      {"Gómez Restrepo", "Gómez Restrepo", U""},
      {std::string_view("Comercializadora\0Andina", 23), "Comercializadora?Andina", std::u32string(1, U'\0')},
      {"Ana\tMaría\r\n", "Ana María  ", U""},                 // white space shows as blanks
      {"\x1B[31mrojo\x7F", "?[31mrojo?", U"\x1B\x7F"},        // a terminal escape is shown, not obeyed
      {"a\xC2\x85" "b\xC2\x9F", "a?b?", U"\x85\x9F"},         // C1 controls written as UTF-8
      {"\x01\x01\x02", "???", U"\x01\x02"},                   // each character named once
      {"Jos\xE9\x01", "José?", U"\x01"},                      // legacy bytes read as Windows-1252 first
      {"\x85", "…", U""},                                     // ... so 85 alone is an ellipsis, not a control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(printable_text(c.text), c.shown);
    EXPECT_EQ(hidden_control_characters(c.text), c.hidden);
  }
}

}  // namespace
}  // namespace runtime
