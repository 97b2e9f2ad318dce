// `voska print-all` through the command: many loans on many threads, each output byte for byte
// what the same loan printed alone writes; the selections, the summary and its exit code; the
// ways out before the batch; a halt in one loan; shards of one PostgreSQL database run as
// parallel processes; a signal in the middle of a batch. Outputs are read back with pdfinfo and
// openpyxl.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/file_contents.h"
#include "testing/generated_loans.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/tcp_proxy.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/workbook_reader.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::pdf_info;
using voska_testing::Process;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// Every form of these tests carries this moment, so that two runs can be compared.
constexpr const char* kMoment = "1735732800";  // 2025-01-01 12:00:00 UTC

struct SummaryRow {
  std::string employee, loan, folder;
  int code = -1;
  std::string meaning;
  int pages = -1;
  std::string files, message, finished;
};

// The rows of a resumen.csv (its header checked), read with the program's own CSV rules
// (RFC 4180, fields in quotes may hold commas).
std::vector<SummaryRow> read_summary(const fs::path& path) {
  const std::string text = read_file(path);
  std::vector<SummaryRow> rows;
  size_t start = 0;
  bool header = true;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (header) {
      EXPECT_EQ(line, "EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO,SIGNIFICADO,PAGINAS,ARCHIVOS,MENSAJE,TERMINADO");
      header = false;
      continue;
    }
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    EXPECT_EQ(fields.size(), 9u) << line;
    if (fields.size() != 9) continue;
    rows.push_back({fields[0], fields[1], fields[2], std::stoi(fields[3]), fields[4], std::stoi(fields[5]), fields[6],
                    fields[7], fields[8]});
  }
  return rows;
}

// The summaries the runs wrote into `out` (resumen-*.csv, not the merged resumen.csv), by name.
std::vector<fs::path> run_summaries(const fs::path& out) {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (fs::directory_iterator it(out, ignored), end; it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("resumen-") && name.ends_with(".csv")) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The rows of the one summary of `summaries` that is not `except`.
std::vector<SummaryRow> read_run_summary_rows(const std::vector<fs::path>& summaries, const fs::path& except) {
  for (const fs::path& path : summaries) {
    if (path != except) return read_summary(path);
  }
  return {};
}

// The one summary a single run wrote into `out`.
std::vector<SummaryRow> read_run_summary(const fs::path& out) {
  const std::vector<fs::path> found = run_summaries(out);
  EXPECT_EQ(found.size(), 1u) << out;
  return found.size() == 1 ? read_summary(found.front()) : std::vector<SummaryRow>{};
}

class PrintAllTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  // `voska` in `cwd` (the test's folder by default); `moment` sets SOURCE_DATE_EPOCH for it.
  ProcessResult voska(const std::vector<std::string>& arguments, const fs::path& cwd = {}, bool moment = false) const {
    ProcessOptions options;
    options.cwd = cwd.empty() ? folder_ : cwd;
    if (moment) options.environment["SOURCE_DATE_EPOCH"] = kMoment;
    return voska_testing::run_voska(arguments, options);
  }

  ProcessResult print_all(std::vector<std::string> extra, const std::string& out = "o", bool moment = false) {
    std::vector<std::string> arguments = {"print-all", "--db", db_->target(), "--out", (folder_ / out).string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return voska(arguments, {}, moment);
  }

  // A loans file listing `loans`.
  std::string loans_file(const std::vector<voska_testing::GeneratedLoan>& loans, const std::string& name) {
    std::string text = "EMPLEADO,N_PRESTAMO\n";
    for (const auto& loan : loans) text += loan.employee + "," + loan.loan + "\n";
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // A proxy in front of the PostgreSQL test server's socket, and the test database's URL
  // through it (the test must run on PostgreSQL).
  std::unique_ptr<voska_testing::TcpProxy> postgres_proxy(std::string& url) const {
    return voska_testing::postgres_proxy(db_->target(), url);
  }

  // Runs `jobs` for every index below `count` on `threads` threads at once.
  static void in_parallel(size_t count, int threads, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (size_t i; (i = next++) < count;) job(i);
      });
    }
    for (std::thread& worker : workers) worker.join();
  }
};

// The forms of 200 loans printed by eight threads of one process are, file by file, what
// `voska print` writes for each loan alone, in a process of its own. Run under ThreadSanitizer
// too (scripts/tsan).
TEST_F(PrintAllTest, ThreadsPrintTwoHundredLoansAsEachPrintedAlone) {
  auto generated = voska_testing::add_generated_loans(db_->writer(), 200);
  ASSERT_TRUE(generated) << generated.message();
  const ProcessResult batch = print_all({"--jobs", "8", "--loans", loans_file(*generated, "lista.csv")}, "o", true);
  ASSERT_EQ(batch.exit_code, 0) << batch.describe();
  EXPECT_NE(batch.out.find("200 préstamos"), std::string::npos) << batch.out;

  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), 200u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].folder);
    EXPECT_EQ(rows[i].employee, (*generated)[i].employee);  // the file's order, whatever the threads did
    EXPECT_EQ(rows[i].loan, (*generated)[i].loan);
    EXPECT_EQ(rows[i].folder, rows[i].employee + "-" + rows[i].loan);
    EXPECT_EQ(rows[i].code, 0);
    EXPECT_GE(rows[i].pages, 1);
    EXPECT_EQ(rows[i].files, rows[i].folder + "/TRMB.xlsx;" + rows[i].folder + "/libranza.pdf");
    EXPECT_EQ(rows[i].message, "");
  }

  // Each loan alone, eight processes at a time; the spreadsheet lands in the current folder.
  std::vector<std::string> differences(rows.size());
  in_parallel(rows.size(), 8, [&](size_t i) {
    const fs::path alone = folder_ / "a" / rows[i].folder;
    fs::create_directories(alone);
    const ProcessResult single = voska({"print", "--db", db_->target(), "--employee", rows[i].employee, "--loan",
                                        rows[i].loan, "--batch", "--dest", "Disco", "--genprint", "PDF", "--file",
                                        "libranza.pdf"},
                                       alone, true);
    if (single.exit_code != 0) {
      differences[i] = rows[i].folder + ": voska print exit " + std::to_string(single.exit_code) + " " + single.err;
      return;
    }
    for (const char* name : {"libranza.pdf", "TRMB.xlsx"}) {
      const std::string together = read_file(folder_ / "o" / rows[i].folder / name);
      if (together.empty() || together != read_file(alone / name)) differences[i] += rows[i].folder + "/" + name + " ";
    }
  });
  std::string different;
  for (const std::string& difference : differences) different += difference;
  EXPECT_EQ(different, "");

  // The summary's pages are the PDF's, and the files open in independent readers.
  for (size_t i : {size_t{0}, size_t{99}, size_t{199}}) {
    SCOPED_TRACE(rows[i].folder);
    EXPECT_EQ(pdf_info(folder_ / "o" / rows[i].folder / "libranza.pdf").pages, rows[i].pages);
    const voska_testing::Workbook sheet = voska_testing::read_workbook(folder_ / "o" / rows[i].folder / "TRMB.xlsx");
    ASSERT_TRUE(sheet.read) << sheet.messages;
    ASSERT_NE(sheet.cell(1, 1), nullptr);
    EXPECT_EQ(sheet.cell(1, 1)->value, "Formato de Libranza VOSKA");
  }
}

// Loans of which every third ends another way, on four threads: its run halts on bad data, is
// cancelled for a missing class, or fails a delivery (its form's name is taken by a folder).
// Each loan has a session of its own, so every other loan writes, byte for byte, what it
// writes printed alone, whichever loan ran before it on its thread.
TEST_F(PrintAllTest, LoansThatEndBadlyLeaveNothingForTheNextOnTheirThread) {
  auto generated = voska_testing::add_generated_loans(db_->writer(), 30);
  ASSERT_TRUE(generated) << generated.message();
  const std::vector<voska_testing::GeneratedLoan>& loans = *generated;
  std::map<std::string, int> expected;  // by folder: the exit code of a loan that ends badly
  for (size_t i = 0; i < loans.size(); i += 3) {
    const std::string folder = loans[i].employee + "-" + loans[i].loan;
    const std::string where = " WHERE EMPLEADO = '" + loans[i].employee + "' AND N_PRESTAMO = '" + loans[i].loan + "'";
    switch (i / 3 % 3) {
      case 0:  // an amount wider than its column
        db_->run("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, VAL_POR, ESTADO,"
                 " TIPO_MOV, VLR_ALTERNO) VALUES ('" + loans[i].employee + "', '" + loans[i].loan +
                 "', '2025-01-30', '0301', 99999999999999, 0, '', 'A', 'C', 0)");
        expected[folder] = 3;
        break;
      case 1:
        db_->run("UPDATE MSP SET CLASE_PRE = 'NADA'" + where);
        expected[folder] = 2;
        break;
      default:
        fs::create_directories(folder_ / "o" / folder / "libranza.pdf" / "ocupado");
        expected[folder] = 4;
        break;
    }
  }
  const ProcessResult batch = print_all({"--jobs", "4", "--loans", loans_file(loans, "lista.csv")}, "o", true);
  EXPECT_EQ(batch.exit_code, 3) << batch.describe();
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), loans.size());

  std::vector<size_t> good;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].folder);
    const auto bad = expected.find(rows[i].folder);
    EXPECT_EQ(rows[i].code, bad == expected.end() ? 0 : bad->second) << rows[i].message;
    if (bad == expected.end()) good.push_back(i);
  }
  ASSERT_EQ(good.size(), 20u);
  std::vector<std::string> differences(good.size());
  in_parallel(good.size(), 4, [&](size_t g) {
    const SummaryRow& row = rows[good[g]];
    const fs::path alone = folder_ / "a" / row.folder;
    fs::create_directories(alone);
    const ProcessResult single = voska({"print", "--db", db_->target(), "--employee", row.employee, "--loan", row.loan,
                                        "--batch", "--dest", "Disco", "--genprint", "PDF", "--file", "libranza.pdf"},
                                       alone, true);
    if (single.exit_code != 0) {
      differences[g] = row.folder + ": voska print exit " + std::to_string(single.exit_code) + " " + single.err;
      return;
    }
    for (const char* name : {"libranza.pdf", "TRMB.xlsx"}) {
      const std::string together = read_file(folder_ / "o" / row.folder / name);
      if (together.empty() || together != read_file(alone / name)) differences[g] += row.folder + "/" + name + " ";
    }
  });
  std::string different;
  for (const std::string& difference : differences) different += difference;
  EXPECT_EQ(different, "");
}

// Page copies and their index from four threads: the copies are the bytes of each loan alone;
// the index names the copies of its own folder.
TEST_F(PrintAllTest, ThreadsWritePageCopiesAsEachPrintedAlone) {
  auto generated = voska_testing::add_generated_loans(db_->writer(), 24);
  ASSERT_TRUE(generated) << generated.message();
  const ProcessResult batch =
      print_all({"--jobs", "4", "--dest", "MetaFile", "--loans", loans_file(*generated, "lista.csv")}, "o", true);
  ASSERT_EQ(batch.exit_code, 0) << batch.describe();
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), 24u);
  for (const SummaryRow& row : rows) {
    SCOPED_TRACE(row.folder);
    const fs::path together = folder_ / "o" / row.folder;
    const fs::path alone = folder_ / "a" / row.folder;
    fs::create_directories(alone);
    const ProcessResult single = voska({"print", "--db", db_->target(), "--employee", row.employee, "--loan", row.loan,
                                        "--batch", "--dest", "MetaFile", "--file", "libranza", "--no-print"},
                                       alone, true);
    ASSERT_EQ(single.exit_code, 0) << single.err;
    std::string expected_files = row.folder + "/TRMB.xlsx;" + row.folder + "/libranza.wsy";
    for (int page = 1; page <= row.pages; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "libranza%03d.wmf", page);
      expected_files += ";" + row.folder + "/" + name;
      EXPECT_EQ(read_file(together / name), read_file(alone / name)) << name;
    }
    EXPECT_EQ(row.files, expected_files);
    EXPECT_FALSE(fs::exists(together / "libranza.pdf"));
    // The index names each copy of this loan's folder, by the name the batch gave the form (the
    // folder as given, or relative to the current one where that is too long for the setting).
    const std::string index = read_file(together / "libranza.wsy");
    std::vector<std::string> records;
    for (size_t start = 0, end; (end = index.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string record = index.substr(start, end - start);
      while (!record.empty() && (record.back() == '\r' || record.back() == ' ')) record.pop_back();
      records.push_back(record);
    }
    ASSERT_EQ(records.size(), static_cast<size_t>(row.pages) + 1) << index;
    for (int page = 1; page <= row.pages; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "libranza%03d.wmf", page);
      const fs::path listed = records[static_cast<size_t>(page)];
      EXPECT_TRUE(listed.string().ends_with(row.folder + "/" + name)) << listed;
      std::error_code error;
      EXPECT_TRUE(fs::equivalent(listed.is_absolute() ? listed : folder_ / listed, together / name, error)) << listed;
    }
  }
}

TEST_F(PrintAllTest, SelectionsSummaryAndExitCode) {
  const std::string listed = (folder_ / "lista.csv").string();
  std::ofstream(listed) << "1001,P-2024-001\n9999,NO-EXISTE\n1001,P-2024-001\n";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> folders;  // in the summary's order
    int exit_code;
  };
  const std::vector<Case> cases = {
      {{},
       {"1001-P-2024-001", "1002-P-2023-014", "1003-P-2024-007", "1003-P-2024-030", "1004-P-2024-010",
        "1004-P-BENCH-360", "1005-P-2024-015", "1005-P-BENCH-720", "1006-P-2024-020", "1006-P-2024-031"},
       2},
      {{"--employee", "1001"}, {"1001-P-2024-001"}, 0},
      {{"--employee", "1003"}, {"1003-P-2024-007", "1003-P-2024-030"}, 2},
      {{"--since", "2024-12-01"}, {"1002-P-2023-014", "1003-P-2024-007", "1004-P-BENCH-360", "1005-P-BENCH-720"}, 0},
      {{"--since", "2024-12-01", "--employee", "1004"}, {"1004-P-BENCH-360"}, 0},
      {{"--loans", listed}, {"1001-P-2024-001", "9999-NO-EXISTE"}, 2},
      {{"--employee", "7777"}, {}, 0},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) label += option + " ";
    SCOPED_TRACE(label);
    fs::remove_all(folder_ / "o");
    const ProcessResult batch = print_all(c.options);
    EXPECT_EQ(batch.exit_code, c.exit_code) << batch.err;
    const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
    std::vector<std::string> folders;
    for (const SummaryRow& row : rows) {
      folders.push_back(row.folder);
      if (row.code != 0) {
        // stderr names each loan that failed, with its code and message.
        EXPECT_NE(batch.err.find("Préstamo " + row.employee + " " + row.loan + " (" + std::to_string(row.code) +
                                 "): " + row.message),
                  std::string::npos)
            << batch.err;
        EXPECT_EQ(row.pages, 0);
        EXPECT_EQ(row.files, "");
      } else {
        EXPECT_TRUE(fs::exists(folder_ / "o" / row.folder / "libranza.pdf"));
      }
    }
    EXPECT_EQ(folders, c.folders);
  }

  // The rows of the last full run, field by field.
  fs::remove_all(folder_ / "o");
  ASSERT_EQ(print_all({"--loans", listed}).exit_code, 2);
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].employee, "1001");
  EXPECT_EQ(rows[0].loan, "P-2024-001");
  EXPECT_EQ(rows[0].code, 0);
  EXPECT_EQ(rows[0].meaning, "el formato se hizo y cada entrega pedida se cumplió");
  EXPECT_EQ(rows[0].pages, pdf_info(folder_ / "o" / "1001-P-2024-001" / "libranza.pdf").pages);
  EXPECT_EQ(rows[0].files, "1001-P-2024-001/TRMB.xlsx;1001-P-2024-001/libranza.pdf");
  EXPECT_EQ(rows[1].code, 2);
  EXPECT_EQ(rows[1].meaning, "cancelado, o no se encontró el préstamo, el empleado, la clase o el tipo de nómina");
  EXPECT_EQ(rows[1].message, "No existe el préstamo NO-EXISTE del empleado 9999.");
  EXPECT_FALSE(fs::exists(folder_ / "o" / "9999-NO-EXISTE" / "libranza.pdf"));
}

// A loan that fails before writing a file leaves no folder behind, whether the folder is new
// or an earlier batch's whose outputs were cleared; one that holds the user's files stays. The
// summary still lists every loan with its folder's name.
TEST_F(PrintAllTest, ALoanThatFailedBeforeWritingLeavesNoEmptyFolder) {
  const std::string listed = (folder_ / "lista.csv").string();
  std::ofstream(listed) << "1001,P-2024-001\n1002,P-2023-014\n1003,P-2024-030\n1004,P-2024-010\n9999,NO-EXISTE\n";
  ASSERT_EQ(print_all({"--employee", "1001"}).exit_code, 0);
  ASSERT_EQ(print_all({"--employee", "1002"}).exit_code, 0);
  for (const fs::path& earlier : run_summaries(folder_ / "o")) fs::remove(earlier);
  // Now 1001's loan and 1004-P-2024-010 cannot print; 1002's keeps a file of the user's.
  db_->run("UPDATE MSP SET CLASE_PRE = 'NADA' WHERE EMPLEADO IN ('1001', '1002')");
  db_->run("UPDATE MSP SET VALOR = 'abc' WHERE N_PRESTAMO = 'P-2024-010'");
  std::ofstream(folder_ / "o" / "1002-P-2023-014" / "notas.txt") << "del usuario";
  const ProcessResult batch = print_all({"--loans", listed, "--jobs", "2"});
  EXPECT_EQ(batch.exit_code, 3) << batch.err;

  struct Case {
    std::string folder;
    int code;
    std::set<std::string> left;  // the folder's files afterwards; empty: no folder
  };
  const std::vector<Case> cases = {
      {"1001-P-2024-001", 2, {}},
      {"1002-P-2023-014", 2, {"notas.txt"}},
      {"1003-P-2024-030", 2, {}},
      {"1004-P-2024-010", 3, {}},
      {"9999-NO-EXISTE", 2, {}},
  };
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(rows[i].folder, c.folder);
    EXPECT_EQ(rows[i].code, c.code) << rows[i].message;
    EXPECT_EQ(rows[i].files, "");
    const fs::path folder = folder_ / "o" / c.folder;
    if (c.left.empty()) {
      EXPECT_FALSE(fs::exists(folder));
      continue;
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, c.left);
  }
  EXPECT_TRUE(fs::exists(folder_ / "o"));
}

TEST_F(PrintAllTest, ARunAgainReplacesTheEarlierOutputsOfItsFolder) {
  ASSERT_EQ(print_all({"--employee", "1001", "--dest", "MetaFile"}).exit_code, 0);
  const fs::path loan = folder_ / "o" / "1001-P-2024-001";
  std::ofstream(loan / "libranza007.wmf") << "de una corrida anterior";
  std::ofstream(loan / "notas.txt") << "del usuario";
  const ProcessResult again = print_all({"--employee", "1001", "--genprint", "PostScript"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(loan)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"TRMB.xlsx", "libranza.ps", "notas.txt"}));
  EXPECT_EQ(read_file(loan / "libranza.ps").rfind("%!PS", 0), 0u);
}

TEST_F(PrintAllTest, WhatCannotWorkIsRefusedBeforeAnyForm) {
  const std::string listed = (folder_ / "lista.csv").string();
  std::ofstream(listed) << "1001,P-2024-001\n1002\n";
  const std::string long_out = (folder_ / std::string(40, 'x')).string();
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--dest", "Impresora"}, 64, "--dest Disco"},
      {{"--dest", "impresora"}, 64, "--dest Disco"},
      {{"--dest", "disko"}, 64, "«disko», en --dest, no es un destino; los que hay son Disco y MetaFile."},
      {{"--dest", "metafile", "--genprint", "PDF"}, 64, "el destino MetaFile escribe páginas WMF y no lo usa"},
      {{"--genprint", "PCL"}, 64, "--genprint debe ser PDF, PDF/A o PostScript"},
      {{"--shard", "4/4"}, 64, "el índice va de 0 a 3"},
      {{"--shard", "1"}, 64, "--shard se escribe K/N"},
      {{"--since", "2024-13-01"}, 64, "--since debe ser una fecha"},
      {{"--since", ""}, 64, "--since debe ser una fecha AAAA-MM-DD entre 1000-01-01 y 9999-12-31: \"\""},
      {{"--since", "0999-12-31"}, 64, "--since debe ser una fecha AAAA-MM-DD entre 1000-01-01 y 9999-12-31"},
      {{"--jobs", "0"}, 64, "--jobs"},
      {{"--loans", listed, "--employee", "1001"}, 64, "--loans"},
      {{"--loans", listed}, 64, "lista.csv, línea 2: se esperaba EMPLEADO,N_PRESTAMO"},
      {{"--loans", (folder_ / "no-hay.csv").string()}, 64, "No se pudo leer la lista de préstamos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const ProcessResult refused = print_all(c.arguments);
    EXPECT_EQ(refused.exit_code, c.exit_code) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_TRUE(run_summaries(folder_ / "o").empty());
    EXPECT_FALSE(fs::exists(folder_ / "o" / "1001-P-2024-001"));
  }
  // A folder whose file names would not fit the 60 characters of the output setting.
  const ProcessResult too_long = voska({"print-all", "--db", db_->target(), "--out", long_out, "--employee", "1001"});
  EXPECT_EQ(too_long.exit_code, 64);
  EXPECT_NE(too_long.err.find("más de 60 caracteres"), std::string::npos) << too_long.err;
  EXPECT_FALSE(fs::exists(fs::path(long_out) / "1001-P-2024-001"));
  // A database that is not there.
  const ProcessResult no_database =
      voska({"print-all", "--db", (folder_ / "no-hay.db").string(), "--out", (folder_ / "o").string()});
  EXPECT_EQ(no_database.exit_code, 66) << no_database.err;
}

TEST_F(PrintAllTest, AHaltedLoanIsTheMostSevereAndTheOthersStillPrint) {
  // An amount wider than its column: the stored data is wrong, that loan's run halts.
  db_->run("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, VAL_POR, ESTADO, TIPO_MOV,"
           " VLR_ALTERNO) VALUES ('1002', 'P-2023-014', '2025-01-30', '0301', 99999999999999, 0, '', 'A', 'C', 0)");
  const ProcessResult batch = print_all({"--jobs", "3"});
  EXPECT_EQ(batch.exit_code, 3) << batch.err;
  std::map<std::string, int> codes;
  for (const SummaryRow& row : read_run_summary(folder_ / "o")) codes[row.folder] = row.code;
  EXPECT_EQ(codes["1002-P-2023-014"], 3);
  EXPECT_EQ(codes["1003-P-2024-030"], 2);
  EXPECT_EQ(codes["1001-P-2024-001"], 0);
  EXPECT_EQ(codes["1005-P-BENCH-720"], 0);
  EXPECT_NE(batch.err.find("Préstamo 1002 P-2023-014 (3): Préstamo P-2023-014, columna V_K"), std::string::npos)
      << batch.err;
  EXPECT_FALSE(fs::exists(folder_ / "o" / "1002-P-2023-014" / "libranza.pdf"));
}

// A loan whose row cannot be read (a text in its money column) is that loan's failure, with its
// message and code in the summary: the selection reads only the keys (and F_PRESTAMO for
// --since), and the batch goes on with the others, of the same employee too.
TEST_F(PrintAllTest, ALoanWhoseRowCannotBeReadIsItsOwnFailure) {
  db_->run("UPDATE MSP SET VALOR = 'abc' WHERE N_PRESTAMO = 'P-2024-010'");
  const std::vector<std::vector<std::string>> selections = {
      {}, {"--employee", "1004"}, {"--since", "2024-01-01"}};
  for (size_t i = 0; i < selections.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string out = "o" + std::to_string(i);
    const ProcessResult batch = print_all(selections[i], out);
    EXPECT_EQ(batch.exit_code, 3) << batch.err;
    std::map<std::string, SummaryRow> rows;
    for (const SummaryRow& row : read_run_summary(folder_ / out)) rows[row.folder] = row;
    ASSERT_EQ(rows.count("1004-P-2024-010"), 1u) << batch.err;
    EXPECT_EQ(rows["1004-P-2024-010"].code, 3);
    EXPECT_NE(rows["1004-P-2024-010"].message.find("MSP.VALOR"), std::string::npos) << rows["1004-P-2024-010"].message;
    EXPECT_FALSE(fs::exists(folder_ / out / "1004-P-2024-010" / "libranza.pdf"));
    EXPECT_EQ(rows["1004-P-BENCH-360"].code, 0);
    EXPECT_TRUE(fs::exists(folder_ / out / "1004-P-BENCH-360" / "libranza.pdf"));
  }
}

// A statement the server gives up on (its timeout, a table held by another program) halts
// the loan with code 3, as `voska print` of that loan does; the batch goes on and ends with 3.
TEST_F(PrintAllTest, AStatementTimeoutIsTheLoansHaltAsPrintedAlone) {
  set_up(TestEngine::kPostgres);
  if (IsSkipped()) return;
  // The timeout joins the options the test database's URL may already carry.
  std::string url = db_->target();
  if (const size_t options = url.find("options="); options == std::string::npos) {
    url += "&options=-cstatement_timeout%3D300ms";
  } else {
    url.insert(std::min(url.find('&', options), url.size()), "%20-cstatement_timeout%3D300ms");
  }
  // Held until the test ends: every read of the ledger waits, then times out.
  ASSERT_TRUE(db_->writer().execute_script("BEGIN; LOCK TABLE LIB IN ACCESS EXCLUSIVE MODE"));
  const ProcessResult alone = voska({"print", "--db", url, "--employee", "1001", "--loan", "P-2024-001", "--batch",
                                     "--dest", "Disco", "--file", "alone.pdf"});
  EXPECT_EQ(alone.exit_code, 3) << alone.describe();
  const ProcessResult batch =
      voska({"print-all", "--db", url, "--out", (folder_ / "o").string(), "--jobs", "3"});
  EXPECT_EQ(batch.exit_code, 3) << batch.describe();
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  EXPECT_EQ(rows.size(), 10u);
  for (const SummaryRow& row : rows) {
    if (row.code == 2) continue;  // its class is missing: cancelled before any ledger read
    EXPECT_EQ(row.code, 3) << row.folder << ": " << row.message;
    EXPECT_NE(row.message.find("statement timeout"), std::string::npos) << row.message;
  }
}

// A server that vanishes mid-batch and cannot be reached again: the loan it left halts (3,
// as alone), no loan starts after it, those not run are listed with the failure to reach the
// server (69), and so ends the batch.
TEST_F(PrintAllTest, AServerThatVanishesEndsTheBatchWithTheLoansNotRun) {
  set_up(TestEngine::kPostgres);
  if (IsSkipped()) return;
  std::string url;
  const std::unique_ptr<voska_testing::TcpProxy> proxy = postgres_proxy(url);
  proxy->cut_when_client_sends("FROM LIB");
  const ProcessResult batch = voska({"print-all", "--db", url, "--out", (folder_ / "o").string(), "--jobs", "1"});
  EXPECT_EQ(batch.exit_code, 69) << batch.describe();
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), 10u) << batch.err;
  EXPECT_EQ(rows[0].folder, "1001-P-2024-001");
  EXPECT_EQ(rows[0].code, 3) << rows[0].message;
  EXPECT_NE(rows[0].message.find("Se perdió la conexión con el servidor PostgreSQL"), std::string::npos)
      << rows[0].message;
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].code, 69) << rows[i].folder << ": " << rows[i].message;
    EXPECT_TRUE(rows[i].message.starts_with("No se imprimió: ")) << rows[i].message;
  }
  EXPECT_NE(batch.err.find("9 préstamos no empezaron (69): No se imprimió: "), std::string::npos) << batch.err;
}

// A signal while a loan waits on the database (a server that stopped answering its ledger's
// read) ends that loan with the signal's code, as it ends `voska print`, and the batch with it;
// the loans not yet started are listed with the same code.
TEST_F(PrintAllTest, ASignalWhileALoanWaitsOnTheServerIsThatLoansEnd) {
  set_up(TestEngine::kPostgres);
  if (IsSkipped()) return;
  std::string url;
  const std::unique_ptr<voska_testing::TcpProxy> proxy = postgres_proxy(url);
  proxy->freeze_when_client_sends("FROM LIB");
  ProcessOptions options;
  options.cwd = folder_;  // names short enough for the output setting, however long TMPDIR is
  Process batch(voska_testing::voska_argv({"print-all", "--db", url, "--out", "o", "--jobs", "1"}), options);
  ASSERT_TRUE(batch.wait_until([&] { return proxy->frozen(); })) << batch.wait().describe();
  batch.signal(SIGINT);
  const ProcessResult ended = batch.wait();
  EXPECT_EQ(ended.exit_code, 130) << ended.describe();
  const std::vector<SummaryRow> rows = read_run_summary(folder_ / "o");
  ASSERT_EQ(rows.size(), 10u) << ended.err;
  EXPECT_EQ(rows[0].folder, "1001-P-2024-001");
  for (const SummaryRow& row : rows) {
    EXPECT_EQ(row.code, 130) << row.folder << ": " << row.message;
    EXPECT_NE(row.message.find("SIGINT"), std::string::npos) << row.folder << ": " << row.message;
  }
}

// A retry never replaces an earlier summary, and `voska resumen` reads the folder as a whole:
// each loan once with its latest attempt, the loans to retry as a loans file, the parts of N
// with no summary, and 0 only when every loan completed.
TEST_F(PrintAllTest, ResumenMergesTheRunsOfABatchFolder) {
  // A file where the first loan's folder must go fails that loan, even as root.
  fs::create_directories(folder_ / "o");
  std::ofstream(folder_ / "o" / "1001-P-2024-001") << "no es una carpeta";
  const ProcessResult first = print_all({"--jobs", "3"});
  EXPECT_EQ(first.exit_code, 1) << first.err;
  const std::vector<fs::path> first_summaries = run_summaries(folder_ / "o");
  ASSERT_EQ(first_summaries.size(), 1u);
  const std::string first_text = read_file(first_summaries[0]);

  const ProcessResult merged = voska({"resumen", (folder_ / "o").string()});
  EXPECT_EQ(merged.exit_code, 1) << merged.err;
  EXPECT_NE(merged.out.find("10 préstamos en 1 resumen: 7 completos, 3 sin completar"), std::string::npos)
      << merged.out;
  EXPECT_NE(merged.err.find("Préstamo 1001 P-2024-001 (1): No se pudo crear la carpeta"), std::string::npos)
      << merged.err;
  EXPECT_EQ(read_file(folder_ / "o" / "reintentar.csv"),
            "EMPLEADO,N_PRESTAMO\r\n1001,P-2024-001\r\n1003,P-2024-030\r\n1006,P-2024-031\r\n");

  // The retry of what the merge listed, once the cause is gone.
  fs::remove(folder_ / "o" / "1001-P-2024-001");
  const ProcessResult retry = print_all({"--loans", (folder_ / "o" / "reintentar.csv").string()});
  EXPECT_EQ(retry.exit_code, 2) << retry.err;
  const std::vector<fs::path> summaries = run_summaries(folder_ / "o");
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(read_file(first_summaries[0]), first_text);  // the first run's record is whole
  EXPECT_EQ(read_run_summary_rows(summaries, first_summaries[0]).size(), 3u);

  const ProcessResult again = voska({"resumen", (folder_ / "o").string()});
  EXPECT_EQ(again.exit_code, 2) << again.err;  // the two loans the database lacks a class for
  const std::vector<SummaryRow> rows = read_summary(folder_ / "o" / "resumen.csv");
  std::map<std::string, int> codes;
  std::map<std::string, int> times;
  for (const SummaryRow& row : rows) {
    codes[row.folder] = row.code;
    ++times[row.folder];
  }
  EXPECT_EQ(rows.size(), 10u);
  for (const auto& [folder, count] : times) EXPECT_EQ(count, 1) << folder;
  EXPECT_EQ(codes["1001-P-2024-001"], 0);
  EXPECT_EQ(codes["1003-P-2024-030"], 2);
  EXPECT_TRUE(fs::exists(folder_ / "o" / "1001-P-2024-001" / "libranza.pdf"));
  EXPECT_EQ(read_file(folder_ / "o" / "reintentar.csv"),
            "EMPLEADO,N_PRESTAMO\r\n1003,P-2024-030\r\n1006,P-2024-031\r\n");
  // Merging again reads its own resumen.csv too and comes to the same.
  const std::string merged_text = read_file(folder_ / "o" / "resumen.csv");
  EXPECT_EQ(voska({"resumen", (folder_ / "o").string()}).exit_code, 2);
  EXPECT_EQ(read_file(folder_ / "o" / "resumen.csv"), merged_text);

  // Two parts of three: the missing part is named, and the batch is not whole.
  for (const char* part : {"0/3", "2/3"}) ASSERT_NE(print_all({"--shard", part}, "p").exit_code, 64);
  const ProcessResult parts = voska({"resumen", (folder_ / "p").string()});
  EXPECT_EQ(parts.exit_code, 1) << parts.err;
  EXPECT_NE(parts.err.find("Partes de 3 sin resumen: 1 (se imprimen de nuevo con --shard K/3)."), std::string::npos)
      << parts.err;
  ASSERT_EQ(print_all({"--shard", "1/3"}, "p").exit_code, 2);
  EXPECT_EQ(voska({"resumen", (folder_ / "p").string()}).exit_code, 2);
  EXPECT_EQ(read_summary(folder_ / "p" / "resumen.csv").size(), 10u);

  // A folder without summaries, and one that is not there.
  fs::create_directories(folder_ / "vacia");
  const ProcessResult empty = voska({"resumen", (folder_ / "vacia").string()});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_NE(empty.err.find("No hay resúmenes de voska print-all en"), std::string::npos) << empty.err;
  EXPECT_EQ(voska({"resumen", (folder_ / "no-hay").string()}).exit_code, 1);
}

// N machines that share one PostgreSQL database, each with its index and nothing else: four
// processes at once, whose summaries together list every loan exactly once.
TEST_F(PrintAllTest, FourShardsOfOnePostgresDatabaseCoverEveryLoanOnce) {
  set_up(TestEngine::kPostgres);
  if (IsSkipped()) return;
  auto generated = voska_testing::add_generated_loans(db_->writer(), 60);
  ASSERT_TRUE(generated) << generated.message();
  std::vector<ProcessResult> shards(4);
  in_parallel(4, 4, [&](size_t k) {
    shards[k] = print_all({"--shard", std::to_string(k) + "/4", "--jobs", "2"}, "s" + std::to_string(k));
  });
  std::map<std::string, int> seen;  // "EMPLEADO|N_PRESTAMO" -> times listed
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shards[k].exit_code == 0 || shards[k].exit_code == 2) << shards[k].err;
    const fs::path out = folder_ / ("s" + std::to_string(k));
    EXPECT_FALSE(fs::exists(out / "resumen.csv"));
    const std::vector<fs::path> summaries = run_summaries(out);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(summaries[0].filename().string().starts_with("resumen-" + std::to_string(k) + "-de-4-"))
        << summaries[0];
    const std::vector<SummaryRow> rows = read_summary(summaries[0]);
    EXPECT_FALSE(rows.empty());
    for (const SummaryRow& row : rows) {
      ++seen[row.employee + "|" + row.loan];
      if (row.code == 0) {
        EXPECT_TRUE(fs::exists(out / row.folder / "libranza.pdf")) << row.folder;
      }
    }
  }
  std::map<std::string, int> every;
  for (const auto& loan : *generated) every[loan.employee + "|" + loan.loan] = 1;
  for (const char* sample : {"1001|P-2024-001", "1002|P-2023-014", "1003|P-2024-007", "1003|P-2024-030",
                             "1004|P-2024-010", "1004|P-BENCH-360", "1005|P-2024-015", "1005|P-BENCH-720",
                             "1006|P-2024-020", "1006|P-2024-031"}) {
    every[sample] = 1;
  }
  EXPECT_EQ(seen, every);
}

// A signal in the middle of a batch: no loan starts after it, the running ones end at their
// next step, nothing is left half-written or in TMPDIR, and the summary says which loans were
// printed.
TEST_F(PrintAllTest, ASignalEndsTheBatchWithItsSummary) {
  auto generated = voska_testing::add_generated_loans(db_->writer(), 400);
  ASSERT_TRUE(generated) << generated.message();
  const fs::path tmp = folder_ / "tmp";
  fs::create_directories(tmp);
  const fs::path out = folder_ / "o";
  ProcessOptions options;
  options.cwd = folder_;
  options.environment["TMPDIR"] = tmp.string();
  Process batch(voska_testing::voska_argv({"print-all", "--db", db_->target(), "--out", out.string(), "--jobs", "2",
                                           "--loans", loans_file(*generated, "lista.csv")}),
                options);
  // Once a few loans are done.
  ASSERT_TRUE(batch.wait_until([&] {
    int done = 0;
    std::error_code ignored;
    for (fs::directory_iterator it(out, ignored), end; it != end; it.increment(ignored)) {
      done += fs::exists(it->path() / "TRMB.xlsx") ? 1 : 0;
    }
    return done >= 5;
  })) << batch.wait().describe();
  batch.signal(SIGTERM);
  const ProcessResult ended = batch.wait();
  EXPECT_EQ(ended.exit_code, 143) << ended.err;
  // The loans that never started are told in one line.
  EXPECT_NE(ended.err.find("préstamos no empezaron (143): No se imprimió: Ejecución terminada por la señal SIGTERM"),
            std::string::npos)
      << ended.err;
  const std::vector<SummaryRow> rows = read_run_summary(out);
  ASSERT_EQ(rows.size(), 400u);
  int printed = 0;
  int not_printed = 0;
  for (const SummaryRow& row : rows) {
    if (row.code == 0) {
      ++printed;
      EXPECT_EQ(row.files, row.folder + "/TRMB.xlsx;" + row.folder + "/libranza.pdf");
    } else {
      ++not_printed;
      EXPECT_EQ(row.code, 143) << row.folder << " " << row.message;
      EXPECT_NE(row.message.find("SIGTERM"), std::string::npos) << row.message;
    }
    // What a row lists is there, whole (a loan stopped between its PDF and its spreadsheet
    // lists the PDF alone).
    size_t start = 0;
    while (start < row.files.size()) {
      const size_t end = std::min(row.files.find(';', start), row.files.size());
      EXPECT_TRUE(fs::exists(out / row.files.substr(start, end - start))) << row.files;
      start = end + 1;
    }
  }
  EXPECT_GE(printed, 5);
  EXPECT_GE(not_printed, 1);
  EXPECT_TRUE(fs::is_empty(tmp)) << "TMPDIR keeps the run's work";
  // No temporary file of a replacement is left beside an output.
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    EXPECT_NE(entry.path().filename().string().rfind(".voska-", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace voska_e2e
