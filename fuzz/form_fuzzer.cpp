// The whole loan form rendered from hostile values: the report VOSKA001 with every variable
// it shows set from the input (texts of any bytes, any numbers and day numbers), printed
// band by band over one or more pages, with or without a font override, then drawn into a
// PDF as a print draws them. Every print, every page and the PDF must succeed: no value can
// fail or blank the form.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appdata/globals.h"
#include "appdata/run_session.h"
#include "form/form_state.h"
#include "form/report_bindings.h"
#include "form/report_variables.h"
#include "form/voska001.h"
#include "runtime/pages/document_render.h"
#include "runtime/report/preview_queue.h"
#include "runtime/report/report.h"
#include "schedule/installments.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

std::string text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(80); }
double number(FuzzedDataProvider& in) { return in.ConsumeFloatingPoint<double>(); }

void fill_records(FuzzedDataProvider& in, appdata::RunSession& session, form::Loc& loc) {
  appdata::LoanClass& CMP = session.CMP;
  appdata::PaymentForm& FPF = session.FPF;
  appdata::GlobalVariables& GLO = session.GLO;
  appdata::PayrollOffice& MAM = session.MAM;
  appdata::LoanMaster& MSP = session.MSP;
  GLO.EMPRESA = text(in);
  GLO.USUARIO = text(in);
  GLO.FECHA = in.ConsumeIntegral<int32_t>();
  GLO.HORA = in.ConsumeIntegral<int32_t>();
  MAM.DESCRIPCION = text(in);
  MSP.EMPLEADO = text(in);
  MSP.N_PRESTAMO = text(in);
  MSP.DESCRIPCION = text(in);
  MSP.CLASE_PRE = text(in);
  MSP.FORMAPAGO = text(in);
  MSP.F_PRESTAMO = in.ConsumeIntegral<int32_t>();
  MSP.F_APROBADO = in.ConsumeIntegral<int32_t>();
  MSP.F_INICIO = in.ConsumeIntegral<int32_t>();
  MSP.PLAZO = in.ConsumeIntegral<int32_t>();
  MSP.AMORTIZACION = in.ConsumeIntegral<int32_t>();
  MSP.VALOR = number(in);
  MSP.I = number(in);
  MSP.FACTOR = number(in);
  CMP.DESCRIPCION = text(in);
  FPF.DESCRIPCION = text(in);
  loc.APELLNOMB = text(in);
}

void fill_row(FuzzedDataProvider& in, schedule::Qli& qli, form::Loc& loc, form::ReportVariables& rpt) {
  qli.FECHA = text(in);
  (void)qli.V_K.set(number(in));  // a value its digits cannot hold is refused and leaves it as it was
  (void)qli.V_I.set(number(in));
  (void)qli.V_S.set(number(in));
  qli.V_KC = number(in);
  qli.SALDO = number(in);
  qli.PAGADO = text(in);
  qli.CONCEPTO = text(in);
  loc.DESCRIPCION = text(in);
  rpt.CPERIODO = in.ConsumeIntegral<int32_t>();
  rpt.CUOTA = number(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const runtime::report::Layout layout = [] {
    runtime::Result<runtime::report::Layout> read = form::report_layout();
    check(read.is_ok());
    return *read;
  }();
  FuzzedDataProvider in(data, size);
  // One set of font faces lent to every input's session, as print-all's worker lends its own to
  // each loan: a long process must not grow with the typefaces it is asked for.
  static const auto worker_faces = std::make_shared<runtime::pages::FontFaces>();
  appdata::RunSession session;
  session.lend_font_faces(worker_faces);
  schedule::Qli qli;
  form::Loc loc;
  form::ReportVariables rpt;
  runtime::report::Bindings bindings;
  form::bind_report(bindings, session, qli, loc, rpt);
  auto report = runtime::report::Report::create(layout, std::move(bindings), session.printer,
                                                     session.font_faces());
  check(report.is_ok());
  runtime::report::PreviewQueue queue;
  (*report)->set_preview_queue(queue);
  (*report)->set_print_expected(false);  // its pages are drawn below, from their files
  check((*report)->open().is_ok());

  if (in.ConsumeBool()) {
    // A font override as the output-device dialog lets it through: any typeface, a size from 4
    // to 72 points, any colour and style.
    static const char* kTypefaces[] = {"Arial", "Courier New", "Times New Roman", "No Such Face"};
    runtime::pages::Font font;
    font.typeface = in.ConsumeBool() ? std::string(kTypefaces[in.ConsumeIntegralInRange(0, 3)]) : text(in);
    font.size = in.ConsumeIntegralInRange(4, 72);
    font.colour = in.ConsumeIntegral<int32_t>();
    font.style = in.ConsumeIntegral<int32_t>();
    for (int control = 1; control <= (*report)->highest_control_number(); ++control) (*report)->set_font(control, font);
  }
  (*report)->set_landscape(in.ConsumeBool());

  fill_records(in, session, loc);
  check((*report)->print(form::kEmployeeBand).is_ok());
  check((*report)->print(form::kLoanDataBand).is_ok());
  const int rows = in.ConsumeIntegralInRange(0, 60);
  for (int row = 0; row < rows; ++row) {
    fill_row(in, qli, loc, rpt);
    check((*report)->print(form::kInstallmentBand).is_ok());
  }
  rpt.V_KT = number(in);
  rpt.V_KC = number(in);
  rpt.V_IT = number(in);
  rpt.VTOTAL = number(in);
  rpt.V_ST = number(in);
  check((*report)->print(form::kClosingBand).is_ok());
  check((*report)->end_page().is_ok());
  (void)(*report)->take_unshown_characters();

  runtime::pages::DocumentRender pdf(runtime::pages::DocumentFormat::kPdf,
                                      runtime::pages::DocumentRender::Drawing::kAtFinish, session.font_faces());
  for (size_t i = 1; i <= queue.count(); ++i) {
    queue.get(i);
    const std::string file(queue.FILENAME.clipped());
    std::ifstream page(file, std::ios::binary);
    pdf.add_page(file, std::string(std::istreambuf_iterator<char>(page), {}));
  }
  check(pdf.finish().is_ok());
  return 0;
}
