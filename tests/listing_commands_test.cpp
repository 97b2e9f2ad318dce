// `voska schedule` and `voska loans` as people and programs read them, on the sample company:
// JSON valid against the schemas in docs/, CSV holding the same fields as JSON, amounts in
// plain fixed notation, the table's totals equal to the printed form's, the loan list on both
// engines, and the "loan not found" message that lists the employee's loans.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "testing/generated_loans.h"
#include "testing/json_schema_reader.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::env_or_null;
using voska_testing::json_schema_errors;
using voska_testing::pdf_text;
using voska_testing::ProcessResult;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

constexpr const char* kSampleEmployee = "1001";
constexpr const char* kSampleLoan = "P-2024-001";

// The sample loans whose schedule can be built (class, employee and payroll type exist).
const std::vector<std::pair<std::string, std::string>> kBuildableLoans = {
    {"1001", "P-2024-001"}, {"1002", "P-2023-014"}, {"1003", "P-2024-007"}, {"1004", "P-2024-010"},
    {"1005", "P-2024-015"}, {"1006", "P-2024-020"}};

fs::path docs_file(const std::string& name) {
  const char* source = env_or_null("VOSKA_SOURCE_DIR");
  return fs::path(source != nullptr ? source : ".") / "docs" / name;
}

// Loans whose amounts a shortest-form printer writes with an exponent ("9e+05") or that carry
// a fraction: a 1,000,000 loan paid 100,000 a turn without interest, and the sample's
// refinanced loan with an installment of 350,000.50, whose first interest exceeds it.
constexpr const char* kRoundAmountLoans =
    "INSERT INTO MSP (EMPLEADO, N_PRESTAMO, DESCRIPCION, F_PRESTAMO, F_APROBADO, CLASE_PRE, F_INICIO, VALOR,"
    " DEBITOS, CREDITOS, PLAZO, AMORTIZACION, TIPO_INT, I, VLR_BASE, DIAS_INT, VLR_CUOTA, FACTOR, CALENDARIO,"
    " FORMAPAGO) VALUES"
    " ('1003', 'T-REDONDO', 'Redondo', '2025-01-02', '2025-01-03', 'CALA', '2025-01-30', 1000000, 1000000, 0,"
    "  300, 30, '', 0, 200000, 30, 100000, 0, 'C', 'NOMINA'),"
    " ('1006', 'T-CENTAVOS', 'Centavos', '2024-06-01', '2024-06-05', 'LIBR', '2024-06-30', 20000000, 20000000, 0,"
    "  2160, 30, 'A', 24.0, 0, 30, 350000.50, 0.0, '', 'NOMINA');";

class ListingCommandsTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  ProcessResult schedule(const std::string& employee, const std::string& loan, const std::string& format) {
    return voska({"schedule", "--db", db_->target(), "--employee", employee, "--loan", loan, "--format", format});
  }

  nlohmann::json schedule_json(const std::string& employee, const std::string& loan) {
    const ProcessResult run = schedule(employee, loan, "json");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return nlohmann::json::parse(run.out);
  }
};

// Every buildable sample loan's JSON is valid against docs/schedule-output.schema.json, and the
// loan list against docs/loans-output.schema.json.
TEST_F(ListingCommandsTest, JsonOutputIsValidAgainstTheDocumentedSchemas) {
  db_->run(kRoundAmountLoans);
  std::vector<std::pair<std::string, std::string>> loans = kBuildableLoans;
  loans.push_back({"1003", "T-REDONDO"});
  loans.push_back({"1006", "T-CENTAVOS"});
  for (const auto& [employee, loan] : loans) {
    SCOPED_TRACE(loan);
    const ProcessResult run = schedule(employee, loan, "json");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(json_schema_errors(docs_file("schedule-output.schema.json"), run.out), "");
  }
  const ProcessResult list = voska({"loans", "--db", db_->target(), "--format", "json"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_EQ(json_schema_errors(docs_file("loans-output.schema.json"), list.out), "");
  // The schema is strict: a field it does not document is an error.
  nlohmann::json extra = nlohmann::json::parse(list.out);
  extra["loans"][0]["undocumented"] = 1;
  EXPECT_NE(json_schema_errors(docs_file("loans-output.schema.json"), extra.dump()), "");
}

// Amounts in plain fixed notation in every format: never an exponent, never "#"; whole units
// without decimals, REAL columns with their decimals; the CSV holds the JSON's fields.
TEST_F(ListingCommandsTest, AmountsArePlainFixedNumbersInEveryFormat) {
  db_->run(kRoundAmountLoans);
  const std::regex exponent("[0-9][eE][-+]?[0-9]");
  struct Case {
    const char* employee;
    const char* loan;
    const char* csv_line_part;  // a field sequence of one of its CSV lines
    const char* table_part;     // a text of its table
  };
  const Case cases[] = {
      // 900000 is "9e+05" in shortest form.
      {"1003", "T-REDONDO", ",100000,0,0,0,0,900000,,,,", "900,000.00"},
      // Interest 400,000 over an installment of 350,000.50 leaves 49,999.50 capitalizable.
      {"1006", "T-CENTAVOS", ",0,400000,0,0,49999.5,20049999.5,", "49,999.50"},
      {kSampleEmployee, kSampleLoan, ",231725,88275,3000,0,0,11538275,", "11,538,275.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loan);
    const ProcessResult csv = schedule(c.employee, c.loan, "csv");
    const ProcessResult json = schedule(c.employee, c.loan, "json");
    const ProcessResult table = schedule(c.employee, c.loan, "table");
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    ASSERT_EQ(json.exit_code, 0) << json.err;
    ASSERT_EQ(table.exit_code, 0) << table.err;
    for (const ProcessResult* run : {&csv, &json, &table}) {
      EXPECT_FALSE(std::regex_search(run->out, exponent)) << run->out;
      EXPECT_EQ(run->out.find('#'), std::string::npos) << run->out;
    }
    EXPECT_NE(csv.out.find(c.csv_line_part), std::string::npos) << csv.out;
    EXPECT_NE(table.out.find(c.table_part), std::string::npos) << table.out;
  }
}

// The CSV and the JSON rows carry the same fields, in the same order, with the same values, read
// back by Python's csv and json modules.
TEST_F(ListingCommandsTest, CsvHoldsTheFieldsOfTheJsonRows) {
  for (const auto& [employee, loan] : kBuildableLoans) {
    SCOPED_TRACE(loan);
    const ProcessResult csv = schedule(employee, loan, "csv");
    const ProcessResult json = schedule(employee, loan, "json");
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const fs::path csv_file = folder_ / "schedule.csv";
    const fs::path json_file = folder_ / "schedule.json";
    std::ofstream(csv_file) << csv.out;
    std::ofstream(json_file) << json.out;
    const std::string script =
        "import csv, json, sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
        "doc = json.load(open(sys.argv[2], encoding='utf-8'))\n"
        "assert len(rows) == len(doc['rows']), (len(rows), len(doc['rows']))\n"
        "for line, obj in zip(rows, doc['rows']):\n"
        "  assert list(line.keys()) == list(obj.keys()), (list(line.keys()), list(obj.keys()))\n"
        "  for k, v in obj.items():\n"
        "    text = line[k]\n"
        "    if v is None: assert text == '', (k, text)\n"
        "    elif isinstance(v, bool): assert text == ('true' if v else 'false'), (k, text)\n"
        "    elif isinstance(v, (int, float)): assert float(text) == v, (k, text, v)\n"
        "    else: assert text == v, (k, text, v)\n"
        "print('same', len(rows))\n";
    const ProcessResult compared =
        voska_testing::run_process({"/usr/bin/python3", "-c", script, csv_file.string(), json_file.string()});
    EXPECT_EQ(compared.exit_code, 0) << compared.out << compared.err;
  }
}

// What the readable fields say of each row holds against the codes: ledger rows have no balance,
// projected rows carry SALDO as their balance, the installment is the form's "Cuota", and the
// totals are the form's sums.
TEST_F(ListingCommandsTest, ReadableFieldsAgreeWithTheFieldCodes) {
  const nlohmann::json document = schedule_json(kSampleEmployee, kSampleLoan);
  const nlohmann::json& rows = document["rows"];
  ASSERT_FALSE(rows.empty());
  int ledger = 0;
  long long capital_total = 0;
  long long installments_total = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& row = rows[i];
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(row["period"], static_cast<int>(i) + 1);
    EXPECT_EQ(row["date"], row["FECHA"]);
    EXPECT_EQ(row["capital"], row["V_K"]);
    EXPECT_EQ(row["interest"], row["V_I"]);
    EXPECT_EQ(row["insurance"], row["V_S"]);
    EXPECT_EQ(row["capitalizable_interest"], row["V_KC"]);
    EXPECT_EQ(row["paid"], row["PAGADO"] == "!");
    EXPECT_EQ(row["capital_in_total"], row["VAL_POR"] != "P");
    EXPECT_EQ(row["installment"].get<long long>(),
              row["V_K"].get<long long>() + row["V_I"].get<long long>() + row["V_KC"].get<long long>());
    if (row["source"] == "ledger") {
      ++ledger;
      EXPECT_TRUE(row["balance"].is_null());
      EXPECT_EQ(row["SALDO"], 0);
    } else {
      EXPECT_EQ(row["source"], "projection");
      EXPECT_EQ(row["balance"], row["SALDO"]);
      EXPECT_EQ(row["CONCEPTO"], "");
      EXPECT_TRUE(row["concept"].is_null());
    }
    if (row["capital_in_total"].get<bool>()) capital_total += row["V_K"].get<long long>();
    installments_total += row["installment"].get<long long>();
  }
  // The sample ledger shows movements on six dates (the disbursement's blank ESTADO hides it),
  // one of them "P", whose capital stays out of the capital total.
  EXPECT_EQ(ledger, 6);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const nlohmann::json& row) { return !row["capital_in_total"]; }), 1);
  const nlohmann::json& totals = document["totals"];
  EXPECT_EQ(totals["capital"], capital_total);
  EXPECT_EQ(totals["installments"], installments_total);
  EXPECT_EQ(totals["amount_to_pay"].get<long long>(),
            totals["capital"].get<long long>() + totals["interest"].get<long long>() +
                totals["insurance"].get<long long>());
  const nlohmann::json& loan = document["loan"];
  EXPECT_EQ(loan["employee"], kSampleEmployee);
  EXPECT_EQ(loan["loan"], kSampleLoan);
  EXPECT_EQ(loan["name"], "Gómez Restrepo Carlos Andrés");
  EXPECT_EQ(loan["class"], "LIBR");
  EXPECT_EQ(loan["value"], 12000000);
  EXPECT_EQ(loan["start"], "2024-01-15");
  EXPECT_EQ(loan["term_days"], 720);
}

// The numbers of the table's totals, amount to pay and exempt value are those the printed
// form shows (pdftotext of the form printed to a PDF).
TEST_F(ListingCommandsTest, TableTotalsAreThePrintedFormsTotals) {
  const ProcessResult table = schedule(kSampleEmployee, kSampleLoan, "table");
  ASSERT_EQ(table.exit_code, 0) << table.err;
  const std::string pdf = (folder_ / "libranza.pdf").string();
  const ProcessResult print = voska({"print", "--db", db_->target(), "--employee", kSampleEmployee, "--loan",
                                     kSampleLoan, "--batch", "--dest", "Disco", "--file", "libranza.pdf"});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const std::string form = pdf_text(pdf);
  // The grouped numbers that follow `label` on its line, as one text.
  const auto numbers_after = [](const std::string& text, const std::string& label, size_t count) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return "(no " + label + ")";
    const size_t from = at + label.size();
    const std::string line = text.substr(from, text.find('\n', from) - from);
    std::string numbers;
    const std::regex number("-?[0-9][0-9,]*");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator() && count > 0;
         ++it, --count) {
      numbers += it->str() + " ";
    }
    return numbers;
  };
  // The totals line holds the four non-zero totals; the other two lines go on with a date.
  const std::pair<const char*, size_t> labels[] = {{"Totales ..", 10}, {"Valor a Pagar :", 1}, {"Vlr Excento :", 1}};
  for (const auto& [label, count] : labels) {
    SCOPED_TRACE(label);
    EXPECT_EQ(numbers_after(table.out, label, count), numbers_after(form, label, count)) << table.out << "\n" << form;
  }
  EXPECT_EQ(numbers_after(table.out, "Totales ..", 10), "11,680,000 1,741,529 13,662,029 117,000 ");
  // One dated table line per schedule row, after the opening row "000".
  const nlohmann::json rows = schedule_json(kSampleEmployee, kSampleLoan)["rows"];
  const std::regex dated_line("(^|\n) *[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} ");
  const auto dated = std::distance(std::sregex_iterator(table.out.begin(), table.out.end(), dated_line),
                                   std::sregex_iterator());
  EXPECT_EQ(dated, static_cast<long>(rows.size()));
  EXPECT_TRUE(std::regex_search(table.out, std::regex("\n +000 +12,000,000.00\n")));
}

// A value of half a cent shows rounded away from zero from its decimal digits, as the form's
// two-decimal fields show theirs: 1.005 is "1.01" in the tables (its binary nearest lies just
// below the half) and the rate 2.675 prints "2.68" on the form; JSON keeps the value.
TEST_F(ListingCommandsTest, HalfACentRoundsAwayFromZeroInTablesAsOnTheForm) {
  db_->run(
      "INSERT INTO MSP (EMPLEADO, N_PRESTAMO, DESCRIPCION, F_PRESTAMO, F_APROBADO, CLASE_PRE, F_INICIO, VALOR,"
      " DEBITOS, CREDITOS, PLAZO, AMORTIZACION, TIPO_INT, I, VLR_BASE, DIAS_INT, VLR_CUOTA, FACTOR, CALENDARIO,"
      " FORMAPAGO) VALUES ('1003', 'T-MEDIO', 'Medio centavo', '2025-01-02', '2025-01-03', 'CALA', '2025-01-30',"
      " 1.005, 1.005, 0, 300, 30, '', 2.675, 0, 30, 1, 0, 'C', 'NOMINA');");
  const ProcessResult table = schedule("1003", "T-MEDIO", "table");
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_NE(table.out.find("Valor Préstamo : 1.01 "), std::string::npos) << table.out;
  EXPECT_TRUE(std::regex_search(table.out, std::regex("\n +000 +1\\.01\n"))) << table.out;
  EXPECT_EQ(schedule_json("1003", "T-MEDIO")["loan"]["value"], 1.005);

  const ProcessResult loans = voska({"loans", "--db", db_->target(), "--employee", "1003"});
  ASSERT_EQ(loans.exit_code, 0) << loans.err;
  EXPECT_TRUE(std::regex_search(loans.out, std::regex("T-MEDIO .* 1\\.01 "))) << loans.out;

  const std::string pdf = (folder_ / "medio.pdf").string();
  const ProcessResult print = voska({"print", "--db", db_->target(), "--employee", "1003", "--loan", "T-MEDIO",
                                     "--batch", "--dest", "Disco", "--file", "medio.pdf"});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  EXPECT_TRUE(std::regex_search(pdf_text(pdf), std::regex("(^|[^0-9.])2\\.68([^0-9]|$)"))) << pdf_text(pdf);
}

class LoansCommandTest : public ListingCommandsTest, public ::testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override { set_up(GetParam()); }
};

// The loans of one employee, or of all, on each engine: sorted by employee and loan, with the
// installments left that the schedule shows; a loan whose class is missing is listed without
// them, with a warning.
TEST_P(LoansCommandTest, ListsTheLoansOfOneEmployeeOrAll) {
  const ProcessResult all = voska({"loans", "--db", db_->target(), "--format", "json"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  const nlohmann::json loans = nlohmann::json::parse(all.out)["loans"];
  std::vector<std::string> keys;
  for (const auto& loan : loans) keys.push_back(loan["employee"].get<std::string>() + " " + loan["loan"].get<std::string>());
  EXPECT_EQ(keys, (std::vector<std::string>{"1001 P-2024-001", "1002 P-2023-014", "1003 P-2024-007", "1003 P-2024-030",
                                            "1004 P-2024-010", "1004 P-BENCH-360", "1005 P-2024-015",
                                            "1005 P-BENCH-720", "1006 P-2024-020", "1006 P-2024-031"}));
  EXPECT_NE(all.err.find("Aviso: préstamo P-2024-030 del empleado 1003: Clase de Prestamo no encontrado"),
            std::string::npos)
      << all.err;

  for (const auto& loan : loans) {
    SCOPED_TRACE(loan.dump());
    const std::string number = loan["loan"];
    if (number == "P-2024-030" || number == "P-2024-031") {
      EXPECT_TRUE(loan["installments_left"].is_null());
      continue;
    }
    // Installments left: the projected rows of the schedule not marked paid.
    const nlohmann::json schedule = schedule_json(loan["employee"], number);
    int left = 0;
    for (const auto& row : schedule["rows"]) left += row["source"] == "projection" && !row["paid"].get<bool>();
    EXPECT_EQ(loan["installments_left"], left);
    EXPECT_EQ(loan["name"], schedule["loan"]["name"]);
    EXPECT_EQ(loan["value"], schedule["loan"]["value"]);
    EXPECT_EQ(loan["outstanding_balance"], schedule["loan"]["outstanding_balance"]);
  }
  EXPECT_EQ(loans[0]["installments_left"], 32);
  EXPECT_EQ(loans[0]["outstanding_balance"], 9850000);

  const ProcessResult one = voska({"loans", "--db", db_->target(), "--employee", "1003"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(one.out.find("Rodríguez Ospina Juan David"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("P-2024-007"), std::string::npos);
  EXPECT_NE(one.out.find("P-2024-030"), std::string::npos);
  EXPECT_EQ(one.out.find("P-2024-001"), std::string::npos);
  EXPECT_NE(one.out.find("Cuotas pendientes"), std::string::npos);

  const ProcessResult csv = voska({"loans", "--db", db_->target(), "--employee", "1001", "--format", "csv"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "employee,name,loan,class,value,start,term_days,installment,outstanding_balance,installments_left\n"
            "1001,Gómez Restrepo Carlos Andrés,P-2024-001,LIBR,12000000,2024-01-15,720,320000,9850000,32\n");
}

// A listing long enough to be read on several threads comes out in the listing's order, each
// loan with its warnings as it is listed alone (its employee's listing, read on one thread). On
// SQLite a loan whose row cannot be read then halts the listing at its turn: the loans before it
// are written, none after it.
TEST_P(LoansCommandTest, ManyLoansReadOnThreadsComeOutInOrderAsListedAlone) {
  const auto generated = voska_testing::add_generated_loans(db_->writer(), 200);
  ASSERT_TRUE(generated) << generated.message();
  const ProcessResult all = voska({"loans", "--db", db_->target(), "--format", "csv"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = all.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(all.out.substr(start, end + 1 - start));
  }
  ASSERT_EQ(lines.size(), 1 + 10 + generated->size());

  std::string alone_out = lines.front();
  std::string alone_err;
  std::string last_employee;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string employee = lines[i].substr(0, lines[i].find(','));
    if (employee == last_employee) continue;
    last_employee = employee;
    const ProcessResult one = voska({"loans", "--db", db_->target(), "--format", "csv", "--employee", employee});
    ASSERT_EQ(one.exit_code, 0) << one.err;
    alone_out += one.out.substr(one.out.find('\n') + 1);
    alone_err += one.err;
  }
  EXPECT_EQ(all.out, alone_out);
  EXPECT_EQ(all.err, alone_err);

  if (GetParam() != TestEngine::kSqlite) return;  // only SQLite stores a text in a money column
  const size_t bad = 150;  // a line of the listing, a generated loan
  const std::string employee = lines[bad].substr(0, lines[bad].find(','));
  const std::string loan = lines[bad].substr(lines[bad].find(',', employee.size() + 1) + 1);
  db_->run("UPDATE MSP SET VALOR = 'abc' WHERE EMPLEADO = '" + employee + "' AND N_PRESTAMO = '" +
           loan.substr(0, loan.find(',')) + "'");
  const ProcessResult halted = voska({"loans", "--db", db_->target(), "--format", "csv"});
  EXPECT_EQ(halted.exit_code, 3) << halted.err;
  EXPECT_NE(halted.err.find("MSP.VALOR"), std::string::npos) << halted.err;
  std::string before;
  for (size_t i = 0; i < bad; ++i) before += lines[i];
  EXPECT_EQ(halted.out, before);
}

// An employee without loans, and a code that tries to widen the statement, list nothing.
TEST_P(LoansCommandTest, AnEmployeeWithoutLoansIsNotFound) {
  for (const char* employee : {"9999", "1001' OR '1'='1", "1001\\"}) {
    SCOPED_TRACE(employee);
    const ProcessResult run = voska({"loans", "--db", db_->target(), "--employee", employee});
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "El empleado " + std::string(employee) + " no tiene préstamos.\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LoansCommandTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine) {
                           return voska_testing::engine_name(engine.param);
                         });

// Control characters, stored or typed, reach no terminal: the table shows them as every other
// output does ("?", a blank for white space), so a line feed in a name cannot break its line,
// and a typed loan number with an escape is echoed with "?" in its place.
TEST_F(ListingCommandsTest, ControlCharactersShowAsEveryOutputShowsThem) {
  db_->run("UPDATE MSP SET DESCRIPCION = 'Libre' || char(27) || '[2J' || char(7) || char(0) || 'x'"
           " WHERE N_PRESTAMO = 'P-2024-001';"
           "UPDATE EMP SET NOMBRES = 'Carlos' || char(10) || 'Andrés' WHERE EMPLEADO = '1001'");
  const ProcessResult table = schedule("1001", "P-2024-001", "table");
  EXPECT_EQ(table.exit_code, 0) << table.err;
  for (const char control : {'\x1b', '\x07', '\0'}) EXPECT_EQ(table.out.find(control), std::string::npos);
  EXPECT_NE(table.out.find("Préstamo No. : P-2024-001  Libre?[2J??x\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Carlos Andrés\n"), std::string::npos) << table.out;
  const std::string typed = "P-\x1b[31m";
  const ProcessResult from_schedule = schedule("1003", typed, "table");
  const ProcessResult from_print = voska({"print", "--db", db_->target(), "--employee", "1003", "--loan", typed,
                                          "--batch", "--dest", "Disco", "--file", "x.pdf"});
  for (const ProcessResult* run : {&from_schedule, &from_print}) {
    EXPECT_EQ(run->exit_code, 2) << run->err;
    EXPECT_EQ(run->err.find('\x1b'), std::string::npos) << run->err;
    EXPECT_NE(run->err.find("No existe el préstamo P-?[31m del empleado 1003."), std::string::npos) << run->err;
  }
}

// A loan number the employee does not have: `schedule` and `print` name the loans they do have.
TEST_F(ListingCommandsTest, LoanNotFoundListsTheEmployeesLoans) {
  struct Case {
    const char* employee;
    const char* message;
  };
  const Case cases[] = {
      {"1003", "No existe el préstamo P-0000 del empleado 1003. Préstamos del empleado 1003: P-2024-007, P-2024-030.\n"},
      {"9999", "No existe el préstamo P-0000 del empleado 9999. El empleado 9999 no tiene préstamos.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.employee);
    const ProcessResult from_schedule = schedule(c.employee, "P-0000", "json");
    EXPECT_EQ(from_schedule.exit_code, 2);
    EXPECT_EQ(from_schedule.err, c.message);
    EXPECT_EQ(from_schedule.out, "");
    const ProcessResult from_print = voska({"print", "--db", db_->target(), "--employee", c.employee, "--loan",
                                            "P-0000", "--batch", "--dest", "Disco", "--file", "x.pdf"});
    EXPECT_EQ(from_print.exit_code, 2);
    EXPECT_EQ(from_print.err, c.message);
  }
}

}  // namespace
}  // namespace voska_e2e
