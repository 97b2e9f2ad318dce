// Hostile payroll data through the `voska` command, on both engines: each row of the table
// spoils the sample company in one way and runs `voska schedule --format json` and a whole
// `voska print` to a PDF. Each run must end with its exit code and message, never a crash, and
// everything it writes must be valid: the JSON parses, the PDF has its pages (pdfinfo,
// pdftotext), openpyxl opens the spreadsheet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "testing/cups_jobs.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/workbook_reader.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::pdf_info;
using voska_testing::pdf_text;
using voska_testing::PdfInfo;
using voska_testing::ProcessResult;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;
using voska_testing::TestTexts;

constexpr const char* kEmployee = "1001";
constexpr const char* kLoan = "P-2024-001";

// What one run must give: its exit code, texts its stderr holds or lacks, and texts the
// output holds (the JSON text, the PDF's text, the spreadsheet's cells).
struct Expected {
  int exit_code = 0;
  std::vector<std::string> err_has = {};
  std::vector<std::string> err_lacks = {};
  std::vector<std::string> out_has = {};
  std::vector<std::string> sheet_has = {};
};

struct HostileRow {
  const char* name;
  // Statements that spoil the sample; {X:hex} is a text of those raw bytes in the engine's form.
  const char* spoil;
  bool sqlite_only;  // PostgreSQL cannot store it (a NUL in a text)
  Expected schedule;
  Expected print;
  std::vector<std::string> print_options = {};
};

const HostileRow kRows[] = {
    {"legacy Latin-1 bytes read as Windows-1252",
     "UPDATE EMP SET NOMBRES = {X:4A6F73E9} WHERE EMPLEADO = '1001';"
     "UPDATE LIB SET CONCEPTO = {X:3033F1} WHERE EMPLEADO = '1001';"
     "UPDATE CPT SET DESCRIPCION = {X:43756F746120F16F} WHERE CONCEPTO = '0301'",
     false,
     {.out_has = {"\"03ñ\""}},
     {.out_has = {"Gómez Restrepo José"}, .sheet_has = {"Gómez Restrepo José"}}},
    {"a NUL in the company and the name",
     "UPDATE AJUSTES SET VALOR = 'ACME' || {X:00} || ' S.A.' WHERE CLAVE = 'EMPRESA';"
     "UPDATE EMP SET NOMBRES = 'Carlos' || {X:00} || 'Andrés' WHERE EMPLEADO = '1001'",
     true,
     {},
     {.err_has = {"GLO:EMPRESA", "LOC:APELLNOMB", "U+0000"},
      .out_has = {"ACME? S.A.", "Carlos?Andrés"},
      .sheet_has = {"Carlos?Andrés"}}},
    {"control characters and a terminal escape",
     "UPDATE AJUSTES SET VALOR = {X:41434D45011B5B33316D2053412E} WHERE CLAVE = 'EMPRESA';"
     "UPDATE LIB SET CONCEPTO = {X:1B5B326A} WHERE EMPLEADO = '1001'",
     false,
     {.err_lacks = {"\x1b"}, .out_has = {"\"?[2j\""}},
     {.err_has = {"GLO:EMPRESA", "U+0001, U+001B"}, .err_lacks = {"\x1b"}, .out_has = {"ACME??[31m SA."}}},
    {"white-space controls show as blanks, untold",
     "UPDATE EMP SET APELLIDOS = {X:47C3B36D657A09526573747265706F0D0A} WHERE EMPLEADO = '1001'",
     false,
     {},
     // The stored line end becomes two blanks before the given names.
     {.err_lacks = {"LOC:APELLNOMB"},
      .out_has = {"Gómez Restrepo", "Carlos Andrés"},
      .sheet_has = {"Gómez Restrepo   Carlos Andrés"}}},
    {"characters outside Windows-1252 print as ? and are told once",
     "UPDATE EMP SET APELLIDOS = 'Wałęsa Łódź' WHERE EMPLEADO = '1001';"
     "UPDATE CPT SET DESCRIPCION = 'Cuota ✓' WHERE CONCEPTO = '0301'",
     false,
     {.out_has = {"Wałęsa Łódź Carlos Andrés", "Cuota ✓"}},  // the listing keeps them whole
     {.err_has = {"El campo LOC:APELLNOMB", "«ł» (U+0142), «ę» (U+0119), «Ł» (U+0141), «ź» (U+017A)",
                  "LOC:DESCRIPCION", "«✓» (U+2713)"},
      .out_has = {"Wa??sa ?ód? Carlos Andrés", "Cuota ?"},
      .sheet_has = {"Wałęsa Łódź Carlos Andrés", "Cuota ✓"}}},
    {"a step as long as a LONG holds, across month ends",
     "UPDATE MSP SET AMORTIZACION = 2147483647, CALENDARIO = 'C' WHERE N_PRESTAMO = 'P-2024-001'",
     false,
     {.err_has = {"pasaría del 31/12/9999"}},
     {.err_has = {"pasaría del 31/12/9999"}}},
    {"a date with an era is refused, not read as another date",
     "UPDATE LIB SET FECHA = '2024-01-15 BC' WHERE EMPLEADO = '1001' AND VALOR = 320000",
     false,
     {.exit_code = 3, .err_has = {"LIB.FECHA", "«2024-01-15 BC» no es una fecha"}},
     {.exit_code = 3, .err_has = {"LIB.FECHA", "«2024-01-15 BC» no es una fecha"}}},
    {"a date with a time of day is refused",
     "UPDATE LIB SET FECHA = '2024-01-15 10:30:00' WHERE EMPLEADO = '1001' AND VALOR = 320000",
     true,  // a PostgreSQL date has no time of day
     {.exit_code = 3, .err_has = {"«2024-01-15 10:30:00» no es una fecha"}},
     {.exit_code = 3, .err_has = {"«2024-01-15 10:30:00» no es una fecha"}}},
    // The calendar's rows are read as the lookup reaches them: up to the first period that
    // contains the installment's date. A bad row past it never stops the run.
    {"a bad calendar date past the periods the installments reach",
     "UPDATE CPR SET F_FINAL = '2056-12-32' WHERE Ano = '2056' AND MES = '12' AND PERIODO = '24'",
     true,  // a PostgreSQL date cannot hold it
     {.err_lacks = {"CPR."}},
     {.err_lacks = {"CPR."}}},
    {"December ends written with a time of day from 2030 on",
     "UPDATE CPR SET F_FINAL = F_FINAL || ' 23:59:59' WHERE Ano >= '2030' AND F_FINAL LIKE '%-12-31'",
     true,
     {.err_lacks = {"CPR."}},
     {.err_lacks = {"CPR."}}},
    {"a bad calendar date the lookup reaches halts naming it",
     "UPDATE CPR SET F_FINAL = '2024-03-32' WHERE TIPO_NOM = 'Q' AND CLASE_NOM = '01' AND Ano = '2024' AND MES = '03'"
     " AND PERIODO = '06'",
     true,
     {.exit_code = 3,
      .err_has = {"Dato inválido en la base de datos: CPR.F_FINAL (TIPO_NOM = 'Q', CLASE_NOM = '01', Ano = '2024',"
                  " MES = '03', PERIODO = '06'): «2024-03-32» no es una fecha AAAA-MM-DD"}},
     {.exit_code = 3, .err_has = {"CPR.F_FINAL", "«2024-03-32» no es una fecha"}}},
    {"a font size the page cannot hold is bad usage",
     "",
     false,
     {},
     {.exit_code = 64, .err_has = {"El tamaño de la fuente debe estar entre 4 y 72 puntos: 100."}},
     {"--font", "Arial,100"}},
    {"a font size that is not a whole number is bad usage",
     "",
     false,
     {},
     {.exit_code = 64, .err_has = {"La fuente tiene un número que no se entiende: Arial,8.5"}},
     {"--font", "Arial,8.5"}},
    {"the largest font size prints",
     "",
     false,
     {},
     {},
     {"--font", "Arial,72"}},
};

// `spoil` with each {X:hex} as the engine's literal of those bytes.
std::string expand(const std::string& spoil, TestEngine engine) {
  std::string out;
  const std::regex bytes_re("\\{X:([0-9A-F]*)\\}");
  auto last = spoil.cbegin();
  for (std::sregex_iterator it(spoil.begin(), spoil.end(), bytes_re), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    const std::string hex = (*it)[1];
    if (engine == TestEngine::kSqlite) {
      out += "CAST(X'" + hex + "' AS TEXT)";
    } else {
      out += "E'";
      for (size_t i = 0; i < hex.size(); i += 2) out += "\\x" + hex.substr(i, 2);
      out += "'";
    }
    last = (*it)[0].second;
  }
  out.append(last, spoil.cend());
  return out;
}

void expect_holds(const std::string& text, const std::vector<std::string>& parts, const char* what) {
  for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << what << ": " << part << "\n" << text;
}

void expect_lacks(const std::string& text, const std::vector<std::string>& parts, const char* what) {
  for (const std::string& part : parts) EXPECT_EQ(text.find(part), std::string::npos) << what << ": " << part << "\n" << text;
}

class HostileDataTest : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override {
    // Texts of any bytes: on PostgreSQL a database in SQL_ASCII, which stores them unchecked.
    db_ = std::make_unique<TestDatabase>(GetParam(), TestTexts::kAnyBytes);
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  }

  ProcessResult voska(const std::vector<std::string>& arguments) {
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    return voska_testing::run_voska(arguments, options);
  }

  // A fresh sample company, spoilt as the row says.
  void prepare(const HostileRow& row) {
    fs::remove(folder_ / "libranza.pdf");
    fs::remove(folder_ / "TRMB.xlsx");
    const ProcessResult init = voska({"init", "--db", db_->target(), "--sample", "--force"});
    ASSERT_EQ(init.exit_code, 0) << init.err;
    if (*row.spoil != '\0') db_->run(expand(row.spoil, GetParam()));
  }

  void check_schedule(const Expected& expected) {
    const ProcessResult run =
        voska({"schedule", "--db", db_->target(), "--employee", kEmployee, "--loan", kLoan, "--format", "json"});
    EXPECT_EQ(run.exit_code, expected.exit_code) << run.err;
    expect_holds(run.err, expected.err_has, "stderr");
    expect_lacks(run.err, expected.err_lacks, "stderr");
    if (run.exit_code != 0) return;
    expect_lacks(run.out, expected.err_lacks, "stdout");
    const nlohmann::json parsed = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << run.out;
    EXPECT_FALSE(parsed["rows"].empty());
    expect_holds(run.out, expected.out_has, "JSON");
  }

  void check_print(const Expected& expected, const std::vector<std::string>& options) {
    const fs::path pdf = folder_ / "libranza.pdf";
    std::vector<std::string> arguments = {"print",  "--db",   db_->target(), "--employee", kEmployee,    "--loan",
                                          kLoan,    "--batch", "--dest",      "Disco",      "--file",     "libranza.pdf"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult run = voska(arguments);
    EXPECT_EQ(run.exit_code, expected.exit_code) << run.err;
    expect_holds(run.err, expected.err_has, "stderr");
    expect_lacks(run.err, expected.err_lacks, "stderr");
    if (run.exit_code != 0) {
      // A run that ends early leaves nothing behind.
      EXPECT_FALSE(fs::exists(pdf));
      EXPECT_FALSE(fs::exists(folder_ / "TRMB.xlsx"));
      return;
    }
    const PdfInfo info = pdf_info(pdf);
    EXPECT_GE(info.pages, 1);
    const std::string text = pdf_text(pdf);
    expect_holds(text, {"Impresion de Libranzas", "Totales"}, "PDF");  // never a blank form
    expect_holds(text, expected.out_has, "PDF");
    const voska_testing::Workbook sheet = voska_testing::read_workbook(folder_ / "TRMB.xlsx");
    ASSERT_TRUE(sheet.read) << "openpyxl refuses TRMB.xlsx: " << sheet.messages;
    expect_holds(sheet.values(), expected.sheet_has, "spreadsheet");
  }

  std::unique_ptr<TestDatabase> db_;
  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
};

TEST_P(HostileDataTest, EveryRowEndsCleanlyWithValidOutputs) {
  for (const HostileRow& row : kRows) {
    if (row.sqlite_only && GetParam() != TestEngine::kSqlite) continue;
    SCOPED_TRACE(row.name);
    prepare(row);
    if (HasFatalFailure()) return;
    check_schedule(row.schedule);
    check_print(row.print, row.print_options);
  }
}

// The print job of a form with a NUL in a printed name: a PDF of the whole form (the job was
// blank, and the run said nothing, while cairo refused the text).
TEST_P(HostileDataTest, AControlCharacterNeverBlanksThePrintJob) {
  if (GetParam() != TestEngine::kSqlite) GTEST_SKIP() << "PostgreSQL cannot store a NUL";
  if (!voska_testing::cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  prepare(kRows[1]);  // the NUL in the company and the name
  if (HasFatalFailure()) return;
  // The company's name finds this run's job among those of other tests: a marker, the NUL.
  const std::string marker = "HOSTIL-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr) % 100000);
  db_->run("UPDATE AJUSTES SET VALOR = '" + marker + "' || CAST(X'00' AS TEXT) || ' S.A.' WHERE CLAVE = 'EMPRESA'");
  const ProcessResult run =
      voska({"print", "--db", db_->target(), "--employee", kEmployee, "--loan", kLoan, "--batch", "--dest",
             "Impresora", "--printer", voska_testing::env_or_null("VOSKA_CUPS_QUEUE")});
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  const std::vector<voska_testing::StoredJob> jobs = voska_testing::wait_for_jobs_with(marker);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string text = pdf_text(jobs.front().data);
  expect_holds(text, {"Impresion de Libranzas", marker + "? S.A.", "Carlos?Andrés", "Totales"}, "print job");
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileDataTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           return voska_testing::engine_name(engine_info.param);
                         });

}  // namespace
}  // namespace voska_e2e
