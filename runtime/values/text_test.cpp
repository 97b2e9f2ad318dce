/*
 * Checks the fixed-width texts and their helpers with accented Spanish words. Each accented letter
 * takes two bytes in UTF-8, so a count of bytes and a count of characters give different results,
 * and a mix-up of the two shows. Assignment is checked through the stored text, padding included,
 * and comparison through tables of pairs.
 */
#include "runtime/values/text.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Text, AssignmentCutsCharactersNeverBytes) {
  Cstring<9> c;  // 8 characters
  c = "Peñalosa Muñoz";
  EXPECT_EQ(c.str(), "Peñalosa");
  String<12> s;
  s = "Peñalosa Muñoz";
  EXPECT_EQ(s.str(), "Peñalosa Muñ");
  EXPECT_EQ(char_count(s.str()), 12u);
  // The same object is assigned again: the longer text must leave nothing behind. "Ñu" is 2
  // characters in 3 bytes, so 10 blanks follow.
  s = "Ñu";
  EXPECT_EQ(s.str(), "Ñu          ");
  EXPECT_EQ(s.clipped(), "Ñu");
  // Padded by characters: a text of as many bytes as the width may still want blanks.
  String<4> year;
  // "ñab" has 4 bytes, so the byte test in first_chars() keeps it whole, but only 3 characters, so
  // one blank is still added.
  for (const auto& [text, stored] : {std::pair{"ñab", "ñab "}, {"20255", "2025"}, {"", "    "}, {"ñññññ", "ññññ"},
                                     {"9", "9   "}}) {
    year = text;
    EXPECT_EQ(year.str(), stored) << text;
  }
}

TEST(Text, ComparisonsIgnoreTrailingBlanksAndRespectCase) {
  // `equal` for text_equal, `same_name` for text_equal_ignoring_case.
  struct Case { std::string_view a, b; bool equal, same_name; };
  const Case cases[] = {
      {"Disco", "Disco    ", true, true},  {"", "   ", true, true},          {"disco", "Disco", false, true},
      {" Disco", "Disco", false, false},   {"MetaFile", "METAFILE ", false, true}, {"P", "p", false, true},
      {"Año", "AÑO", false, true},         {"año", "ano", false, false},     {"Empleado", "Empleados", false, false},
      {"a÷", "A÷", false, true},           {"N_PRESTAMO", "n_prestamo", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + std::string(c.b));
    EXPECT_EQ(text_equal(c.a, c.b), c.equal);
    EXPECT_EQ(text_equal_ignoring_case(c.a, c.b), c.same_name);
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(text_equal_ignoring_case(c.b, c.a), c.same_name);
  }
  String<9> dest("Disco");
  EXPECT_TRUE(dest == "Disco");
  EXPECT_FALSE(dest == "DISCO");
  Cstring<5> blank;
  EXPECT_TRUE(blank.blank());
  // An unset Cstring is empty and an unset String is four blanks; both clip to nothing, so they
  // are equal.
  EXPECT_TRUE(blank == String<4>());
}

TEST(Text, UpperCasesSpanishLetters) {
  EXPECT_EQ(upper("metafile"), "METAFILE");
  EXPECT_EQ(upper("señores crédito indemnización área útil ü"), "SEÑORES CRÉDITO INDEMNIZACIÓN ÁREA ÚTIL Ü");
  // In Latin-1 most capitals lie 0x20 below their small letters. Applied to ÷ (U+00F7) that step
  // would give × (U+00D7), so ÷ has to be left out of it.
  EXPECT_EQ(upper("a÷b"), "A÷B");
}

TEST(Text, FirstCharsClipAndTrim) {
  EXPECT_EQ(first_chars("Muñoz", 3), "Muñ");
  EXPECT_EQ(first_chars("ab", 5), "ab");
  // Whole when its bytes fit the count; cut by characters when they do not.
  EXPECT_EQ(first_chars("añ", 3), "añ");
  EXPECT_EQ(first_chars("ñ", 2), "ñ");
  // Two bytes exceed the count of 1, so this takes the slower path, which must still find a single
  // character and keep it.
  EXPECT_EQ(first_chars("ñ", 1), "ñ");
  EXPECT_EQ(first_chars("Muñoz", 5), "Muñoz");
  EXPECT_EQ(first_chars("ñañ", 2), "ña");
  EXPECT_EQ(first_chars("abc", 0), "");
  EXPECT_EQ(clip("se hara efectivo cuando "), "se hara efectivo cuando");
  EXPECT_EQ(trim("  @n-12b  "), "@n-12b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim("1, 3"), "1, 3");
  EXPECT_EQ(pad_to("año", 5), "año  ");
}

}  // namespace
}  // namespace runtime
