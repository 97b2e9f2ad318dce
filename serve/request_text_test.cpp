/*
 * Tests the decoding of paths and fields and the check on codes, mostly by tables of inputs with
 * the answer expected. A `nullopt` in the path table means the whole target is refused, not just
 * one segment.
 */
#include "serve/request_text.h"

#include <gtest/gtest.h>

namespace serve {
namespace {

TEST(RequestText, PathSegmentsAreDecodedOnce) {
  struct Case {
    const char* target;
    std::optional<std::vector<std::string>> segments;
  };
  // The last three refusals differ: "%G0" has a digit that is not hexadecimal, "%4" ends too
  // early, and "prestamos" lacks the leading '/'.
  const Case cases[] = {
      {"/", std::vector<std::string>{}},
      {"/prestamos", std::vector<std::string>{"prestamos"}},
      {"/prestamos/", std::vector<std::string>{"prestamos"}},
      {"/prestamos/1001/P-2024-001?x=1", std::vector<std::string>{"prestamos", "1001", "P-2024-001"}},
      {"/prestamos/%2e%2e%2Fetc", std::vector<std::string>{"prestamos", "../etc"}},
      {"/prestamos/%252F", std::vector<std::string>{"prestamos", "%2F"}},  // once, never twice
      {"/prestamos/a+b", std::vector<std::string>{"prestamos", "a+b"}},    // '+' is a blank only in fields
      {"/prestamos/%00", std::vector<std::string>{"prestamos", std::string(1, '\0')}},
      {"/prestamos/%G0", std::nullopt},
      {"/prestamos/%4", std::nullopt},
      {"prestamos", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(path_segments(c.target), c.segments) << c.target;
}

TEST(RequestText, FormFieldsKeepTheFirstOfAName) {
  // "%26" becomes '&' only after the pairs are cut, so it ends the value of "clave" instead of
  // starting a field.
  const auto fields = form_fields("usuario=ana&clave=dos+tres%26&usuario=otra&vacio=&solo");
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->at("usuario"), "ana");
  EXPECT_EQ(fields->at("clave"), "dos tres&");
  EXPECT_EQ(fields->at("vacio"), "");
  EXPECT_EQ(fields->at("solo"), "");
  EXPECT_FALSE(form_fields("a=%zz"));
  // "%C3%A9" is the two UTF-8 bytes of one letter, decoded one at a time.
  EXPECT_EQ(query_fields("/prestamos?buscar=P%C3%A9rez")->at("buscar"), "Pérez");
  EXPECT_TRUE(query_fields("/prestamos")->empty());
}

TEST(RequestText, CodesAreCheckedAsTheCommandLineChecksThem) {
  struct Case {
    std::string code;
    bool accepted;
  };
  // The code with a NUL gives its length, 5, or the string would end at the NUL; its literal is
  // split so that "\0" does not take the digits after it as part of the escape. The 65 digits are
  // one byte over the limit.
  const Case cases[] = {
      {"1001", true},
      {"P-2024-001", true},
      {"Peñalosa", true},
      {"' OR 1=1 --", true},  // a text like any other: it reaches SQL only as a literal
      {"", false},
      {"   ", false},
      {"..", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {std::string("10\0" "01", 5), false},
      {"10\t01", false},
      {"10\x7f", false},
      {"\xff\xfe", false},
      {std::string(65, '1'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(!code_problem(c.code).has_value(), c.accepted) << c.code;
}

}  // namespace
}  // namespace serve
