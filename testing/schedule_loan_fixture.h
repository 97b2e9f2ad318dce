// A small payroll database for the schedule engine's tests: a real SQLite file with the
// schema, one loan set up in the records of the fixture's run session, and the rows each test
// adds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "appdata/run_session.h"
#include "app/setup/schema.h"
#include "runtime/sql/connection.h"
#include "runtime/values/dates.h"
#include "runtime/values/keys.h"
#include "schedule/schedule.h"
#include "testing/temporary_folder.h"

namespace voska_testing {

// Records what the engine shows the user.
class RecordingProgress : public schedule::Progress {
 public:
  void set_title(std::string_view title) override { titles.emplace_back(title); }
  void set_user_string(std::string_view text) override { user_strings.emplace_back(text); }
  void set_pct_text(std::string_view text) override { pct_texts.emplace_back(text); }
  void update() override { ++updates; }
  void yield() override { ++yields; }
  void warn(std::string_view message) override { warnings.emplace_back(message); }

  std::vector<std::string> titles, user_strings, pct_texts, warnings;
  int updates = 0;
  int yields = 0;
};

// One row of QLI in a form that is easy to compare.
struct Row {
  runtime::Ymd date;
  int64_t V_K, V_I, V_S, V_M;
  double V_KC, SALDO;
  std::string VAL_POR, PAGADO, CONCEPTO;
};

// The rows of `qli`, in order.
inline std::vector<Row> rows_of(schedule::Qli& qli) {
  std::vector<Row> out;
  for (size_t i = 1; i <= qli.count(); ++i) {
    qli.get(i);
    const auto day = static_cast<runtime::DayNumber>(runtime::key_value(qli.FECHA.view()));
    out.push_back(Row{day == 0 ? runtime::Ymd{0, 0, 0} : runtime::ymd_of(day), qli.V_K.value(), qli.V_I.value(),
                      qli.V_S.value(), qli.V_M.value(), qli.V_KC, qli.SALDO, std::string(qli.VAL_POR.clipped()),
                      std::string(qli.PAGADO.clipped()), std::string(qli.CONCEPTO.clipped())});
  }
  return out;
}

class LoanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_ / "payroll.db";
    auto connection = runtime::sql::open_connection(path_, runtime::sql::OpenMode::kCreate);
    ASSERT_TRUE(connection) << connection.message();
    ASSERT_TRUE(app::setup::create_schema(**connection)) << "schema";
    set_up_loan();
  }
  void TearDown() override { session.close_database(); }

  // Runs `script` on the database (the rows of a test).
  void sql(std::string_view script) {
    auto connection = runtime::sql::open_connection(path_, runtime::sql::OpenMode::kReadWrite);
    ASSERT_TRUE(connection) << connection.message();
    const runtime::Status done = (*connection)->execute_script(script);
    ASSERT_TRUE(done) << done.message();
  }

  // A loan of 1,000,000 at 24 % a year, 30-day installments of 100,000, interest days 30,
  // mode "V", 30-day calendar, a class with an interest code and no insurance.
  void set_up_loan() {
    for (appdata::Table* table : session.tables()) table->clear();
    MSP.EMPLEADO = "E1";
    MSP.N_PRESTAMO = "L1";
    MSP.CLASE_PRE = "LIB";
    MSP.VALOR = 1000000;
    MSP.DEBITOS = 1000000;
    MSP.CREDITOS = 0;
    MSP.PLAZO = 360;
    MSP.AMORTIZACION = 30;
    MSP.TIPO_INT = "V";
    MSP.I = 24;
    MSP.DIAS_INT = 30;
    MSP.VLR_CUOTA = 100000;
    MSP.CALENDARIO = "C";
    MSP.F_INICIO = runtime::day_number(2025, 1, 30);
    CMP.CLASE_PRE = "LIB";
    CMP.COD_INTERES = "INT";
    EMP.EMPLEADO = "E1";
    EMP.TIPO_NOM = "Q";
    EMP.CLASE_NOM = "1";
    TNM.TIPO_NOM = "Q";
    TNM.SEG_DIVISOR = 1;
    TNM.SEG_FACTOR1 = 1;
    TNM.SEG_FACTOR2 = 1;
  }

  // Opens the database and runs the whole projection.
  void run() {
    const runtime::Status opened = session.open_database(path_);
    ASSERT_TRUE(opened) << opened.message();
    LOC = schedule::Loc{};
    QLI.empty();
    QLI.clear_buffer();
    QCP.clear_buffer();
    schedule_.generate_schedule();
  }

  // The rows of QLI, in order.
  std::vector<Row> rows() { return rows_of(QLI); }

  voska_testing::TemporaryFolder folder_;
  std::string path_;
  // The run's session, and its records as the tests name them.
  appdata::RunSession session;
  appdata::LoanMaster& MSP = session.MSP;
  appdata::LoanLedger& LIB = session.LIB;
  appdata::PayrollCalendar& CPR = session.CPR;
  appdata::PeriodDeduction& PCD = session.PCD;
  appdata::Employee& EMP = session.EMP;
  appdata::LoanClass& CMP = session.CMP;
  appdata::PayrollType& TNM = session.TNM;
  schedule::Qli QLI;
  schedule::Qcp QCP;
  schedule::Loc LOC;
  schedule::SqlText SQL_TEXT;
  RecordingProgress progress_;
  schedule::Schedule schedule_{session, QLI, QCP, LOC, SQL_TEXT, progress_};
};

}  // namespace voska_testing
