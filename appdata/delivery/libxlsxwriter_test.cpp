#include "appdata/delivery/libxlsxwriter.h"

#include <gtest/gtest.h>

namespace appdata::delivery {
namespace {

// libxlsxwriter is loaded when a spreadsheet is first written; a machine without it gets a
// clear message, never a crash.
TEST(LibXlsxWriter, LoadsOnFirstUseAndAMissingLibraryIsNamed) {
  start_loading_libxlsxwriter();
  start_loading_libxlsxwriter();  // the load already started
  runtime::Result<const LibXlsxWriter*> loaded = libxlsxwriter();
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_NE((*loaded)->workbook_new_opt, nullptr);
  EXPECT_NE((*loaded)->worksheet_write_number, nullptr);
  EXPECT_EQ(*libxlsxwriter(), *loaded);  // once per process

  runtime::Result<LibXlsxWriter> missing = load_libxlsxwriter("libxlsxwriter-voska-missing.so.4");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.outcome(), runtime::Outcome::kUnreachable);
  EXPECT_EQ(missing.message().rfind(
                "libxlsxwriter no está disponible: falta la biblioteca libxlsxwriter-voska-missing.so.4 (", 0),
            0u)
      << missing.message();
}

}  // namespace
}  // namespace appdata::delivery
