/*
 * Checks that pictures parse into the right settings, that values come out as the exact text
 * expected, and that this text reads back as a number. Several tests walk a table of cases, and
 * the picture helper turns a code into a Picture. The two large tables share one checker, which
 * formats a value, reads the result and formats it again. Date and time tests take their expected
 * numbers from day_number and time_of, so they also depend on dates.h.
 */
#include "runtime/values/picture.h"

#include <cmath>

#include <gtest/gtest.h>

#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace runtime {
namespace {

// Parses a picture the tests expect to be valid. It uses EXPECT because a fatal ASSERT returns
// without a value, which does not compile in a function with a return type; a failure prints the
// code and the parser's own message.
Picture picture(std::string_view text) {
  auto parsed = Picture::parse(text);
  EXPECT_TRUE(parsed.is_ok()) << text << ": " << parsed.message();
  return std::move(parsed).value();
}

TEST(Picture, ParsesEveryCodeOfTheForm) {
  struct Case { const char* text; Picture::Kind kind; size_t width; int decimals; bool blank_zero; };
  using K = Picture::Kind;
  // Widths count characters: "@pPagina <<<#p" gives 7 literal positions plus 4 digit positions, 11
  // in all, and "@pPágina #p" gives 8 although its pattern takes 9 bytes in UTF-8. "@N12B" covers
  // upper-case letters for both code and flag.
  const Case cases[] = {
      {"@n5", K::kNumber, 5, 0, false},     {"@n9", K::kNumber, 9, 0, false},
      {"@n11", K::kNumber, 11, 0, false},   {"@n11b", K::kNumber, 11, 0, true},
      {"@n12b", K::kNumber, 12, 0, true},   {"@n13b", K::kNumber, 13, 0, true},
      {"@n-11b", K::kNumber, 11, 0, true},  {"@n-12b", K::kNumber, 12, 0, true},
      {"@n03", K::kNumber, 3, 0, false},    {"@n5.2", K::kNumber, 5, 2, false},
      {"@n6.2", K::kNumber, 6, 2, false},   {"@d6.", K::kDate, 10, 0, true},
      {"@t4.", K::kTime, 8, 0, true},       {"@s1", K::kText, 1, 0, false},
      {"@s4", K::kText, 4, 0, false},       {"@s12", K::kText, 12, 0, false},
      {"@s20", K::kText, 20, 0, false},     {"@s25", K::kText, 25, 0, false},
      {"@s30", K::kText, 30, 0, false},     {"@s35", K::kText, 35, 0, false},
      {"@s40", K::kText, 40, 0, false},     {"@pPagina <<<#p", K::kPattern, 11, 0, false},
      {"@N12B", K::kNumber, 12, 0, true},   {"@d2/", K::kDate, 10, 0, true},
      {"@t1", K::kTime, 5, 0, true},        {"@pPágina #p", K::kPattern, 8, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Picture p = picture(c.text);
    EXPECT_EQ(p.kind(), c.kind);
    EXPECT_EQ(p.text(), c.text);
    EXPECT_EQ(p.width(), c.width);
    EXPECT_EQ(p.decimals(), c.decimals);
    EXPECT_EQ(p.blank_when_zero(), c.blank_zero);
  }
}

// The parsed form other outputs show values by: zero fill, order of day and month, separator,
// seconds.
TEST(Picture, ExposesItsParsedForm) {
  using O = Picture::DateOrder;
  // Rows fill in all fields, but the ones their kind does not use hold the defaults and are not
  // compared: "@n03" carries '/' and true for a separator and seconds that a number does not have.
  struct Case { const char* text; bool zero_fill; O order; char separator; bool seconds; };
  const Case cases[] = {
      {"@n03", true, O::kDayFirst, '/', true},    {"@n-05", true, O::kDayFirst, '/', true},
      {"@n-12b", false, O::kDayFirst, '/', true}, {"@d6.", false, O::kDayFirst, '.', true},
      {"@d2", false, O::kMonthFirst, '/', true},  {"@d2-", false, O::kMonthFirst, '-', true},
      {"@t4", false, O::kDayFirst, ':', true},    {"@t1.", false, O::kDayFirst, '.', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Picture p = picture(c.text);
    EXPECT_EQ(p.zero_fill(), c.zero_fill);
    if (p.kind() == Picture::Kind::kDate) {
      EXPECT_EQ(p.date_order(), c.order);
    }
    if (p.kind() == Picture::Kind::kDate || p.kind() == Picture::Kind::kTime) {
      EXPECT_EQ(p.separator(), c.separator);
    }
    if (p.kind() == Picture::Kind::kTime) {
      EXPECT_EQ(p.with_seconds(), c.seconds);
    }
  }
}

// The less obvious refusals: "@n5.4" would need 4 decimals and a point, which leaves no position
// for a digit before them; "@pabcp" is closed but has no digit position; "@n9999" is well formed
// but too wide.
TEST(Picture, RefusesUnknownCodesNamingThem) {
  for (const char* text : {"", "@", "n5", "@x5", "@n", "@n0", "@n5.", "@n5.4", "@n5q", "@n5bb", "@d9.",
                           "@d6x", "@t3", "@s", "@s0", "@s5x", "@pPagina", "@pabcp", "@n9999"}) {
    SCOPED_TRACE(text);
    const auto parsed = Picture::parse(text);
    ASSERT_FALSE(parsed.is_ok());
    EXPECT_NE(parsed.message().find("\"" + std::string(text) + "\""), std::string::npos) << parsed.message();
  }
}

// One row drives both directions. read_back differs from value where formatting rounds: 2.5 under
// "@n11" shows 3 and must read as 3, not 2.5.
struct FormatCase {
  const char* picture;
  double value;
  const char* shown;
  double read_back;  // what read() gives for `shown`; NaN: nothing (overflow)
};

// Marks a row whose text must be refused. Test for it with std::isnan: NaN is unequal to itself,
// so a comparison with == never finds it.
const double kNone = std::nan("");

// Width counts the whole text: sign, digits, grouping commas and decimals.
const FormatCase kFormatCases[] = {
    // Grouping, right-justified.
    {"@n11", 1234567, "  1,234,567", 1234567},
    {"@n11", 0, "          0", 0},
    {"@n11", 999999999, "999,999,999", 999999999},
    {"@n9", 9999999, "9,999,999", 9999999},
    {"@n5", 720, "  720", 720},
    {"@n5", 1234, "1,234", 1234},
    // Negative values show their sign with or without the '-' mark and must fit with it.
    {"@n-12b", -1234567, "  -1,234,567", -1234567},
    {"@n12b", -1234567, "  -1,234,567", -1234567},
    {"@n-11b", -999999, "   -999,999", -999999},
    {"@n5", -999, " -999", -999},
    {"@n9", -999999, " -999,999", -999999},
    // Blank zero.
    {"@n12b", 0, "            ", 0},
    {"@n-12b", -0.4, "            ", 0},
    {"@n13b", 0.49, "             ", 0},
    {"@n11b", 0.5, "          1", 1},
    // Halfway rounding, after the 15-digit conversion of the REAL.
    {"@n11", 2.5, "          3", 3},
    {"@n11", -2.5, "         -3", -3},
    {"@n11", 19999.999999999996, "     20,000", 20000},
    {"@n12b", 1.005 * 1000, "       1,005", 1005},
    {"@n5.2", 0.125, " 0.13", 0.13},
    {"@n5.2", -0.125, "-0.13", -0.13},
    {"@n5.2", 0.1 + 0.2, " 0.30", 0.3},
    {"@n5.2", 0, " 0.00", 0},
    {"@n5.2", -0.004, " 0.00", 0},
    {"@n5.2", 99.994, "99.99", 99.99},
    {"@n5.2", 99.995, "#####", kNone},
    {"@n6.2", 1.5, "  1.50", 1.5},
    {"@n6.2", 999.99, "999.99", 999.99},
    {"@n6.2", -99.99, "-99.99", -99.99},
    {"@n6.2", -100, "######", kNone},
    {"@n8.2", 1234.5, "1,234.50", 1234.5},
    // Zero fill: no grouping.
    {"@n03", 0, "000", 0},
    {"@n03", 7, "007", 7},
    {"@n03", 123, "123", 123},
    {"@n03", 1000, "###", kNone},
    {"@n03", -5, "-05", -5},
    {"@n03", -100, "###", kNone},
    {"@n07", 1234, "0001234", 1234},
    // Dates: day numbers (1,721,426 is 1 January of year 1); 0 is blank; before year 1 no
    // four-digit year shows the date.
    {"@d6.", 0, "          ", 0},
    {"@d6.", 1721426, "01.01.0001", 1721426},
    {"@d2/", 1721426, "01/01/0001", 1721426},
    {"@d6", 1721426, "01/01/0001", 1721426},
    {"@d6.", 1721425, "##########", kNone},
    {"@d6.", 1, "##########", kNone},
    {"@d6.", -3, "##########", kNone},
    // Times: ticks of a hundredth of a second plus one; 0 is blank.
    {"@t4.", 0, "        ", 0},
    {"@t4.", 1, "00.00.00", 1},
    {"@t1", 1, "00:00", 1},
    {"@t4.", 8640001, "########", kNone},
    // Patterns.
    {"@pPagina <<<#p", 1, "Pagina    1", 1},
    {"@pPagina <<<#p", 0, "Pagina    0", 0},
    {"@pPagina <<<#p", 1234, "Pagina 1234", 1234},
    {"@pPagina <<<#p", 10, "Pagina   10", 10},
    {"@pPagina <<<#p", 12345, "###########", kNone},
    {"@pPagina <<<#p", -12, "Pagina  -12", -12},
    {"@pPagina <<<#p", -123, "Pagina -123", -123},
    {"@pPagina <<<#p", -1234, "###########", kNone},
    {"@pPagina <<<#p", 2.5, "Pagina    3", 3},
    {"@pPágina ##p", 5, "Página 05", 5},
};

// Every number picture of the form and of the export at each edge of its width: fits with
// its commas, fits only without them, does not fit at all; negative; zero with and without
// 'b'. Dropping the commas keeps the number readable before "#" fill gives it up.
const FormatCase kOverflowCases[] = {
    // Plazo and Amortizacion.
    {"@n5", 9999, "9,999", 9999},
    {"@n5", 10800, "10800", 10800},
    {"@n5", 99999, "99999", 99999},
    {"@n5", 100000, "#####", kNone},
    {"@n5", -999, " -999", -999},
    {"@n5", -1000, "-1000", -1000},
    {"@n5", -10000, "#####", kNone},
    {"@n5", 0, "    0", 0},
    // Vlr Excento.
    {"@n9", 9999999, "9,999,999", 9999999},
    {"@n9", 45000000, " 45000000", 45000000},
    {"@n9", 20000000, " 20000000", 20000000},
    {"@n9", 999999999, "999999999", 999999999},
    {"@n9", 1000000000, "#########", kNone},
    {"@n9", -999999, " -999,999", -999999},
    {"@n9", -1000000, " -1000000", -1000000},
    {"@n9", -99999999, "-99999999", -99999999},
    {"@n9", -100000000, "#########", kNone},
    {"@n9", 0, "        0", 0},
    // Valor Prestamo, Valor a Pagar; Seguro of the export.
    {"@n11", 999999999, "999,999,999", 999999999},
    {"@n11", 1000000000, " 1000000000", 1000000000},
    {"@n11", 99999999999, "99999999999", 99999999999},
    {"@n11", 100000000000, "###########", kNone},
    {"@n11", -99999999, "-99,999,999", -99999999},
    {"@n11", -100000000, " -100000000", -100000000},
    {"@n11", -9999999999, "-9999999999", -9999999999},
    {"@n11", -10000000000, "###########", kNone},
    {"@n11", 0, "          0", 0},
    // Cuota and the interest and insurance totals.
    {"@n11b", 999999999, "999,999,999", 999999999},
    {"@n11b", 1000000000, " 1000000000", 1000000000},
    {"@n11b", 100000000000, "###########", kNone},
    {"@n11b", -100000000, " -100000000", -100000000},
    {"@n11b", 0, "           ", 0},
    // Capital and capitalizable totals, the amount columns of the export.
    {"@n12b", 999999999, " 999,999,999", 999999999},
    {"@n12b", 1000000000, "  1000000000", 1000000000},
    {"@n12b", 999999999999, "999999999999", 999999999999},
    {"@n12b", 1000000000000, "############", kNone},
    {"@n12b", -999999999, "-999,999,999", -999999999},
    {"@n12b", -1000000000, " -1000000000", -1000000000},
    {"@n12b", 0, "            ", 0},
    {"@n13b", 9999999999, "9,999,999,999", 9999999999},
    {"@n13b", 10000000000, "  10000000000", 10000000000},
    {"@n13b", 10000000000000, "#############", kNone},
    {"@n13b", 0, "             ", 0},
    // The signed columns of the schedule.
    {"@n-11b", 999999999, "999,999,999", 999999999},
    {"@n-11b", -999999, "   -999,999", -999999},
    {"@n-11b", -999999999, " -999999999", -999999999},
    {"@n-11b", -10000000000, "###########", kNone},
    {"@n-11b", 0, "           ", 0},
    {"@n-12b", 1234567890, "  1234567890", 1234567890},
    {"@n-12b", -99999999999, "-99999999999", -99999999999},
    {"@n-12b", -100000000000, "############", kNone},
    {"@n-12b", 0, "            ", 0},
    // Zero fill has no commas to drop.
    {"@n03", 999, "999", 999},
    {"@n03", 1000, "###", kNone},
    {"@n03", 0, "000", 0},
    // Decimals keep their point; only the commas of the whole part go.
    {"@n5.2", 99.99, "99.99", 99.99},
    {"@n5.2", 100, "#####", kNone},
    {"@n5.2", -9.99, "-9.99", -9.99},
    {"@n6.2", 999.99, "999.99", 999.99},
    {"@n6.2", 1000, "######", kNone},
    {"@n6.2", 0, "  0.00", 0},
    {"@n9.2", 123456.78, "123456.78", 123456.78},
    {"@n10.2", 123456.78, "123,456.78", 123456.78},
};

// Formats the value, checks text and width, reads the text and formats the number it gives once
// more. The ASSERT below leaves only this function, so the loops in the callers go on with the
// next row.
void expect_formats_and_reads_back(const FormatCase& c) {
  SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
  const Picture p = picture(c.picture);
  const std::string shown = p.format(c.value);
  EXPECT_EQ(shown, c.shown);
  // Counts characters because a literal may hold multi-byte letters: "Página 05" is 9 characters
  // but 10 bytes.
  EXPECT_EQ(char_count(shown), p.width()) << "always the full width";
  const auto back = p.read(shown);
  if (std::isnan(c.read_back)) {
    EXPECT_FALSE(back.has_value());
  } else {
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.read_back);
    // Compares the shown text, not the input value, which rounding may have changed: 0.125 shows "
    // 0.13", reads as 0.13 and must show " 0.13" again.
    EXPECT_EQ(p.format(*back), shown) << "the round trip is stable";
  }
}

TEST(Picture, FormatsAndReadsBack) {
  // Rounding comes before the width check: under "@n5.2", 99.994 becomes 99.99 and fits, while
  // 99.995 becomes 100.00, six characters, and fills. It also comes before the choice of sign and
  // blanks, so -0.4 under "@n-12b" is zero and shows blanks.
  for (const auto& c : kFormatCases) expect_formats_and_reads_back(c);
}

TEST(Picture, OverflowDropsGroupingBeforeFilling) {
  // With decimals the steps are the same: 123456.78 takes 10 characters with its comma, so
  // "@n10.2" keeps the comma and "@n9.2" drops it. Under "@n6.2", 1000 needs 7 characters even as
  // "1000.00" and fills.
  for (const auto& c : kOverflowCases) expect_formats_and_reads_back(c);
}

TEST(Picture, RoundedIsTheNumberFormatShowsWhateverTheWidth) {
  struct Case { const char* picture; double value; double rounded; };
  // 1234.565 under "@n6.2" must give 1234.57 although neither "1,234.57" nor "1234.57" fits 6
  // characters. The date row keeps its fraction of 0.75, which format would drop.
  const Case cases[] = {
      {"@n-12b", 0.5, 1},           {"@n-12b", -2.5, -3},         {"@n-12b", 1.005 * 1000, 1005},
      {"@n9", 45000000.4, 45000000}, {"@n9", 1234567890123.0, 1234567890123.0},  // shows "#", still the number
      {"@n5.2", 0.125, 0.13},       {"@n6.2", 1234.565, 1234.57}, {"@n03", 7.5, 8},
      {"@d6.", 738000.75, 738000.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
    EXPECT_EQ(picture(c.picture).rounded(c.value), c.rounded);
  }
  EXPECT_FALSE(picture("@n11").rounded(std::nan("")).has_value());
  EXPECT_FALSE(picture("@n11").rounded(INFINITY).has_value());
}

TEST(Picture, FormatsDatesAndTimes) {
  const Picture date = picture("@d6.");
  EXPECT_EQ(date.format(day_number(2024, 2, 29)), "29.02.2024");
  // Rounding instead of dropping 0.75 would move the date on to 01.01.2025.
  EXPECT_EQ(date.format(day_number(2024, 12, 31) + 0.75), "31.12.2024") << "the fraction is dropped";
  EXPECT_EQ(date.read("29.02.2024"), day_number(2024, 2, 29));
  EXPECT_EQ(date.read("  29.02.2024  "), day_number(2024, 2, 29));
  // Refused in turn: a leap day in 2023, day 32, month 13, day and month of one digit, a separator
  // other than the picture's '.', a run of '#', and text that is no date.
  for (const char* bad : {"29.02.2023", "32.01.2024", "01.13.2024", "1.2.2024", "29/02/2024", "#########", "x"}) {
    EXPECT_FALSE(date.read(bad).has_value()) << bad;
  }
  EXPECT_EQ(picture("@d2/").format(day_number(2024, 3, 7)), "03/07/2024");
  // Year 10000 has five digits, so the date would take 11 characters in a width of 10.
  EXPECT_EQ(date.format(day_number(10000, 1, 1)), "##########");
  // A list's key text under a date picture is read as the day number it holds.
  EXPECT_EQ(date.format_text("738000  "), date.format(738000));
  EXPECT_EQ(date.format_text("        "), "          ");

  const Picture time = picture("@t4.");
  // Hundredths are dropped, not rounded: 99 of them leave the seconds at 9 here, and below they do
  // not carry 23.59.59 into the next day. Reading the text back gives the time without them.
  EXPECT_EQ(time.format(time_of(13, 5, 9, 99)), "13.05.09");
  EXPECT_EQ(time.format(time_of(23, 59, 59, 99)), "23.59.59");
  EXPECT_EQ(time.read("13.05.09"), time_of(13, 5, 9));
  // A day has 24 * 60 * 60 * 100 = 8,640,000 hundredths and midnight counts as 1, so 23:59:59.99
  // is 8,640,000 and hour 24 would be 8,640,001, which the table above shows as overflow.
  EXPECT_FALSE(time.read("24.00.00").has_value());
  EXPECT_FALSE(time.read("13.05").has_value());
  EXPECT_EQ(picture("@t1").format(time_of(7, 30, 59)), "07:30");
}

TEST(Picture, TextPicturesCutCharactersNotBytes) {
  // The 12 characters kept take 14 bytes, as each "ñ" has two; a cut at 12 bytes would end at
  // "Mu".
  EXPECT_EQ(picture("@s12").format_text("Peñalosa Muñoz"), "Peñalosa Muñ");
  EXPECT_EQ(picture("@s1").format_text("Q"), "Q");
  EXPECT_EQ(picture("@s1").format_text("Quincenal"), "Q");
  EXPECT_EQ(picture("@s4").format_text("AB"), "AB") << "not padded";
  EXPECT_EQ(picture("@s40").format_text(""), "");
  EXPECT_EQ(picture("@s20").format(1234.5), "1234.5");
  EXPECT_EQ(picture("@s20").read("1234.5"), 1234.5);
  EXPECT_FALSE(picture("@s20").read("abc").has_value());
}

TEST(Picture, ReadAcceptsWhatFormatWritesAndNothingElse) {
  // The text need not look as this picture would write it: "12.5" is read though "@n-12b" has no
  // decimals, and "1234567" though its commas would fit. Commas that are present must separate
  // groups of three, so "1,23" and "1,2345" are refused. A blank in the middle or a second sign
  // also refuses the text.
  const Picture amount = picture("@n-12b");
  struct Case { const char* text; double value; };  // NaN: refused
  const Case cases[] = {
      {"  1,234,567", 1234567}, {"1234567", 1234567}, {"-1,234", -1234}, {"   ", 0},
      {"", 0},                   {"12.5", 12.5},       {"1,23", kNone},   {"12,34,567", kNone},
      {"1,2345", kNone},         {",123", kNone},      {"1 234", kNone},  {"--1", kNone},
      {"############", kNone},   {"abc", kNone},       {"-", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = amount.read(c.text);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(value.has_value());
    } else {
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(*value, c.value);
    }
  }
  // Blank is zero only where format writes blanks for zero.
  EXPECT_FALSE(picture("@n11").read("           ").has_value());
  EXPECT_EQ(picture("@n11").read("          0"), 0.0);
  // The text has the right 11 characters and a digit at the end; it is refused because its literal
  // part is not "Pagina ".
  EXPECT_FALSE(picture("@pPagina <<<#p").read("Hoja      1").has_value());
}

TEST(Picture, TotalsKeptAsTextStayWholeUnits) {
  // Each partial sum is read back and stored again with the picture, so it is rounded.
  const Picture total = picture("@n12b");
  std::string text = total.format(0);
  // The sums run 10.4 to 10, 20.4 to 20 and 30.4 to 30; adding first and rounding once would give
  // 31.2, shown as 31. The first read meets the blanks written for 0, and the dereference relies
  // on this picture reading them as 0.
  for (const double addend : {10.4, 10.4, 10.4}) text = total.format(*total.read(text) + addend);
  EXPECT_EQ(text, "          30");
  EXPECT_EQ(total.format_text("  1,234,567"), "   1,234,567");
  EXPECT_EQ(picture("@n03").format_text("7"), "007");
  EXPECT_EQ(picture("@n11b").format_text("no number"), "           ");
}

TEST(Picture, NonFiniteValuesShowAsOverflow) {
  for (const char* text : {"@n11", "@n5.2", "@d6.", "@t4.", "@pPagina <<<#p"}) {
    const Picture p = picture(text);
    // The fill covers the whole width, so under the pattern the literal "Pagina " gives way to '#'
    // as well.
    EXPECT_EQ(p.format(std::nan("")), std::string(p.width(), '#')) << text;
    EXPECT_EQ(p.format(INFINITY), std::string(p.width(), '#')) << text;
  }
}

}  // namespace
}  // namespace runtime
