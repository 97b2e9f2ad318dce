/*
 * Holds the loan form's report layout and progress window to known values, so that a change in a
 * resource or in the code built from it fails a test. Two tests compare a built layout with its
 * JSON parsed at run time, and others check positions, numbers, texts and pictures. The helpers
 * lead from the layout to a band by number and then to a control by name, handing out references
 * into the layout the test holds. Further tests create a real report from the bindings, look up
 * the font files and feed broken JSON to the window parser.
 */
#include "form/voska001.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "form/report_bindings.h"
#include "form/voska001_progress_window_json.h"
#include "form/voska001_report_json.h"
#include "runtime/pages/face_files.h"
#include "runtime/report/report.h"
#include "testing/fontconfig_reader.h"

namespace form {
namespace {

using runtime::report::Alignment;
using runtime::report::Band;
using runtime::report::Control;
using runtime::report::ControlKind;
using runtime::report::Layout;

// Returns a new copy on every call, so a test keeps it in a local before taking bands or controls
// from it.
Layout layout() {
  runtime::Result<Layout> l = report_layout();
  EXPECT_TRUE(l) << l.message();
  return *l;
}

// The reference points into `l` and is valid as long as `l` is. An unknown number records a
// failure without stopping the test, and the first band stands in so that the caller still has
// something to refer to.
const Band& band(const Layout& l, int number) {
  for (const Band& b : l.bands) {
    if (b.number == number) return b;
  }
  ADD_FAILURE() << "no band " << number;
  return l.bands.front();
}

// Gives the first control with this name, or null when the band has none; the pointer is into `b`.
const Control* control(const Band& b, const std::string& name) {
  for (const Control& c : b.controls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The program's layout is made by code the build wrote from the resource: it is the layout the
// reader makes of the resource, field for field.
TEST(Voska001, TheBuiltLayoutIsTheResourceRead) {
  const runtime::Result<Layout> read = Layout::parse(resources::kReport);
  ASSERT_TRUE(read) << read.message();
  EXPECT_TRUE(layout() == *read);
  // Two empty layouts would compare equal as well, so this shows that the resource really yielded
  // bands.
  EXPECT_GT(read->bands.size(), 3u);
}

TEST(Voska001, ReportPaperAreasAndBands) {
  const Layout l = layout();
  EXPECT_EQ(l.name, "P1$REPORT");
  EXPECT_EQ(l.paper.kind, 256);
  EXPECT_EQ(l.paper.width, 8500);
  EXPECT_EQ(l.paper.height, 11000);
  EXPECT_EQ(l.font.typeface, "Arial");
  EXPECT_EQ(l.font.size, 8);
  EXPECT_EQ(l.font.weight(), 400);
  // The three areas stack without overlapping: the header ends at 990 + 604 = 1594, above the
  // detail area's 1604, which ends at 1604 + 8875 = 10479, above the footer's 10500.
  EXPECT_EQ(l.detail.x, 354);
  EXPECT_EQ(l.detail.y, 1604);
  EXPECT_EQ(l.detail.width, 7781);
  EXPECT_EQ(l.detail.height, 8875);
  EXPECT_EQ(l.header.x, 365);
  EXPECT_EQ(l.header.y, 990);
  EXPECT_EQ(l.header.width, 7813);
  EXPECT_EQ(l.header.band.height, 604);
  EXPECT_EQ(l.footer.x, 354);
  EXPECT_EQ(l.footer.y, 10500);
  EXPECT_EQ(l.footer.width, 7823);
  EXPECT_EQ(l.footer.band.height, 156);
  EXPECT_TRUE(l.footer.band.controls.empty());

  // Fatal on a mismatch, because the loop below indexes four bands.
  ASSERT_EQ(l.bands.size(), 4u);
  // The same numbers as the band constants in voska001.h, in the order employee, loan data,
  // installment, closing. A renumbered band has to change in the resource, in those constants and
  // here.
  const int numbers[] = {-1, 14, -2, 58};
  const int heights[] = {240, 1760, 177, 3594};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(l.bands[i].number, numbers[i]);
    EXPECT_EQ(l.bands[i].height, heights[i]);
  }
  EXPECT_EQ(l.bands[1].name, "?UNNAMED");
  EXPECT_EQ(l.bands[3].name, "?UNNAMED:2");
  // A band's font is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(l.bands[0].font);
  EXPECT_EQ(*l.bands[0].font, l.font);
}

TEST(Voska001, EveryControlIsBoundAndInsideItsBand) {
  // Declared ahead of the report and therefore destroyed after it, as bind_report requires. Their
  // default values are enough, since no band is printed here.
  appdata::RunSession session;
  schedule::Qli QLI;
  Loc LOC;
  ReportVariables RPT;
  runtime::report::Bindings bindings;
  bind_report(bindings, session, QLI, LOC, RPT);
  const Layout l = layout();
  runtime::Result<std::unique_ptr<runtime::report::Report>> report =
      runtime::report::Report::create(l, bindings, session.printer, session.font_faces());
  ASSERT_TRUE(report) << report.message();
  EXPECT_EQ(report.value()->highest_control_number(), 86);

  // Controls 1..86 each once, except 14 and 58, the numbers of the two named bands; six
  // captions have no number.
  std::map<int, int> seen;
  int unnumbered = 0;
  auto count = [&](const Band& b) {
    for (const Control& c : b.controls) {
      if (c.number) ++seen[*c.number];
      else ++unnumbered;
    }
  };
  // The footer band is not counted; the paper test above holds that it has no controls.
  count(l.header.band);
  for (const Band& b : l.bands) count(b);
  // 86 numbers less the two taken by bands leaves 84. This must come before the loop below,
  // because seen[n] inserts a missing number with count 0 and would change the size.
  EXPECT_EQ(seen.size(), 84u);
  for (int n = 1; n <= 86; ++n) EXPECT_EQ(seen[n], n == 14 || n == 58 ? 0 : 1) << n;
  EXPECT_EQ(unnumbered, 6);
}

TEST(Voska001, RightAlignedVariablesOfRowsAndTotalsKeepTheInset) {
  const Layout l = layout();
  for (int number : {-2, 58}) {
    for (const Control& c : band(l, number).controls) {
      SCOPED_TRACE(c.name);
      // Both conditions are needed for the inset: right-aligned ?RPT:CUOTA must have 60, while
      // left-aligned ?QLI:PAGADO and any caption must have 0.
      const bool right_variable = c.kind == ControlKind::kVariable && c.alignment == Alignment::kRight;
      EXPECT_EQ(c.inset, right_variable ? 60 : 0);
    }
  }
  const Band& row = band(l, -2);
  const char* right[] = {"?QLI:FECHA", "?RPT:CPERIODO", "?QLI:V_K", "?QLI:V_KC", "?QLI:V_I",
                         "?RPT:CUOTA", "?QLI:SALDO", "?QLI:V_S"};
  for (const char* name : right) {
    ASSERT_NE(control(row, name), nullptr) << name;
    EXPECT_EQ(control(row, name)->alignment, Alignment::kRight) << name;
  }
  for (const char* name : {"?QLI:PAGADO", "?QLI:CONCEPTO", "?LOC:DESCRIPCION"}) {
    EXPECT_EQ(control(row, name)->alignment, Alignment::kLeft) << name;
  }
  EXPECT_EQ(control(row, "?RPT:CUOTA")->picture, "@n11b");
  EXPECT_EQ(control(band(l, 58), "?RPT:V_KC")->picture, "@n12b");
  EXPECT_EQ(control(band(l, 58), "?RPT:VTOTAL")->picture, "@n12b");
}

TEST(Voska001, ClosingTextStandsExactlyAsWritten) {
  const Layout l = layout();
  const Band& closing = band(l, 58);
  const Control* rule = control(closing, "?LINE1");
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->kind, ControlKind::kLine);
  EXPECT_EQ(rule->number, 59);
  EXPECT_EQ(rule->x, 969);
  EXPECT_EQ(rule->y, 83);
  EXPECT_EQ(rule->width, 4917);
  EXPECT_FALSE(rule->height);

  // Compared byte for byte, so the trailing blanks ("Deudor ") and the unaccented words ("hara",
  // "accion") belong to the expected text. Tidying them here alone would break the test.
  const std::map<std::string, std::string> texts = {
      {"?STRING62", "Señores"},
      {"?STRING65", "Los Autorizo para descontar de mi salario el valor del presente crédito que se me ha"},
      {"?STRING67", "En caso de retiro o cuando el crédito se haga exigible Autorizo para descontar de mis"},
      {"?STRING68", "prestaciones sociales e indemnización el saldo pendiente de esta obligación el cual"},
      {"?STRING69", "se hara efectivo cuando "},
      {"?STRING72", "Si se requiere de cobro judicial reconocere a "},
      {"?STRING74", "todo gasto que se incurra por el ejercicio de tal accion mas los intereses de mora"},
      {"?STRING75", "que señale la Ley."},
      {"?STRING76", "Deudor "},
      {"?STRING77", std::string(36, '_')},
      {"?STRING78", "Codeudor "},
      {"?STRING79", std::string(31, '_')},
  };
  for (const auto& [name, text] : texts) {
    const Control* c = control(closing, name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->text, text) << name;
  }
  // Three controls with names of their own show one variable, so the single GLO:EMPRESA binding
  // serves them all.
  for (const char* name : {"?GLO:EMPRESA:2", "?GLO:EMPRESA:3", "?GLO:EMPRESA:4"}) {
    ASSERT_NE(control(closing, name), nullptr) << name;
    EXPECT_EQ(control(closing, name)->variable, "GLO:EMPRESA");
    EXPECT_EQ(control(closing, name)->picture, "@s40");
  }
}

// Each typeface, weight and slant the form prints in opens the file fontconfig chooses for it.
TEST(Voska001, TheFormsFontsOpenTheFilesFontconfigChooses) {
  const Layout l = layout();
  // A set, so a face used by many controls is looked up once. Size and colour are left out because
  // the file lookup takes neither.
  std::set<std::tuple<std::string, bool, bool>> faces;
  const auto add = [&](const std::optional<runtime::pages::Font>& font) {
    // Weights from 600 up count as bold; the report's default font, at 400, is looked up as
    // regular. Bands and controls without a font of their own add nothing.
    if (font) faces.emplace(font->typeface, font->weight() >= 600, font->italic());
  };
  add(l.font);
  for (const Band* b : {&l.header.band, &l.footer.band}) {
    add(b->font);
    for (const Control& c : b->controls) add(c.font);
  }
  for (const Band& b : l.bands) {
    add(b.font);
    for (const Control& c : b.controls) add(c.font);
  }
  // With no faces collected the loop below would pass without checking anything.
  ASSERT_FALSE(faces.empty());
  for (const auto& [typeface, bold, italic] : faces) {
    SCOPED_TRACE(typeface + (bold ? " bold" : "") + (italic ? " italic" : ""));
    const runtime::pages::FaceFile file = runtime::pages::face_file(typeface, bold, italic);
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.path, voska_testing::fontconfig_file(typeface, bold, italic));
  }
}

// The progress window is made the same way, from its own resource.
TEST(Voska001, TheBuiltProgressWindowIsTheResourceRead) {
  const runtime::Result<runtime::window::WindowLayout> read =
      runtime::window::WindowLayout::parse(resources::kProgressWindow);
  ASSERT_TRUE(read) << read.message();
  // progress_window_layout returns a plain layout, not a Result, so the parsed side alone needs a
  // check for failure.
  EXPECT_TRUE(progress_window_layout() == *read);
}

// A window resource with a fault is refused with a message naming it, never half read.
TEST(Voska001, AFaultyWindowResourceIsNamed) {
  using runtime::window::WindowLayout;
  // The cases fail for different reasons: JSON cut short, a missing "controls" entry, an unknown
  // control kind, and text where a number belongs. `named` is the fragment that must appear in the
  // message, so the wording around it may change freely.
  const struct {
    const char* json;
    const char* named;
  } cases[] = {
      {"{", "JSON"},
      {R"({"title": "T", "width": 10, "height": 5})", "controls"},
      {R"({"title": "T", "width": 10, "height": 5, "controls": [{"number": 7, "name": "?X", "kind": "slider",
          "x": 0, "y": 0, "width": 1, "height": 1}]})", "control 7"},
      {R"({"title": "T", "width": "ancho", "height": 5, "controls": []})", "la ventana"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const runtime::Result<WindowLayout> read = WindowLayout::parse(c.json);
    // Fatal, because a message is expected only from a failed read.
    ASSERT_FALSE(read);
    EXPECT_NE(read.message().find(c.named), std::string::npos) << read.message();
  }
}

TEST(Voska001, ProgressWindow) {
  const runtime::window::WindowLayout w = progress_window_layout();
  EXPECT_EQ(w.title, "Progress...");
  EXPECT_EQ(w.width, 142);
  EXPECT_EQ(w.height, 59);
  // Together with the four lookups by name below, this count leaves no room for an extra control.
  ASSERT_EQ(w.controls.size(), 4u);
  using runtime::window::ControlLayout;
  const ControlLayout* bar = w.find("?PROGRESS:THERMOMETER");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->kind, ControlLayout::kProgress);
  EXPECT_EQ(std::make_tuple(bar->number, bar->x, bar->y, bar->width, bar->height), std::make_tuple(1, 15, 15, 111, 12));
  // ProgressDisplay::set_user_string writes to this control by its name, and set_pct_text does the
  // same with ?PROGRESS:PCTTEXT. Renaming either in the resource means changing the string there
  // too.
  const ControlLayout* user = w.find("?PROGRESS:USERSTRING");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(std::make_tuple(user->number, user->x, user->y, user->width, user->height, user->centred, user->text),
            std::make_tuple(2, 0, 3, 141, 10, true, std::string()));
  const ControlLayout* pct = w.find("?PROGRESS:PCTTEXT");
  ASSERT_NE(pct, nullptr);
  EXPECT_EQ(std::make_tuple(pct->number, pct->x, pct->y, pct->width, pct->height, pct->centred),
            std::make_tuple(3, 0, 30, 141, 10, true));
  const ControlLayout* cancel = w.find("?PROGRESS:CANCEL");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->kind, ControlLayout::kButton);
  // The button runs from 42 to 42 + 15 = 57, below the percentage text, which ends at 30 + 10 =
  // 40, and within the window's height of 59.
  EXPECT_EQ(std::make_tuple(cancel->number, cancel->x, cancel->y, cancel->width, cancel->height, cancel->text),
            std::make_tuple(4, 45, 42, 50, 15, std::string("Cancel")));
}

}  // namespace
}  // namespace form
