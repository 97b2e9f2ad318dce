#include "runtime/pages/pdf_rewrite.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runtime/pages/document_writer.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/temporary_folder.h"

namespace runtime::pages {
namespace {

Page page_saying(const std::string& text) {
  Page page;
  TextRun run;
  run.font = {"Arial", 139, 400, false, false, false};
  run.x = 1000;
  run.baseline = 1000;
  run.clip = {1000, 870, 5000, 1040};
  run.text = text;
  page.items.emplace_back(run);
  page.items.emplace_back(LineRun{1000, 1400, 7000, 1400, 10, 0});
  return page;
}

// The PDF of two pages as cairo writes it, before any rewrite.
std::string cairo_pdf() {
  FontFaces faces;
  DocumentWriter writer(DocumentFormat::kPdf, faces);
  EXPECT_TRUE(writer.add_page(page_saying("Formato de Libranza"), "page-0001.wmf"));
  EXPECT_TRUE(writer.add_page(page_saying("Página 2, señores"), "page-0002.wmf"));
  // The writer's own document is rewritten already; the rewrite of a rewrite is the same.
  return writer.finish().value();
}

RunMoment moment_at(int64_t seconds) {
  RunMoment moment;
  moment.seconds = seconds;
  moment.utc = true;
  return moment;
}

class PdfRewriteTest : public ::testing::Test {
 protected:
  // pdfinfo's account of `pdf`, written to a file of the test.
  voska_testing::PdfInfo info_of(const std::string& pdf, const std::string& name = "out.pdf") {
    voska_testing::write_file(folder_ / name, pdf);
    return voska_testing::pdf_info(folder_ / name);
  }
  voska_testing::TemporaryFolder folder_;
};

TEST(PdfDate, IsThePdfFormOfTheMomentInUtc) {
  EXPECT_EQ(pdf_date(moment_at(0)), "D:19700101000000Z");
  EXPECT_EQ(pdf_date(moment_at(1767225600)), "D:20260101000000Z");
  EXPECT_EQ(pdf_date(moment_at(253402300799)), "D:99991231235959Z");
}

// The information dictionary holds the title, author, creator and both dates, as PDF dates
// (cairo 1.16 alone writes its creation date without "D:", which validators refuse).
TEST_F(PdfRewriteTest, WritesTheDocumentInformationWithPdfDates) {
  const Result<std::string> pdf = rewrite_pdf(cairo_pdf(), {"Formato de Libranza P-2024-001", "Compañía Ñandú S.A."},
                                              moment_at(1767225600), PdfConformance::kPlain);
  ASSERT_TRUE(pdf) << pdf.message();
  const voska_testing::PdfInfo info = info_of(*pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_EQ(info.title, "Formato de Libranza P-2024-001");
  EXPECT_EQ(info.author, "Compañía Ñandú S.A.");
  EXPECT_EQ(info.creator, "voska");
  EXPECT_EQ(info.creation_date, "2026-01-01T00:00:00Z");
  EXPECT_EQ(info.mod_date, "2026-01-01T00:00:00Z");
  for (const char* key : {"CreationDate", "ModDate"}) {
    EXPECT_TRUE(std::regex_search(*pdf, std::regex(std::string("/") + key + " \\(D:20260101000000Z\\)"))) << key;
  }
  EXPECT_EQ(voska_testing::pdf_text(folder_ / "out.pdf").find("Página 2, señores") != std::string::npos, true);
}

// Control characters (a company name typed with a tab) show as "?"; an empty field is left out.
TEST_F(PdfRewriteTest, InformationTextsAreShownAsAReaderCanShowThem) {
  const Result<std::string> pdf =
      rewrite_pdf(cairo_pdf(), {"Formato\tde\nLibranza", ""}, moment_at(0), PdfConformance::kPlain);
  ASSERT_TRUE(pdf) << pdf.message();
  const voska_testing::PdfInfo info = info_of(*pdf);
  EXPECT_EQ(info.title, "Formato?de?Libranza");
  EXPECT_EQ(info.author, "");
  EXPECT_EQ(pdf->find("/Author"), std::string::npos);
}

// The /ID comes from the content: the same pages at the same moment are the same bytes, and
// another moment gives another document and another /ID.
TEST_F(PdfRewriteTest, TheSameDocumentAtTheSameMomentIsTheSameBytes) {
  const DocumentInfo info{"Formato de Libranza P-1", "Empresa"};
  const std::string first = rewrite_pdf(cairo_pdf(), info, moment_at(1767225600), PdfConformance::kPlain).value();
  const std::string again = rewrite_pdf(cairo_pdf(), info, moment_at(1767225600), PdfConformance::kPlain).value();
  const std::string later = rewrite_pdf(cairo_pdf(), info, moment_at(1767225601), PdfConformance::kPlain).value();
  EXPECT_EQ(first, again);
  const std::regex id("/ID \\[<([0-9a-f]{32})><[0-9a-f]{32}>\\]");
  std::smatch first_id;
  std::smatch later_id;
  ASSERT_TRUE(std::regex_search(first, first_id, id));
  ASSERT_TRUE(std::regex_search(later, later_id, id));
  EXPECT_NE(first_id[1], later_id[1]);
}

TEST_F(PdfRewriteTest, ADocumentThatIsNoPdfIsAnError) {
  for (const std::string& broken : {std::string(), std::string("%PDF-1.5\nnothing else"), cairo_pdf().substr(0, 200)}) {
    const Result<std::string> pdf = rewrite_pdf(broken, {}, moment_at(0), PdfConformance::kPlain);
    ASSERT_FALSE(pdf) << broken.size();
    EXPECT_NE(pdf.message().find("No se pudo completar el PDF"), std::string::npos) << pdf.message();
  }
}

}  // namespace
}  // namespace runtime::pages
