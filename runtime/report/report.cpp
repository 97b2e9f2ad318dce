/*
 * Composes pages from the bands of a layout and delivers them as page files, preview queue rows
 * and a printed document. Creation resolves every control once into a prepared form that points
 * into the report's own copy of the layout, and printing then only reads values and places them. A
 * page begins lazily with the first band printed on it, takes its header at once and its footer
 * when it ends, and is then written, handed to the document and queued, in that order. Page
 * numbers run on through later opens, so a reopened report does not overwrite its earlier page
 * files.
 */
#include "runtime/report/report.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/printer/printer.h"
#include "runtime/pages/metafile.h"
#include "runtime/pages/page.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"
#include "runtime/values/utf8.h"

namespace runtime::report {
namespace {

// In thousandths of an inch, so a line without a height is a hundredth of an inch thick.
constexpr int kDefaultLineThickness = 10;

// Names a band in error messages by its name, else its number, else the caller's fallback.
std::string band_label(const Band& band, const std::string& fallback) {
  if (!band.name.empty()) return band.name;
  if (band.number) return std::to_string(*band.number);
  return fallback;
}

// Besides naming a control in errors, this is the key under which a caption's unshown characters
// are gathered, so two captions with the same label share one entry.
std::string control_label(const Control& control) {
  if (!control.name.empty()) return control.name;
  if (control.kind == ControlKind::kText) return "\"" + control.text + "\"";
  return control.variable;
}

// Rounds a measure up to whole units but forgives floating-point noise: 120.2 gives 121, while
// 120.0000001 stays 120 and does not widen a box by a unit.
int ceil_units(double v) { return static_cast<int>(std::ceil(v - 1e-6)); }

// The clip of a control's text. A box of automatic size is the size of its text, so its text
// is drawn whole: a clip there would only cut the first or last letter in a viewer that
// measures the font a little wider than we do (LibreOffice does, by some 3 %). A box of a
// given size cuts a longer text at its edges, with room for that viewer's own measure and
// rounding beyond them: half the font's height across, a quarter of it up and down.
pages::Box text_clip(const Control& control, const pages::PageFont& font, const pages::Box& box) {
  // One given size is enough to clip on all four sides; the other side then comes from the
  // measured text. A font 139 units high leaves 69 units of margin across and 34 up and down.
  if (!control.width && !control.height) return pages::kUnclipped;
  const int across = std::max(1, font.height / 2);
  const int up_and_down = std::max(1, font.height / 4);
  return {box.left - across, box.top - up_and_down, box.right + across, box.bottom + up_and_down};
}

// A TMPDIR that is set but empty counts as not set.
std::string temp_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

Report::Report(const Layout& layout, Bindings bindings, printer::PrinterSettings& printer, pages::FontFaces& faces)
    : layout_(layout), bindings_(std::move(bindings)), printer_(printer), faces_(faces), measurer_(faces) {}

Report::~Report() {
  document_.reset();  // its thread ends before the report goes
  release_folder();
}

// When preparing fails, the half-built report is destroyed on return; it has made no folder yet,
// so there is nothing to clean up on disk.
Result<std::unique_ptr<Report>> Report::create(const Layout& layout, Bindings bindings,
                                               printer::PrinterSettings& printer, pages::FontFaces& faces) {
  std::unique_ptr<Report> report(new Report(layout, std::move(bindings), printer, faces));
  if (Status s = report->prepare(); !s) return s;
  return report;
}

// Fills header_, footer_ and bands_ from layout_ and stops at the first fault. The prepared parts
// keep pointers into layout_, so layout_ must not be changed or replaced after this.
Status Report::prepare() {
  const std::string report = "Reporte " + layout_.name;
  // The section fonts are set before prepare_band runs, because it measures the controls through
  // font_of, which reads them from the band being filled.
  header_.section_font = layout_.header.band.font ? &*layout_.header.band.font : nullptr;
  footer_.section_font = layout_.footer.band.font ? &*layout_.footer.band.font : nullptr;
  if (Status s = prepare_band(layout_.header.band, layout_.header.width, header_); !s) return s;
  if (Status s = prepare_band(layout_.footer.band, layout_.footer.width, footer_); !s) return s;
  if (layout_.bands.empty()) return Status::error(report + ": no tiene bandas de detalle");
  // Only numbered bands are compared. Several bands may have no number, but print finds bands by
  // number and so cannot reach those.
  std::map<int, std::string> band_numbers;
  for (const Band& band : layout_.bands) {
    if (band.number) {
      auto [it, inserted] = band_numbers.emplace(*band.number, band_label(band, ""));
      if (!inserted) {
        return Status::error(report + ": el número de banda " + std::to_string(*band.number) + " está repetido");
      }
    }
    PreparedBand prepared;
    prepared.section_font = band.font ? &*band.font : nullptr;
    if (Status s = prepare_band(band, layout_.detail.width, prepared); !s) return s;
    bands_.push_back(std::move(prepared));
  }

  // Control numbers are unique across header, footer and all detail bands together, not just
  // within a band; set_font relies on this when it stops at the first match.
  std::map<int, std::string> control_numbers;
  auto check_numbers = [&](const PreparedBand& band) -> Status {
    for (const PreparedControl& pc : band.controls) {
      if (!pc.control->number) continue;
      auto [it, inserted] = control_numbers.emplace(*pc.control->number, control_label(*pc.control));
      if (!inserted) {
        return Status::error(report + ": el número de control " + std::to_string(*pc.control->number) +
                             " está repetido (" + it->second + " y " + control_label(*pc.control) + ")");
      }
    }
    return Status::ok();
  };
  if (Status s = check_numbers(header_); !s) return s;
  if (Status s = check_numbers(footer_); !s) return s;
  for (const PreparedBand& band : bands_) {
    if (Status s = check_numbers(band); !s) return s;
  }
  return Status::ok();
}

// Works in two passes: the first checks each control and fixes its box, the second works out the
// room of each, which needs the boxes of all its neighbours.
Status Report::prepare_band(const Band& band, int width, PreparedBand& out) {
  out.band = &band;
  out.width = width;
  // The header and footer are recognised by address, so `band` must be the member of layout_
  // itself and not a copy.
  const bool is_header = &band == &layout_.header.band;
  const bool is_footer = &band == &layout_.footer.band;
  const std::string where = "Reporte " + layout_.name + ", banda " +
                            band_label(band, is_header ? "encabezado" : is_footer ? "pie de página" : "sin nombre");
  for (const Control& control : band.controls) {
    const std::string at = where + ", control " + control_label(control);
    PreparedControl pc;
    pc.control = &control;
    if (control.kind == ControlKind::kVariable) {
      // The page count comes from the report itself, so it needs no binding. For the others this
      // check is what lets control_text expect a value later.
      if (control.variable != kPageCountVariable && !bindings_.has(control.variable)) {
        return Status::error(at + ": la variable " + control.variable + " no está enlazada");
      }
      // Without a picture pc.picture stays empty, and control_text then shows the value in its
      // plain form.
      if (!control.picture.empty()) {
        Result<Picture> picture = Picture::parse(control.picture);
        if (!picture) return Status::error(at + ": formato de presentación desconocido " + control.picture);
        pc.picture = std::move(*picture);
      }
    }
    // The box in the layout's fonts: automatic sizes as the caption or the picture needs.
    pages::PageFont font = page_font(font_of(pc, out));
    int box_width = 0;
    int box_height = 0;
    if (control.kind == ControlKind::kLine) {
      box_width = *control.width;
      box_height = control.height.value_or(kDefaultLineThickness);
    } else {
      // A variable's value is not read at this stage. The empty sample leaves its automatic width
      // to the picture, plus the inset.
      std::string sample = control.kind == ControlKind::kText ? control.text : std::string();
      box_width = control.width ? *control.width : automatic_width(pc, font, sample);
      box_height = control.height ? *control.height : ceil_units(measurer_.metrics(font).height());
    }
    // A control may touch the edges: in a band 5000 wide, x 4900 with width 100 passes and width
    // 101 is refused. The test holds for the layout's fonts only; a later font override does not
    // run it again.
    if (control.x < 0 || control.y < 0 || control.x + box_width > width || control.y + box_height > band.height) {
      return Status::error(at + ": el control queda fuera de su banda");
    }
    pc.box = pages::Box{control.x, control.y, control.x + box_width, control.y + box_height};
    out.controls.push_back(std::move(pc));
  }
  // A text of automatic size may grow to the next control that stands beside it on its line.
  for (PreparedControl& pc : out.controls) {
    // Starts from the distance to the band's right edge and shrinks to the nearest neighbour: in a
    // band 5000 wide, a control at 100 with another at 1200 beside it has 1100 units of room, not
    // 4900.
    pc.room = width - pc.box.left;
    for (const PreparedControl& other : out.controls) {
      if (&other == &pc || other.control->kind == ControlKind::kLine) continue;
      // Two boxes are beside each other when their heights overlap. The comparisons are strict, so
      // a box ending at 150 and one starting at 150 stand on different lines.
      const bool beside = other.box.top < pc.box.bottom && pc.box.top < other.box.bottom;
      if (beside && other.box.left > pc.box.left) pc.room = std::min(pc.room, other.box.left - pc.box.left);
    }
  }
  return Status::ok();
}

// The folder is made by the first open and kept through close, so later opens reuse it. The
// destination and its document format are read afresh each time the report goes from closed to
// open.
Status Report::open() {
  if (open_) return Status::ok();
  if (folder_.empty()) {
    // The preview queue holds each page's full name in a field of fixed width: a longer name
    // would be cut, the page then not found, and the run would deliver nothing without a word.
    constexpr size_t kQueueName = decltype(PreviewQueueRow::FILENAME)::kCapacity;
    // Reserves 15 characters, slash included, for a page name with five digits; names are written
    // with at least four.
    constexpr size_t kLongestPageName = sizeof "/page-99999.wmf" - 1;
    auto fits = [&](const std::string& folder) { return char_count(folder) + kLongestPageName <= kQueueName; };
    const std::string in_scratch = scratch_folder_ + "/" + std::string(kPageFolder);
    // A lent folder whose name leaves too little room is passed over for one of the report's
    // own, whose name is shorter: it serves wherever the report alone would.
    if (!scratch_folder_.empty() && !fits(in_scratch)) scratch_folder_.clear();
    // From here a non-empty scratch_folder_ means that the pages lie in the lent folder. end_page
    // and release_folder decide by the same test, which is why a folder passed over had to be
    // cleared. An existing page folder is the normal case from the second report on, so EEXIST is
    // no failure.
    if (!scratch_folder_.empty()) {
      // The host's folder is private and registered: the page folder in it needs neither.
      if (mkdir(in_scratch.c_str(), 0700) != 0 && errno != EEXIST) {
        return Status::error("No se pudo crear la carpeta temporal del reporte en " + scratch_folder_);
      }
      folder_ = in_scratch;
    } else {
      const std::string root = temp_root();
      constexpr std::string_view kOwnFolder = "/voska-report-XXXXXX";
      // The folder name adds 20 characters and the page name 15, so the root may take the queue
      // field's capacity less 35, the same limit the message gives.
      if (!fits(root + std::string(kOwnFolder))) {
        return Status::error("La carpeta temporal " + root + " tiene un nombre demasiado largo para las páginas del reporte (" +
                             std::to_string(char_count(root)) + " caracteres; como máximo " +
                             std::to_string(kQueueName - kLongestPageName - kOwnFolder.size()) +
                             "): elija otra con la variable TMPDIR.");
      }
      // Registered before it is made (0700), so no moment leaves it to a second signal.
      folder_ = make_leftover_folder(root, "voska-report-", folder_leftover_);
      // An empty name means the folder was not made. open_ is still false and folder_ empty, so a
      // later open tries again.
      if (folder_.empty()) {
        return Status::error("No se pudo crear la carpeta temporal del reporte en " + root);
      }
    }
  }
  open_ = true;
  destination_ = printer_.destination();
  const Result<pages::DocumentFormat> format = printer::document_format(destination_);
  // A destination without a document format is not an error on opening: the pages are still
  // written and queued, but end_page draws no document and close hands print_document a null one.
  document_format_ = format ? std::optional(*format) : std::nullopt;
  document_.reset();
  pages_since_open_ = 0;
  return Status::ok();
}

// The search starts at 0, so negative control numbers do not count.
int Report::highest_control_number() const {
  int highest = 0;
  auto scan = [&](const PreparedBand& band) {
    for (const PreparedControl& pc : band.controls) {
      if (pc.control->number) highest = std::max(highest, *pc.control->number);
    }
  };
  scan(header_);
  scan(footer_);
  for (const PreparedBand& band : bands_) scan(band);
  return highest;
}

// The override takes effect from the next time the control is drawn. Its prepared box and room
// keep the layout's fonts, as note_unfitting_text compares against that room.
bool Report::set_font(int control, const pages::Font& font) {
  auto apply = [&](PreparedBand& band) {
    for (PreparedControl& pc : band.controls) {
      // A control without a number is an empty optional and never equals `control`.
      if (pc.control->number == control) {
        pc.font_override = font;
        return true;
      }
    }
    return false;
  };
  if (apply(header_) || apply(footer_)) return true;
  for (PreparedBand& band : bands_) {
    if (apply(band)) return true;
  }
  return false;
}

// The nearest font wins: the override from set_font, then the control's own, then its band's, then
// the report's default.
pages::Font Report::font_of(const PreparedControl& prepared, const PreparedBand& band) const {
  if (prepared.font_override) return *prepared.font_override;
  if (prepared.control->font) return *prepared.control->font;
  if (band.section_font) return *band.section_font;
  return layout_.font;
}

pages::PageFont Report::page_font(const pages::Font& font) const {
  pages::PageFont pf;
  pf.face = font.typeface;
  // Turns points into page units: 10 points are 10 * 1000 / 72 = 138.9, so 139. The floor of 1
  // keeps a tiny font from getting height 0.
  pf.height = std::max(1, static_cast<int>(std::lround(font.size * static_cast<double>(pages::kUnitsPerInch) / pages::kPointsPerInch)));
  pf.weight = font.weight();
  pf.italic = font.italic();
  pf.underline = font.underline();
  pf.strikeout = font.strikeout();
  return pf;
}

int Report::automatic_width(PreparedControl& prepared, const pages::PageFont& font, const std::string& text) {
  double width = measurer_.width(font, text);
  if (prepared.picture) {
    // A variable's box is as wide as its picture, so right-aligned columns stay in line.
    if (!prepared.sample_width || !(prepared.sample_width->first == font)) {
      // The sample is as many zeros as the picture is wide. It is measured again only when the
      // font differs from the one last used, as after set_font.
      prepared.sample_width.emplace(font, measurer_.width(font, std::string(prepared.picture->width(), '0')));
    }
    width = std::max(width, prepared.sample_width->second);
  }
  // The inset is kept inside the box, so an automatic box grows by it; otherwise the widest
  // value of a right-aligned column would lose its first character to the clip.
  return ceil_units(width) + prepared.control->inset;
}

// Reads the variable at the moment of drawing, so a control shows what its variable holds when its
// band is printed.
std::string Report::control_text(const PreparedControl& prepared) const {
  const Control& control = *prepared.control;
  if (control.kind == ControlKind::kText) return control.text;
  std::string shown;
  if (control.variable == kPageCountVariable) {
    shown = prepared.picture ? prepared.picture->format(page_number_) : std::to_string(page_number_);
  } else {
    std::optional<BoundValue> value = bindings_.read(control.variable);
    assert(value && "bindings were checked when the report was created");
    if (value->is_text) {
      shown = prepared.picture ? prepared.picture->format_text(value->text) : value->text;
    } else if (prepared.picture) {
      shown = prepared.picture->format(value->number);
    } else {
      // Fifteen significant digits show 0.1 as "0.1", where seventeen would show
      // 0.10000000000000001. The longest result, with sign, point and a three-digit exponent,
      // takes 22 characters and fits the buffer.
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.15g", value->number);
      shown = buffer;
    }
  }
  return shown;
}

// Takes the text before printable_text has touched it, because the control characters must be
// found in the raw value; the characters outside Windows-1252 are then sought in the printable
// form.
void Report::note_unshown_characters(const Control& control, std::string_view text) {
  bool plain = true;
  // A quick test spares plain ASCII the full search. "Año" fails it, as ñ is two bytes above 0x7F
  // in UTF-8, but Windows-1252 has ñ, so nothing is noted in the end.
  for (const char c : text) plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  if (plain) return;
  std::u32string found = hidden_control_characters(text);
  const std::string shown = printable_text(text);
  for (size_t at = 0; at < shown.size();) {
    const char32_t c = next_char(shown, at);
    if (!in_windows_1252(c)) found.push_back(c);
  }
  if (found.empty()) return;
  // Named by its variable: a field printed by several controls is told once.
  std::u32string& noted = unshown_[control.kind == ControlKind::kVariable ? control.variable : control_label(control)];
  // Each character is kept once per field, in the order first met.
  for (const char32_t c : found) {
    if (noted.find(c) == std::u32string::npos) noted.push_back(c);
  }
}

// Notes a field only when the override is to blame. With a limit of 1100, a text needing 1180 in
// the override and 1040 in the layout's font is noted; one needing 1120 in the layout's font is
// not.
void Report::note_unfitting_text(const PreparedControl& prepared, const PreparedBand& band, const pages::PageFont& font,
                                 const std::string& text) {
  const Control& control = *prepared.control;
  std::string field = control.kind == ControlKind::kVariable ? control.variable : std::string(clip(control.text));
  while (!field.empty() && (field.back() == ':' || field.back() == ' ')) field.pop_back();
  // A caption of nothing but colons and blanks leaves no name to report. A field already noted
  // skips the measuring below.
  if (field.empty() || unfitting_noted_.contains(field)) return;
  const int limit = control.width ? *control.width : prepared.room;
  const auto needs = [&](const pages::PageFont& in) { return measurer_.width(in, text) + control.inset; };
  if (needs(font) <= limit) return;
  // Not the override's doing when the text does not fit in the layout's own font either.
  PreparedControl own = prepared;
  // The override is dropped from a copy, so the control itself goes on printing in the font it was
  // given.
  own.font_override.reset();
  if (needs(page_font(font_of(own, band))) > limit) return;
  // The set takes its copy first, because the next line moves the name away.
  unfitting_noted_.insert(field);
  unfitting_.push_back(std::move(field));
}

// unfitting_ only grows, so a count of the names already told is enough: with three noted and two
// told, this returns the third.
std::vector<std::string> Report::take_unfitting_fields() {
  std::vector<std::string> fields(unfitting_.begin() + static_cast<std::ptrdiff_t>(unfitting_told_), unfitting_.end());
  unfitting_told_ = unfitting_.size();
  return fields;
}

std::vector<std::string> Report::take_unshown_characters() {
  std::vector<std::string> messages;
  for (const auto& [field, characters] : unshown_) {
    // The insert both tests and marks the field. Characters noted for it after its message are
    // still gathered but bring no second message.
    if (!unshown_told_.insert(field).second) continue;
    std::string list;
    for (const char32_t c : characters) {
      if (!list.empty()) list += ", ";
      if (is_control_character(c)) {
        list += code_point_name(c);
      } else {
        list += "«";
        append_utf8(list, c);
        list += "» (" + code_point_name(c) + ")";
      }
    }
    messages.push_back("El campo " + field + " tiene caracteres que el formato impreso no puede mostrar y se imprimen como «?»: " +
                       list + ".");
  }
  return messages;
}

// Gives the page measures for the orientation set now; begin_page keeps the result for the whole
// page.
Report::Geometry Report::geometry() const {
  Geometry g;
  g.paper_width = layout_.paper.width;
  g.paper_height = layout_.paper.height;
  g.detail = layout_.detail;
  g.footer_y = layout_.footer.y;
  if (landscape_) {
    // The detail area and the footer keep their distance from the paper's bottom edge.
    std::swap(g.paper_width, g.paper_height);
    // Negative when an upright paper is turned: 8500 by 11000 gives 8500 - 11000 = -2500, so a
    // detail height of 8000 becomes 5500 and a footer at 10200 moves to 7700. The floors below
    // keep the area and the footer on valid values when the shift exceeds them.
    int shift = g.paper_height - layout_.paper.height;
    g.detail.height = std::max(1, g.detail.height + shift);
    g.footer_y = std::max(0, g.footer_y + shift);
  }
  return g;
}

Status Report::begin_page() {
  // Counted before the header is drawn, since the header may show the page number.
  ++page_number_;
  // Fixed here for the page's whole life, so a change of orientation in mid-page waits for the
  // next page and the footer still matches the header.
  page_geometry_ = geometry();
  page_.emplace();
  page_->width = page_geometry_.paper_width;
  page_->height = page_geometry_.paper_height;
  detail_used_ = 0;
  draw_band(header_, layout_.header.x, layout_.header.y);
  return Status::ok();
}

// Finds the band, makes sure a page with enough room is begun, and draws. A report in which
// nothing is printed therefore never begins a page.
Status Report::print(int band_number) {
  if (!open_) return Status::error("El reporte " + layout_.name + " no está abierto");
  auto it = std::find_if(bands_.begin(), bands_.end(),
                         [&](const PreparedBand& b) { return b.band->number == band_number; });
  if (it == bands_.end()) {
    return Status::error("Reporte " + layout_.name + ": no existe la banda número " + std::to_string(band_number));
  }
  const int height = it->band->height;
  if (!page_) {
    // The first test, for height already used, keeps a band too tall for any page from ending
    // empty pages. With an area of 1000 and bands of 300, three fit and the fourth would reach
    // 1200, so it opens a new page; reaching 1000 exactly still fits.
    if (Status s = begin_page(); !s) return s;
  } else if (detail_used_ > 0 && detail_used_ + height > page_geometry_.detail.height) {
    // A band never splits; one taller than the whole area stands alone on its page.
    if (Status s = end_page(); !s) return s;
    if (Status s = begin_page(); !s) return s;
  }
  draw_band(*it, page_geometry_.detail.x, page_geometry_.detail.y + detail_used_);
  detail_used_ += height;
  return Status::ok();
}

void Report::draw_band(PreparedBand& band, int left, int top) {
  for (PreparedControl& pc : band.controls) draw_control(pc, band, left, top);
}

// Places one control with its band's corner at (left, top) and adds a line or a text run to the
// page being composed, so page_ must exist. Texts are measured anew with the value and font of the
// moment; the prepared box is not used.
void Report::draw_control(PreparedControl& prepared, const PreparedBand& band, int left, int top) {
  const Control& control = *prepared.control;
  const pages::Font font = font_of(prepared, band);
  const int x = left + control.x;
  const int y = top + control.y;
  if (control.kind == ControlKind::kLine) {
    // A line is always horizontal, at the control's top, and takes its colour from the font that
    // applies to the control.
    pages::LineRun line;
    line.x1 = x;
    line.y1 = y;
    line.x2 = x + *control.width;
    line.y2 = y;
    line.thickness = control.height.value_or(kDefaultLineThickness);
    line.rgb = font.rgb();
    page_->items.emplace_back(line);
    return;
  }
  const std::string value = control_text(prepared);
  // Must see the raw value, before printable_text replaces its control characters, and comes
  // before the blank test so that a value that prints as nothing is still examined.
  note_unshown_characters(control, value);
  // Control characters show by the rule every output follows. A value's trailing blanks
  // (a trailing line end among them) are padding; they must not move an aligned text.
  std::string text(clip(printable_text(value)));
  if (is_blank(text)) return;
  pages::TextRun run;
  run.font = page_font(font);
  run.rgb = font.rgb();
  if (prepared.font_override) note_unfitting_text(prepared, band, run.font, text);
  const pages::FontMetrics metrics = measurer_.metrics(run.font);
  const int width = control.width ? *control.width : automatic_width(prepared, run.font, text);
  const int height = control.height ? *control.height : ceil_units(metrics.height());
  run.clip = text_clip(control, run.font, pages::Box{x, y, x + width, y + height});
  // The baseline lies one ascent below the top of the box: y 1000 with an ascent of 125.6 gives
  // 1126.
  run.baseline = y + static_cast<int>(std::lround(metrics.ascent));
  switch (control.alignment) {
    case Alignment::kLeft:
      run.anchor = pages::TextAnchor::kLeft;
      run.x = x + control.inset;
      break;
    case Alignment::kCentre:
      run.anchor = pages::TextAnchor::kCentre;
      run.x = x + width / 2;
      break;
    case Alignment::kRight:
      run.anchor = pages::TextAnchor::kRight;
      // The anchor is the text's right end: x 3000, width 900 and inset 60 put it at 3840. An
      // automatic width already includes the inset, so the text keeps its full room.
      run.x = x + width - control.inset;
      break;
  }
  // Moved only now, after the fitting check and the width have used the text.
  run.text = std::move(text);
  page_->items.emplace_back(std::move(run));
}

// Draws the footer last, so its variables show their values at the page's end while the header
// shows those at its start. Does not ask whether the report is open, as close relies on it to
// finish the last page.
Status Report::end_page() {
  if (!page_) return Status::ok();
  draw_band(footer_, layout_.footer.x, page_geometry_.footer_y);
  char name[32];
  // At least four digits, so page 7 becomes /page-0007.wmf and names sort in page order up to
  // 9999.
  std::snprintf(name, sizeof name, "/page-%04d.wmf", page_number_);
  const std::string path = folder_ + name;
  Result<std::string> bytes = pages::write_metafile(*page_);
  // The page is dropped before any failure can return, so after an error the next print begins a
  // fresh page and does not add to the failed one.
  page_.reset();
  detail_used_ = 0;
  if (!bytes) return Status::error("Página " + std::to_string(page_number_) + ": " + bytes.message());
  // Recorded before the file is written, so release_folder also removes a file whose writing
  // failed halfway.
  if (!scratch_folder_.empty()) pages_written_.insert(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  out.close();
  // Tested after close, so one test covers a failed opening, a short write and a failed last
  // flush.
  if (!out) return Status::error("No se pudo escribir la página " + path);
  if (document_format_) {
    if (!document_) {
      // Made with the first page after an open, so the drawing choice and the document information
      // are those set at that moment; later changes wait for the next document.
      document_ = std::make_unique<pages::DocumentRender>(
          *document_format_, print_expected_ && draw_ahead_ ? pages::DocumentRender::Drawing::kAhead : pages::DocumentRender::Drawing::kAtFinish,
          faces_, document_info_);
    }
    // The file has been written by now, so the bytes can be handed over without a copy.
    document_->add_page(path, std::move(*bytes));
  }
  ++pages_since_open_;
  if (queue_ != nullptr) {
    // The row is added last, so the queue names only pages whose files are complete.
    queue_->FILENAME = path;
    queue_->append();
  }
  return Status::ok();
}

Status Report::close() {
  if (!open_) return Status::ok();
  Status ended = end_page();
  // Cleared before any return below, so a failure to end the page or to print still leaves the
  // report closed.
  open_ = false;
  // The document serves this close only; it ends with it, whether it prints or not.
  const std::unique_ptr<pages::DocumentRender> document = std::move(document_);
  if (!ended) return ended;
  // With a preview queue and no flush, the pages stay as files for the preview and the document is
  // dropped on return.
  const bool prints = queue_ == nullptr || flush_preview_;
  if (!prints || pages_since_open_ == 0) return Status::ok();
  Result<printer::Printed> printed =
      printer::print_document(destination_, document.get(), job_title_.empty() ? layout_.name : job_title_);
  if (!printed) return printed.status();
  printed_ = std::move(*printed);
  return Status::ok();
}

// Does nothing when no folder was made, and clears folder_ at the end, so a second call is
// harmless.
void Report::release_folder() {
  if (folder_.empty()) return;
  if (scratch_folder_.empty()) {
    std::error_code ignored;
    // The error_code form does not throw on a file system failure, which matters because the
    // destructor calls this.
    std::filesystem::remove_all(folder_, ignored);
    // The registration is given up only after the removal, so a process that ends in between still
    // has the folder covered.
    folder_leftover_.release();
  } else {
    // The lent folder's page folder stays for the host's next report.
    for (const std::string& page : pages_written_) ::unlink(page.c_str());
    pages_written_.clear();
  }
  folder_.clear();
}

}  // namespace runtime::report
