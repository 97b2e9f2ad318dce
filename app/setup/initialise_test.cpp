// `voska init` on both engines: the schema, the refusal to overwrite, and the sample company.
#include "app/setup/initialise.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "appdata/database.h"
#include "appdata/globals.h"
#include "appdata/host_settings.h"
#include "appdata/run_session.h"
#include "app/setup/sample_company.h"
#include "testing/session_records.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "runtime/core/stop.h"

namespace app::setup {
namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// Each test runs once per engine on a TestDatabase of its own.
class InitialiseTest : public ::testing::TestWithParam<TestEngine>, protected voska_testing::SessionRecords {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown, which
    // therefore has to cope with a session that was never opened.
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  }
  // Runs before the fixture is destroyed, so the session lets go of the database before db_ goes
  // away.
  void TearDown() override { session.close_database(); }
  std::unique_ptr<TestDatabase> db_;
};

TEST_P(InitialiseTest, RefusesAnExistingDatabaseUnlessForced) {
  ASSERT_TRUE(initialise_database(db_->target(), {}).is_ok());
  // This row is the marker that tells a kept table from a rebuilt one: it must still be there
  // after the refused run and be gone after the forced one.
  db_->run("INSERT INTO CPT (CONCEPTO, DESCRIPCION) VALUES ('0001', 'Sueldo')");
  runtime::Status again = initialise_database(db_->target(), {});
  EXPECT_FALSE(again.is_ok());
  // The refusal has to name the option that gets the user past it.
  EXPECT_NE(again.message().find("--force"), std::string::npos) << again.message();

  ASSERT_TRUE(session.open_database(db_->target()).is_ok());
  EXPECT_EQ(records(CPT), 1);  // untouched by the refused run
  // Closed before the forced run, because a session that still reads CPT could hold a lock that
  // DROP TABLE has to wait for.
  session.close_database();

  runtime::Status forced = initialise_database(db_->target(), {.sample = false, .force = true});
  ASSERT_TRUE(forced.is_ok()) << forced.message();
  ASSERT_TRUE(session.open_database(db_->target()).is_ok());
  EXPECT_EQ(records(CPT), 0);
}

TEST_P(InitialiseTest, LedgerRowsInsertedWithoutAnIdGetOne) {
  ASSERT_TRUE(initialise_database(db_->target(), {}).is_ok());
  db_->run("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA) VALUES ('1', 'P', '2024-01-01');"
           "INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA) VALUES ('1', 'P', '2024-01-02')");
  // Both faults show in one number: rows left without an ID count 0 and rows that share one count
  // 1, so only two separate IDs give 2.
  auto cursor = db_->writer().query("SELECT COUNT(DISTINCT ID) FROM LIB WHERE ID IS NOT NULL");
  ASSERT_TRUE(cursor.is_ok());
  // The outer * opens the result of next(), so this asserts its value and not merely that the call
  // succeeded.
  ASSERT_TRUE(*(*cursor)->next());
  EXPECT_EQ((*cursor)->value(0).text, "2");
}

TEST_P(InitialiseTest, SampleCompanyCoversTheFormsBranches) {
  runtime::Status created = initialise_database(db_->target(), {.sample = true});
  ASSERT_TRUE(created.is_ok()) << created.message();
  ASSERT_TRUE(session.open_database(db_->target()).is_ok());

  ASSERT_TRUE(load_host_settings(session).is_ok());
  EXPECT_EQ(GLO.EMPRESA.str(), "Comercializadora Andina de Alimentos S.A.S.");
  EXPECT_FALSE(GLO.USUARIO.blank());
  EXPECT_EQ(MAM.DESCRIPCION.str(), "Nómina Bogotá");

  // The demonstration loan, its class, employee, payroll type and payment form.
  MSP.clear();
  MSP.EMPLEADO = kSampleEmployee;
  MSP.N_PRESTAMO = kSampleLoan;
  ASSERT_TRUE(get(MSP, MSP.MSPLLAVE));
  CMP.clear();
  CMP.CLASE_PRE = MSP.CLASE_PRE.view();
  ASSERT_TRUE(get(CMP, CMP.CMPLLAVE));
  EXPECT_FALSE(CMP.COD_INTERES.blank());
  EXPECT_FALSE(CMP.COD_SEGURO.blank());
  // LIBR is the only sample class with both an interest and an insurance code, so the two checks
  // above tie the demonstration loan to it. The value must then exceed that class's minimum of
  // 2000000.
  EXPECT_GT(MSP.VALOR, CMP.MIN_SEGURO);

  // Walk every loan and gather what its branches need.
  std::set<std::string> modes, calendars, steps;
  int without_form = 0, without_class = 0, without_ledger = 0, with_ledger_details = 0;
  int bench_360 = 0, bench_720 = 0, missing_years = 0;
  ASSERT_TRUE(sql(MSP, "SELECT * FROM MSP ORDER BY EMPLEADO, N_PRESTAMO"));
  // The loans are copied out first, so the MSP statement has been read to its end before the loop
  // below queries other tables.
  struct Loan { std::string employee, number; int32_t start, plazo, step; std::string form, cls, mode, calendar; };
  std::vector<Loan> loans;
  while (MSP.next() == 0) {
    loans.push_back({MSP.EMPLEADO.str(), MSP.N_PRESTAMO.str(), MSP.F_INICIO, MSP.PLAZO, MSP.AMORTIZACION,
                     MSP.FORMAPAGO.str(), MSP.CLASE_PRE.str(), MSP.TIPO_INT.str(), MSP.CALENDARIO.str()});
  }
  ASSERT_GE(loans.size(), 8u);
  for (const Loan& loan : loans) {
    SCOPED_TRACE(loan.number);
    modes.insert(loan.mode);
    calendars.insert(loan.calendar);
    // Step and calendar are joined into one key, so 15 days under "C" becomes "15C" and the pair
    // can be checked together.
    steps.insert(std::to_string(loan.step) + loan.calendar);
    FPF.clear();
    FPF.FORMAPAGO = loan.form;
    if (!get(FPF, FPF.FPFLLAVE)) ++without_form;
    CMP.clear();
    CMP.CLASE_PRE = loan.cls;
    if (!get(CMP, CMP.CMPLLAVE)) ++without_class;
    // 10800 days in steps of 30 give 360 and in steps of 15 give 720; the other sample loans stay
    // far below. A step of 0 would divide by zero here, so each loan needs a positive
    // AMORTIZACION.
    if (loan.plazo / loan.step == 360) ++bench_360;
    if (loan.plazo / loan.step == 720) ++bench_720;

    ASSERT_TRUE(sql(LIB, "SELECT * FROM LIB WHERE LIB.EMPLEADO = '" + loan.employee + "' AND LIB.N_PRESTAMO = '" +
                             loan.number + "' ORDER BY LIB.FECHA,LIB.ID"));
    int rows = 0;
    // Reset for each loan, since one ledger has to show all three traits for the loan to be
    // counted.
    bool blank_state = false, capital_by_alternate = false, unknown_concept = false;
    while (ACCESS_LIB.next() == 0) {
      ++rows;
      blank_state = blank_state || LIB.ESTADO.blank();
      capital_by_alternate = capital_by_alternate || LIB.VAL_POR == "P";
      CPT.clear();
      // Only the first four characters are looked up: "03041" finds concept "0304", while "0399"
      // finds nothing and sets the flag.
      CPT.CONCEPTO = runtime::first_chars(LIB.CONCEPTO.view(), 4);
      unknown_concept = unknown_concept || !get(CPT, CPT.CPTLLAVE);
    }
    if (rows == 0) ++without_ledger;
    if (blank_state && capital_by_alternate && unknown_concept) ++with_ledger_details;

    // The calendar of the employee's payroll covers every year of the loan.
    EMP.clear();
    EMP.EMPLEADO = loan.employee;
    ASSERT_TRUE(get(EMP, EMP.EMPLLAVE));
    // Dates are day numbers, so the term is added as plain days with 60 to spare. For the monthly
    // benchmark loan, 10860 days from 2025-01-30 end in October 2054.
    int first = runtime::year_of(loan.start), last = runtime::year_of(loan.start + loan.plazo + 60);
    for (int year = first; year <= last; ++year) {
      ASSERT_TRUE(sql(CPR, "SELECT * FROM CPR WHERE CPR.TIPO_NOM = '" + EMP.TIPO_NOM.str() +
                               "' AND CPR.CLASE_NOM = '" + EMP.CLASE_NOM.str() + "' AND CPR.Ano = '" +
                               std::to_string(year) + "'"));
      // One row is enough to show that the year exists; its single periods are not checked. The
      // statement is ended by hand because it is not read to the end.
      if (ACCESS_CPR.next() != 0) ++missing_years;
      CPR.end_statement();
    }
  }
  // The empty string counts as a value of its own here: some loans must have no interest mode, and
  // some no calendar.
  EXPECT_TRUE(modes.count("A") && modes.count("V") && modes.count(""));
  EXPECT_TRUE(calendars.count("C") && calendars.count("J") && calendars.count(""));
  EXPECT_TRUE(steps.count("15C") && steps.count("30C"));
  EXPECT_GE(without_form, 1);
  EXPECT_GE(without_class, 2);  // an unknown class code, and none at all
  EXPECT_GE(without_ledger, 1);
  // Exactly one, because only the ledger of P-2024-001 holds a blank state, a "P" row and an
  // unknown concept together.
  EXPECT_EQ(with_ledger_details, 1);
  EXPECT_EQ(bench_360, 1);
  EXPECT_EQ(bench_720, 1);
  EXPECT_EQ(missing_years, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, InitialiseTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           // The engine's name becomes the test's suffix, so it may hold only
                           // letters, digits and underscores and must differ between engines.
                           return voska_testing::engine_name(engine_info.param);
                         });

TEST(OpenDatabaseTest, AMissingFileIsNotCreated) {
  const voska_testing::TemporaryFolder folder;
  const std::string path = folder / "payroll.db";
  appdata::RunSession session;
  runtime::Status opened = session.open_database(path);
  EXPECT_FALSE(opened.is_ok());
  EXPECT_NE(opened.message().find("No existe"), std::string::npos) << opened.message();
  // SQLite creates a missing file by default when it opens one, so the failed status alone would
  // not show that nothing was left on disk.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace app::setup
