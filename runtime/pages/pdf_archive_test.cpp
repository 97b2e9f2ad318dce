/*
 * Checks the archive form of a PDF from both ends: what it must accept and what it must refuse.
 * Whole documents built through DocumentWriter go to an outside validator and are read back for
 * text and information, while the XMP packet is checked directly as a string. The refusal tests
 * skip the writer and hand rewrite_pdf one-page PDFs, either painted straight with cairo or
 * assembled by hand where cairo's output would not show the fault. Fixed moments keep the clock
 * out of the results.
 */
#include "runtime/pages/xmp_packet.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/pages/document_writer.h"
#include "runtime/pages/pdf_rewrite.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/pdfa_reader.h"
#include "testing/temporary_folder.h"

namespace runtime::pages {
namespace {

namespace fs = std::filesystem;

// Coordinates are thousandths of an inch, and the clip is derived from the baseline: at x 1000 and
// baseline 1000 it is {1000, 870, 5000, 1040}. A text that leaves this box is drawn clipped and on
// its own instead of joining the run of its neighbours.
TextRun text_at(int x, int baseline, std::string text, bool bold = false) {
  TextRun run;
  run.font = {"Arial", 139, bold ? 700 : 400, false, false, false};
  run.x = x;
  run.baseline = baseline;
  run.clip = {x, baseline - 130, x + 4000, baseline + 40};
  run.text = std::move(text);
  return run;
}

// Three pages like the form's, the last one landscape, in `format`.
std::string form_like_document(DocumentFormat format, const DocumentInfo& info) {
  FontFaces faces;
  DocumentWriter writer(format, faces, info);
  for (int n = 1; n <= 3; ++n) {
    Page page;
    if (n == 3) std::swap(page.width, page.height);
    page.items.emplace_back(text_at(1000, 1000, "Impresion de Libranzas", true));
    page.items.emplace_back(text_at(1000, 1300, "Página " + std::to_string(n) + ": señores, crédito Ñandú"));
    page.items.emplace_back(text_at(1000, 1600, "12,000,000.00"));
    page.items.emplace_back(LineRun{1000, 1700, 7000, 1700, 10, 0});
    // An EXPECT, since ASSERT needs a function returning void: a page that fails is reported and
    // the remaining pages are still added.
    EXPECT_TRUE(writer.add_page(page, "page-000" + std::to_string(n) + ".wmf"));
  }
  return writer.finish().value();
}

// Seconds count from 1970 in UTC, so moment_at(0) becomes "D:19700101000000Z" in the information
// dictionary.
RunMoment moment_at(int64_t seconds) {
  RunMoment moment;
  moment.seconds = seconds;
  moment.utc = true;
  return moment;
}

// cairo's stream callback, called as often as cairo has bytes to hand over; `closure` is the
// string passed when the surface was created, so that string must outlive the surface.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF as cairo writes it, with what `draw` paints.
template <typename Draw>
std::string cairo_page(Draw draw) {
  std::string pdf;
  // The size is in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &pdf, 612, 792);
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the document through `append`, so `pdf` is complete only after
  // this call and must not be returned before it.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pdf;
}

// A PDF of the objects `objects` (numbered from 1, the first the catalog), with its cross
// reference table.
std::string pdf_of(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at its "N 0 obj" line; the
    // first is 9, the length of the header.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Entry 0 is the head of the free list, hence one entry more than there are objects: five
  // objects give "0 6" here and /Size 6 in the trailer.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    // A cross-reference entry is exactly 20 bytes, the space before the newline included; the 21st
    // holds the terminating null.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

class PdfArchiveTest : public ::testing::Test {
 protected:
  fs::path written(const std::string& name, const std::string& bytes) {
    voska_testing::write_file(folder_ / name, bytes);
    return folder_ / name;
  }
  voska_testing::TemporaryFolder folder_;
};

// The archive's document is valid PDF/A-1b for PDFBox's preflight, with texts that XML and
// PDF strings must escape in its information, and holds the text of the plain PDF.
TEST_F(PdfArchiveTest, TheArchivesDocumentIsValidPdfA1b) {
  const std::vector<DocumentInfo> infos = {
      {"Formato de Libranza P-2024-001", "Comercializadora Andina de Alimentos S.A.S."},
      {"Formato de Libranza P-<1>&\"2\"", "Compañía Ñandú & Cía (Ltda.) \\ <sucursal>"},
      {"", ""},
  };
  std::vector<fs::path> archived;
  for (size_t i = 0; i < infos.size(); ++i) {
    archived.push_back(written("archivo-" + std::to_string(i) + ".pdf", form_like_document(DocumentFormat::kPdfA, infos[i])));
  }
  const fs::path plain = written("plano.pdf", form_like_document(DocumentFormat::kPdf, infos[0]));

  // The plain PDF goes last, so verdicts[i] belongs to archived[i] and verdicts.back() to the
  // plain one.
  std::vector<fs::path> judged = archived;
  judged.push_back(plain);
  const std::vector<voska_testing::PdfaVerdict> verdicts = voska_testing::pdfa_1b_verdicts(judged, folder_.path());
  // Stops the test here because the indexing and back() below need one verdict per file.
  ASSERT_EQ(verdicts.size(), judged.size()) << "PDFBox preflight did not run (libpdfbox2-java)";
  for (size_t i = 0; i < archived.size(); ++i) {
    EXPECT_TRUE(verdicts[i].valid) << verdicts[i].file << ":\n" << verdicts[i].errors;
  }
  // The plain PDF is not PDF/A: the validator judges, and tells cairo's page group.
  EXPECT_FALSE(verdicts.back().valid);
  EXPECT_NE(verdicts.back().errors.find("2.2.1: Invalid graphics transparency"), std::string::npos)
      << verdicts.back().errors;
  EXPECT_EQ(voska_testing::pdf_text(archived[0]), voska_testing::pdf_text(plain));
  // The second document is the one with markup, quotes, parentheses and a backslash: reading it
  // back must give the original characters, not their escapes.
  const voska_testing::PdfInfo info = voska_testing::pdf_info(archived[1]);
  EXPECT_EQ(info.title, infos[1].title);
  EXPECT_EQ(info.author, infos[1].author);
  EXPECT_EQ(info.pages, 3);
}

// The packet tells what the information dictionary tells, escaped for XML.
TEST(XmpPacket, TellsTheFactsEscaped) {
  // One date is passed, and the packet repeats it as both creation and modification date.
  const std::string xmp = xmp_packet({"Libranza <1> & 2", "Compañía \"A\"", "voska", "cairo", "2026-01-01T00:00:00Z"});
  for (const char* part : {"<rdf:li xml:lang=\"x-default\">Libranza &lt;1&gt; &amp; 2</rdf:li>",
                           "<rdf:Seq><rdf:li>Compañía &quot;A&quot;</rdf:li></rdf:Seq>",
                           "<xmp:CreatorTool>voska</xmp:CreatorTool>", "<pdf:Producer>cairo</pdf:Producer>",
                           "<xmp:CreateDate>2026-01-01T00:00:00Z</xmp:CreateDate>",
                           "<xmp:ModifyDate>2026-01-01T00:00:00Z</xmp:ModifyDate>", "<pdfaid:part>1</pdfaid:part>",
                           "<pdfaid:conformance>B</pdfaid:conformance>"}) {
    EXPECT_NE(xmp.find(part), std::string::npos) << part << "\n" << xmp;
  }
  // An empty title or author leaves out its whole element instead of writing an empty one.
  const std::string bare = xmp_packet({"", "", "voska", "cairo", "2026-01-01T00:00:00Z"});
  EXPECT_EQ(bare.find("dc:title"), std::string::npos);
  EXPECT_EQ(bare.find("dc:creator"), std::string::npos);
}

// What PDF/A-1 cannot hold is refused, naming the page and the reason, never written as if it
// were PDF/A; the plain PDF of the same page is written.
TEST(PdfArchiveRefusal, APageThatUsesWhatPdfA1ForbidsIsRefused) {
  struct Case {
    const char* what;
    std::string pdf;
    const char* reason;
  };
  // Each page carries one forbidden thing, so the reason expected is unambiguous. The handmade one
  // names Helvetica without a font file; its /Length of 35 is the byte count of the content line
  // and must change with it.
  const std::vector<Case> cases = {
      {"alpha", cairo_page([](cairo_t* cr) {
         cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
         cairo_paint(cr);
       }),
       "usa transparencia (alfa menor que 1)"},
      {"soft mask", cairo_page([](cairo_t* cr) {
         cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
         cairo_t* paint = cairo_create(image);
         // The transparency sits in the image's pixels and the image is painted at full alpha, so
         // cairo writes a soft mask, not a constant alpha as in the case above.
         cairo_set_source_rgba(paint, 0, 0, 1, 0.25);
         cairo_paint(paint);
         cairo_destroy(paint);
         cairo_set_source_surface(cr, image, 10, 10);
         cairo_paint(cr);
         // Gives up only this reference; the source pattern of `cr` holds its own.
         cairo_surface_destroy(image);
       }),
       "usa una imagen con máscara suave"},
      {"font not embedded",
       pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one object, on two lines
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
               "/Contents 5 0 R >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
               "<< /Length 35 >>\nstream\nBT /F1 12 Tf 72 720 Td (Hola) Tj ET\nendstream"}),
       "usa la fuente Helvetica sin incrustar"},
  };
  for (const Case& c : cases) {
    const Result<std::string> archived = rewrite_pdf(c.pdf, {}, moment_at(0), PdfConformance::kPdfA1b);
    ASSERT_FALSE(archived) << c.what;
    EXPECT_EQ(archived.message(), std::string("La página 1 no cabe en PDF/A-1b: ") + c.reason) << c.what;
    // The same bytes pass as a plain PDF, which shows that the refusal comes from the conformance
    // asked for and not from a PDF that qpdf cannot read.
    EXPECT_TRUE(rewrite_pdf(c.pdf, {}, moment_at(0), PdfConformance::kPlain)) << c.what;
  }
}

// An opaque page keeps what it draws once its transparency group is gone: cairo's group on a
// page of opaque paint is taken away, not refused.
TEST(PdfArchiveRefusal, AnOpaquePageLosesOnlyItsTransparencyGroup) {
  const std::string pdf = cairo_page([](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 10, 10, 100, 100);
    cairo_fill(cr);
  });
  // Without a group in the input, its absence from the output would prove nothing.
  ASSERT_NE(pdf.find("/Transparency"), std::string::npos) << "cairo groups the page";
  const Result<std::string> archived = rewrite_pdf(pdf, {}, moment_at(0), PdfConformance::kPdfA1b);
  ASSERT_TRUE(archived) << archived.message();
  EXPECT_EQ(archived->find("/Transparency"), std::string::npos);
  // rfind from position 0 can match only at the start, so this tests that the file begins with the
  // 1.4 header.
  EXPECT_EQ(archived->rfind("%PDF-1.4", 0), 0u);
}

}  // namespace
}  // namespace runtime::pages
