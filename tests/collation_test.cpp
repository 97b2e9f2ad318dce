// The schedule and the loan list do not change with the collation of a PostgreSQL database:
// one made with a language's (es_CO.UTF-8, where "a1" sorts before "B1" and case is ignored
// at first) gives, for the sample company, generated loans and codes with letters and mixed
// case, exactly what the same data gives on SQLite, whose texts compare byte by byte.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <string>
#include <vector>

#include "testing/generated_loans.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

using voska_testing::ProcessResult;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;
using voska_testing::TestTexts;

constexpr int kGeneratedLoans = 310;

// Employees and loans whose codes hold letters of both cases and digits, on a payroll type
// whose months and periods are such codes too. Every month has two periods that both contain
// each of its days: "B1" and "a1". Byte by byte "B1" comes first, in Spanish "a1". December's
// month code, "z2", comes last in both orders: a lookup of another month never reads its rows.
std::string mixed_codes_fixture() {
  std::string sql =
      "INSERT INTO TNM (TIPO_NOM, DESCRIPCION, SEG_DIVISOR, SEG_FACTOR1, SEG_FACTOR2) VALUES ('X', 'Mixta', 1, 1000, 1);"
      "INSERT INTO EMP (EMPLEADO, APELLIDOS, NOMBRES, TIPO_NOM, CLASE_NOM) VALUES"
      " ('a100', 'Minúscula', 'Ana', 'X', '01'), ('B100', 'Mayúscula', 'Bruno', 'X', '01'),"
      " ('1Q', 'Cifra', 'Carla', 'Q', '01'), ('A100', 'Mayúscula', 'Alba', 'X', '01');"
      "INSERT INTO MSP (EMPLEADO, N_PRESTAMO, DESCRIPCION, F_PRESTAMO, F_APROBADO, CLASE_PRE, F_INICIO, VALOR,"
      " DEBITOS, CREDITOS, PLAZO, AMORTIZACION, TIPO_INT, I, VLR_BASE, DIAS_INT, VLR_CUOTA, FACTOR, CALENDARIO,"
      " FORMAPAGO) VALUES"
      // Through December 2024: reaches the periods whose order matters.
      " ('a100', 'a-1', 'Letras', '2024-01-02', '2024-01-03', 'LIBR', '2024-01-31', 1200000, 1200000, 0,"
      "  360, 30, 'A', 18, 0, 30, 110000, 0.5, 'C', 'NOMINA'),"
      // From 2025: never reaches them.
      " ('B100', 'B-1', 'Letras', '2024-12-20', '2024-12-21', 'VIVI', '2025-01-15', 900000, 900000, 0,"
      "  270, 30, 'V', 12, 0, 30, 105000, 0, 'C', 'NOMINA'),"
      " ('A100', 'b-1', 'Letras', '2025-02-01', '2025-02-02', 'CALA', '2025-02-28', 600000, 600000, 0,"
      "  180, 30, '', 0, 0, 30, 100000, 0, 'C', 'NOMINA'),"
      " ('1Q', '1q', 'Cifra', '2024-01-02', '2024-01-03', 'CALA', '2024-01-31', 480000, 480000, 0,"
      "  120, 15, '', 0, 0, 15, 60000, 0, 'C', 'NOMINA');"
      "INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES ";
  const char* months[] = {"01", "1Q", "a3", "B4", "05", "A6", "b7", "08", "09", "10", "1a", "z2"};
  const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool first = true;
  for (const char* year : {"2024", "2025"}) {
    for (int m = 1; m <= 12; ++m) {
      const std::string month = (m < 10 ? "0" : "") + std::to_string(m);
      const std::string days = std::to_string(month_days[m - 1] - (m == 2 && std::string(year) == "2025" ? 1 : 0));
      const std::string from = std::string(year) + "-" + month + "-01";
      const std::string to = std::string(year) + "-" + month + "-" + days;
      for (const char* period : {"a1", "B1"}) {
        sql += std::string(first ? "" : ",") + "('X', '01', '" + year + "', '" + months[m - 1] + "', '" + period +
               "', '" + from + "', '" + to + "')";
        first = false;
      }
    }
  }
  return sql + ";";
}

// December 2024's "B1" begins in the year 999, outside the dates the form accepts: a lookup
// that reads it halts the run with its message, one that stops at "a1" first never sees it.
constexpr const char* kBadFirstPeriod =
    "UPDATE CPR SET F_INICIO = '0999-12-01' WHERE TIPO_NOM = 'X' AND Ano = '2024' AND MES = 'z2' AND PERIODO = 'B1'";

// One payroll on one engine: the sample company, the generated loans and the mixed codes.
struct Payroll {
  Payroll(TestEngine engine, TestTexts texts, const std::filesystem::path& where) : db(engine, texts), folder(where) {}

  ProcessResult voska(const std::vector<std::string>& arguments) const {
    voska_testing::ProcessOptions options;
    options.cwd = folder;
    return voska_testing::run_voska(arguments, options);
  }

  // "exit N", stderr and stdout of `voska schedule --format json` for one loan.
  std::string schedule(const std::string& employee, const std::string& loan) const {
    const ProcessResult run =
        voska({"schedule", "--db", db.target(), "--employee", employee, "--loan", loan, "--format", "json"});
    return "exit " + std::to_string(run.exit_code) + "\n" + run.err + "\n" + run.out;
  }

  TestDatabase db;
  std::filesystem::path folder;
};

class CollationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spanish_ = std::make_unique<Payroll>(TestEngine::kPostgres, TestTexts::kUtf8LanguageOrder, temporary_.path());
    if (!spanish_->db.skip_reason().empty()) GTEST_SKIP() << spanish_->db.skip_reason();
    sqlite_ = std::make_unique<Payroll>(TestEngine::kSqlite, TestTexts::kUtf8, temporary_.path());
    for (Payroll* payroll : {sqlite_.get(), spanish_.get()}) {
      const ProcessResult init = payroll->voska({"init", "--db", payroll->db.target(), "--sample"});
      ASSERT_EQ(init.exit_code, 0) << init.describe();
      auto added = voska_testing::add_generated_loans(payroll->db.writer(), kGeneratedLoans);
      ASSERT_TRUE(added) << added.message();
      payroll->db.run(mixed_codes_fixture());
    }
    // The server really orders texts in Spanish here.
    auto order = runtime::sql::first_column(
        spanish_->db.writer(), "SELECT V FROM (VALUES ('B1'), ('a1'), ('1Q'), ('10')) AS T (V) ORDER BY V");
    ASSERT_TRUE(order) << order.message();
    ASSERT_EQ(*order, (std::vector<std::string>{"10", "1Q", "a1", "B1"}));
  }

  // The loans as `voska loans --format json` lists them, the same on both engines.
  std::vector<std::pair<std::string, std::string>> listed_loans() {
    const ProcessResult on_sqlite = sqlite_->voska({"loans", "--db", sqlite_->db.target(), "--format", "json"});
    const ProcessResult on_spanish = spanish_->voska({"loans", "--db", spanish_->db.target(), "--format", "json"});
    EXPECT_EQ(on_sqlite.exit_code, 0) << on_sqlite.err;
    EXPECT_EQ(on_spanish.exit_code, 0) << on_spanish.err;
    EXPECT_EQ(on_spanish.out, on_sqlite.out);
    std::vector<std::pair<std::string, std::string>> keys;
    const nlohmann::json listed = nlohmann::json::parse(on_sqlite.out);
    for (const auto& loan : listed["loans"]) {
      keys.emplace_back(loan["employee"].get<std::string>(), loan["loan"].get<std::string>());
    }
    return keys;
  }

  voska_testing::TemporaryFolder temporary_;
  std::unique_ptr<Payroll> sqlite_;
  std::unique_ptr<Payroll> spanish_;
};

// Every loan's schedule, and the list of loans, as on SQLite: the codes with letters sort by
// their bytes ("1Q" < "A100" < "B100" < "a100"), the December lookup of "a-1" halts on the row that
// comes first byte by byte, the others give their whole schedule.
TEST_F(CollationTest, EveryScheduleAndTheLoanListAreSQLites) {
  const std::vector<std::pair<std::string, std::string>> loans = listed_loans();
  ASSERT_EQ(loans.size(), 10u + kGeneratedLoans + 4u);
  EXPECT_EQ(loans[0], (std::pair<std::string, std::string>{"1001", "P-2024-001"}));
  std::vector<std::string> mixed;
  for (const auto& [employee, loan] : loans) {
    if (employee == "1Q" || employee == "A100" || employee == "B100" || employee == "a100") mixed.push_back(employee + " " + loan);
  }
  EXPECT_EQ(mixed, (std::vector<std::string>{"1Q 1q", "A100 b-1", "B100 B-1", "a100 a-1"}));
  EXPECT_EQ(loans.back(), (std::pair<std::string, std::string>{"a100", "a-1"}));
  sqlite_->db.run(kBadFirstPeriod);
  spanish_->db.run(kBadFirstPeriod);
  int halted = 0;
  for (const auto& [employee, loan] : loans) {
    SCOPED_TRACE(employee + " " + loan);
    const std::string expected = sqlite_->schedule(employee, loan);
    EXPECT_EQ(spanish_->schedule(employee, loan), expected);
    if (expected.starts_with("exit 3\n")) ++halted;
  }
  EXPECT_EQ(halted, 1);
  EXPECT_NE(sqlite_->schedule("a100", "a-1").find("CPR.F_INICIO"), std::string::npos);
}

// Tables made by hand, whose calendar columns follow the database's Spanish collation (voska init
// gives them byte order): the periods are still read in byte order, with the same schedules.
TEST_F(CollationTest, CalendarColumnsInTheDatabasesCollationGiveTheSameSchedules) {
  spanish_->db.run(
      "ALTER TABLE CPR ALTER COLUMN Ano TYPE VARCHAR(4) COLLATE \"default\";"
      "ALTER TABLE CPR ALTER COLUMN MES TYPE VARCHAR(2) COLLATE \"default\";"
      "ALTER TABLE CPR ALTER COLUMN PERIODO TYPE VARCHAR(2) COLLATE \"default\";");
  sqlite_->db.run(kBadFirstPeriod);
  spanish_->db.run(kBadFirstPeriod);
  for (const auto& [employee, loan] : {std::pair{"a100", "a-1"}, std::pair{"B100", "B-1"}, std::pair{"A100", "b-1"},
                                       std::pair{"1Q", "1q"}, std::pair{"1001", "P-2024-001"}}) {
    SCOPED_TRACE(loan);
    EXPECT_EQ(spanish_->schedule(employee, loan), sqlite_->schedule(employee, loan));
  }
}

}  // namespace
}  // namespace voska_e2e
