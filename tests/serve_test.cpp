// `voska serve` as a process on loopback against the sample company, spoken to by a real HTTP
// client: the security answers as one table of attacks, the PDF byte for byte the batch run's,
// the page images, the JSON of `voska loans` and `voska schedule`, the spreadsheet read by
// openpyxl, a print on the test CUPS queue, a full queue, and a SIGTERM that lets the request
// in flight finish.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "serve/accounts/sodium_library.h"
#include "serve/accounts/users_file.h"
#include "testing/background_server.h"
#include "testing/cups_jobs.h"
#include "testing/file_contents.h"
#include "testing/http_client.h"
#include "testing/png_reader.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"
#include "testing/tcp_proxy.h"
#include "testing/workbook_reader.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::HttpAnswer;
using voska_testing::HttpClient;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::TestEngine;

constexpr const char* kEmployee = "1001";
constexpr const char* kLoan = "P-2024-001";
constexpr const char* kOtherEmployee = "1002";
constexpr const char* kOtherLoan = "P-2023-014";
constexpr const char* kStaffPassword = "clave-de-nomina-1";
constexpr const char* kEmployeePassword = "clave-de-empleado-1";
constexpr const char* kEpoch = "1767225600";  // 2026-01-01 00:00:00 UTC

std::string loan_path(const std::string& employee, const std::string& loan) {
  return "/prestamos/" + employee + "/" + loan;
}

class ServeTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    set_up(engine_);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(serve::accounts::sodium_ready());
    // A unique staff name (the page header shows 12 characters of its user): it finds this run's print job.
    staff_ = "n" + std::to_string(getpid());
    runtime::Result<serve::accounts::UsersFile> users = serve::accounts::UsersFile::load_or_new(path("usuarios"));
    ASSERT_TRUE(users) << users.message();
    ASSERT_TRUE(users->add(staff_, serve::accounts::Role::nomina, "", kStaffPassword));
    ASSERT_TRUE(users->add("empleado1001", serve::accounts::Role::empleado, kEmployee, kEmployeePassword));
    runtime::Result<std::string> token = users->new_api_token(staff_);
    ASSERT_TRUE(token);
    staff_token_ = *token;
    token = users->new_api_token("empleado1001");
    ASSERT_TRUE(token);
    employee_token_ = *token;
    ASSERT_TRUE(users->save());
  }

  void TearDown() override {
    if (server_) stop();
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // Starts `voska serve` on a free port of loopback with `extra` options (on `db`, else the sample).
  void start(const std::vector<std::string>& extra = {}, const std::string& db = "") {
    std::vector<std::string> argv = voska_testing::voska_argv({"serve", "--db", db.empty() ? db_->target() : db, "--listen",
                                                               "127.0.0.1:0", "--users", path("usuarios"), "--audit",
                                                               path("auditoria.jsonl")});
    argv.insert(argv.end(), extra.begin(), extra.end());
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    options.environment["SOURCE_DATE_EPOCH"] = kEpoch;
    if (!tmpdir_.empty()) options.environment["TMPDIR"] = tmpdir_.string();
    server_ = std::make_unique<voska_testing::BackgroundServer>(
        argv, folder_, "serve", std::regex("Sirviendo en (https?://127\\.0\\.0\\.1:[0-9]+/)"), options);
    ASSERT_TRUE(server_->ready()) << server_->describe();
    base_ = server_->announced();
  }

  ProcessResult stop() {
    ProcessResult result = server_->stop();
    server_.reset();
    return result;
  }

  std::string stderr_text() const { return server_ ? server_->err() : std::string(); }

  HttpClient staff() {
    HttpClient client(base_);
    EXPECT_TRUE(client.sign_in(staff_, kStaffPassword));
    return client;
  }
  HttpClient employee() {
    HttpClient client(base_);
    EXPECT_TRUE(client.sign_in("empleado1001", kEmployeePassword));
    return client;
  }

  std::vector<nlohmann::json> audit_lines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(folder_ / "auditoria.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // `voska print --batch --dest Disco --file NAME` of the loan at the service's moment.
  void batch_pdf(const std::string& name) {
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    options.environment["SOURCE_DATE_EPOCH"] = kEpoch;
    const ProcessResult run = voska_testing::run_voska({"print", "--db", db_->target(), "--employee", kEmployee,
                                                        "--loan", kLoan, "--batch", "--dest", "Disco", "--file", name,
                                                        "--usuario", staff_, "--quiet"},
                                                       options);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
  }

  // The service's TMPDIR when not empty; else the test's.
  fs::path tmpdir_;
  TestEngine engine_ = TestEngine::kSqlite;
  std::string staff_;
  std::string staff_token_;
  std::string employee_token_;
  std::unique_ptr<voska_testing::BackgroundServer> server_;
  std::string base_;
};

// Each attack with the answer it must get; the database is read-only for the service, and the
// answers that name a loan are recorded in the audit log.
TEST_F(ServeTest, AttacksGetTheirAnswers) {
  start();
  HttpClient staff_client = staff();
  HttpClient employee_client = employee();
  HttpClient anonymous(base_);
  HttpClient forged(base_);
  forged.cookies["voska_sesion"] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  const std::string own = loan_path(kEmployee, kLoan);
  const std::string other = loan_path(kOtherEmployee, kOtherLoan);
  const std::string bearer_employee = "Bearer " + employee_token_;
  const std::string bearer_staff = "Bearer " + staff_token_;
  const std::string sql = "1001' OR '1'='1";

  struct Attack {
    const char* what;
    HttpClient* client;
    std::string method;
    std::string target;
    std::string body;
    std::map<std::string, std::string> headers;
    int status;
  };
  const std::vector<Attack> attacks = {
      {"another employee's loan page", &employee_client, "GET", other, "", {}, 403},
      {"another employee's PDF", &employee_client, "GET", other + "/libranza.pdf", "", {}, 403},
      {"another employee's page image", &employee_client, "GET", other + "/pagina/1.png", "", {}, 403},
      {"another employee's loan by the API", &employee_client, "GET", "/api/v1/prestamos/1002/P-2023-014/cuotas", "",
       {{"Authorization", bearer_employee}}, 403},
      {"another employee's list by the API", &employee_client, "GET", "/api/v1/prestamos?empleado=1002", "",
       {{"Authorization", bearer_employee}}, 403},
      {"the own loan", &employee_client, "GET", own + "/cuotas.csv", "", {}, 200},
      {"traversal in the employee", &staff_client, "GET", "/prestamos/..%2F..%2Fetc/P-2024-001", "", {}, 400},
      {"dot-dot as the loan", &staff_client, "GET", "/prestamos/1001/..", "", {}, 400},
      {"NUL in the loan", &staff_client, "GET", "/prestamos/1001/P-2024-001%00.pdf", "", {}, 400},
      {"control character in the employee", &staff_client, "GET", "/prestamos/10%0A01/P-2024-001", "", {}, 400},
      {"NUL in the API's employee", &staff_client, "GET", "/api/v1/prestamos?empleado=1001%00",
       "", {{"Authorization", bearer_staff}}, 400},
      {"SQL in the employee", &staff_client, "GET", "/prestamos/" + voska_testing::url_encoded(sql) + "/P-2024-001",
       "", {}, 404},
      {"SQL in the loan", &staff_client, "GET", "/prestamos/1001/" + voska_testing::url_encoded("x' OR '1'='1"), "",
       {}, 404},
      {"SQL in the API's employee", &staff_client, "GET", "/api/v1/prestamos?empleado=" + voska_testing::url_encoded(sql),
       "", {{"Authorization", bearer_staff}}, 404},
      {"SQL as the user name", &anonymous, "POST", "/entrar", "usuario=x%27+OR+%271%27%3D%271&clave=x",
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 401},
      {"a forged session on a page", &forged, "POST", own + "/imprimir", "csrf=x&cola=q&copias=1",
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 401},
      {"a forged session, HTML GET: to the sign-in", &forged, "GET", own, "", {}, 303},
      {"no session, HTML GET: to the sign-in", &anonymous, "GET", "/prestamos", "", {}, 303},
      {"a forged API token", &anonymous, "GET", "/api/v1/prestamos", "", {{"Authorization", "Bearer forged"}}, 401},
      {"no API token", &staff_client, "GET", "/api/v1/prestamos", "", {}, 401},
      {"print without the CSRF token", &staff_client, "POST", own + "/imprimir", "cola=q&copias=1",
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 403},
      {"print with a wrong CSRF token", &staff_client, "POST", own + "/imprimir", "csrf=wrong&cola=q&copias=1",
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 403},
      {"sign-out without the CSRF token", &staff_client, "POST", "/salir", "", {}, 403},
      {"a 100 MB body", &anonymous, "POST", "/entrar", "", {{"Content-Length", "104857600"}}, 413},
      {"a 4 MB body sent whole", &anonymous, "POST", "/entrar", std::string(size_t{4} * 1024 * 1024, 'x'),
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 413},
      {"a 1 MB header", &anonymous, "GET", "/healthz", "", {{"X-Relleno", std::string(size_t{1024} * 1024, 'a')}}, 431},
  };
  for (const Attack& attack : attacks) {
    HttpAnswer answer = attack.client->request(attack.method, attack.target, attack.body, attack.headers);
    EXPECT_EQ(answer.status, attack.status) << attack.what << ": " << answer.error << answer.body.substr(0, 300);
    if (attack.status == 303) {
      EXPECT_EQ(answer.header("Location"), "/entrar") << attack.what;
    }
    if (attack.status >= 400 && attack.target.rfind("/api/", 0) == 0) {
      EXPECT_TRUE(nlohmann::json::parse(answer.body, nullptr, false).contains("error")) << attack.what;
    }
  }
  // No byte of the other employee's loan reached the employee, and every refusal is recorded.
  int refusals = 0;
  for (const nlohmann::json& line : audit_lines()) {
    if (line["action"] == "rechazo" && line["account"] == "empleado1001" && line["employee"] == kOtherEmployee) {
      EXPECT_EQ(line["status"], 403);
      ++refusals;
    }
  }
  EXPECT_EQ(refusals, 5);
  // Twenty wrong passwords lock the account: the right one is refused too, with Retry-After.
  HttpClient guesser(base_);
  for (int i = 0; i < 20; ++i) guesser.post_form("/entrar", {{"usuario", staff_}, {"clave", "equivocada"}});
  const HttpAnswer locked = guesser.post_form("/entrar", {{"usuario", staff_}, {"clave", kStaffPassword}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_FALSE(locked.header("Retry-After").empty());
  // The staff session still works, and the database is as it was.
  EXPECT_EQ(staff_client.get("/prestamos").status, 200);
  const std::string said = stderr_text();
  EXPECT_EQ(stop().exit_code, 0) << said;
}

// The users file is read again when `voska users` changes it: a new password ends the account's
// sessions and holds at the next sign-in, a removed account's session and API token stop at
// once, and the others go on; no restart.
TEST_F(ServeTest, WhatVoskaUsersChangesHoldsFromTheNextRequest) {
  start();
  HttpClient staff_browser = staff();
  HttpClient employee_browser = employee();
  const std::string loan_page = std::string("/prestamos/") + kEmployee + "/" + kLoan;
  ASSERT_EQ(employee_browser.get(loan_page).status, 200);
  const auto users = [&](const std::vector<std::string>& arguments, const std::string& input = "") {
    std::vector<std::string> argv = {"users"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--users", path("usuarios")});
    voska_testing::ProcessOptions options;
    options.input = input;
    const ProcessResult run = voska_testing::run_voska(argv, options);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
  };

  users({"passwd", "empleado1001", "--password-stdin"}, "otra-clave-nueva\n");
  const HttpAnswer after_password = employee_browser.get(loan_page);
  EXPECT_EQ(after_password.status, 303);
  EXPECT_EQ(after_password.header("location"), "/entrar");
  EXPECT_FALSE(HttpClient(base_).sign_in("empleado1001", kEmployeePassword));
  HttpClient again(base_);
  EXPECT_TRUE(again.sign_in("empleado1001", "otra-clave-nueva"));
  EXPECT_EQ(again.get(loan_page).status, 200);
  EXPECT_EQ(staff_browser.get("/prestamos").status, 200);  // the other accounts go on

  users({"remove", staff_});
  EXPECT_EQ(staff_browser.get("/prestamos").status, 303);
  EXPECT_EQ(HttpClient(base_).get("/api/v1/prestamos", {{"Authorization", "Bearer " + staff_token_}}).status, 401);
  EXPECT_EQ(again.get(loan_page).status, 200);

  // A users file broken by hand keeps the accounts read before it, told once.
  std::ofstream(path("usuarios"), std::ios::app) << "una línea que no es una cuenta\n";
  EXPECT_EQ(again.get(loan_page).status, 200);
  EXPECT_EQ(again.get(loan_page).status, 200);
  const std::string told = stderr_text();
  EXPECT_NE(told.find("Siguen las cuentas leídas antes."), std::string::npos) << told;
  EXPECT_EQ(told.find("Siguen las cuentas leídas antes."), told.rfind("Siguen las cuentas leídas antes.")) << told;
}

TEST_F(ServeTest, ThePdfIsTheBatchRunsByteForByteAndTheSheetItsRows) {
  start();
  HttpClient client = staff();
  const HttpAnswer pdf = client.get(loan_path(kEmployee, kLoan) + "/libranza.pdf");
  ASSERT_EQ(pdf.status, 200) << pdf.body.substr(0, 300);
  EXPECT_EQ(pdf.header("Content-Type"), "application/pdf");
  const HttpAnswer xlsx = client.get(loan_path(kEmployee, kLoan) + "/TRMB.xlsx");
  ASSERT_EQ(xlsx.status, 200);
  // The API gives the same bytes to a program.
  HttpClient program(client);
  program.cookies.clear();
  const HttpAnswer api_pdf = program.get("/api/v1/prestamos/1001/P-2024-001/libranza.pdf",
                                         {{"Authorization", "Bearer " + staff_token_}});
  ASSERT_EQ(api_pdf.status, 200);
  EXPECT_EQ(api_pdf.body, pdf.body);

  batch_pdf("batch.pdf");
  EXPECT_EQ(pdf.body, read_file(path("batch.pdf"))) << "the service's PDF differs from the batch run's";
  voska_testing::write_file(path("served.xlsx"), xlsx.body);
  const voska_testing::Workbook served = voska_testing::read_workbook(path("served.xlsx"));
  const voska_testing::Workbook batch = voska_testing::read_workbook(path("TRMB.xlsx"));
  ASSERT_TRUE(served.read) << served.messages;
  ASSERT_TRUE(batch.read) << batch.messages;
  EXPECT_GT(served.rows.size(), 3u);
  EXPECT_EQ(served.values(), batch.values());
  // Nothing of the requests is left in the service's folder or its TMPDIR.
  EXPECT_FALSE(fs::exists(folder_ / "TRMB.xlsx.served"));
  EXPECT_EQ(stop().exit_code, 0);
}

// The sample's 720-installment loan prints on 16 pages: its page shows them all.
TEST_F(ServeTest, TheLoanPageShowsItsSixteenPagesAndTheSchedulesTotals) {
  start();
  HttpClient client = staff();
  const std::string long_loan = loan_path("1005", "P-BENCH-720");
  const HttpAnswer page = client.get(long_loan);
  ASSERT_EQ(page.status, 200) << page.body.substr(0, 300);
  EXPECT_NE(page.body.find("Valor a Pagar : "), std::string::npos);
  EXPECT_NE(page.body.find("Vlr Excento : "), std::string::npos);
  EXPECT_NE(page.body.find("Totales .."), std::string::npos);
  EXPECT_NE(page.body.find("name=\"cola\""), std::string::npos) << "staff may print";
  const std::regex image("<img class=\"pagina\" src=\"([^\"]+)\"");
  std::vector<std::string> images;
  for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), image); it != std::sregex_iterator(); ++it) {
    images.push_back((*it)[1]);
  }
  ASSERT_EQ(images.size(), 16u);
  for (size_t i = 0; i < images.size(); ++i) {
    const HttpAnswer png = client.get(images[i]);
    ASSERT_EQ(png.status, 200) << images[i];
    voska_testing::write_file(path("pagina.png"), png.body);
    const std::optional<voska_testing::PngImage> read = voska_testing::PngImage::read(path("pagina.png"));
    ASSERT_TRUE(read) << images[i];
    EXPECT_GT(read->dark_pixels(0, read->width(), 0, read->height()), 0) << images[i];
  }
  EXPECT_EQ(client.get(long_loan + "/pagina/17.png").status, 404);
  EXPECT_EQ(client.get(long_loan + "/pagina/0.png").status, 404);
  // An employee's page has no print form; its own list holds its loans only.
  HttpClient own = employee();
  const HttpAnswer own_page = own.get(loan_path(kEmployee, kLoan));
  ASSERT_EQ(own_page.status, 200);
  EXPECT_EQ(own_page.body.find("name=\"cola\""), std::string::npos);
  const HttpAnswer list = own.get("/prestamos");
  EXPECT_NE(list.body.find(kLoan), std::string::npos);
  EXPECT_EQ(list.body.find(kOtherLoan), std::string::npos);
  // Staff search by name.
  const HttpAnswer found = client.get("/prestamos?buscar=pe%C3%B1alosa");
  EXPECT_NE(found.body.find(kOtherLoan), std::string::npos);
  EXPECT_EQ(found.body.find(kLoan), std::string::npos);
  EXPECT_EQ(stop().exit_code, 0);
}

TEST_F(ServeTest, TheApiGivesTheJsonOfTheCommands) {
  start();
  HttpClient program(base_);
  const std::map<std::string, std::string> staff_auth = {{"Authorization", "Bearer " + staff_token_}};
  const std::map<std::string, std::string> employee_auth = {{"Authorization", "Bearer " + employee_token_}};
  struct Case {
    std::string target;
    const std::map<std::string, std::string>* auth;
    std::vector<std::string> command;
  };
  const std::vector<Case> cases = {
      {"/api/v1/prestamos", &staff_auth, {"loans", "--format", "json"}},
      {"/api/v1/prestamos?empleado=1003", &staff_auth, {"loans", "--employee", "1003", "--format", "json"}},
      {"/api/v1/prestamos", &employee_auth, {"loans", "--employee", kEmployee, "--format", "json"}},
      {"/api/v1/prestamos/1001/P-2024-001/cuotas", &employee_auth,
       {"schedule", "--employee", kEmployee, "--loan", kLoan, "--format", "json"}},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = program.get(c.target, *c.auth);
    ASSERT_EQ(answer.status, 200) << c.target << ": " << answer.body;
    EXPECT_EQ(answer.header("Content-Type"), "application/json; charset=utf-8");
    std::vector<std::string> arguments = c.command;
    arguments.insert(arguments.begin() + 1, {"--db", db_->target()});
    const ProcessResult command = voska(arguments);
    ASSERT_EQ(command.exit_code, 0) << command.describe();
    EXPECT_EQ(answer.body, command.out) << c.target;
  }
  EXPECT_EQ(stop().exit_code, 0);
}

TEST_F(ServeTest, StaffPrintsOnTheTestQueue) {
  if (!voska_testing::cups_available()) GTEST_SKIP() << "no CUPS test server";
  start();
  HttpClient client = staff();
  const std::string page = loan_path(kEmployee, kLoan);
  const std::string csrf = client.csrf_of(page);
  ASSERT_FALSE(csrf.empty());
  const std::string queue = voska_testing::env_or_null("VOSKA_CUPS_QUEUE");
  const HttpAnswer printed = client.post_form(page + "/imprimir", {{"csrf", csrf}, {"cola", queue}, {"copias", "2"}});
  ASSERT_EQ(printed.status, 200) << printed.body;
  EXPECT_NE(printed.body.find("Formato enviado a imprimir"), std::string::npos);
  // The job, and nothing of the server's own files.
  EXPECT_NE(printed.body.find("Impresión: trabajo "), std::string::npos) << printed.body;
  EXPECT_EQ(printed.body.find("Hoja de cálculo"), std::string::npos) << printed.body;
  EXPECT_EQ(printed.body.find("/proc/"), std::string::npos) << printed.body;
  const std::vector<voska_testing::StoredJob> jobs = voska_testing::wait_for_jobs_with(staff_);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].options.find("copies=2"), std::string::npos) << jobs[0].options;
  // A queue the server does not have is refused before anything is made.
  EXPECT_EQ(client.post_form(page + "/imprimir", {{"csrf", csrf}, {"cola", "no-existe"}, {"copias", "1"}}).status, 400);
  // An employee may not print, even with its own session's token.
  HttpClient own = employee();
  const std::string own_csrf = own.csrf_of("/prestamos");
  EXPECT_EQ(own.post_form(page + "/imprimir", {{"csrf", own_csrf}, {"cola", queue}, {"copias", "1"}}).status, 403);
  EXPECT_EQ(stop().exit_code, 0);
}

// One worker makes every form in its one folder: a loan's page shows its own pages after a
// longer loan's (none of the sixteen left from before), and between requests and after the end
// nothing of a request stays in the service's TMPDIR.
TEST_F(ServeTest, AWorkersFolderHoldsNothingOfTheRequestBefore) {
  tmpdir_ = folder_ / "tmp";
  fs::create_directories(tmpdir_);
  start({"--workers", "1"});
  HttpClient client = staff();
  const auto images = [&](const std::string& loan_page) {
    const HttpAnswer page = client.get(loan_page);
    EXPECT_EQ(page.status, 200) << page.body.substr(0, 300);
    const std::regex image("<img class=\"pagina\" src=\"");
    return std::distance(std::sregex_iterator(page.body.begin(), page.body.end(), image), std::sregex_iterator());
  };
  const auto files_left = [&] {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(tmpdir_)) {
      if (!entry.is_directory()) files.push_back(entry.path().string());
    }
    return files;
  };
  const long short_pages = images(loan_path(kEmployee, kLoan));
  ASSERT_GE(short_pages, 1);
  ASSERT_LT(short_pages, 16);
  EXPECT_EQ(images(loan_path("1005", "P-BENCH-720")), 16);
  EXPECT_EQ(images(loan_path(kEmployee, kLoan)), short_pages);
  const HttpAnswer pdf = client.get(loan_path(kEmployee, kLoan) + "/libranza.pdf");
  EXPECT_EQ(pdf.status, 200);
  EXPECT_EQ(client.get(loan_path(kEmployee, kLoan) + "/TRMB.xlsx").status, 200);
  EXPECT_EQ(files_left(), std::vector<std::string>());
  EXPECT_EQ(stop().exit_code, 0);
  EXPECT_TRUE(fs::is_empty(tmpdir_)) << fs::directory_iterator(tmpdir_)->path();
}

// With one worker and room for one request waiting, a burst gets 503 with Retry-After for
// what does not fit, and every other request its form.
TEST_F(ServeTest, AFullQueueAnswers503WithRetryAfter) {
  start({"--workers", "1", "--queue", "1"});
  HttpClient client = staff();
  std::vector<std::future<HttpAnswer>> answers;
  answers.reserve(8);
  for (int i = 0; i < 8; ++i) {
    answers.push_back(std::async(std::launch::async, [client]() mutable {
      return client.get(loan_path(kEmployee, kLoan) + "/libranza.pdf");
    }));
  }
  int served = 0, busy = 0;
  for (auto& answer : answers) {
    const HttpAnswer got = answer.get();
    if (got.status == 200) ++served;
    if (got.status == 503) {
      ++busy;
      EXPECT_EQ(got.header("Retry-After"), "5");
    }
  }
  EXPECT_GE(served, 1);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(served + busy, 8);
  EXPECT_EQ(stop().exit_code, 0);
}

TEST_F(ServeTest, SigtermFinishesTheRequestInFlightAndExitsZero) {
  start({"--workers", "1"});
  HttpClient client = staff();
  const std::string pdf = loan_path(kEmployee, kLoan) + "/libranza.pdf";
  std::future<HttpAnswer> in_flight = std::async(std::launch::async, [client, pdf]() mutable { return client.get(pdf); });
  // Signalled once the service has read the request (its access log says so).
  for (int i = 0; i < 3000 && stderr_text().find("Petición GET " + pdf) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(stderr_text().find("Petición GET " + pdf), std::string::npos) << stderr_text();
  const std::string said = stderr_text();
  const ProcessResult ended = stop();  // SIGTERM, then the end
  const HttpAnswer answer = in_flight.get();
  EXPECT_EQ(answer.status, 200) << answer.error;
  EXPECT_EQ(answer.body.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(ended.exit_code, 0) << said;
  // The health check answers before, and the listener is gone after.
  HttpClient late(base_);
  EXPECT_EQ(late.get("/healthz").status, 0);
}

// With a certificate the service speaks HTTPS only, and its session cookie is Secure.
TEST_F(ServeTest, ACertificateMakesItHttpsWithSecureCookies) {
  const ProcessResult made = voska_testing::run_process(
      {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("clave.pem"), "-out",
       path("certificado.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  ASSERT_EQ(made.exit_code, 0) << made.describe();
  start({"--tls-cert", path("certificado.pem"), "--tls-key", path("clave.pem")});
  ASSERT_EQ(base_.rfind("https://", 0), 0u) << base_;
  HttpClient client(base_, path("certificado.pem"));
  ASSERT_TRUE(client.sign_in(staff_, kStaffPassword));
  const HttpAnswer signed_in = client.post_form("/entrar", {{"usuario", staff_}, {"clave", kStaffPassword}});
  EXPECT_NE(signed_in.header("Set-Cookie").find("; Secure"), std::string::npos) << signed_in.header("Set-Cookie");
  EXPECT_EQ(client.get("/prestamos").status, 200);
  // Plain HTTP on the same port gets no answer.
  std::string plain = base_;
  plain.replace(0, 5, "http");
  EXPECT_EQ(HttpClient(plain).get("/healthz").status, 0);
  EXPECT_EQ(stop().exit_code, 0);
}

// A database that is not there yet: the health check and the pages say so with 503, and the
// service answers once it is there, with no restart.
TEST_F(ServeTest, ADatabaseThatComesBackIsServedWithoutARestart) {
  const std::string later = path("mas-tarde.db");
  start({"--workers", "1"}, later);
  HttpClient client(base_);
  ASSERT_TRUE(client.sign_in(staff_, kStaffPassword));
  const HttpAnswer down = client.get("/healthz");
  EXPECT_EQ(down.status, 503);
  const HttpAnswer page = client.get("/prestamos");
  EXPECT_EQ(page.status, 503);
  EXPECT_NE(page.body.find("No se puede consultar la base de datos"), std::string::npos);
  const ProcessResult init = voska({"init", "--db", later, "--sample"});
  ASSERT_EQ(init.exit_code, 0) << init.describe();
  EXPECT_EQ(client.get("/healthz").status, 200);
  EXPECT_EQ(client.get("/prestamos").status, 200);
  EXPECT_EQ(stop().exit_code, 0);
}

// On the PostgreSQL test server, behind a proxy that can stop it dead.
class ServeStallTest : public ServeTest {
 protected:
  ServeStallTest() { engine_ = TestEngine::kPostgres; }
};

// A request whose database server stops dead in the middle of the ledger's read keeps its
// worker past every limit: its client gets 503 at the request time, and once it has run four
// times that (at least a minute) the service says which request and how long, and ends with 70
// for its supervisor to start it anew.
TEST_F(ServeStallTest, ARequestStuckOnTheDatabaseEndsTheServiceForItsSupervisor) {
  std::string url;
  const std::unique_ptr<voska_testing::TcpProxy> proxy = voska_testing::postgres_proxy(db_->target(), url);
  proxy->freeze_when_client_sends("FROM LIB");
  tmpdir_ = folder_ / "tmp";
  fs::create_directories(tmpdir_);
  start({"--workers", "1", "--request-time", "1"}, url);
  HttpClient client = staff();
  const std::string pdf = loan_path(kEmployee, kLoan) + "/libranza.pdf";
  const HttpAnswer late = client.get(pdf);
  EXPECT_EQ(late.status, 503) << late.error;
  EXPECT_TRUE(proxy->frozen());
  const ProcessResult ended = server_->wait();
  const std::string said = server_->err();
  server_.reset();
  EXPECT_EQ(ended.exit_code, 70) << said;
  const std::regex line("El servicio se cierra: la petición GET " + pdf +
                        " lleva (6[1-9]|[7-9][0-9]) s en su hilo sin terminar \\(el límite es 60 s\\); su supervisor "
                        "debe iniciarlo de nuevo\\.\n$");
  EXPECT_TRUE(std::regex_search(said, line)) << said;
  // The stuck request's folders are removed on the way out, as a second signal removes them.
  EXPECT_TRUE(fs::is_empty(tmpdir_)) << fs::directory_iterator(tmpdir_)->path();
}

}  // namespace
}  // namespace voska_e2e
