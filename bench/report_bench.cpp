// The report engine on a form-sized job: ten pages of forty schedule rows each, composed and
// written as page metafiles, and also drawn into one PDF as they are written, which closing
// prints to a file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "runtime/printer/printer.h"
#include "runtime/report/report.h"
#include "runtime/values/packed.h"

namespace {

using runtime::report::Bindings;
using runtime::report::Layout;
using runtime::report::PreviewQueue;
using runtime::report::Report;

// A header like the form's and a row band 220 high: 40 rows fill the 8875 of the detail area.
constexpr const char* kLayout = R"({
  "name": "BENCH", "paper": {"kind": 256, "width": 8500, "height": 11000},
  "font": {"typeface": "Arial", "size": 8},
  "detail": {"x": 354, "y": 1604, "width": 7781, "height": 8875},
  "header": {"x": 365, "y": 990, "width": 7813, "height": 604, "controls": [
    {"number": 1, "name": "?GLO:EMPRESA", "kind": "variable", "variable": "GLO:EMPRESA", "picture": "@s40",
     "x": 31, "y": 21, "width": 3573, "height": 135, "align": "centre"},
    {"number": 2, "name": "?PAGECOUNT", "kind": "variable", "variable": "PAGECOUNT", "picture": "@pPagina <<<#p",
     "x": 6375, "y": 21, "width": 1031, "height": 135},
    {"name": "", "kind": "text", "text": "Impresion de Libranzas", "x": 2094, "y": 198, "width": 3865, "height": 135,
     "align": "centre"},
    {"number": 5, "name": "?GLO:FECHA", "kind": "variable", "variable": "GLO:FECHA", "picture": "@d6.",
     "x": 6760, "y": 198, "width": 917, "height": 135}]},
  "footer": {"x": 354, "y": 10500, "width": 7823, "height": 156},
  "bands": [{"name": "?ROW", "number": -2, "height": 220, "controls": [
    {"number": 49, "name": "?QLI:FECHA", "kind": "variable", "variable": "QLI:FECHA", "picture": "@d6.", "x": 63, "y": 21, "align": "right", "inset": 60},
    {"number": 47, "name": "?RPT:CPERIODO", "kind": "variable", "variable": "RPT:CPERIODO", "picture": "@n03", "x": 771, "y": 10, "align": "right", "inset": 60},
    {"number": 50, "name": "?QLI:V_K", "kind": "variable", "variable": "QLI:V_K", "picture": "@n-12b", "x": 1177, "y": 21, "align": "right", "inset": 60},
    {"number": 51, "name": "?QLI:V_KC", "kind": "variable", "variable": "QLI:V_KC", "picture": "@n-12b", "x": 2021, "y": 21, "align": "right", "inset": 60},
    {"number": 52, "name": "?QLI:V_I", "kind": "variable", "variable": "QLI:V_I", "picture": "@n-11b", "x": 2865, "y": 21, "align": "right", "inset": 60},
    {"number": 48, "name": "?RPT:CUOTA", "kind": "variable", "variable": "RPT:CUOTA", "picture": "@n11b", "x": 3583, "y": 21, "align": "right", "inset": 60},
    {"number": 54, "name": "?QLI:SALDO", "kind": "variable", "variable": "QLI:SALDO", "picture": "@n-12b", "x": 4323, "y": 21, "align": "right", "inset": 60},
    {"number": 53, "name": "?QLI:V_S", "kind": "variable", "variable": "QLI:V_S", "picture": "@n11b", "x": 5104, "y": 21, "align": "right", "inset": 60},
    {"number": 55, "name": "?QLI:PAGADO", "kind": "variable", "variable": "QLI:PAGADO", "picture": "@s1", "x": 5833, "y": 21},
    {"number": 56, "name": "?QLI:CONCEPTO", "kind": "variable", "variable": "QLI:CONCEPTO", "picture": "@s4", "x": 6031, "y": 21},
    {"number": 57, "name": "?LOC:DESCRIPCION", "kind": "variable", "variable": "LOC:DESCRIPCION", "picture": "@s20", "x": 6385, "y": 21}]}]
})";

// A page takes 40 rows because 8875 / 220 is a little over 40. BM_TenPagesToMetafiles checks for
// ten pages, so a change to the band height, the detail height or this number must keep them in
// agreement.
constexpr int kRows = 400;  // 10 pages of 40

// The values shown on the pages. Texts that stay the same on each line have their value here; the
// fields that vary are filled in by write_pages. V_KC and V_S are not assigned anywhere, so they
// keep their initial value throughout.
struct Row {
  runtime::String<40> EMPRESA{"Compañía de Prueba S.A."};
  int32_t FECHA = 739000;
  runtime::String<6> QLI_FECHA;
  int32_t CPERIODO = 0;
  runtime::Packed8 V_K, V_KC, V_I, V_S, SALDO;
  runtime::String<12> CUOTA;
  runtime::String<1> PAGADO{"S"};
  runtime::String<4> CONCEPTO{"0101"};
  runtime::Cstring<31> DESCRIPCION{"Cuota de libranza"};

  // Each name must match a "variable" entry of kLayout exactly, prefix included. PAGECOUNT is the
  // one variable of the layout that gets no binding here.
  Bindings bindings() const {
    Bindings b;
    b.bind("GLO:EMPRESA", EMPRESA);
    b.bind("GLO:FECHA", FECHA);
    b.bind("QLI:FECHA", QLI_FECHA);
    b.bind("RPT:CPERIODO", CPERIODO);
    b.bind("QLI:V_K", V_K);
    b.bind("QLI:V_KC", V_KC);
    b.bind("QLI:V_I", V_I);
    b.bind("RPT:CUOTA", CUOTA);
    b.bind("QLI:SALDO", SALDO);
    b.bind("QLI:V_S", V_S);
    b.bind("QLI:PAGADO", PAGADO);
    b.bind("QLI:CONCEPTO", CONCEPTO);
    b.bind("LOC:DESCRIPCION", DESCRIPCION);
    return b;
  }
};

// Marks the benchmark as failed and returns, so a caller that cannot go on has to leave by itself,
// as write_pages does when no report could be created.
void fail(benchmark::State& state, const std::string& message) { state.SkipWithError(message.c_str()); }

// Composes the ten pages with `printer`, drawing them into their document when `printed`;
// returns the report holding their files.
std::unique_ptr<Report> write_pages(benchmark::State& state, const Layout& layout, Row& row, PreviewQueue& queue,
                                    runtime::printer::PrinterSettings& printer, bool printed) {
  // The faces of one worker thread, lent to every run it makes, as print-all's are.
  static runtime::pages::FontFaces faces;
  auto created = Report::create(layout, row.bindings(), printer, faces);
  if (!created) {
    fail(state, created.message());
    return nullptr;
  }
  std::unique_ptr<Report> report = std::move(created.value());
  // Pages are drawn into the document while they are being written, so the report is told whether
  // to expect printing before it is opened and before the first row.
  report->set_print_expected(printed);
  if (!report->open()) fail(state, "open");
  report->set_preview_queue(queue);
  // The bindings were made once, before this loop; each turn changes the same Row in place and
  // prints it, so the fields must be set before print.
  for (int i = 0; i < kRows; ++i) {
    // Runs from 739000 to 739000 + 30 * 399 = 750970, which stays at six digits and so fits the
    // six-character field.
    row.QLI_FECHA = std::to_string(739000 + 30 * i);
    row.CPERIODO = i % 1000;
    (void)row.V_K.set(int64_t{125000 + i});
    (void)row.V_I.set(int64_t{-4500 - i});
    (void)row.SALDO.set(int64_t{50000000 - 125000 * i});
    // The amounts also stay in range over the 400 rows. This one ends at 129899, and the balance
    // falls from 50000000 to 50000000 - 125000 * 399 = 125000, without reaching zero.
    row.CUOTA = std::to_string(129500 + i);
    // -2 is the number that kLayout gives to the ?ROW band.
    if (!report->print(-2)) fail(state, "print");
  }
  // Ends the page in progress, so that the last rows are on a finished page when the caller counts
  // the queue.
  if (!report->end_page()) fail(state, "end_page");
  return report;
}

// Parsing the layout and building the row stay outside the timed loop. Each iteration has a queue
// of its own, so its count starts from zero and must come to ten. The report is declared after the
// queue and is therefore destroyed before it.
void BM_TenPagesToMetafiles(benchmark::State& state) {
  Layout layout = *Layout::parse(kLayout);
  Row row;
  runtime::printer::PrinterSettings printer;
  for (auto _ : state) {
    PreviewQueue queue;
    auto report = write_pages(state, layout, row, queue, printer, false);
    if (queue.count() != 10) fail(state, "expected 10 pages");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_TenPagesToMetafiles)->Unit(benchmark::kMillisecond);

void BM_TenPagesToMetafilesAndPdf(benchmark::State& state) {
  Layout layout = *Layout::parse(kLayout);
  Row row;
  const std::string pdf = (std::filesystem::temp_directory_path() / "voska-report-bench.pdf").string();
  runtime::printer::PrinterSettings printer;
  // These three settings together send the job to the PDF device and into the named file. They are
  // made once, so each iteration writes to the same path.
  printer.set_device_name(runtime::printer::kPdfDevice);
  printer.set_print_to_file(true);
  printer.set_print_to_file_name(pdf);
  for (auto _ : state) {
    PreviewQueue queue;
    auto report = write_pages(state, layout, row, queue, printer, true);
    // Set before close, as it is closing that prints the document. Closing is inside the loop, so
    // its cost is part of the measured time.
    report->set_flush_preview(true);
    if (const runtime::Status closed = report->close(); !closed) fail(state, closed.message());
  }
  // With an error_code, file_size and remove report a failure without throwing, so a missing file
  // does not end the whole benchmark run.
  std::error_code ignored;
  // The size is that of the file from the last iteration, so it has to be read before the file is
  // removed.
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf, ignored));
  std::filesystem::remove(pdf, ignored);
}
BENCHMARK(BM_TenPagesToMetafilesAndPdf)->Unit(benchmark::kMillisecond);

}  // namespace
