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
  s = "Ñu";
  EXPECT_EQ(s.str(), "Ñu          ");
  EXPECT_EQ(s.clipped(), "Ñu");
}

TEST(Text, ComparisonsIgnoreTrailingBlanksAndRespectCase) {
  struct Case { std::string_view a, b; bool equal; };
  const Case cases[] = {
      {"Disco", "Disco    ", true}, {"", "   ", true},       {"disco", "Disco", false},
      {" Disco", "Disco", false},   {"MetaFile", "MetaFile", true}, {"P", "p", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + std::string(c.b));
    EXPECT_EQ(text_equal(c.a, c.b), c.equal);
  }
  String<9> dest("Disco");
  EXPECT_TRUE(dest == "Disco");
  EXPECT_FALSE(dest == "DISCO");
  Cstring<5> blank;
  EXPECT_TRUE(blank.blank());
  EXPECT_TRUE(blank == String<4>());
}

TEST(Text, UpperCasesSpanishLetters) {
  EXPECT_EQ(upper("metafile"), "METAFILE");
  EXPECT_EQ(upper("señores crédito indemnización área útil ü"), "SEÑORES CRÉDITO INDEMNIZACIÓN ÁREA ÚTIL Ü");
  EXPECT_EQ(upper("a÷b"), "A÷B");
}

TEST(Text, FirstCharsAndClip) {
  EXPECT_EQ(first_chars("Muñoz", 3), "Muñ");
  EXPECT_EQ(first_chars("ab", 5), "ab");
  EXPECT_EQ(clip("se hara efectivo cuando "), "se hara efectivo cuando");
  EXPECT_EQ(pad_to("año", 5), "año  ");
}

}  // namespace
}  // namespace runtime
