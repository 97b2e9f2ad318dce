#include "form/form_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "appdata/database.h"
#include "appdata/globals.h"
#include "app/setup/initialise.h"
#include "appdata/run_session.h"
#include "form/progress_display.h"
#include "form/report_bindings.h"
#include "form/voska001.h"
#include "runtime/pages/renderers.h"
#include "runtime/sql/connection.h"
#include "runtime/values/dates.h"
#include "runtime/window/batch_windows.h"
#include "testing/file_contents.h"
#include "testing/page_document.h"
#include "testing/pdf_reader.h"
#include "testing/temporary_folder.h"
#include "testing/wmf_reader.h"
#include "testing/workbook_reader.h"

namespace form {
namespace {

namespace fs = std::filesystem;
using runtime::day_number;
using voska_testing::write_file;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The line of `text` that holds `what`, or "".
std::string line_with(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const size_t begin = text.rfind('\n', at);
  const size_t end = text.find('\n', at);
  return text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? end : end - begin - 1);
}

std::vector<std::string> words(const std::string& line);

// The first line of `text` that has `word` as one of its words, or "".
std::string row_with(const std::string& text, const std::string& word) {
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    for (const std::string& w : words(line)) {
      if (w == word) return line;
    }
    begin = end + 1;
  }
  return "";
}

bool has_page_number(const std::string& page, size_t number) {
  return std::regex_search(page, std::regex("Pagina +" + std::to_string(number) + "\\b"));
}

// Words of a line, separated by runs of blanks.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// One call's state, the payroll records and a real SQLite database with the concepts.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string db = (folder_ / "payroll.db").string();
    ASSERT_TRUE(app::setup::initialise_database(db, {}));
    {
      auto writer = runtime::sql::open_connection(db, runtime::sql::OpenMode::kReadWrite);
      ASSERT_TRUE(writer) << writer.message();
      ASSERT_TRUE(writer.value()->execute_script(
          "INSERT INTO CPT VALUES ('CUOT', 'Cuota de libranza');"
          "INSERT INTO CPT VALUES ('ABON', 'Abono extraordinario a capital por nomina y mas texto');"));
    }
    ASSERT_TRUE(session.open_database(db));

    for (appdata::Table* table : session.tables()) table->clear();
    session.GLO.EMPRESA = "Compañía Andina de Servicios Financieros S.A.S.";  // 48 characters
    session.GLO.FECHA = day_number(2024, 3, 5);
    session.GLO.HORA = runtime::time_of(14, 30, 5);
    session.GLO.USUARIO = "administrador";
    session.MAM.DESCRIPCION = "Nomina Central";
    session.MSP.EMPLEADO = "E-1001";
    session.MSP.N_PRESTAMO = "L-77";
    session.MSP.DESCRIPCION = "Prestamo de vivienda";
    session.MSP.CLASE_PRE = "VIV";
    session.MSP.F_PRESTAMO = day_number(2024, 1, 15);
    session.MSP.F_APROBADO = day_number(2024, 1, 20);
    session.MSP.F_INICIO = day_number(2024, 2, 15);
    session.MSP.VALOR = 1200000;
    session.MSP.VLR_BASE = 200000;
    session.MSP.PLAZO = 360;
    session.MSP.AMORTIZACION = 30;
    session.MSP.I = 18.5;
    session.MSP.FACTOR = 0.25;
    session.MSP.FORMAPAGO = "MENSUAL";
    session.CMP.DESCRIPCION = "Vivienda";
    session.FPF.DESCRIPCION = "Descuento mensual";
    session.EMP.APELLIDOS = "Peñalosa Muñoz";
    session.EMP.NOMBRES = "Andrés Felipe";

    windows_ = runtime::window::make_batch_windows({}, stderr, false);
    window_ = windows_->create_progress_window(progress_window_layout());
    progress_ = std::make_unique<ProgressDisplay>(counters_, *window_, *windows_);
  }

  void TearDown() override {
    session.close_database();
  }

  // A schedule row.
  void add_row(runtime::DayNumber date, int64_t capital, int64_t interest, double capitalizable, double balance,
               const char* concept_code = "", int64_t insurance = 0, const char* val_por = "") {
    QLI.clear_buffer();
    QLI.FECHA = std::to_string(date);
    ASSERT_TRUE(QLI.V_K.set(capital));
    ASSERT_TRUE(QLI.V_I.set(interest));
    ASSERT_TRUE(QLI.V_S.set(insurance));
    QLI.V_KC = capitalizable;
    QLI.SALDO = balance;
    QLI.CONCEPTO = concept_code;
    QLI.VAL_POR = val_por;
    QLI.add();
  }

  // Prints the form as the run does and returns the PDF's text per page.
  std::vector<std::string> print() {
    runtime::report::Bindings bindings;
    bind_report(bindings, session, QLI, LOC, RPT);
    runtime::Result<runtime::report::Layout> layout = report_layout();
    EXPECT_TRUE(layout) << layout.message();
    auto created = runtime::report::Report::create(*layout, bindings, session.printer, session.font_faces());
    EXPECT_TRUE(created) << created.message();
    report_ = std::move(created.value());
    EXPECT_TRUE(report_->open());
    report_->set_preview_queue(queue_);
    progress_->start_phase(static_cast<int32_t>(QLI.count()));
    FormPrinter printer(session, *report_, QLI, LOC, RPT, *progress_, exporter_);
    EXPECT_TRUE(printer.print_form());
    EXPECT_TRUE(report_->end_page());
    page_files_.clear();
    for (size_t i = 1; i <= queue_.count(); ++i) {
      queue_.get(i);
      page_files_.emplace_back(queue_.FILENAME.clipped());
    }
    runtime::Result<std::string> pdf = voska_testing::document_of(page_files_);
    EXPECT_TRUE(pdf) << pdf.message();
    const std::string pdf_path = (folder_ / "form.pdf").string();
    write_file(pdf_path, *pdf);
    if (const char* keep = std::getenv("VOSKA_KEEP_FORMS")) {
      // For looking at the form: a copy of the PDF and PNGs of its first and last page.
      const std::string base = std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
      write_file(base + ".pdf", *pdf);
      for (size_t i : {size_t{0}, page_files_.size() - 1}) {
        runtime::Result<std::string> png = runtime::pages::render_png(page_files_[i], 150, session.font_faces());
        if (png) write_file(base + "-page" + std::to_string(i + 1) + ".png", *png);
      }
    }
    return voska_testing::pdf_pages(pdf_path);
  }

  // Exports the printed rows into the folder as the run does and reads the sheet back with
  // openpyxl.
  voska_testing::Workbook export_and_read() {
    session.export_folder = folder_.string();
    session.PVT.PROCESO = "TRMB";
    const runtime::Status exported = exporter_.export_schedule();
    session.export_folder.clear();
    EXPECT_TRUE(exported) << exported.message();
    voska_testing::Workbook sheet = voska_testing::read_workbook(folder_ / "TRMB.xlsx");
    EXPECT_TRUE(sheet.read) << sheet.messages;
    return sheet;
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
  appdata::RunSession session;
  schedule::Qli QLI;
  Loc LOC;
  ReportVariables RPT;
  Export exporter_{session, QLI, LOC, RPT};
  ProgressCounters counters_;
  std::unique_ptr<runtime::window::WindowSystem> windows_;
  std::unique_ptr<runtime::window::ProgressWindow> window_;
  std::unique_ptr<ProgressDisplay> progress_;
  runtime::report::PreviewQueue queue_;
  std::unique_ptr<runtime::report::Report> report_;
  std::vector<std::string> page_files_;
};

TEST_F(FormTest, SmallLoanPrintsItsBandsInOrderWithTotals) {
  const runtime::DayNumber first = day_number(2024, 2, 15);
  add_row(first, 100000, 18500, 0.5, 1100000, "CUOT", 3000);
  add_row(first + 30, 150000, 17000, 0.5, 950000, "ABON", 3000, "P");   // capital left out of "Capital"
  add_row(first + 60, 100000, 14650, 0.5, 850000, "ZZZZ", 3000);        // unknown concept
  add_row(first + 90, 0, 0, 0, 850000);                                  // no concept: no lookup
  const std::vector<std::string> pages = print();
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];

  // Band order: header, employee, loan data with headings, rows, closing.
  const char* order[] = {"Impresion de Libranzas", "Empleado :", "Prestamo No. :", "Valor a Pagar :", "Asociado",
                         "001", "002", "003", "004", "Totales ..", "Señores", "Departamento de Contabilidad",
                         "que señale la Ley.", "Codeudor"};
  size_t at = 0;
  for (const char* text : order) {
    const size_t found = page.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " missing or out of order";
    at = found;
  }
  EXPECT_NE(line_with(page, "Empleado :").find("Peñalosa Muñoz Andrés Felipe"), std::string::npos);
  EXPECT_TRUE(has_page_number(page, 1));

  // The opening row: period 000 and the loan value as balance, nothing else.
  EXPECT_EQ(words(row_with(page, "000")), (std::vector<std::string>{"000", "1,200,000"}));
  // A row: date, period, capital, capitalizable, interest, installment, balance, insurance,
  // concept and its description. The installment leaves the insurance out.
  EXPECT_EQ(words(row_with(page, "001")),
            (std::vector<std::string>{"15.02.2024", "001", "100,000", "1", "18,500", "118,501", "1,100,000", "3,000",
                                      "CUOT", "Cuota", "de", "libranza"}));
  // The description is cut to the 20 characters of its control.
  const std::vector<std::string> second = words(row_with(page, "002"));
  EXPECT_EQ(std::vector<std::string>(second.end() - 3, second.end()),
            (std::vector<std::string>{"ABON", "Abono", "extraordinario"}));
  EXPECT_EQ(words(row_with(page, "003")).back(), "ZZZZ");
  EXPECT_EQ(words(row_with(page, "004")), (std::vector<std::string>{"15.05.2024", "004", "850,000"}));

  // Totals: capital without the "P" row; each partial sum of the capitalizable column is
  // rounded (0.5 -> 1, 1.5 -> 2, 2.5 -> 3), and so is the installment total.
  EXPECT_EQ(words(line_with(page, "Totales ..")),
            (std::vector<std::string>{"Totales", "..", "200,000", "3", "50,150", "400,153", "9,000"}));
  EXPECT_EQ(RPT.V_KT, 200000);
  EXPECT_EQ(RPT.VTOTAL, 400153);
  EXPECT_EQ(RPT.VALOR, 200000 + 50150 + 9000);
  EXPECT_NE(line_with(page, "Valor a Pagar :").find("259,150"), std::string::npos);
  EXPECT_NE(line_with(page, "Vlr Excento :").find("1,000,000"), std::string::npos);

  // State left behind: the last row in the buffer, FILA one above the rows, an export row per band.
  EXPECT_EQ(LOC.FILA, 5);
  EXPECT_EQ(exporter_.QDATA.count(), 5u);
  EXPECT_EQ(counters_.shown_percent, 100);
  EXPECT_TRUE(LOC.DESCRIPCION.blank());
}

TEST_F(FormTest, EmptyScheduleHasNoInstallmentBandAndZeroToPay) {
  session.MSP.VLR_BASE = 1500000;  // above the loan value: a negative exempt value
  const std::vector<std::string> pages = print();
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  EXPECT_EQ(words(line_with(page, "Valor a Pagar :")).at(4), "0");
  EXPECT_NE(line_with(page, "Vlr Excento :").find("-300,000"), std::string::npos);
  EXPECT_EQ(row_with(page, "000"), "") << "no opening row";
  EXPECT_EQ(words(line_with(page, "Totales ..")), (std::vector<std::string>{"Totales", ".."}));
  EXPECT_NE(page.find("Departamento de Contabilidad"), std::string::npos);
  EXPECT_EQ(exporter_.QDATA.count(), 0u);
  EXPECT_EQ(LOC.FILA, 0);
}

TEST_F(FormTest, CompanyUserAndPaymentFormAreCutWhereTheFormCutsThem) {
  add_row(day_number(2024, 2, 15), 1000, 0, 0, 1199000);
  const std::vector<std::string> pages = print();
  ASSERT_EQ(pages.size(), 1u);
  const std::string cut = "Compañía Andina de Servicios Financieros";  // 40 characters
  EXPECT_EQ(occurrences(pages[0], cut), 4u);
  EXPECT_EQ(occurrences(pages[0], cut + " S"), 0u);
  EXPECT_NE(line_with(pages[0], "Ref - Tnp:VOSKA").find("administrado "), std::string::npos);
  EXPECT_EQ(pages[0].find("administrador"), std::string::npos);
  EXPECT_NE(line_with(pages[0], "Forma de Pago :").find("M Descuento mensual"), std::string::npos);
}

TEST_F(FormTest, AmountTooWideForItsPictureDropsItsCommasThenShowsHashes) {
  session.MSP.VALOR = 45000000;  // "45,000,000" is one character too wide for the @n9 of Vlr Excento
  session.MSP.VLR_BASE = 0;
  session.MSP.PLAZO = 10800;     // "10,800" in @n5
  // 11 digits, the most the list holds: too wide for @n-12b and @n11b only with its commas.
  add_row(day_number(2024, 2, 15), 99999999999, 0, 0, 0);
  // An installment of 12 digits in the 11 of @n11b: no readable form is left but "#".
  add_row(day_number(2024, 3, 15), 1, 99999999999, 0, 0);
  const std::vector<std::string> pages = print();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(words(line_with(pages[0], "Vlr Excento :")).back(), "45000000");
  EXPECT_EQ(words(line_with(pages[0], "Plazo :")).back(), "10800");
  EXPECT_EQ(words(row_with(pages[0], "001")),
            (std::vector<std::string>{"15.02.2024", "001", "99999999999", "99999999999"}));
  EXPECT_EQ(words(row_with(pages[0], "002")),
            (std::vector<std::string>{"15.03.2024", "002", "1", "99999999999", "###########"}));
  // The number itself is kept whole: nothing was cut on the way.
  EXPECT_EQ(RPT.CUOTA, 100000000000.0);
  EXPECT_EQ(RPT.VTOTAL, 199999999999.0);
}

// An amount to pay of 12 digits no longer fits the form's @n11 at all, but it fits the
// export row's @n-12b without commas: the sheet holds the number, not "#" text.
TEST_F(FormTest, SpreadsheetKeepsAmountsTooWideForTheForm) {
  add_row(day_number(2024, 2, 15), 99999999999, 99999999999, 0, 0);
  const std::vector<std::string> pages = print();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(words(line_with(pages[0], "Valor a Pagar :")).at(4), "###########");
  const voska_testing::Workbook sheet = export_and_read();
  ASSERT_EQ(sheet.rows.size(), 4u);
  EXPECT_EQ(sheet.cell_text(4, 6), "int:199999999998:#,##0");  // Valor A Pagar
  EXPECT_EQ(sheet.cell_text(4, 9), "int:99999999999:#,##0");   // Capital
  EXPECT_EQ(sheet.cell_text(4, 12), "int:199999999998:#,##0");  // Cuota
}

// Row numbers past 999 outgrow the three digits of the period's picture; the sheet keeps the
// number, shown with at least three digits.
TEST_F(FormTest, SpreadsheetKeepsPeriodsPastNineHundredNinetyNine) {
  for (const int32_t period : {7, 999, 1000, 12345}) {
    RPT.CPERIODO = period;
    exporter_.add_export_row();
  }
  const voska_testing::Workbook sheet = export_and_read();
  ASSERT_EQ(sheet.rows.size(), 2u + 4u);
  const char* periods[] = {"7", "999", "1000", "12345"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet.cell_text(3 + i, 7), std::string("int:") + periods[i] + ":000") << periods[i];
  }
}

// The run starts the sheet before the form prints and puts it in place after the pages: rows
// appended before and after the start all reach it, in order; a sheet started but never
// finished (the run was interrupted meanwhile) leaves the folder as it was; finished, it is the
// sheet written in one go, and the rows may be exported again.
TEST_F(FormTest, SpreadsheetStartedBeforeItsRowsOrNeverFinished) {
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> before = listing();
  session.export_folder = folder_.string();
  session.PVT.PROCESO = "TRMB";
  {
    Export abandoned{session, QLI, LOC, RPT};
    abandoned.start_export();
    for (const int32_t period : {1, 2}) {
      RPT.CPERIODO = period;
      abandoned.add_export_row();
    }
  }
  EXPECT_EQ(listing(), before);

  RPT.CPERIODO = 1;
  exporter_.add_export_row();
  exporter_.start_export();
  session.export_folder.clear();  // the folder was taken when the sheet was started
  for (const int32_t period : {2, 3}) {
    RPT.CPERIODO = period;
    exporter_.add_export_row();
  }
  const runtime::Status finished = exporter_.finish_export();
  ASSERT_TRUE(finished) << finished.message();
  const voska_testing::Workbook started = voska_testing::read_workbook(folder_ / "TRMB.xlsx");
  ASSERT_TRUE(started.read) << started.messages;
  ASSERT_EQ(started.rows.size(), 2u + 3u);
  for (size_t row = 3; row <= 5; ++row) EXPECT_EQ(started.cell_text(row, 7), "int:" + std::to_string(row - 2) + ":000");
  const voska_testing::Workbook in_one_go = export_and_read();
  ASSERT_EQ(in_one_go.rows.size(), started.rows.size());
  for (size_t row = 1; row <= started.rows.size(); ++row) EXPECT_EQ(started.row_text(row), in_one_go.row_text(row));
  before.push_back("TRMB.xlsx");
  std::sort(before.begin(), before.end());
  EXPECT_EQ(listing(), before);
}

TEST_F(FormTest, LongLoanContinuesOnPagesWithTheirHeader) {
  const runtime::DayNumber first = day_number(2024, 2, 15);
  double balance = 1200000;
  for (int i = 0; i < 120; ++i) {
    balance -= 10000;
    add_row(first + 30 * i, 10000, 500, 0, balance, "CUOT", 300);
  }
  const std::vector<std::string> pages = print();
  // 8875 of detail: the first page holds the two first bands, the opening row and 37 rows; then
  // 50 rows a page.
  ASSERT_EQ(pages.size(), 4u);
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_TRUE(has_page_number(pages[p], p + 1));
    EXPECT_NE(pages[p].find("Impresion de Libranzas"), std::string::npos);
    EXPECT_EQ(pages[p].find("Prestamo No. :") != std::string::npos, p == 0);
    EXPECT_EQ(pages[p].find("Asociado") != std::string::npos, p == 0);
  }
  // The rows of each page, found as rows (the period is a word of its own, never part of an
  // amount): 000 to 037 on the first, 038 to 087 on the second, 088 to 120 on the third.
  struct Span { size_t page; const char* first; const char* last; };
  for (const Span& span : {Span{0, "000", "037"}, Span{1, "038", "087"}, Span{2, "088", "120"}}) {
    SCOPED_TRACE("page " + std::to_string(span.page + 1));
    for (const char* period : {span.first, span.last}) {
      for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(row_with(pages[p], period).empty(), p != span.page) << period << " on page " << p + 1;
      }
    }
  }
  EXPECT_EQ(words(row_with(pages[1], "040")),
            (std::vector<std::string>{"30.04.2027", "040", "10,000", "500", "10,500", "800,000", "300", "CUOT",
                                      "Cuota", "de", "libranza"}));
  // The last row pays the balance off: a zero under a "b" picture shows blank.
  EXPECT_EQ(words(row_with(pages[2], "120")),
            (std::vector<std::string>{"24.11.2033", "120", "10,000", "500", "10,500", "300", "CUOT", "Cuota", "de",
                                      "libranza"}));
  // The closing band does not fit under the last rows: it stands whole on the last page.
  EXPECT_EQ(pages[2].find("Totales .."), std::string::npos);
  EXPECT_NE(pages[3].find("Totales .."), std::string::npos);
  EXPECT_NE(pages[3].find("cc."), std::string::npos);
  EXPECT_EQ(exporter_.QDATA.count(), 121u);

  // The page metafiles open in an independent reader, with the texts where the engine put them.
  for (const std::string& file : {page_files_.front(), page_files_.back()}) {
    const voska_testing::WmfPage svg = voska_testing::read_wmf(file, 8500, 11000);
    ASSERT_TRUE(svg.read) << svg.messages;
    EXPECT_TRUE(svg.has_text_starting("Pagina")) << file;
  }
}

TEST_F(FormTest, SpreadsheetHoldsTheOpeningRowAndOneRowPerScheduleRow) {
  session.EMP.APELLIDOS = "Montenegro Santacruz de la Torre";
  session.EMP.NOMBRES = "Maria Fernanda Jo";  // 50 characters in all
  const runtime::DayNumber first = day_number(2024, 2, 15);
  add_row(first, 100000, 18500, 0.5, 1100000, "CUOT", 3000);
  add_row(first + 30, -5000, 17000, 0, 1105000, "ABON");
  print();
  const voska_testing::Workbook sheet = export_and_read();
  EXPECT_EQ(sheet.sheet, "Formato de Libranza VOSKA");
  EXPECT_EQ(sheet.freeze, "A3");
  ASSERT_EQ(sheet.rows.size(), 2u + 3u);  // title, column titles, opening row and two schedule rows
  // The cell of the sheet at `row` and `col`; an empty cell has no type.
  auto sheet_cell = [&](size_t row, size_t col) {
    const voska_testing::WorkbookCell* found = sheet.cell(row, col);
    return found != nullptr ? *found : voska_testing::WorkbookCell{};
  };
  EXPECT_EQ(sheet_cell(1, 1).value, "Formato de Libranza VOSKA");
  const char* titles[] = {"Empleado", "Nombre", "N_prestamo", "Inicio", "Valor", "Valor A Pagar",
                          "Periodo", "Fecha", "Capital", "Capitalizable", "Intereses", "Cuota",
                          "Saldo", "Seguro", "Pagado", "Concepto", "Descripcion"};
  ASSERT_EQ(sheet.rows[1].size(), 17u);
  for (size_t c = 0; c < 17; ++c) EXPECT_EQ(sheet_cell(2, c + 1).value, titles[c]) << c;

  // Row `row` of the schedule (the opening row is 1), column `col`.
  auto cell = [&](size_t row, size_t col) { return sheet_cell(row + 2, col); };
  // Every row repeats the loan; the name keeps its 50 characters.
  for (size_t r = 1; r <= 3; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(cell(r, 1).value, "E-1001");
    EXPECT_EQ(cell(r, 2).value, "Montenegro Santacruz de la Torre Maria Fernanda Jo");
    EXPECT_EQ(cell(r, 3).value, "L-77");
    EXPECT_EQ(cell(r, 4).type, "datetime");
    EXPECT_EQ(cell(r, 4).value, "2024-02-15 00:00:00");
    EXPECT_EQ(cell(r, 4).format, "dd.mm.yyyy");
    EXPECT_EQ(cell(r, 5).value, "1200000");
    EXPECT_EQ(cell(r, 6).type, "int");
    EXPECT_EQ(cell(r, 6).value, "133500");  // the amount to pay: 95,000 + 35,500 + 3,000 insurance
  }
  // The opening row: period 000 and the balance, nothing else of the schedule.
  EXPECT_EQ(cell(1, 7).value, "0");
  EXPECT_EQ(cell(1, 7).format, "000");
  for (size_t c : {8, 9, 10, 11, 12, 15, 16, 17}) EXPECT_EQ(cell(1, c).type, "") << c;
  EXPECT_EQ(cell(1, 13).value, "1200000");
  EXPECT_EQ(cell(1, 14).value, "0");  // "@n11" shows a zero
  // Schedule rows: periods 001, 002; numbers as numbers, dates as dates.
  EXPECT_EQ(cell(2, 7).value, "1");
  EXPECT_EQ(cell(3, 7).value, "2");
  EXPECT_EQ(cell(2, 8).type, "datetime");
  EXPECT_EQ(cell(2, 8).value, "2024-02-15 00:00:00");
  EXPECT_EQ(cell(3, 8).value, "2024-03-16 00:00:00");
  EXPECT_EQ(cell(2, 9).value, "100000");
  EXPECT_EQ(cell(2, 9).format, "#,##0");
  EXPECT_EQ(cell(3, 9).value, "-5000");
  EXPECT_EQ(cell(2, 10).value, "1");  // 0.5 shows as 1 under @n-12b, and the cell holds what it shows
  EXPECT_EQ(cell(2, 12).value, "118501");
  EXPECT_EQ(cell(3, 10).type, "");  // a zero under a "b" picture is an empty cell
  EXPECT_EQ(cell(2, 16).value, "CUOT");
  EXPECT_EQ(cell(2, 17).value, "Cuota de libranza");
  EXPECT_EQ(cell(3, 17).value, "Abono extraordinario");  // cut to 20 characters
}

TEST(ExportBaseName, TheHostsFolderOrTheCurrentOneAndTheProcessCode) {
  struct Case {
    std::string folder;
    std::string process;
    std::optional<std::string> base;  // nullopt: refused
  };
  const std::string here = fs::current_path().string();
  appdata::RunSession session;
  schedule::Qli QLI;
  Loc LOC;
  ReportVariables RPT;
  const Export exporter(session, QLI, LOC, RPT);
  const Case cases[] = {
      {"", "TRMB", here + "/TRMB"},
      {"/srv/formas/1001-P-2024-001", "TRMB", "/srv/formas/1001-P-2024-001/TRMB"},
      {"salida/1001-P-2024-001", "TRMB   ", "salida/1001-P-2024-001/TRMB"},
      {"/srv/formas", "../TRMB", std::nullopt},
      {"/srv/formas", "..", std::nullopt},
      {"/srv/formas", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " | " + c.process);
    session.export_folder = c.folder;
    session.PVT.PROCESO = c.process;
    const runtime::Result<std::string> base = exporter.base_name();
    ASSERT_EQ(base.is_ok(), c.base.has_value()) << base.message();
    if (c.base) {
      EXPECT_EQ(*base, *c.base);
    }
  }
  session.export_folder.clear();
}

}  // namespace
}  // namespace form
