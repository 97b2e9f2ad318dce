// Report: a banded report built from a Layout with its controls bound to program variables.
//
// Life: create (checks the layout against the bindings) -> open -> print bands by number,
// end pages -> close -> release. Each page begins with the page header at its fixed place;
// detail bands follow one another down the detail area in print order, and a band that does
// not fit in what is left goes whole to the next page. Each finished page is written as a page
// metafile in a private temporary folder (mode 0700) and, when a preview queue is set, its
// full name is appended to the queue. Releasing the report removes the folder with its page
// files; while it exists it is a registered leftover (runtime/core/leftovers.h), removed too
// when the process ends at once. A host that lends the report a scratch folder of its own
// (lend_scratch_folder) has the pages kept in a folder inside it instead, made by the first
// report and left for the next: releasing then removes only the page files the report wrote,
// and the host's registration of its scratch folder covers them.
// Opening reads where the pages will print (the Destination of its run's printer settings as
// they are then); each page, as it is written, is also drawn into the document of that
// destination's format (runtime/pages/document_render.h): on a thread of its own while the
// report goes on, or, when the pages are not expected to print, only once closing prints them.
// Closing prints that document, of every page written since the report was opened, when
// flush-preview is on or there is no preview queue; otherwise the document is dropped. The
// document ends with the close, or with the report.
//
// A report belongs to one thread. The bound variables and the preview queue must outlive it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/leftovers.h"
#include "runtime/core/status.h"
#include "runtime/report/bindings.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/font.h"
#include "runtime/report/layout.h"
#include "runtime/pages/page.h"
#include "runtime/printer/printer.h"
#include "runtime/report/preview_queue.h"
#include "runtime/values/picture.h"

namespace runtime::report {

class Report {
 public:
  // Builds a report from `layout`. Errors name the fault: a duplicate control number, a
  // control outside its band, an unknown picture, a variable that is not bound, a duplicate
  // or missing band number. The report prints with `printer` (its run's settings), as they are
  // when it opens, and measures and draws its texts with `faces` (its run's); both must outlive
  // it.
  static Result<std::unique_ptr<Report>> create(const Layout& layout, Bindings bindings,
                                                printer::PrinterSettings& printer, pages::FontFaces& faces);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Before the first open: the page files go into the folder kPageFolder inside `folder`, a
  // private folder (mode 0700) of the host's that it registered as a leftover folder and
  // lends to one report at a time; empty: into a folder of the report's own in TMPDIR. A
  // worker that runs one form after another spares each a folder made and removed in the
  // shared TMPDIR, whose lock every other worker's making and removing waits for.
  void lend_scratch_folder(std::string folder) { scratch_folder_ = std::move(folder); }
  // The name of the page folder inside a lent scratch folder.
  static constexpr std::string_view kPageFolder = "paginas";

  // Creates the private folder for the page files (or, in a lent scratch folder, makes sure
  // it is there). Opening an open report does nothing.
  Status open();
  bool is_open() const { return open_; }

  // The highest control number of the layout (0 when no control has a number).
  int highest_control_number() const;
  // Gives control number `control` the font `font`, in every band; returns false when no
  // control has that number (numbers may have gaps; callers loop over 1..highest).
  bool set_font(int control, const pages::Font& font);
  // Landscape swaps the paper's width and height for the pages begun from now on.
  void set_landscape(bool landscape) { landscape_ = landscape; }
  // From now on finished pages are named in `queue`.
  void set_preview_queue(PreviewQueue& queue) { queue_ = &queue; }
  void set_flush_preview(bool flush) { flush_preview_ = flush; }
  // The title of the print job that closing sends (the layout's name when none is set).
  void set_job_title(std::string title) { job_title_ = std::move(title); }
  // What the printed document says of itself (its title and author), for the documents begun
  // from now on; none by default.
  void set_document_info(pages::DocumentInfo info) { document_info_ = std::move(info); }
  // Whether the pages of the next open are expected to print (they are unless told otherwise):
  // then each is drawn into the document as it is written, else only if closing prints them.
  void set_print_expected(bool expected) { print_expected_ = expected; }
  // Whether those pages are drawn ahead on a thread of the document's own (the default), or
  // all at close on the caller's thread; the same document either way.
  void set_draw_ahead(bool ahead) { draw_ahead_ = ahead; }

  // Prints detail band `band_number` with the values the bound variables hold now.
  Status print(int band_number);
  // Ends the current page (writes its page file); does nothing when no page is begun.
  Status end_page();
  // Ends the current page and prints the pages as the class comment says; the report is
  // closed afterwards even when printing fails, and the failure is returned.
  Status close();
  // What the last close printed; nullopt when it printed nothing.
  const std::optional<printer::Printed>& printed() const { return printed_; }

  // The folder of the page files; empty before the report is first opened.
  const std::string& folder() const { return folder_; }

  // One message per field whose printed text had characters the pages cannot show as they are
  // (control characters, and characters that Windows-1252 lacks), naming the field and those
  // characters; each field is told once per report. Such characters print as "?".
  std::vector<std::string> take_unshown_characters();

  // The fields whose printed text, in the font set_font gave them, no longer fits its box
  // (its width, or for a box of automatic size the room up to the next control on its line or
  // the band's edge) where the text would fit in the layout's own font: texts that run into
  // each other because of the override. Named by caption (without its ":") or variable, in
  // the order met; each field is told once per report.
  std::vector<std::string> take_unfitting_fields();

 private:
  struct PreparedControl {
    const Control* control = nullptr;
    std::optional<Picture> picture;
    std::optional<pages::Font> font_override;
    // The width of the picture's sample text, measured once in the font it was measured in.
    std::optional<std::pair<pages::PageFont, double>> sample_width;
    // The box in the layout's own fonts, relative to its band.
    pages::Box box;
    // How wide a text of automatic size may print: up to the next control on its line.
    int room = 0;
  };
  struct PreparedBand {
    const Band* band = nullptr;
    int width = 0;  // the band's width: the detail area's, or the header's or footer's
    const pages::Font* section_font = nullptr;  // the band's own font, if any
    std::vector<PreparedControl> controls;
  };
  struct Geometry {
    int paper_width = 0;
    int paper_height = 0;
    Area detail;
    int footer_y = 0;
  };

  Report(const Layout& layout, Bindings bindings, printer::PrinterSettings& printer, pages::FontFaces& faces);
  Status prepare();
  Status prepare_band(const Band& band, int width, PreparedBand& out);
  Geometry geometry() const;
  Status begin_page();
  void draw_band(PreparedBand& band, int left, int top);
  void draw_control(PreparedControl& prepared, const PreparedBand& band, int left, int top);
  pages::Font font_of(const PreparedControl& prepared, const PreparedBand& band) const;
  pages::PageFont page_font(const pages::Font& font) const;
  // The text of a control as its value and picture give it, before the rule for control characters.
  std::string control_text(const PreparedControl& prepared) const;
  int automatic_width(PreparedControl& prepared, const pages::PageFont& font, const std::string& text);
  void note_unshown_characters(const Control& control, std::string_view text);
  void note_unfitting_text(const PreparedControl& prepared, const PreparedBand& band, const pages::PageFont& font,
                           const std::string& text);
  void release_folder();

  Layout layout_;
  Bindings bindings_;
  printer::PrinterSettings& printer_;
  pages::FontFaces& faces_;
  PreparedBand header_;
  PreparedBand footer_;
  std::vector<PreparedBand> bands_;
  pages::TextMeasurer measurer_;

  bool landscape_ = false;
  PreviewQueue* queue_ = nullptr;
  bool flush_preview_ = false;
  std::string job_title_;
  pages::DocumentInfo document_info_;
  std::optional<printer::Printed> printed_;
  bool open_ = false;
  std::string folder_;
  Leftover folder_leftover_;   // of a folder of the report's own
  std::string scratch_folder_;  // lent by the host; empty: none
  std::set<std::string> pages_written_;  // the page files written in a lent folder
  bool print_expected_ = true;
  bool draw_ahead_ = true;
  printer::Destination destination_;               // read when the report was opened
  std::optional<pages::DocumentFormat> document_format_;  // nullopt: the destination refuses pages
  std::unique_ptr<pages::DocumentRender> document_;       // from the first page written
  int pages_since_open_ = 0;

  int page_number_ = 0;
  std::optional<pages::Page> page_;  // the page being composed
  Geometry page_geometry_;
  int detail_used_ = 0;  // height of the detail area taken on the current page

  // Per field: the characters its texts had that the pages could not show, in order met.
  std::map<std::string, std::u32string> unshown_;
  std::set<std::string> unshown_told_;
  // The fields that did not fit their boxes in a font override, in order met, and those told.
  std::vector<std::string> unfitting_;
  std::set<std::string> unfitting_noted_;
  size_t unfitting_told_ = 0;
};

}  // namespace runtime::report
