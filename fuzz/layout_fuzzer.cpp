// The layout reader, then the report engine on what it accepts: any text either is refused
// with a message or makes a report whose bands print and whose pages are written or refused
// with a message (a control beyond a page file's 16-bit fields), never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/report/layout.h"
#include "runtime/report/preview_queue.h"
#include "runtime/report/report.h"
#include "runtime/values/text.h"

namespace {

using runtime::report::Band;
using runtime::report::Layout;

void bind_every_variable(const std::vector<Band*>& bands, runtime::report::Bindings& bindings,
                         const runtime::Cstring<41>& value) {
  for (const Band* band : bands) {
    for (const auto& control : band->controls) {
      if (!control.variable.empty()) bindings.bind(control.variable, value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  runtime::Result<Layout> layout = Layout::parse(json);
  if (!layout) return 0;
  std::vector<Band*> bands = {&layout->header.band, &layout->footer.band};
  for (Band& band : layout->bands) bands.push_back(&band);
  if (layout->bands.size() > 20) return 0;  // a long report says nothing a short one does not
  static const runtime::Cstring<41> value("1234.5");
  runtime::report::Bindings bindings;
  bind_every_variable(bands, bindings, value);
  runtime::printer::PrinterSettings printer;
  runtime::pages::FontFaces faces;
  auto report = runtime::report::Report::create(*layout, std::move(bindings), printer, faces);
  if (!report) return 0;
  runtime::report::PreviewQueue queue;
  (*report)->set_preview_queue(queue);
  if (!(*report)->open()) return 0;
  for (const Band& band : layout->bands) {
    if (band.number) (void)(*report)->print(*band.number);
  }
  (void)(*report)->end_page();
  return 0;
}
