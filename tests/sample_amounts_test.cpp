// Every loan of the sample company printed and exported whole: its form, read back with
// pdftotext, shows every amount as a number a clerk can read (never "#"), with the values the
// database holds; its spreadsheet, read back with openpyxl, holds every amount as a number with
// its column's number format, the dates as dates and the period as a number shown "000".
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/workbook_reader.h"

namespace voska_e2e {
namespace {

using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::TemporaryFolder;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

struct SampleLoan {
  std::string employee;
  std::string loan;
  double value = 0;      // MSP.VALOR
  double base = 0;       // MSP.VLR_BASE
  long long term = 0;    // MSP.PLAZO
};

// The loans whose form prints: those whose class the class table holds.
std::vector<SampleLoan> printable_loans(TestDatabase& db) {
  std::vector<SampleLoan> loans;
  auto cursor = db.writer().query(
      "SELECT M.EMPLEADO, M.N_PRESTAMO, M.VALOR, M.VLR_BASE, M.PLAZO FROM MSP M "
      "JOIN CMP C ON C.CLASE_PRE = M.CLASE_PRE ORDER BY M.EMPLEADO, M.N_PRESTAMO");
  EXPECT_TRUE(cursor) << cursor.message();
  if (!cursor) return loans;
  while (true) {
    auto next = cursor.value()->next();
    EXPECT_TRUE(next) << next.message();
    if (!next || !*next) break;
    const auto& row = *cursor.value();
    auto number = [&](int column) { return std::stod(std::string(row.value(column).text)); };
    loans.push_back({std::string(row.value(0).text), std::string(row.value(1).text), number(2), number(3),
                     static_cast<long long>(number(4))});
  }
  return loans;
}

// The number shown after `caption` on the form's text, commas left out; nullopt when there is
// none (blank or "#").
std::optional<double> amount_after(const std::string& text, const std::string& caption) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(std::regex_replace(caption, std::regex("[.]"), "\\.") +
                                                 " +(-?[0-9][0-9,]*)"))) {
    return std::nullopt;
  }
  return std::stod(std::regex_replace(match[1].str(), std::regex(","), ""));
}

// Runs the whole form of every sample loan into a PDF and the spreadsheet, and checks both.
TEST(SampleAmounts, EveryLoanShowsItsAmountsOnTheFormAndAsNumbersInTheSheet) {
  TestDatabase db(TestEngine::kSqlite);
  TemporaryFolder folder;
  ProcessOptions in_folder;
  in_folder.cwd = folder.path();
  const ProcessResult init = voska_testing::run_voska({"init", "--db", db.target(), "--sample"}, in_folder);
  ASSERT_EQ(init.exit_code, 0) << init.describe();
  const std::vector<SampleLoan> loans = printable_loans(db);
  ASSERT_GE(loans.size(), 8u);

  bool wide_exempt_value = false;  // a loan whose exempt value needs the commas dropped
  for (const SampleLoan& loan : loans) {
    SCOPED_TRACE(loan.employee + " " + loan.loan);
    folder.clear();
    const ProcessResult run = voska_testing::run_voska(
        {"print", "--db", db.target(), "--employee", loan.employee, "--loan", loan.loan, "--batch", "--dest", "Disco",
         "--file", "libranza.pdf"},
        in_folder);
    ASSERT_EQ(run.exit_code, 0) << run.describe();

    const std::string text = voska_testing::pdf_text(folder / "libranza.pdf");
    ASSERT_NE(text.find("Impresion de Libranzas"), std::string::npos) << text;
    EXPECT_EQ(text.find('#'), std::string::npos) << "an amount shows as \"#\":\n" << text;
    EXPECT_EQ(amount_after(text, "Valor Prestamo :"), loan.value);
    EXPECT_EQ(amount_after(text, "Vlr Excento :"), loan.value - loan.base);
    EXPECT_EQ(amount_after(text, "Plazo :"), static_cast<double>(loan.term));
    wide_exempt_value = wide_exempt_value || loan.value - loan.base >= 10000000;
    const std::optional<double> to_pay = amount_after(text, "Valor a Pagar :");
    ASSERT_TRUE(to_pay.has_value()) << text;

    const voska_testing::Workbook sheet = voska_testing::read_workbook(folder / "TRMB.xlsx");
    ASSERT_TRUE(sheet.read) << sheet.messages;
    ASSERT_GE(sheet.rows.size(), 3u) << "the title, the column titles and at least the opening row";
    for (size_t row = 3; row <= sheet.rows.size(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      // Valor, Valor A Pagar, Capital, Capitalizable, Intereses, Cuota, Saldo, Seguro: numbers,
      // or empty for a zero under a picture that blanks zeros. Seguro (@n11) shows its zeros.
      for (size_t column : {5, 6, 9, 10, 11, 12, 13, 14}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const voska_testing::WorkbookCell* cell = sheet.cell(row, column);
        if (cell == nullptr) {
          EXPECT_NE(column, 14u) << "Seguro shows its zeros";
          continue;
        }
        EXPECT_TRUE(cell->type == "int" || cell->type == "float") << sheet.cell_text(row, column);
        EXPECT_EQ(cell->format, "#,##0");
      }
      EXPECT_EQ(sheet.cell_text(row, 6), "int:" + std::to_string(static_cast<long long>(*to_pay)) + ":#,##0")
          << "the amount to pay of the form";
      EXPECT_EQ(sheet.cell_text(row, 7), "int:" + std::to_string(row - 3) + ":000");
      EXPECT_EQ(sheet.cell_text(row, 4).rfind("datetime:", 0), 0u) << "the loan's start";
      if (row > 3) {
        EXPECT_EQ(sheet.cell_text(row, 8).rfind("datetime:", 0), 0u) << "the installment's date";
      }
    }
  }
  EXPECT_TRUE(wide_exempt_value) << "the sample should hold an exempt value of eight digits";
}

}  // namespace
}  // namespace voska_e2e
