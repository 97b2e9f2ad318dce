/*
 * Runs typeface_available over names expected to be found and not found, including one name in two
 * letter cases and the empty name; each failure names its typeface.
 */
#include "runtime/pages/font_lookup.h"

#include <gtest/gtest.h>

namespace runtime::pages {
namespace {

TEST(FontLookup, InstalledTypefacesAndMetricStandInsAreAvailable) {
  struct Case { const char* typeface; bool available; };
  for (const Case c : {Case{"Liberation Sans", true}, Case{"Arial", true}, Case{"arial", true},
                       Case{"Times New Roman", true}, Case{"Fuente Que No Existe", false}, Case{"", false}}) {
    SCOPED_TRACE(c.typeface);
    EXPECT_EQ(typeface_available(c.typeface), c.available);
  }
}

}  // namespace
}  // namespace runtime::pages
