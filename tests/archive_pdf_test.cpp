// The archive's PDF, "Disco" with the file device "PDF/A", of the sample company's loans, read
// back by independent readers: PDFBox's preflight says it is valid PDF/A-1b, pdftotext finds
// the text of the plain PDF in it, pdftoppm draws its page as it draws the plain PDF's, and two
// runs at one moment write the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/pdfa_reader.h"
#include "testing/png_reader.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessResult;
using voska_testing::TestEngine;

constexpr const char* kMoment = "1767225600";  // 2026-01-01 00:00:00 UTC

struct Loan {
  std::string employee;
  std::string number;
};

class ArchivePdfTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  // `voska` with `arguments` at the moment kMoment (or `moment`), in the test's folder.
  ProcessResult voska_at(const std::vector<std::string>& arguments, const char* moment = kMoment) const {
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    options.environment["SOURCE_DATE_EPOCH"] = moment;
    return voska_testing::run_voska(arguments, options);
  }

  // The form of `loan` printed by the file device `device` to `file`, named relative to the
  // test's folder (a file name holds at most 60 characters, and TMPDIR may be long).
  ProcessResult print(const Loan& loan, const std::string& device, const std::string& file,
                      const char* moment = kMoment) const {
    return voska_at({"print", "--db", db_->target(), "--employee", loan.employee, "--loan", loan.number, "--batch",
                     "--dest", "Disco", "--genprint", device, "--file", file},
                    moment);
  }

  // Every loan of the sample company, as `voska loans` lists them.
  std::vector<Loan> sample_loans() const {
    const ProcessResult listed = voska({"loans", "--db", db_->target(), "--format", "json"});
    EXPECT_EQ(listed.exit_code, 0) << listed.describe();
    std::vector<Loan> loans;
    const nlohmann::json listing = nlohmann::json::parse(listed.out);
    for (const auto& loan : listing["loans"]) {
      loans.push_back({loan["employee"].get<std::string>(), loan["loan"].get<std::string>()});
    }
    return loans;
  }
};

// Every form of the sample, the 720-row loan's among them, and a batch's, are valid PDF/A-1b,
// with the text of the plain PDF of the same form; all are validated in one Java run.
TEST_F(ArchivePdfTest, EveryFormOfTheSampleIsValidPdfA1bWithTheTextOfItsPdf) {
  std::vector<fs::path> archived;
  bool longest = false;
  for (const Loan& loan : sample_loans()) {
    const std::string plain_name = loan.employee + "-" + loan.number + ".pdf";
    const std::string archive_name = loan.employee + "-" + loan.number + "-a.pdf";
    const fs::path plain = folder_ / plain_name;
    const fs::path archive = folder_ / archive_name;
    const ProcessResult run = print(loan, "PDF/A", archive_name);
    if (run.exit_code == 2) continue;  // a loan whose class is missing prints no form
    ASSERT_EQ(run.exit_code, 0) << loan.number << ": " << run.describe();
    EXPECT_NE(run.out.find("PDF/A: " + archive.string() + " ("), std::string::npos) << run.out;
    ASSERT_EQ(print(loan, "PDF", plain_name).exit_code, 0) << loan.number;
    EXPECT_EQ(voska_testing::pdf_text(archive), voska_testing::pdf_text(plain)) << loan.number;
    const voska_testing::PdfInfo info = voska_testing::pdf_info(archive);
    EXPECT_EQ(info.pages, voska_testing::pdf_info(plain).pages) << loan.number;
    EXPECT_EQ(info.title, "Formato de Libranza " + loan.number);
    archived.push_back(archive);
    if (loan.number == "P-BENCH-720") longest = true;
  }
  EXPECT_TRUE(longest) << "the 720-row loan printed";
  ASSERT_GE(archived.size(), 8u);

  const ProcessResult batch = voska_at(
      {"print-all", "--db", db_->target(), "--employee", "1001", "--out", "lote", "--dest", "Disco", "--genprint", "pdf/a"});
  ASSERT_EQ(batch.exit_code, 0) << batch.describe();
  archived.push_back(folder_ / "lote" / "1001-P-2024-001" / "libranza.pdf");
  ASSERT_TRUE(fs::exists(archived.back())) << batch.out;

  const std::vector<voska_testing::PdfaVerdict> verdicts = voska_testing::pdfa_1b_verdicts(archived, folder_);
  ASSERT_EQ(verdicts.size(), archived.size()) << "PDFBox preflight did not run (libpdfbox2-java)";
  for (const voska_testing::PdfaVerdict& verdict : verdicts) {
    EXPECT_TRUE(verdict.valid) << verdict.file << ":\n" << verdict.errors;
  }
}

// pdftoppm draws the archive's first page as the plain PDF's, pixel for pixel: taking away the
// pages' transparency group and adding the output intent change nothing that shows.
TEST_F(ArchivePdfTest, APageOfTheArchiveLooksAsThePlainPdfsPage) {
  const Loan loan{"1001", "P-2024-001"};
  ASSERT_EQ(print(loan, "PDF", "plano.pdf").exit_code, 0);
  ASSERT_EQ(print(loan, "PDF/A", "archivo.pdf").exit_code, 0);
  for (const char* name : {"plano", "archivo"}) {
    const ProcessResult drawn = voska_testing::run_process({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-png",
                                                            "-singlefile", (folder_ / (std::string(name) + ".pdf")).string(),
                                                            (folder_ / name).string()});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.describe();
  }
  const std::optional<voska_testing::PngImage> plain = voska_testing::PngImage::read(folder_ / "plano.png");
  const std::optional<voska_testing::PngImage> archive = voska_testing::PngImage::read(folder_ / "archivo.png");
  ASSERT_TRUE(plain && archive);
  ASSERT_GT(plain->dark_pixels(0, plain->width(), 0, plain->height()), 1000) << "the page has ink";
  EXPECT_EQ(archive->pixels_unlike(*plain, 8), 0);
}

// Two runs of one loan at one moment write the same bytes; another moment writes another
// document, with another /ID.
TEST_F(ArchivePdfTest, TwoRunsAtOneMomentWriteTheSameBytes) {
  const Loan loan{"1003", "P-2024-007"};
  ASSERT_EQ(print(loan, "PDF/A", "uno.pdf").exit_code, 0);
  ASSERT_EQ(print(loan, "PDF/A", "dos.pdf").exit_code, 0);
  ASSERT_EQ(print(loan, "PDF/A", "otro.pdf", "1767225601").exit_code, 0);
  const std::string first = voska_testing::read_file(folder_ / "uno.pdf");
  EXPECT_EQ(first, voska_testing::read_file(folder_ / "dos.pdf"));
  EXPECT_NE(first, voska_testing::read_file(folder_ / "otro.pdf"));
  EXPECT_EQ(voska_testing::pdf_info(folder_ / "uno.pdf").creation_date, "2026-01-01T00:00:00Z");
}

}  // namespace
}  // namespace voska_e2e
