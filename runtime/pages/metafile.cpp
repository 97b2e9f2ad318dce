/*
 * Turns a Page into the bytes of a placeable Windows metafile and reads such bytes back into a
 * Page. PageWriter first checks that the values fit their fields, then passes records to
 * RecordWriter, which counts sizes and objects on the way and puts the headers in front at the
 * end. PageReader checks those headers, then plays the records in order against the selected font
 * and pen, colour, alignment and position, from which draw_line and add_text make the page items.
 * Both sides number objects in order of creation, so a selection by index finds the same object
 * again.
 */
#include "runtime/pages/metafile.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "runtime/pages/windows_1252.h"

namespace runtime::pages {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
// The standard header follows the placeable one, so the first record starts at byte 22 + 18 = 40.
constexpr size_t kHeaderBytes = 18;
constexpr size_t kFaceBytes = 32;

enum Function : uint16_t {
  kEof = 0x0000,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetTextAlign = 0x012E,
  kSetTextColor = 0x0209,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kMoveTo = 0x0214,
  kLineTo = 0x0213,
  kTextOut = 0x0521,
  kExtTextOut = 0x0A32,
  // Records that create objects we do not draw with; they still take an object slot.
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kCreateBrushIndirect = 0x02FC,
  kCreateRegion = 0x06FF,
  kDibCreatePatternBrush = 0x0142,
};

constexpr uint16_t kTransparent = 1;
constexpr uint16_t kNullPenStyle = 5;
constexpr uint16_t kAnisotropic = 8;
constexpr uint16_t kAlignLeft = 0;
constexpr uint16_t kAlignRight = 2;
constexpr uint16_t kAlignCentre = 6;
constexpr uint16_t kAlignBaseline = 24;
// Centre (6) includes the bit of right (2), so the masked value must be compared whole: 30 & 6 is
// 6, centre, while 26 & 6 is 2, right.
constexpr uint16_t kAlignHorizontalMask = 6;
constexpr uint16_t kAlignVerticalMask = 24;
constexpr uint16_t kAlignBottom = 8;
constexpr uint16_t kOptionClipped = 0x0004;

// Writes the low byte first whatever the byte order of the machine: 0x0300 becomes 00 03.
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xFFFF));
  put16(out, static_cast<uint16_t>(v >> 16));
}
// The 16-bit word of a value already known to fit (see PageWriter::fit).
uint16_t word(int v) {
  assert(v >= -32768 && v <= 32767 && "metafile values are signed 16-bit");
  return static_cast<uint16_t>(v);
}

// Collects the records of one metafile and the figures its header must state exactly.
class RecordWriter {
 public:
  // Appends one record. Its size is counted in 16-bit words and includes the two words of the size
  // itself and the one of the function, hence the 3: a MoveTo with two parameters has size 5. The
  // bytes go after the words and must be even in number, which padded sees to for texts.
  void record(uint16_t function, const std::vector<uint16_t>& words, std::string_view bytes = {}) {
    assert(bytes.size() % 2 == 0);
    uint32_t size = 3 + static_cast<uint32_t>(words.size() + bytes.size() / 2);
    put32(body_, size);
    put16(body_, function);
    for (uint16_t w : words) put16(body_, w);
    body_.append(bytes);
    largest_ = std::max(largest_, size);
  }
  // Takes the next object slot; objects are never deleted within a page.
  uint16_t new_object() { return objects_++; }

  // Closes the body and returns the whole file. The end record goes in first because the header's
  // total size and largest record count it too. A page without items has 43 words of records, so
  // with the 9 of the header the size field says 52, the object count 1 and the largest record 8.
  std::string finish(int width, int height) {
    record(kEof, {});
    std::string out;
    put32(out, kPlaceableKey);
    std::vector<uint16_t> placeable = {0, 0, 0, word(width), word(height), static_cast<uint16_t>(kUnitsPerInch), 0, 0};
    // The checksum is the XOR of the ten words before it: the two halves of the key, then the
    // eight words written below. read_headers computes it the same way.
    uint16_t checksum = static_cast<uint16_t>(kPlaceableKey & 0xFFFF) ^ static_cast<uint16_t>(kPlaceableKey >> 16);
    for (uint16_t w : placeable) {
      put16(out, w);
      checksum ^= w;
    }
    put16(out, checksum);
    put16(out, 1);       // type: in memory
    put16(out, 9);       // header words
    put16(out, 0x0300);  // version
    put32(out, static_cast<uint32_t>((kHeaderBytes + body_.size()) / 2));
    put16(out, objects_);
    put32(out, largest_);
    put16(out, 0);
    out.append(body_);
    return out;
  }

 private:
  std::string body_;
  uint32_t largest_ = 0;
  uint16_t objects_ = 0;
};

// Splits a 24-bit colour into its low and high words: 0x123456 gives 0x3456 and 0x0012, which
// Cursor::u32 joins again.
std::vector<uint16_t> colour_words(uint32_t rgb) {
  return {static_cast<uint16_t>(rgb & 0xFFFF), static_cast<uint16_t>((rgb >> 16) & 0xFF)};
}

std::string padded(std::string bytes) {
  if (bytes.size() % 2 != 0) bytes.push_back('\0');
  return bytes;
}

uint16_t align_of(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::kLeft: return kAlignLeft | kAlignBaseline;
    case TextAnchor::kCentre: return kAlignCentre | kAlignBaseline;
    case TextAnchor::kRight: return kAlignRight | kAlignBaseline;
  }
  return kAlignLeft | kAlignBaseline;
}

// Writes one page. Fonts and pens become objects the first time an item needs them, and the
// selected object, alignment and colour are remembered so that a record is written only when one
// of them changes. The page is held by reference and must outlive the writer.
class PageWriter {
 public:
  explicit PageWriter(const Page& page) : page_(page) {}

  Result<std::string> write() {
    // Every coordinate and size goes into a signed 16-bit field: a value that does not fit
    // would wrap round silently and draw somewhere else, so it refuses the page instead.
    if (Status fits = check_fits(); !fits) return fits;
    out_.record(kSetMapMode, {kAnisotropic});
    out_.record(kSetWindowOrg, {0, 0});
    // Records hold y before x, so the height goes before the width; the same order holds for every
    // point written below.
    out_.record(kSetWindowExt, {word(page_.height), word(page_.width)});
    out_.record(kSetBkMode, {kTransparent});
    write_page_frame();
    for (const PageItem& item : page_.items) {
      if (const auto* text = std::get_if<TextRun>(&item)) write_text(*text);
      if (const auto* line = std::get_if<LineRun>(&item)) write_line(*line);
    }
    return out_.finish(page_.width, page_.height);
  }

 private:
  static Status fit(int64_t value, const char* what) {
    if (value >= -32768 && value <= 32767) return Status::ok();
    return Status::error("La página no cabe en un metarchivo: " + std::string(what) + " " + std::to_string(value) +
                         " no cabe en un campo de 16 bits (de -32768 a 32767).");
  }

  // Tests every value that word will later receive, so its assertion cannot fail once this has
  // passed. The first value that does not fit decides the message; later ones are skipped. The
  // font height is widened to 64 bits before it is negated, as the lowest int has no positive
  // counterpart.
  Status check_fits() const {
    Status status = fit(page_.width, "el ancho de la página");
    if (status) status = fit(page_.height, "el alto de la página");
    for (const PageItem& item : page_.items) {
      if (!status) break;
      if (const auto* text = std::get_if<TextRun>(&item)) {
        for (const auto& [value, what] : {std::pair<int64_t, const char*>{text->x, "la posición de un texto"},
                                          {text->baseline, "la línea base de un texto"},
                                          {text->clip.left, "el recuadro de un texto"},
                                          {text->clip.top, "el recuadro de un texto"},
                                          {text->clip.right, "el recuadro de un texto"},
                                          {text->clip.bottom, "el recuadro de un texto"},
                                          // the record holds the height negated (character height)
                                          {-static_cast<int64_t>(text->font.height), "la altura de una fuente"},
                                          {text->font.weight, "el grosor de una fuente"}}) {
          if (status) status = fit(value, what);
        }
        // The record counts the text's bytes in one word.
        // (Windows-1252 never takes more bytes than UTF-8, so most texts need no conversion here.)
        if (status && text->text.size() > 32767 && to_windows_1252(text->text).size() > 32767) {
          status = fit(static_cast<int64_t>(to_windows_1252(text->text).size()), "la longitud de un texto");
        }
      }
      if (const auto* line = std::get_if<LineRun>(&item)) {
        for (const auto& [value, what] : {std::pair<int64_t, const char*>{line->x1, "la posición de una línea"},
                                          {line->y1, "la posición de una línea"},
                                          {line->x2, "la posición de una línea"},
                                          {line->y2, "la posición de una línea"},
                                          {line->thickness, "el grosor de una línea"}}) {
          if (status) status = fit(value, what);
        }
      }
    }
    return status;
  }

  // An invisible line from corner to corner. Readers that fit the picture to the extent of
  // what it draws (libwmf does) then keep every item at its place on the paper.
  void write_page_frame() {
    // This pen is always object 0, since it is made before any item. It is not entered in pens_,
    // so no line of the page can be given the invisible pen.
    out_.record(kCreatePenIndirect, {kNullPenStyle, 0, 0, 0, 0});
    uint16_t frame_pen = out_.new_object();
    out_.record(kSelectObject, {frame_pen});
    out_.record(kMoveTo, {0, 0});
    out_.record(kLineTo, {word(page_.height), word(page_.width)});
    // Noted by hand because the selection above did not go through select; the first visible line
    // then sees a different pen and selects its own.
    selected_font_or_pen_[1] = frame_pen;
  }

  void write_text(const TextRun& run) {
    std::string bytes = to_windows_1252(run.text);
    // Returning before the font is looked up keeps an empty text from creating an object.
    if (bytes.empty()) return;
    select(font_object(run.font));
    uint16_t align = align_of(run.anchor);
    if (align != align_) {
      out_.record(kSetTextAlign, {align});
      align_ = align;
    }
    if (run.rgb != text_rgb_) {
      out_.record(kSetTextColor, colour_words(run.rgb));
      text_rgb_ = run.rgb;
    }
    // The length counts the bytes before padding, so the reader can tell a padding zero from the
    // text.
    std::vector<uint16_t> words = {word(run.baseline), word(run.x), static_cast<uint16_t>(bytes.size())};
    if (run.clip == kUnclipped) {
      words.push_back(0);  // no options, no rectangle
    } else {
      words.insert(words.end(), {kOptionClipped, word(run.clip.left), word(run.clip.top), word(run.clip.right),
                                 word(run.clip.bottom)});
    }
    out_.record(kExtTextOut, words, padded(std::move(bytes)));
  }

  void write_line(const LineRun& line) {
    select(pen_object(line.thickness, line.rgb));
    out_.record(kMoveTo, {word(line.y1), word(line.x1)});
    out_.record(kLineTo, {word(line.y2), word(line.x2)});
  }

  // Returns the object index of a font, creating the object on first use. Two runs with equal
  // fonts share one index, as the map is keyed by the whole PageFont.
  uint16_t font_object(const PageFont& font) {
    auto it = fonts_.find(font);
    if (it != fonts_.end()) return it->second;
    // The height is written negated: a font of height 139 is stored as -139, and create_font takes
    // the absolute value. Italic and underline share a word, italic in the low byte and underline
    // in the high one, which the reader finds at parameter bytes 10 and 11.
    std::vector<uint16_t> words = {word(-font.height), 0, 0, 0, word(font.weight),
                                   static_cast<uint16_t>((font.italic ? 1 : 0) | (font.underline ? 0x100 : 0)),
                                   static_cast<uint16_t>(font.strikeout ? 1 : 0),  // strike-out, charset 0 (ANSI)
                                   0, 0};  // precisions, quality, pitch and family
    // Cut to 31 bytes so that the 32-byte field always ends in at least one zero.
    std::string face = to_windows_1252(font.face).substr(0, kFaceBytes - 1);
    face.resize(kFaceBytes, '\0');
    out_.record(kCreateFontIndirect, words, face);
    uint16_t index = out_.new_object();
    fonts_.emplace(font, index);
    return index;
  }

  // Works as font_object does, with thickness and colour together as the key: two lines of equal
  // thickness but different colours need two pens.
  uint16_t pen_object(int thickness, uint32_t rgb) {
    auto key = std::make_pair(thickness, rgb);
    auto it = pens_.find(key);
    if (it != pens_.end()) return it->second;
    std::vector<uint16_t> words = {0, word(thickness), 0};
    for (uint16_t w : colour_words(rgb)) words.push_back(w);
    out_.record(kCreatePenIndirect, words);
    uint16_t index = out_.new_object();
    pens_.emplace(key, index);
    return index;
  }

  // The index must already belong to a created object. Fonts and pens are remembered apart, so
  // alternating texts and lines that keep the same font and pen write no further selections.
  void select(uint16_t object) {
    if (selected_font_or_pen_[object_kind(object)] == object) return;
    out_.record(kSelectObject, {object});
    selected_font_or_pen_[object_kind(object)] = object;
  }

  // 0 for a font, 1 for a pen: a font and a pen are selected side by side.
  int object_kind(uint16_t object) const {
    // Whatever is not in fonts_ counts as a pen, which also covers the frame pen that no map
    // holds. The writer creates no other kind of object.
    for (const auto& [font, index] : fonts_) {
      if (index == object) return 0;
    }
    return 1;
  }

  const Page& page_;
  RecordWriter out_;
  std::map<PageFont, uint16_t> fonts_;
  std::map<std::pair<int, uint32_t>, uint16_t> pens_;
  // No object index equals -1, so the first font is always selected explicitly.
  int selected_font_or_pen_[2] = {-1, -1};
  // The two starting values below match no alignment from align_of and no 24-bit colour, so the
  // first text always states both.
  uint16_t align_ = 0xFFFF;
  uint32_t text_rgb_ = 0xFFFFFFFF;
};

// Bounds-checked little-endian reading of a byte range.
class Cursor {
 public:
  // Holds only a view: the bytes must outlive the cursor.
  explicit Cursor(std::string_view data) : data_(data) {}
  size_t left() const { return data_.size() - at_; }
  size_t at() const { return at_; }
  std::optional<uint16_t> u16() {
    // A failed read does not move the position, so the 16-bit reads after it fail as well. Callers
    // may therefore read several fields and test only the last.
    if (left() < 2) return std::nullopt;
    // The casts to unsigned char stop a byte such as 0xE9 from being sign-extended and filling the
    // high half of the word.
    uint16_t v = static_cast<uint16_t>(static_cast<unsigned char>(data_[at_]) |
                                       (static_cast<unsigned char>(data_[at_ + 1]) << 8));
    at_ += 2;
    return v;
  }
  std::optional<uint32_t> u32() {
    auto lo = u16();
    auto hi = u16();
    if (!lo || !hi) return std::nullopt;
    return static_cast<uint32_t>(*lo) | (static_cast<uint32_t>(*hi) << 16);
  }

 private:
  std::string_view data_;
  size_t at_ = 0;
};

// Coordinates are stored as two's complement: 0xFFFF is -1.
int16_t as_int(uint16_t w) { return static_cast<int16_t>(w); }

// One entry of the object table. The kind tells which of the other fields mean something; kOther
// only occupies an index, so that the objects created after it keep theirs.
struct ObjectSlot {
  enum Kind { kFree, kFont, kPen, kOther } kind = kFree;
  PageFont font;
  int pen_width = 0;
  uint32_t pen_rgb = 0;
  bool pen_null = false;
};

// Reads one page from bytes that must outlive it. read moves the page out, so a reader serves for
// one call.
class PageReader {
 public:
  explicit PageReader(std::string_view data) : data_(data) {}

  // Walks the records up to the end record. The offset never passes the end of the data, because
  // each size is checked against what is left before it is added; the unsigned subtractions here
  // rely on that. The minimum size of 3 words guarantees that the loop advances and that the
  // parameter length, size * 2 - 6, does not go below zero.
  Result<Page> read() {
    if (Status s = read_headers(); !s) return s;
    size_t offset = kPlaceableBytes + kHeaderBytes;
    while (true) {
      if (data_.size() - offset < 6) return Status::error("el archivo está truncado (falta el registro final)");
      Cursor head(data_.substr(offset, 6));
      uint32_t size = *head.u32();
      uint16_t function = *head.u16();
      if (size < 3) return Status::error("registro de tamaño inválido");
      if (size > largest_record_) return Status::error("registro mayor que el declarado en el encabezado");
      // Compared in words, by halving what is left, so that a huge size cannot overflow when
      // doubled.
      if (size > (data_.size() - offset) / 2) return Status::error("el archivo está truncado");
      std::string_view params = data_.substr(offset + 6, static_cast<size_t>(size) * 2 - 6);
      // Checked after the size tests, so the end record must be well formed too.
      if (function == kEof) break;
      if (Status s = play(function, params); !s) return s;
      offset += static_cast<size_t>(size) * 2;
    }
    return std::move(page_);
  }

 private:
  Status read_headers() {
    // This one test covers every dereference below, which together take exactly 40 bytes: 22 up to
    // the checksum and 18 after it.
    if (data_.size() < kPlaceableBytes + kHeaderBytes) return Status::error("el archivo está truncado");
    Cursor c(data_);
    if (*c.u32() != kPlaceableKey) return Status::error("no es un metarchivo de página");
    uint16_t checksum = static_cast<uint16_t>(kPlaceableKey & 0xFFFF) ^ static_cast<uint16_t>(kPlaceableKey >> 16);
    uint16_t w[8];
    for (uint16_t& v : w) {
      v = *c.u16();
      checksum ^= v;
    }
    if (*c.u16() != checksum) return Status::error("la suma de control del encabezado no coincide");
    // Word 0 is skipped, and words 6 and 7 count only towards the checksum.
    int left = as_int(w[1]), top = as_int(w[2]), right = as_int(w[3]), bottom = as_int(w[4]);
    uint16_t inch = w[5];
    if (inch != kUnitsPerInch) return Status::error("unidades por pulgada no admitidas");
    // Our pages start at 0,0; a frame wider than a 16-bit field could not be written again.
    if (right <= left || bottom <= top || right - left > 32767 || bottom - top > 32767) {
      return Status::error("el tamaño de la página no es válido");
    }
    page_.width = right - left;
    page_.height = bottom - top;

    uint16_t type = *c.u16();
    uint16_t header_words = *c.u16();
    c.u16();  // version
    uint32_t size_words = *c.u32();
    uint16_t objects = *c.u16();
    largest_record_ = *c.u32();
    c.u16();  // members
    if ((type != 1 && type != 2) || header_words != 9) return Status::error("encabezado de metarchivo inválido");
    // The smallest metafile is the 9-word header and a 3-word end record.
    if (size_words < 9 + 3) return Status::error("encabezado de metarchivo inválido");
    if (size_words > (data_.size() - kPlaceableBytes) / 2) return Status::error("el archivo está truncado");
    // Bytes after the declared size are dropped, so the record loop cannot run into them.
    data_ = data_.substr(0, kPlaceableBytes + static_cast<size_t>(size_words) * 2);
    // The table gets its full size here and never grows; add_object fails once each slot is taken.
    objects_.assign(objects, ObjectSlot{});
    return Status::ok();
  }

  static Status short_record() { return Status::error("registro incompleto"); }
  // A text's length is a signed 16-bit field.
  static Status bad_text_length() { return Status::error("longitud de texto inválida"); }

  // Carries out one record: it changes the drawing state or the object table, or adds an item to
  // the page. Parameters that are too short stop the reading, while extra ones are ignored.
  Status play(uint16_t function, std::string_view params) {
    Cursor c(params);
    switch (function) {
      case kSetBkMode:
      case kSetMapMode:
        if (!c.u16()) return short_record();
        return Status::ok();
      case kSetWindowOrg:
      case kSetWindowExt:
        if (!c.u16() || !c.u16()) return short_record();
        return Status::ok();
      case kSetTextAlign: {
        auto align = c.u16();
        if (!align) return short_record();
        align_ = *align;
        return Status::ok();
      }
      case kSetTextColor: {
        auto colour = c.u32();
        if (!colour) return short_record();
        text_rgb_ = *colour & 0xFFFFFF;
        return Status::ok();
      }
      case kSelectObject: {
        auto index = c.u16();
        if (!index) return short_record();
        if (*index >= objects_.size() || objects_[*index].kind == ObjectSlot::kFree) {
          return Status::error("se selecciona un objeto que no existe");
        }
        // Font and pen are kept apart, so selecting one leaves the other in place. An object of
        // kind kOther passes without effect.
        if (objects_[*index].kind == ObjectSlot::kFont) font_ = *index;
        if (objects_[*index].kind == ObjectSlot::kPen) pen_ = *index;
        return Status::ok();
      }
      case kDeleteObject: {
        auto index = c.u16();
        if (!index) return short_record();
        if (*index >= objects_.size()) return Status::error("se borra un objeto que no existe");
        // The slot becomes free for the next object created. A deleted font or pen is also
        // deselected; otherwise a later object in the same slot would be used without having been
        // selected.
        objects_[*index] = ObjectSlot{};
        if (font_ == *index) font_.reset();
        if (pen_ == *index) pen_.reset();
        return Status::ok();
      }
      case kCreateFontIndirect: return create_font(params);
      case kCreatePenIndirect: return create_pen(params);
      case kCreatePalette:
      case kCreatePatternBrush:
      case kCreateBrushIndirect:
      case kCreateRegion:
      case kDibCreatePatternBrush: {
        ObjectSlot slot;
        slot.kind = ObjectSlot::kOther;
        return add_object(slot);
      }
      case kMoveTo:
      case kLineTo: {
        auto y = c.u16();
        auto x = c.u16();
        if (!x || !y) return short_record();
        // The line starts at the old position, so it is drawn before the position moves.
        // Successive LineTo records thus join end to end.
        if (function == kLineTo) draw_line(as_int(*x), as_int(*y));
        position_x_ = as_int(*x);
        position_y_ = as_int(*y);
        return Status::ok();
      }
      case kTextOut: return text_out(params);
      case kExtTextOut: return ext_text_out(params);
      default:
        return Status::ok();  // a well-formed record we do not draw
    }
  }

  // Takes the lowest free slot, as metafiles number their objects. With slots 0 to 2 in use and 1
  // deleted, the next object becomes 1.
  Status add_object(const ObjectSlot& slot) {
    for (ObjectSlot& s : objects_) {
      if (s.kind == ObjectSlot::kFree) {
        s = slot;
        return Status::ok();
      }
    }
    return Status::error("más objetos que los declarados en el encabezado");
  }

  Status create_font(std::string_view params) {
    // Nine words come before the face name. This test covers the reads and the byte indexes below;
    // a missing name gives an empty face.
    if (params.size() < 18) return short_record();
    Cursor c(params);
    ObjectSlot slot;
    slot.kind = ObjectSlot::kFont;
    int height = as_int(*c.u16());
    c.u16();  // width
    c.u16();  // escapement
    c.u16();  // orientation
    int weight = as_int(*c.u16());
    slot.font.height = height == 0 ? 111 : std::abs(height);
    // A weight of 0 leaves the choice to the reader, here 400; others are held between 100 and
    // 900.
    slot.font.weight = std::clamp(weight == 0 ? 400 : weight, 100, 900);
    slot.font.italic = params[10] != 0;
    slot.font.underline = params[11] != 0;
    slot.font.strikeout = params[12] != 0;
    std::string_view face = params.substr(18, std::min(kFaceBytes, params.size() - 18));
    // find returns npos when there is no zero, and the min then keeps the whole field.
    face = face.substr(0, std::min(face.find('\0'), face.size()));
    slot.font.face = from_windows_1252(face);
    return add_object(slot);
  }

  Status create_pen(std::string_view params) {
    Cursor c(params);
    auto style = c.u16();
    auto width = c.u16();
    c.u16();
    auto colour = c.u32();
    if (!colour) return short_record();
    ObjectSlot slot;
    slot.kind = ObjectSlot::kPen;
    // The style is in the low four bits; the mask ignores flags set above them.
    slot.pen_null = (*style & 0x0F) == kNullPenStyle;
    slot.pen_width = std::max(0, static_cast<int>(as_int(*width)));
    slot.pen_rgb = *colour & 0xFFFFFF;
    return add_object(slot);
  }

  // Without a selected pen the line gets thickness 0 and colour 0. A line with the null pen is
  // left out, which keeps the writer's page frame from coming back as an item.
  void draw_line(int x, int y) {
    LineRun line{position_x_, position_y_, x, y, 0, 0};
    if (pen_) {
      const ObjectSlot& pen = objects_[*pen_];
      if (pen.pen_null) return;
      line.thickness = pen.pen_width;
      line.rgb = pen.pen_rgb;
    }
    page_.items.emplace_back(line);
  }

  Status text_out(std::string_view params) {
    Cursor c(params);
    auto length = c.u16();
    if (!length) return short_record();
    if (*length > 32767) return bad_text_length();
    // The text is padded to a whole word and the position comes after it: for 5 bytes, (5 + 1) &
    // ~1 is 6, so y is at byte 8 and x at byte 10.
    size_t padded_length = (*length + 1u) & ~1u;
    if (params.size() < 2 + padded_length + 4) return short_record();
    std::string_view bytes = params.substr(2, *length);
    Cursor tail(params.substr(2 + padded_length));
    int y = as_int(*tail.u16());
    int x = as_int(*tail.u16());
    add_text(x, y, bytes, std::nullopt);
    return Status::ok();
  }

  Status ext_text_out(std::string_view params) {
    Cursor c(params);
    auto y = c.u16();
    auto x = c.u16();
    auto length = c.u16();
    auto options = c.u16();
    if (!options) return short_record();
    std::optional<Box> clip;
    if (*options != 0) {
      // Readers take any options as "rectangle present"; we do the same.
      auto l = c.u16(), t = c.u16(), r = c.u16(), b = c.u16();
      if (!b) return short_record();
      // The rectangle is read whenever options are set, because the text starts after it, but it
      // limits the text only if the clip flag is among them.
      if (*options & kOptionClipped) clip = Box{as_int(*l), as_int(*t), as_int(*r), as_int(*b)};
    }
    if (*length > 32767) return bad_text_length();
    if (c.left() < *length) return short_record();
    add_text(as_int(*x), as_int(*y), params.substr(c.at(), *length), clip);
    return Status::ok();
  }

  // Makes a text item from the current state. Without a selected font the run keeps the default
  // PageFont.
  void add_text(int x, int y, std::string_view bytes, std::optional<Box> clip) {
    if (bytes.empty()) return;
    TextRun run;
    if (font_) run.font = objects_[*font_].font;
    run.rgb = text_rgb_;
    switch (align_ & kAlignHorizontalMask) {
      case kAlignRight: run.anchor = TextAnchor::kRight; break;
      case kAlignCentre: run.anchor = TextAnchor::kCentre; break;
      default: run.anchor = TextAnchor::kLeft; break;
    }
    run.x = x;
    // Text placed by its top or bottom edge is moved to its baseline with the usual
    // proportions of a Latin font.
    // The baseline stays a 16-bit value: a text that far off the paper is not seen either way.
    switch (align_ & kAlignVerticalMask) {
      // For a height of 139, text placed by its bottom edge moves up 139 * 212 / 1000 = 29 units,
      // and text placed by its top moves down 139 * 905 / 1000 = 125.
      case kAlignBaseline: run.baseline = y; break;
      case kAlignBottom: run.baseline = std::max(-32768, y - run.font.height * 212 / 1000); break;
      default: run.baseline = std::min(32767, y + run.font.height * 905 / 1000); break;
    }
    run.clip = clip.value_or(kUnclipped);
    run.text = from_windows_1252(bytes);
    page_.items.emplace_back(std::move(run));
  }

  std::string_view data_;
  Page page_;
  uint32_t largest_record_ = 0;
  std::vector<ObjectSlot> objects_;
  // Indexes into objects_, empty until a font or a pen is selected.
  std::optional<size_t> font_;
  std::optional<size_t> pen_;
  uint16_t align_ = 0;
  uint32_t text_rgb_ = 0;
  int position_x_ = 0;
  int position_y_ = 0;
};

}  // namespace

Result<std::string> write_metafile(const Page& page) { return PageWriter(page).write(); }

Result<Page> read_metafile(std::string_view bytes) {
  Result<Page> page = PageReader(bytes).read();
  if (!page) return Status::error("Metarchivo de página inválido: " + page.message());
  return page;
}

// Same reading as the overload above, but the message names the path.
Result<Page> read_metafile(std::string_view bytes, const std::string& path) {
  Result<Page> page = PageReader(bytes).read();
  if (!page) return Status::error("La página " + path + " no es un metarchivo válido: " + page.message());
  return page;
}

Result<Page> read_metafile_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Status::error("No se pudo abrir la página " + path);
  std::string bytes;
  char buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error, so the stream is asked which it was, and
  // before fclose makes it unusable.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return Status::error("No se pudo leer la página " + path);
  return read_metafile(bytes, path);
}

}  // namespace runtime::pages
