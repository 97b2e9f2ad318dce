// The texts of voska's listings: plain fixed numbers, grouped amounts, JSON with fixed
// numbers, and tables that line up UTF-8 names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/host/json_text.h"
#include "app/host/listing_numbers.h"
#include "app/text_table.h"

namespace app {
namespace {

TEST(FixedText, NeverAnExponentAndReadsBackExactly) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {800000, "800000"},          // the shortest form would be "8e+05"
      {9e5, "900000"},
      {1e15, "1000000000000000"},
      {0.5, "0.5"},
      {1e-5, "0.00001"},          // nlohmann's dump writes "1e-05"
      {20049999.5, "20049999.5"},
      {-0.0, "0"},
      {0, "0"},
      {-1234.25, "-1234.25"},
      {838400.0 + 1.0 / 3, "838400.3333333334"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = host::fixed_text(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
    EXPECT_EQ(std::stod(text), c.value);
  }
  EXPECT_EQ(host::fixed_text(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(host::fixed_text(std::numeric_limits<double>::infinity()), "");
}

TEST(GroupedUnits, ThousandsSeparatedAndSigned) {
  EXPECT_EQ(host::grouped_units(0), "0");
  EXPECT_EQ(host::grouped_units(999), "999");
  EXPECT_EQ(host::grouped_units(1000), "1,000");
  EXPECT_EQ(host::grouped_units(45000000), "45,000,000");
  EXPECT_EQ(host::grouped_units(-1234567), "-1,234,567");
  EXPECT_EQ(host::grouped_units(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(GroupedCents, TwoDecimalsRoundedHalfAwayFromZero) {
  EXPECT_EQ(host::grouped_cents(12000000), "12,000,000.00");
  EXPECT_EQ(host::grouped_cents(1234.5), "1,234.50");
  EXPECT_EQ(host::grouped_cents(0.125), "0.13");
  EXPECT_EQ(host::grouped_cents(-0.125), "-0.13");
  EXPECT_EQ(host::grouped_cents(-0.004), "0.00");  // no "-0.00"
  EXPECT_EQ(host::grouped_cents(50000.05), "50,000.05");
}

TEST(JsonText, NumbersInFixedNotationAndTheDocumentReadsBack) {
  const nlohmann::ordered_json document = {
      {"balance", 1e-5},
      {"value", 800000.0},
      {"whole", 800000},
      {"rows", {{{"name", "Peñalosa \"Muñoz\""}, {"paid", true}, {"missing", nullptr}}}},
      {"empty_list", nlohmann::ordered_json::array()},
      {"empty_object", nlohmann::ordered_json::object()},
  };
  const std::string text = host::json_text(document);
  EXPECT_NE(text.find("\"balance\": 0.00001"), std::string::npos) << text;
  EXPECT_NE(text.find("\"value\": 800000"), std::string::npos) << text;
  EXPECT_EQ(text.find("e-"), std::string::npos) << text;
  EXPECT_EQ(text.find("e+"), std::string::npos) << text;
  EXPECT_EQ(nlohmann::ordered_json::parse(text), document);
  EXPECT_EQ(text.back(), '\n');
}

// "Peñalosa Muñoz" is 14 characters but 16 bytes, so padding by bytes would shift its amount two
// places to the left of the others.
TEST(TextTable, ColumnsLineUpByCharactersNotBytes) {
  TextTable table({{"Nombre", TextTable::Align::kLeft}, {"Valor", TextTable::Align::kRight}});
  table.add_row({"Peñalosa Muñoz", "1,000"});
  table.add_row({"Gómez", "45,000,000"});
  // A row may have fewer cells than the table has columns; the expected line ends after its text,
  // without padding.
  table.add_row({"Sin valor"});
  EXPECT_EQ(table.text(),
            "Nombre               Valor\n"
            "Peñalosa Muñoz       1,000\n"
            "Gómez           45,000,000\n"
            "Sin valor\n");
}

// A listing of every loan keeps tens of thousands of rows: rows past the first block of kept
// text, and a cell longer than a block, come out whole, in order, with their control
// characters shown as every output shows them.
TEST(TextTable, ManyRowsAndAVeryLongCellComeOutWholeAndInOrder) {
  TextTable table({{"N", TextTable::Align::kRight}, {"Texto", TextTable::Align::kLeft}});
  std::string expected;
  const std::string long_cell(size_t{100} * 1024, 'x');
  for (int n = 1; n <= 3000; ++n) {
    const std::string text = n == 1500 ? long_cell : n == 2 ? "a\tb" : "fila " + std::to_string(n);
    table.add_row({std::to_string(n), text});
    const std::string number = std::to_string(n);
    expected += std::string(4 - number.size(), ' ') + number + "  " + (n == 2 ? "a b" : text) + "\n";
  }
  EXPECT_EQ(table.text(), "   N  Texto\n" + expected);
}

}  // namespace
}  // namespace app
