/*
 * Reads one sample report resource with Layout::parse and checks the values that come out, then
 * damages the same text one spot at a time and checks that each damaged copy is refused with a
 * message naming the fault.
 */
#include "runtime/report/layout.h"

#include <gtest/gtest.h>

#include "runtime/report/testdata/small_report_json.h"

namespace runtime::report {
namespace {

TEST(Layout, ReadsTheResource) {
  Result<Layout> layout = Layout::parse(testdata::kSmallReport);
  ASSERT_TRUE(layout) << layout.message();
  EXPECT_EQ(layout->name, "TEST$REPORT");
  EXPECT_EQ(layout->paper.kind, 256);
  EXPECT_EQ(layout->paper.width, 8500);
  EXPECT_EQ(layout->detail.y, 1604);
  EXPECT_EQ(layout->header.y, 990);
  EXPECT_EQ(layout->footer.band.height, 156);
  ASSERT_EQ(layout->bands.size(), 3u);
  // Band numbers may be negative, so they are labels to search for and not positions in `bands`.
  EXPECT_EQ(layout->bands[1].number, -2);
  EXPECT_EQ(layout->bands[0].font->size, 10);
  const Control& amount = layout->bands[1].controls[2];
  EXPECT_EQ(amount.name, "?QLI:V_K");
  EXPECT_EQ(amount.kind, ControlKind::kVariable);
  EXPECT_EQ(amount.picture, "@n-12b");
  EXPECT_EQ(amount.alignment, Alignment::kRight);
  EXPECT_EQ(amount.inset, 60);
  EXPECT_FALSE(amount.width);  // automatic
  const Control& line = layout->bands[2].controls[0];
  EXPECT_EQ(line.kind, ControlKind::kLine);
  // An empty optional is unequal to any int, so this also proves that the width was read at all.
  EXPECT_EQ(line.width, 4917);
  const Control& caption = layout->header.band.controls[2];
  EXPECT_FALSE(caption.number);
  EXPECT_EQ(caption.font->weight(), pages::Font::kBold);
}

// The form that parse checks goes beyond field names and types: a size of -1 and a width of 99999
// are well-typed integers and are refused too.
TEST(Layout, AFaultyResourceNamesTheFault) {
  struct Case {
    std::string from;
    std::string to;
    std::vector<std::string> message_has;
  };
  const std::vector<Case> cases = {
      {"\"height\": 177,", "", {"?ROW", "height"}},
      {"\"kind\": \"line\"", "\"kind\": \"circle\"", {"?LINE1", "circle"}},
      {"\"align\": \"centre\", \"font\"", "\"align\": \"middle\", \"font\"", {"middle"}},
      {"\"x\": 63,", "\"x\": \"63\",", {"?QLI:FECHA", "\"x\""}},
      {"\"detail\"", "\"detalle\"", {"TEST$REPORT", "detail"}},
      {"\"footer\"", "\"pie\"", {"footer"}},
      {"\"size\": 10", "\"size\": -1", {"?EMPLOYEE", "tamaño"}},
      {"\"width\": 4917", "\"width\": 99999", {"?LINE1", "width"}},
      {"{\n  \"name\"", "{{ \"name\"", {"JSON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::string json(testdata::kSmallReport);
    // Only the first match is replaced, so each `from` must first occur at the control its message
    // names; an earlier copy of the same words in the sample would move the damage elsewhere.
    size_t at = json.find(c.from);
    // Stops here when the sample no longer holds the fragment, since replace would throw at
    // position npos.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, c.from.size(), c.to);
    Result<Layout> layout = Layout::parse(json);
    ASSERT_FALSE(layout);
    for (const std::string& part : c.message_has) {
      EXPECT_NE(layout.message().find(part), std::string::npos) << layout.message();
    }
  }
}

}  // namespace
}  // namespace runtime::report
