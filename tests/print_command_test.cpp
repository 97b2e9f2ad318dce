// The whole run of the loan form through the `voska print` command on the sample company:
// each way out, the destinations and their case rules, the page copies and their index, the
// preview's answer, the font override, landscape and a print to a real CUPS queue. What the
// command writes is read back with pdftotext, pdfinfo, wmf2svg and openpyxl.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "testing/cups_jobs.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/wmf_reader.h"
#include "testing/workbook_reader.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::cups_available;
using voska_testing::env_or_null;
using voska_testing::jobs_with;
using voska_testing::pdf_info;
using voska_testing::pdf_text;
using voska_testing::PdfInfo;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::read_wmf;
using voska_testing::StoredJob;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;
using voska_testing::wait_for_jobs_with;
using voska_testing::WmfText;

constexpr const char* kSampleEmployee = "1001";
constexpr const char* kSampleLoan = "P-2024-001";
// The texts of the form that have no control number: a font override does not reach them.
const std::set<std::string> kUnnumberedCaptions = {"Impresion de Libranzas", "Prestamo No. :", "Plazo :",
                                                   "Clase :",                "Amortizacion :", "Valor Prestamo :"};

// A unique text for the page header (whose company field shows 40 characters), to find this
// run's CUPS job among the others.
std::string unique_marker() {
  static int count = 0;
  char marker[41];
  std::snprintf(marker, sizeof marker, "E2E-%d-%lld-%03d", static_cast<int>(getpid()),
                static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007),
                ++count);
  return marker;
}

std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t found; (found = text.find(end, start)) != std::string::npos; start = found + end.size()) {
    lines.push_back(text.substr(start, found - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The sum of the column titled `title` in the sheet's second row, over the rows below it.
long long column_sum(const voska_testing::Workbook& sheet, const std::string& title) {
  long long sum = 0;
  for (size_t column = 1; sheet.cell(2, column) != nullptr; ++column) {
    if (sheet.cell(2, column)->value != title) continue;
    for (size_t row = 3; row <= sheet.rows.size(); ++row) {
      if (const voska_testing::WorkbookCell* cell = sheet.cell(row, column)) sum += std::stoll(cell->value);
    }
  }
  return sum;
}

class PrintCommandTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  // `voska print` in batch for `loan` with the options `extra`.
  ProcessResult print(const std::string& employee, const std::string& loan, std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"print", "--db", db_->target(), "--employee", employee, "--loan", loan,
                                          "--batch"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return voska(arguments);
  }

  // The names of the files the run left in the folder.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }

  // The file `name` of the folder, for reading it back. voska runs in the folder and is given
  // the bare name: a file name it is given must fit the output setting's 60 characters however
  // long TMPDIR is.
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // The dynamic loader's own account of the libraries a run of voska with `arguments` loads;
  // the run must succeed.
  std::string libraries_loaded(const std::vector<std::string>& arguments) {
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    options.environment["LD_DEBUG"] = "files";
    options.environment["LD_DEBUG_OUTPUT"] = path("loaded");  // written to loaded.<pid>
    const ProcessResult run = voska_testing::run_voska(arguments, options);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    std::string loaded;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind("loaded.", 0) != 0) continue;
      loaded += read_file(entry.path().string());
      fs::remove(entry.path());
    }
    EXPECT_NE(loaded.find("file=libcairo.so.2"), std::string::npos) << "the loader's account is read";
    return loaded;
  }
};

// Each way out before the report opens: its message on stderr, exit code 2, and nothing
// written: no page copies, no index, no PDF, no spreadsheet.
TEST_F(PrintCommandTest, WaysOutBeforeTheFormWriteNothing) {
  // 1002 loses its employee record, 1004 its payroll type; 1003 has both a missing employee
  // and a loan whose class CMP lacks: only the class is reported.
  db_->run("DELETE FROM EMP WHERE EMPLEADO IN ('1002', '1003');"
           "UPDATE EMP SET TIPO_NOM = 'X' WHERE EMPLEADO = '1004';");
  struct Case {
    const char* employee;
    const char* loan;
    const char* extra;
    const char* message;
  };
  const Case cases[] = {
      {"1006", "P-2024-031", "", "Clase de Prestamo no encontrado\n"},
      {"1003", "P-2024-030", "", "Clase de Prestamo no encontrado\n"},
      {"1002", "P-2023-014", "", "Empleado no localizado\n"},
      {"1004", "P-2024-010", "", "Tipo de nomina no localizado\n"},
      {kSampleEmployee, kSampleLoan, "--cancel", "Impresión cancelada por el usuario.\n"},
      {kSampleEmployee, "P-1999-999", "",
       "No existe el préstamo P-1999-999 del empleado 1001. Préstamos del empleado 1001: P-2024-001.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.employee) + " " + c.loan + " " + c.extra);
    for (const char* destination : {"MetaFile", "Disco"}) {
      std::vector<std::string> extra = {"--dest", destination, "--file", "salida"};
      if (*c.extra != '\0') extra.push_back(c.extra);
      const ProcessResult run = print(c.employee, c.loan, extra);
      EXPECT_EQ(run.exit_code, 2) << run.err;
      EXPECT_EQ(run.err, c.message);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(files(), std::set<std::string>{}) << destination;
    }
  }
}

// Answers that contradict each other or cannot work are refused before the run (64), with
// nothing written: both answers of the preview, a colour no screen has (above 0xFFFFFF the
// form printed white), a preview folder that is a file.
TEST_F(PrintCommandTest, ContradictoryOrImpossibleAnswersAreBadUsage) {
  std::ofstream(path("paginas")) << "no es una carpeta";
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  const Case cases[] = {
      {{"--print", "--no-print"}, "--print y --no-print se excluyen"},
      {{"--no-print", "--print"}, "--print y --no-print se excluyen"},
      {{"--font", "Arial,8,0x1000000"}, "El color de la fuente debe ser -1 (el del formato) o de 0 a 0xFFFFFF"},
      {{"--font", "Arial,8,-2"}, "El color de la fuente debe ser -1"},
      {{"--preview-dir", "paginas"}, "--preview-dir debe ser una carpeta: paginas."},
      {{"--preview-dir", "paginas/dentro"}, "--preview-dir debe ser una carpeta: paginas/dentro."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.back());
    std::vector<std::string> extra = {"--dest", "Disco", "--file", "libranza.pdf"};
    extra.insert(extra.end(), c.extra.begin(), c.extra.end());
    const ProcessResult run = print(kSampleEmployee, kSampleLoan, extra);
    EXPECT_EQ(run.exit_code, 64) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(files(), std::set<std::string>{"paginas"});
  }
  // The largest colour still prints.
  const ProcessResult largest =
      print(kSampleEmployee, kSampleLoan, {"--dest", "Disco", "--file", "libranza.pdf", "--font", "Arial,8,0xFFFFFF"});
  EXPECT_EQ(largest.exit_code, 0) << largest.err;
}

class FullRunTest : public PrintCommandTest, public ::testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override { set_up(GetParam()); }
};

// The full run on each engine: the form as a PDF through "Disco" and the spreadsheet in the
// current folder, which holds one row per printed schedule row, as `voska schedule` sees it.
TEST_P(FullRunTest, PrintsTheFormAndExportsTheSchedule) {
  const ProcessResult run = print(kSampleEmployee, kSampleLoan, {"--dest", "Disco", "--file", "libranza.pdf"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(files(), (std::set<std::string>{"TRMB.xlsx", "libranza.pdf"}));

  const std::string text = pdf_text(path("libranza.pdf"));
  for (const char* expected : {"Impresion de Libranzas", "Comercializadora Andina de Alimentos", "MRODRIGUEZ",
                               "Nómina Bogotá", "Gómez Restrepo Carlos Andrés", "P-2024-001", "Descuento por nómina",
                               "12,000,000", "Pagina   2"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }

  const ProcessResult schedule = voska({"schedule", "--db", db_->target(), "--employee", kSampleEmployee, "--loan",
                                        kSampleLoan, "--format", "json"});
  ASSERT_EQ(schedule.exit_code, 0) << schedule.err;
  const nlohmann::json rows = nlohmann::json::parse(schedule.out)["rows"];
  long long capital = 0;
  for (const auto& row : rows) capital += row["V_K"].get<long long>();

  const voska_testing::Workbook workbook = voska_testing::read_workbook(path("TRMB.xlsx"));
  ASSERT_TRUE(workbook.read) << workbook.messages;
  ASSERT_NE(workbook.cell(1, 1), nullptr);
  EXPECT_EQ(workbook.cell(1, 1)->value, "Formato de Libranza VOSKA");
  // Below the title and the column titles, the opening balance row comes first, then one row
  // per schedule row.
  EXPECT_EQ(workbook.rows.size(), 2 + rows.size() + 1);
  EXPECT_EQ(column_sum(workbook, "Capital"), capital);
}

INSTANTIATE_TEST_SUITE_P(Engines, FullRunTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine) {
                           return voska_testing::engine_name(engine.param);
                         });

// The PDF tells its loan, its company (the author) and the run's moment as PDF dates, which a
// validator accepts ("D:" and the zone), for its creation and its last change alike.
TEST_F(PrintCommandTest, ThePdfIsTitledByItsLoanAndDatedByTheRunsMoment) {
  voska_testing::ProcessOptions options;
  options.cwd = folder_;
  options.environment["SOURCE_DATE_EPOCH"] = "1767225600";
  const ProcessResult run = voska_testing::run_voska({"print", "--db", db_->target(), "--employee", kSampleEmployee,
                                                      "--loan", kSampleLoan, "--batch", "--dest", "Disco", "--file",
                                                      "libranza.pdf"},
                                                     options);
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  const PdfInfo info = pdf_info(path("libranza.pdf"));
  EXPECT_EQ(info.title, "Formato de Libranza P-2024-001");
  EXPECT_EQ(info.author, "Comercializadora Andina de Alimentos S.A.S.");
  EXPECT_EQ(info.creator, "voska");
  EXPECT_EQ(info.creation_date, "2026-01-01T00:00:00Z");
  EXPECT_EQ(info.mod_date, "2026-01-01T00:00:00Z");
  const std::string pdf = read_file(path("libranza.pdf"));
  EXPECT_NE(pdf.find("/CreationDate (D:20260101000000Z)"), std::string::npos);
  EXPECT_NE(pdf.find("/ModDate (D:20260101000000Z)"), std::string::npos);
}

// A payment form that FPF lacks, or none at all, prints with a blank description.
TEST_F(PrintCommandTest, MissingPaymentFormPrintsWithABlankDescription) {
  db_->run("UPDATE MSP SET FORMAPAGO = 'TARJETA' WHERE N_PRESTAMO = 'P-2024-001';");
  for (const char* loan : {kSampleLoan, "P-2024-007"}) {
    SCOPED_TRACE(loan);
    const std::string employee = loan == std::string(kSampleLoan) ? kSampleEmployee : "1003";
    const ProcessResult run = print(employee, loan, {"--dest", "Disco", "--file", "libranza.pdf"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string text = pdf_text(path("libranza.pdf"));
    const size_t at = text.find("Forma de Pago :");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line.find("Descuento"), std::string::npos) << line;
    EXPECT_EQ(line.find("Pago directo"), std::string::npos) << line;
    EXPECT_NE(text.find("Impresion de Libranzas"), std::string::npos);
  }
}

// Without windows --dest names "Disco" in any letter case, trailing blanks ignored: each writes
// the file and sends nothing to the printer, even with a printer named.
TEST_F(PrintCommandTest, DiscoInAnyLetterCaseWritesTheFile) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  for (const char* destination : {"Disco   ", "disco", "DISCO"}) {
    SCOPED_TRACE(std::string("[") + destination + "]");
    fs::remove(path("libranza.pdf"));
    const std::string marker = unique_marker();
    const ProcessResult run = print(kSampleEmployee, kSampleLoan,
                                    {"--dest", destination, "--file", "libranza.pdf", "--printer",
                                     env_or_null("VOSKA_CUPS_QUEUE"), "--empresa", marker});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("PDF: " + path("libranza.pdf")), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Impresión"), std::string::npos) << run.out;
    ASSERT_TRUE(fs::exists(path("libranza.pdf")));
    EXPECT_NE(pdf_text(path("libranza.pdf")).find(marker), std::string::npos);
    EXPECT_TRUE(jobs_with(marker).empty()) << "nothing should have gone to the printer";
  }
}

// A batch run that prints to no queue, on an SQLite file, loads neither CUPS nor the PostgreSQL
// client, nor what those pull in: the dynamic loader's own account of what the process loads.
TEST_F(PrintCommandTest, ARunThatPrintsToNoQueueLoadsNeitherCupsNorPostgres) {
  const std::vector<std::vector<std::string>> runs = {
      {"--dest", "MetaFile", "--file", "copia", "--no-print"},
      {"--dest", "Disco", "--genprint", "PDF", "--file", "libranza.pdf"}};
  for (const std::vector<std::string>& extra : runs) {
    SCOPED_TRACE(extra[1]);
    std::vector<std::string> arguments = {"print", "--db", db_->target(), "--employee", kSampleEmployee,
                                          "--loan", kSampleLoan, "--batch"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const std::string loaded = libraries_loaded(arguments);
    EXPECT_EQ(loaded.find("libcups.so"), std::string::npos);
    EXPECT_EQ(loaded.find("libpq.so"), std::string::npos);
    EXPECT_NE(loaded.find("file=libxlsxwriter.so.4"), std::string::npos) << "linked with the program";
  }
}

// libxlsxwriter is linked like any other library (loading it on first use saved no measurable
// time of a run), while a run that needs no printer queue, database server or window still
// loads neither CUPS, the PostgreSQL client nor GTK.
TEST_F(PrintCommandTest, ARunWithoutASpreadsheetLoadsOnlyTheLinkedLibraries) {
  const std::string loaded = libraries_loaded({"--version"});
  EXPECT_NE(loaded.find("file=libxlsxwriter.so.4"), std::string::npos);
  EXPECT_EQ(loaded.find("libcups.so"), std::string::npos);
  EXPECT_EQ(loaded.find("libpq.so"), std::string::npos);
  EXPECT_EQ(loaded.find("libgtk-4"), std::string::npos);
}

// "MetaFile" in any case, with trailing blanks, copies every page to <file>NNN.wmf and writes
// the index <file>.wsy: the fixed first record, then one line per copy, lines ending in CR LF.
TEST_F(PrintCommandTest, MetaFileInAnyCaseCopiesThePagesWithTheirIndex) {
  for (const char* destination : {"metafile", "METAFILE", "MetaFile ", "MetaFile   "}) {
    SCOPED_TRACE(std::string("[") + destination + "]");
    temporary_.clear();
    const std::string base = "libranza";
    const ProcessResult run = print(kSampleEmployee, kSampleLoan, {"--dest", destination, "--file", base, "--no-print"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(files(), (std::set<std::string>{"TRMB.xlsx", "libranza.wsy", "libranza001.wmf", "libranza002.wmf"}));
    EXPECT_EQ(read_file(path(base) + ".wsy"),
              "#REPORT,AT(354,1604,7781,8875),PAPER(256,8500,11000)#DETAIL,AT(,,,240)\r\n" + base + "001.wmf\r\n" +
                  base + "002.wmf\r\n");
    for (const char* copy : {"libranza001.wmf", "libranza002.wmf"}) {
      const voska_testing::WmfPage page = read_wmf(path(copy));
      ASSERT_TRUE(page.read) << copy << ": " << page.messages;
      bool header = false;
      for (const WmfText& text : page.texts) header = header || text.text == "Impresion de Libranzas";
      EXPECT_TRUE(header) << copy;
    }
  }
}

// Copies numbered past this run's count, left by an earlier, longer run, stay on disk; the
// new index lists only this run's copies. A file base with trailing blanks loses them.
TEST_F(PrintCommandTest, ShorterRunLeavesEarlierCopiesAndRewritesTheIndex) {
  const std::string base = "libranza";
  // Landscape gives the form three pages, portrait two.
  ProcessResult run = print(kSampleEmployee, kSampleLoan, {"--dest", "MetaFile", "--file", base, "--landscape", "--no-print"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_TRUE(fs::exists(path(base) + "003.wmf"));
  const std::string third_page = read_file(path(base) + "003.wmf");

  run = print(kSampleEmployee, kSampleLoan, {"--dest", "MetaFile", "--file", base + "   ", "--no-print"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(path(base) + "003.wmf"), third_page);
  const std::vector<std::string> index = lines_of(read_file(path(base) + ".wsy"), "\r\n");
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[1], base + "001.wmf");
  EXPECT_EQ(index[2], base + "002.wmf");
  for (const std::string& name : files()) EXPECT_EQ(name.find(' '), std::string::npos) << name;
}

// Closing the preview without printing prints nothing, while the MetaFile copies and the
// index are already on disk. The same run with --print is the control: its job arrives at
// the queue after the one that must not exist would have.
TEST_F(PrintCommandTest, ClosingThePreviewPrintsNothingButKeepsTheCopies) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  const std::string queue = env_or_null("VOSKA_CUPS_QUEUE");
  const std::string silent = unique_marker();
  const std::string printed = unique_marker();
  ProcessResult run = print(kSampleEmployee, kSampleLoan,
                            {"--dest", "MetaFile", "--file", "libranza", "--printer", queue, "--empresa", silent,
                             "--no-print"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(path("libranza001.wmf")));
  EXPECT_TRUE(fs::exists(path("libranza.wsy")));

  run = print(kSampleEmployee, kSampleLoan,
              {"--dest", "MetaFile", "--file", "control", "--printer", queue, "--empresa", printed, "--print"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(wait_for_jobs_with(printed).size(), 1u);
  EXPECT_TRUE(jobs_with(silent).empty());
}

// With a font override every numbered control of every band and page takes the font (here
// Courier New bold in red, 0x0000FF); the captions without a number keep the form's Arial.
// Without it every text keeps the form's own font.
TEST_F(PrintCommandTest, FontOverrideReachesEveryNumberedControl) {
  struct Case {
    const char* font;  // nullptr: no override
    const char* family;
    const char* weight;
    const char* fill;
  };
  for (const Case& c : {Case{"Courier New,9,255,700", "Courier", "bold", "red"},
                        Case{nullptr, "Helvetica", "normal", "black"}}) {
    SCOPED_TRACE(c.font != nullptr ? c.font : "no override");
    const std::string base = c.font != nullptr ? "override" : "plain";
    std::vector<std::string> extra = {"--dest", "MetaFile", "--file", base, "--no-print"};
    if (c.font != nullptr) extra.insert(extra.end(), {"--font", c.font});
    const ProcessResult run = print(kSampleEmployee, kSampleLoan, extra);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Courier New 9 bold is wider than the form's boxes: the one line on stderr warns of it.
    if (c.font != nullptr) {
      EXPECT_EQ(lines_of(run.err, "\n").size(), 1u) << run.err;
      EXPECT_TRUE(run.err.starts_with("Aviso: con la fuente Courier New de 9 puntos, negrita, no caben en su espacio: "))
          << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    int numbered = 0;
    for (const char* page : {"001.wmf", "002.wmf"}) {
      const voska_testing::WmfPage read = read_wmf(path(base) + page);
      ASSERT_TRUE(read.read) << page << ": " << read.messages;
      ASSERT_FALSE(read.texts.empty()) << page;
      for (const WmfText& text : read.texts) {
        SCOPED_TRACE(std::string(page) + ": " + text.text);
        if (kUnnumberedCaptions.count(text.text) != 0) {
          EXPECT_EQ(text.family, "Helvetica");
          EXPECT_EQ(text.weight, "normal");
          continue;
        }
        ++numbered;
        EXPECT_EQ(text.family, c.family);
        EXPECT_EQ(text.weight, c.weight);
        EXPECT_EQ(text.fill, c.fill);
      }
    }
    EXPECT_GT(numbered, 100);
  }
}

// A font override that makes the form's texts run into each other is warned about once, on
// stderr, naming the fields that no longer fit their boxes; the form's own font, given or not,
// and a font its texts fit in are not.
TEST_F(PrintCommandTest, AFontThatMakesFieldsRunIntoEachOtherIsWarnedAboutOnce) {
  const std::string warning = "no caben en su espacio";
  const struct {
    std::vector<std::string> font;
    std::string start;                 // empty: no warning
    std::vector<std::string> named;    // fields the warning names, among others
    std::vector<std::string> unnamed;  // fields it does not name
  } cases[] = {
      {{}, "", {}, {}},
      {{"--font", "Arial,8"}, "", {}, {}},
      {{"--font", "Arial,7,0,700"}, "", {}, {}},
      {{"--font", "Arial,10,0,700"},
       "Aviso: con la fuente Arial de 10 puntos, negrita, no caben en su espacio: Empleado, ",
       {" Vlr Excento,", " Aprobado,"},
       {"Prestamo No.", "Clase", "Plazo"}},
      {{"--font", "Arial,10,0,0x1000"}, "Aviso: con la fuente Arial de 10 puntos, cursiva, no caben", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font.empty() ? "the form's font" : c.font[1]);
    std::vector<std::string> extra = {"--dest", "Disco", "--file", "libranza.pdf", "--quiet"};
    extra.insert(extra.end(), c.font.begin(), c.font.end());
    const ProcessResult run = print(kSampleEmployee, kSampleLoan, extra);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    if (c.start.empty()) {
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_TRUE(run.err.starts_with(c.start)) << run.err;
    EXPECT_EQ(lines_of(run.err, "\n").size(), 1u) << run.err;
    EXPECT_EQ(run.err.find(warning), run.err.rfind(warning)) << "told once: " << run.err;
    for (const std::string& field : c.named) EXPECT_NE(run.err.find(field), std::string::npos) << field;
    for (const std::string& field : c.unnamed) EXPECT_EQ(run.err.find(field), std::string::npos) << field;
  }
}

// Landscape swaps the letter paper of every page.
TEST_F(PrintCommandTest, LandscapeTurnsThePaper) {
  struct Case {
    bool landscape;
    double width, height;
  };
  for (const Case& c : {Case{false, 612, 792}, Case{true, 792, 612}}) {
    SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
    std::vector<std::string> extra = {"--dest", "Disco", "--file", "libranza.pdf"};
    if (c.landscape) extra.push_back("--landscape");
    const ProcessResult run = print(kSampleEmployee, kSampleLoan, extra);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const PdfInfo info = pdf_info(path("libranza.pdf"));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.pages, c.landscape ? 3 : 2);
  }
}

// "Impresora" prints to the CUPS queue made current: one PDF job of every page, with the
// number of copies as the job's option.
TEST_F(PrintCommandTest, PrintsToACupsQueueWithItsCopies) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  const std::string marker = unique_marker();
  const ProcessResult run = print(kSampleEmployee, kSampleLoan,
                                  {"--dest", "Impresora", "--printer", env_or_null("VOSKA_CUPS_QUEUE"), "--copies", "3",
                                   "--empresa", marker});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<StoredJob> jobs = wait_for_jobs_with(marker);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].options.find("\ncopies=3\n"), std::string::npos) << jobs[0].options;
  EXPECT_EQ(pdf_info(jobs[0].data).pages, 2);
  const std::string text = pdf_text(jobs[0].data);
  EXPECT_NE(text.find("Gómez Restrepo Carlos Andrés"), std::string::npos);
  EXPECT_NE(text.find("Pagina   2"), std::string::npos);
  EXPECT_EQ(files(), std::set<std::string>{"TRMB.xlsx"});
}

}  // namespace
}  // namespace voska_e2e
