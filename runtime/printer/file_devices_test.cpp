/*
 * Checks the table of file devices through the functions that read it: lookup by exact name and in
 * any letter case, the lists of names for choices and messages, and the removal of a document's
 * ending from a file name.
 */
#include "runtime/printer/file_devices.h"

#include <gtest/gtest.h>

namespace runtime::printer {
namespace {

TEST(FileDevices, NamedExactlyOrInAnyCaseWithTheirEndingAndFormat) {
  const FileDevice* pdf = file_device("PDF");
  const FileDevice* archive = file_device("PDF/A");
  const FileDevice* postscript = file_device("PostScript");
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(archive, nullptr);
  ASSERT_NE(postscript, nullptr);
  EXPECT_EQ(pdf->extension, ".pdf");
  EXPECT_EQ(pdf->format, pages::DocumentFormat::kPdf);
  EXPECT_EQ(archive->extension, ".pdf");
  EXPECT_EQ(archive->format, pages::DocumentFormat::kPdfA);
  EXPECT_EQ(postscript->extension, ".ps");
  EXPECT_EQ(postscript->format, pages::DocumentFormat::kPostScript);
  EXPECT_EQ(file_device("pdf"), nullptr);  // a queue may be called so
  // These compare pointers: both lookups must return the same entry of the table, not an equal
  // copy.
  EXPECT_EQ(file_device_in_any_case("pdf"), file_device("PDF"));
  EXPECT_EQ(file_device_in_any_case("POSTSCRIPT"), file_device("PostScript"));
  EXPECT_EQ(file_device_in_any_case("pdf/a"), file_device("PDF/A"));
  EXPECT_EQ(file_device_in_any_case("PDF/A-1b"), nullptr);
  EXPECT_EQ(file_device_in_any_case("PCL"), nullptr);
  // The order here is the table's own, so a device added to the table changes this list and both
  // texts below.
  EXPECT_EQ(file_device_names(), (std::vector<std::string>{"PDF", "PDF/A", "PostScript"}));
  EXPECT_EQ(file_device_names_text(), "PDF, PDF/A o PostScript");
  EXPECT_EQ(file_device_names_text("y"), "PDF, PDF/A y PostScript");
}

TEST(FileDevices, ADocumentsEndingGoesInAnyCase) {
  // ".pdf" stays whole because removing the ending would leave no name, and "formaps" because its
  // last letters lack the dot.
  const struct {
    const char* file;
    const char* base;
  } cases[] = {{"forma.pdf", "forma"}, {"dir/forma.PS", "dir/forma"}, {"forma.Pdf", "forma"},
               {"forma.wmf", "forma.wmf"}, {"forma", "forma"}, {".pdf", ".pdf"}, {"formaps", "formaps"}};
  for (const auto& c : cases) EXPECT_EQ(without_document_extension(c.file), c.base) << c.file;
}

}  // namespace
}  // namespace runtime::printer
