// `voska serve` in a real browser (headless Chromium, testing/browser_reader.h): the service on
// loopback with the sample company and a users file made by `voska users`; a payroll clerk signs
// in, searches, opens the loan of 16 pages, sees every page image, downloads the form and the
// sheet (read back by pdftotext and openpyxl against a batch run of the same loan), prints on
// the test CUPS queue and sees the job's outcome; an employee sees only their own loans and is
// refused another's by URL. A picture of the schedule's totals holds ink where the page text
// holds the totals.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <regex>
#include <set>

#include "testing/background_server.h"
#include "testing/browser_reader.h"
#include "testing/cups_jobs.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/png_reader.h"
#include "testing/sample_company_test.h"
#include "testing/workbook_reader.h"

namespace voska_testing {
namespace {

namespace fs = std::filesystem;

// The moment every form of the test is made at, in the service as in the batch run.
constexpr const char* kMoment = "1735732800";
// The sample loan of 16 pages.
constexpr const char* kLongEmployee = "1005";
constexpr const char* kLongLoan = "P-BENCH-720";

// A name no other test's print job carries: the form's header shows the account's name (its
// first 12 characters).
std::string unique_name(const std::string& prefix) {
  std::random_device random;
  return prefix + std::to_string(100000000 + random() % 900000000);
}

class ServeBrowserTest : public SampleCompanyTest {
 protected:
  void SetUp() override {
    if (const std::string why = browser_unavailable(); !why.empty()) GTEST_SKIP() << why;
    set_up(TestEngine::kSqlite);
    if (IsSkipped() || HasFatalFailure()) return;
    add_account(staff_, {"--role", "nomina"});
    add_account(employee_, {"--role", "empleado", "--employee", "1003"});
    ProcessOptions options;
    options.cwd = folder_;
    options.environment["SOURCE_DATE_EPOCH"] = kMoment;
    options.timeout = std::chrono::seconds(600);
    server_ = std::make_unique<BackgroundServer>(
        voska_argv({"serve", "--db", db_->target(), "--listen", "127.0.0.1:0", "--workers", "2", "--users", "usuarios",
                    "--audit", "auditoria.jsonl"}),
        folder_, "serve", std::regex("Sirviendo en (http://127\\.0\\.0\\.1:[0-9]+)/"), options);
    ASSERT_TRUE(server_->ready()) << server_->describe();
  }

  void add_account(const std::string& name, std::vector<std::string> role) {
    std::vector<std::string> arguments = {"users", "add", name, "--users", "usuarios", "--password-stdin"};
    arguments.insert(arguments.end(), role.begin(), role.end());
    ProcessOptions options;
    options.cwd = folder_;
    options.input = password_ + "\n";
    const ProcessResult added = run_voska(arguments, options);
    ASSERT_EQ(added.exit_code, 0) << added.describe();
  }

  BrowserRun browse(const std::string& script, nlohmann::json input) const {
    input["base"] = server_->announced();
    input["password"] = password_;
    const fs::path browser = folder_ / ("browser-" + script.substr(0, script.find('.')));
    fs::create_directories(browser);
    return run_browser_scenario(script, input, browser);
  }

  const std::string staff_ = unique_name("n");
  const std::string employee_ = unique_name("e");
  const std::string password_ = "clave de prueba " + std::to_string(std::random_device()());
  std::unique_ptr<BackgroundServer> server_;
};

// The number after `label` in `text` ("Valor a Pagar : 1.234.567" gives "1.234.567").
std::string amount_after(const std::string& text, const std::string& label) {
  std::smatch found;
  return std::regex_search(text, found, std::regex(label + "\\s*:?\\s*([-0-9.,]+)")) ? found[1].str() : "";
}

// Every grouped amount in `text` ("180,000,000"), in order.
std::vector<std::string> amounts_in(const std::string& text) {
  static const std::regex amount("[0-9]{1,3}(,[0-9]{3})+");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), amount), end; it != end; ++it) found.push_back((*it)[0]);
  return found;
}

TEST_F(ServeBrowserTest, StaffSearchesOpensDownloadsAndPrintsALoan) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  const std::string queue = env_or_null("VOSKA_CUPS_QUEUE");
  const BrowserRun run = browse("staff_session.mjs", {{"user", staff_},
                                                      {"search", kLongEmployee},
                                                      {"employee", kLongEmployee},
                                                      {"loan", kLongLoan},
                                                      {"queue", queue}});
  ASSERT_TRUE(run.ok) << run.messages << server_->describe();
  const nlohmann::json& seen = run.result;

  // The search lists the employee's loans and no one else's.
  ASSERT_FALSE(seen["found"].empty());
  for (const auto& row : seen["found"]) EXPECT_EQ(row.get<std::string>().rfind(kLongEmployee, 0), 0U) << row;
  EXPECT_EQ(seen["heading"], std::string("Préstamo ") + kLongLoan);

  // Every page of the form is an image the browser loaded and could draw.
  ASSERT_EQ(seen["images"].size(), 16U) << seen["images"];
  std::set<std::string> sources;
  for (const auto& image : seen["images"]) {
    EXPECT_TRUE(image["complete"].get<bool>()) << image;
    EXPECT_GT(image["width"].get<int>(), 0) << image;
    EXPECT_GT(image["height"].get<int>(), 0) << image;
    sources.insert(image["src"].get<std::string>());
  }
  EXPECT_EQ(sources.size(), 16U);

  // The same loan by the batch, at the same moment and for the same user.
  const fs::path batch = folder_ / "batch";
  fs::create_directories(batch);
  ProcessOptions at_moment;
  at_moment.cwd = batch;
  at_moment.environment["SOURCE_DATE_EPOCH"] = kMoment;
  const ProcessResult printed =
      run_voska({"print", "--db", db_->target(), "--employee", kLongEmployee, "--loan", kLongLoan, "--batch", "--dest",
                 "Disco", "--genprint", "PDF", "--file", "libranza.pdf", "--usuario", staff_},
                at_moment);
  ASSERT_EQ(printed.exit_code, 0) << printed.describe();
  const std::string batch_text = pdf_text(batch / "libranza.pdf");
  ASSERT_FALSE(batch_text.empty());
  EXPECT_EQ(pdf_text(seen["pdf"].get<std::string>()), batch_text);
  const Workbook downloaded = read_workbook(seen["xlsx"].get<std::string>());
  const Workbook batch_sheet = read_workbook(batch / "TRMB.xlsx");
  ASSERT_TRUE(downloaded.read) << downloaded.messages;
  ASSERT_TRUE(batch_sheet.read) << batch_sheet.messages;
  EXPECT_EQ(downloaded.values(), batch_sheet.values());
  EXPECT_EQ(downloaded.rows.size(), batch_sheet.rows.size());

  // The totals the page shows are the printed form's, and the picture of them holds ink.
  const std::string amount = amount_after(seen["amount_to_pay"], "Valor a Pagar");
  ASSERT_FALSE(amount.empty()) << seen["amount_to_pay"];
  EXPECT_EQ(amount, amount_after(batch_text, "Valor a Pagar")) << seen["amount_to_pay"];
  EXPECT_FALSE(amount_after(seen["exempt_value"], "Vlr Excento").empty()) << seen["exempt_value"];
  // The schedule's row of totals holds the amounts of the form's, in their order.
  std::smatch printed_totals;
  ASSERT_TRUE(std::regex_search(batch_text, printed_totals, std::regex("Totales \\.\\.[^\\n]*"))) << batch_text;
  const std::vector<std::string> shown = amounts_in(seen["totals_row"]);
  EXPECT_EQ(shown, amounts_in(printed_totals[0])) << seen["totals_row"];
  EXPECT_EQ(shown.size(), 3U) << seen["totals_row"];
  for (const char* picture : {"totals_picture", "amount_picture"}) {
    const std::optional<PngImage> png = PngImage::read(seen[picture].get<std::string>());
    ASSERT_TRUE(png.has_value()) << picture;
    EXPECT_GT(png->width(), 50) << picture;
    EXPECT_GT(png->dark_pixels(0, png->width(), 0, png->height()), 100) << picture;
    // Text, not a filled box: most of the picture is background.
    EXPECT_LT(png->dark_pixels(0, png->width(), 0, png->height()), png->width() * png->height() / 2) << picture;
  }

  // The print went to the test queue as one job, and the page said so.
  EXPECT_NE(std::find(seen["queues"].begin(), seen["queues"].end(), queue), seen["queues"].end()) << seen["queues"];
  EXPECT_EQ(seen["print_heading"], "Formato enviado a imprimir") << seen["print_lines"];
  const std::vector<StoredJob> jobs = wait_for_jobs_with(staff_);
  ASSERT_EQ(jobs.size(), 1U);
  EXPECT_EQ(pdf_text(jobs[0].data), batch_text);

  // Signed out, the loans are behind the sign-in page.
  EXPECT_NE(seen["after_sign_out"].get<std::string>().find("/entrar"), std::string::npos) << seen["after_sign_out"];
}

TEST_F(ServeBrowserTest, AnEmployeeSeesOnlyTheirLoansAndIsRefusedAnother) {
  const BrowserRun run =
      browse("employee_session.mjs", {{"user", employee_}, {"other_employee", "1001"}, {"other_loan", "P-2024-001"}});
  ASSERT_TRUE(run.ok) << run.messages << server_->describe();
  const nlohmann::json& seen = run.result;
  EXPECT_EQ(seen["search_boxes"], 0);
  // Employee 1003's two loans, and nothing else.
  std::set<std::string> links;
  for (const auto& link : seen["links"]) links.insert(link.get<std::string>());
  EXPECT_EQ(links, (std::set<std::string>{"/prestamos/1003/P-2024-007", "/prestamos/1003/P-2024-030"})) << seen["rows"];
  for (const auto& row : seen["rows"]) EXPECT_EQ(row.get<std::string>().rfind("1003", 0), 0U) << row;

  EXPECT_EQ(seen["other_status"], 403) << seen["other_text"];
  // The refusal page shows nothing of the loan: no schedule, no totals.
  for (const char* of_the_loan : {"Valor a Pagar", "Vlr Excento", "Páginas del formato"}) {
    EXPECT_EQ(seen["other_text"].get<std::string>().find(of_the_loan), std::string::npos) << seen["other_text"];
  }
  EXPECT_EQ(seen["other_pdf_status"], 403);
  EXPECT_NE(seen["other_pdf_head"], "%PDF-1.");
  // Both refusals are in the audit file, with the account and the loan asked for.
  int refusals = 0;
  std::istringstream audit(read_file(folder_ / "auditoria.jsonl"));
  for (std::string line; std::getline(audit, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.value("account", "") == employee_ && entry.value("employee", "") == "1001" &&
        entry.value("loan", "") == "P-2024-001" && entry.value("status", 0) == 403) {
      ++refusals;
    }
  }
  EXPECT_EQ(refusals, 2) << read_file(folder_ / "auditoria.jsonl");
}

}  // namespace
}  // namespace voska_testing
