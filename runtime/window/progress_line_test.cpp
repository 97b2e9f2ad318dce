/*
 * Compares whole formatted lines with expected ones, from a table of cases covering the bar, empty
 * parts, clamping and the cut.
 */
#include "runtime/window/progress_line.h"

#include <gtest/gtest.h>

namespace runtime::window {
namespace {

TEST(ProgressLine, ShowsTitleBarPercentAndTexts) {
  struct Case {
    std::string title;
    int percent;
    std::string user, pct;
    int columns;
    std::string expected;
  };
  // Of 20 cells, 50 percent fills 10; 150 and -5 are drawn as 100 and 0. A width of 200 leaves a
  // line uncut.
  const Case cases[] = {
      {"Generando Reporte", 0, "", "", 200, "Generando Reporte  [--------------------]   0%"},
      {"Buscando Libranza", 50, "Cuota 3", "12.50 %", 200,
       "Buscando Libranza  [##########----------]  50%  Cuota 3  12.50 %"},
      {"", 100, "", "", 200, "[####################] 100%"},
      {"T", 150, "", "", 200, "T  [####################] 100%"},
      {"T", -5, "", "", 200, "T  [--------------------]   0%"},
      // Cut by characters, never inside one: "ó" is two bytes.
      {"Generación", 10, "", "", 9, "Generació"},
  };
  for (const Case& c : cases) {
    // Identifies the failing case, since all share one assertion.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(format_progress_line(c.title, c.percent, c.user, c.pct, c.columns), c.expected);
  }
}

}  // namespace
}  // namespace runtime::window
