// layout_source report|window RESOURCE.json OUTPUT.cpp NAMESPACE FUNCTION
//
// A build step, the one way the program's layout resources reach it: reads a report resource
// with Layout::parse or a window resource with WindowLayout::parse, as the program would, and
// writes C++ source of a function `NAMESPACE::FUNCTION()` that returns the same layout, built
// field by field. The program then starts with its layouts made, instead of reading their JSON
// at each run (2.4 million instructions for the 13 KB of the report). A fault in a resource
// fails the build with the reader's message.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/report/layout.h"
#include "runtime/window/window_layout.h"

namespace {

using runtime::report::Alignment;
using runtime::report::Band;
using runtime::report::Control;
using runtime::report::ControlKind;
using runtime::pages::Font;
using runtime::report::Layout;

// A C++ string literal of the bytes: printable ASCII as it is, every other byte as an octal
// escape of three digits (which no following digit can extend).
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed, so a byte above 0x7F could be negative and print as a long octal
    // number. As unsigned it stays within 0 to 255: the UTF-8 bytes C3 B1 become \303\261.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      // The longest escape is a backslash, three digits and the terminating null, five bytes in
      // all.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

// Seventeen significant digits are enough for any finite double to read back as exactly the same
// value, so the built layout equals the parsed one. 18.5 stays "18.5", while 0.1 becomes
// 0.10000000000000001.
std::string real(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Writes a call to the `font` lambda that write_layout puts at the top of the generated function,
// so this text compiles only inside that function. The argument order here must match the lambda's
// parameters.
std::string font(const Font& f) {
  return "font(" + literal(f.typeface) + ", " + real(f.size) + ", " + std::to_string(f.colour) + ", " +
         std::to_string(f.style) + ")";
}

// The names carry no namespace because the generated function opens with `using namespace
// runtime::report`. A new enumerator needs its case here: the empty string of the fallback would
// produce `c.kind = ;`, which does not compile.
const char* kind(ControlKind k) {
  switch (k) {
    case ControlKind::kText: return "ControlKind::kText";
    case ControlKind::kVariable: return "ControlKind::kVariable";
    case ControlKind::kLine: return "ControlKind::kLine";
  }
  return "";
}

const char* alignment(Alignment a) {
  switch (a) {
    case Alignment::kLeft: return "Alignment::kLeft";
    case Alignment::kCentre: return "Alignment::kCentre";
    case Alignment::kRight: return "Alignment::kRight";
  }
  return "";
}

// The emitted block expects a Band called `b` in the generated scope and appends one control to
// it. Its own braces let each control reuse the name `c`. Absent optional values and empty strings
// are not written, so those fields keep what a new Control starts with.
void write_control(std::ostream& out, const Control& c) {
  out << "    {\n      Control& c = b.controls.emplace_back();\n";
  // The test is for presence, not value: a number that is present but 0 is still written.
  if (c.number) out << "      c.number = " << *c.number << ";\n";
  out << "      c.name = " << literal(c.name) << ";\n";
  out << "      c.kind = " << kind(c.kind) << ";\n";
  if (!c.text.empty()) out << "      c.text = " << literal(c.text) << ";\n";
  if (!c.variable.empty()) out << "      c.variable = " << literal(c.variable) << ";\n";
  if (!c.picture.empty()) out << "      c.picture = " << literal(c.picture) << ";\n";
  out << "      c.x = " << c.x << ";\n      c.y = " << c.y << ";\n";
  if (c.width) out << "      c.width = " << *c.width << ";\n";
  if (c.height) out << "      c.height = " << *c.height << ";\n";
  out << "      c.alignment = " << alignment(c.alignment) << ";\n";
  out << "      c.inset = " << c.inset << ";\n";
  if (c.font) out << "      c.font = " << font(*c.font) << ";\n";
  out << "    }\n";
}

// The statements that fill the band `b`.
void write_band(std::ostream& out, const Band& band) {
  out << "    b.name = " << literal(band.name) << ";\n";
  if (band.number) out << "    b.number = " << *band.number << ";\n";
  out << "    b.height = " << band.height << ";\n";
  if (band.font) out << "    b.font = " << font(*band.font) << ";\n";
  // Reserving the exact count lets the generated code append the controls without reallocating the
  // vector.
  out << "    b.controls.reserve(" << band.controls.size() << ");\n";
  for (const Control& c : band.controls) write_control(out, c);
}

// Keeps only the file name of the resource, so the generated text does not depend on the directory
// the build passes: "a/b/form.json" gives "form.json", and a path without a slash is used whole.
void write_heading(std::ostream& out, const std::string& resource, const char* header) {
  const size_t slash = resource.find_last_of('/');
  out << "// Made from " << resource.substr(slash == std::string::npos ? 0 : slash + 1)
      << " by layout_source at build time; not to be edited.\n"
      << "#include \"" << header << "\"\n\n";
}

// Emits the whole function in order: the `font` lambda first, since later statements call it, then
// the layout's own fields, the header and footer, and the bands in their original sequence.
void write_layout(std::ostream& out, const Layout& l, const std::string& space, const std::string& function,
                  const std::string& resource) {
  write_heading(out, resource, "runtime/report/layout.h");
  out << "namespace " << space << " {\n\n"
      << "runtime::report::Layout " << function << "() {\n"
      << "  using namespace runtime::report;\n"
      << "  const auto font = [](const char* typeface, double size, int32_t colour, int32_t style) {\n"
      << "    runtime::pages::Font f;\n    f.typeface = typeface;\n    f.size = size;\n    f.colour = colour;\n"
      << "    f.style = style;\n    return f;\n  };\n"
      << "  Layout l;\n"
      << "  l.name = " << literal(l.name) << ";\n"
      << "  l.paper = {" << l.paper.kind << ", " << l.paper.width << ", " << l.paper.height << "};\n"
      << "  l.font = " << font(l.font) << ";\n"
      << "  l.detail = {" << l.detail.x << ", " << l.detail.y << ", " << l.detail.width << ", " << l.detail.height
      << "};\n";
  // Each string is also the member name in the generated code, giving `l.header` and `l.footer`.
  // The emitted reference is called `b` because the statements of write_band refer to the band by
  // that name.
  for (const auto& [name, section] : {std::pair{"header", &l.header}, std::pair{"footer", &l.footer}}) {
    out << "  {\n    PageSection& s = l." << name << ";\n"
        << "    s.x = " << section->x << ";\n    s.y = " << section->y << ";\n    s.width = " << section->width
        << ";\n    Band& b = s.band;\n";
    write_band(out, section->band);
    out << "  }\n";
  }
  out << "  l.bands.reserve(" << l.bands.size() << ");\n";
  for (const Band& band : l.bands) {
    out << "  {\n    Band& b = l.bands.emplace_back();\n";
    write_band(out, band);
    out << "  }\n";
  }
  out << "  return l;\n}\n\n}  // namespace " << space << "\n";
}

// These names rely on the `using runtime::window::ControlLayout` line that write_window emits.
const char* control_kind(runtime::window::ControlLayout::Kind k) {
  switch (k) {
    case runtime::window::ControlLayout::kProgress: return "ControlLayout::kProgress";
    case runtime::window::ControlLayout::kText: return "ControlLayout::kText";
    case runtime::window::ControlLayout::kButton: return "ControlLayout::kButton";
  }
  return "";
}

// Works like write_layout but needs no helper lambda. Apart from an empty text, every control
// field handled here is written, zeros included.
void write_window(std::ostream& out, const runtime::window::WindowLayout& w, const std::string& space,
                  const std::string& function, const std::string& resource) {
  write_heading(out, resource, "runtime/window/window_layout.h");
  out << "namespace " << space << " {\n\n"
      << "runtime::window::WindowLayout " << function << "() {\n"
      << "  using runtime::window::ControlLayout;\n"
      << "  runtime::window::WindowLayout w;\n"
      << "  w.title = " << literal(w.title) << ";\n"
      << "  w.width = " << w.width << ";\n  w.height = " << w.height << ";\n"
      << "  w.controls.reserve(" << w.controls.size() << ");\n";
  for (const runtime::window::ControlLayout& c : w.controls) {
    out << "  {\n    ControlLayout& c = w.controls.emplace_back();\n"
        << "    c.number = " << c.number << ";\n"
        << "    c.name = " << literal(c.name) << ";\n"
        << "    c.kind = " << control_kind(c.kind) << ";\n"
        << "    c.x = " << c.x << ";\n    c.y = " << c.y << ";\n"
        << "    c.width = " << c.width << ";\n    c.height = " << c.height << ";\n";
    if (!c.text.empty()) out << "    c.text = " << literal(c.text) << ";\n";
    // Spelled out because a stream prints a bool as 1 or 0 by default.
    out << "    c.centred = " << (c.centred ? "true" : "false") << ";\n  }\n";
  }
  out << "  return w;\n}\n\n}  // namespace " << space << "\n";
}

// The source for the resource `json` of `kind`, or the reader's message.
runtime::Result<std::string> layout_source(const std::string& kind, const std::string& json,
                                           const std::string& resource, const std::string& space,
                                           const std::string& function) {
  // The source is collected in memory, so a resource that fails to parse yields only a status and
  // no partial text.
  std::ostringstream source;
  if (kind == "report") {
    const runtime::Result<Layout> layout = Layout::parse(json);
    if (!layout) return layout.status();
    write_layout(source, *layout, space, function, resource);
  } else {
    // Any kind other than "report" is read as a window; main has already limited the kind to those
    // two words.
    const runtime::Result<runtime::window::WindowLayout> window = runtime::window::WindowLayout::parse(json);
    if (!window) return window.status();
    write_window(source, *window, space, function, resource);
  }
  return source.str();
}

}  // namespace

// Exit codes: 64 for wrong usage, 66 when the resource cannot be read, 1 when it is rejected or
// the output cannot be written, and 0 on success.
int main(int argc, char** argv) {
  // The count is checked before argv[1] is read. A wrong number of arguments leaves the kind
  // empty, which ends in the usage message below.
  const std::string kind = argc == 6 ? argv[1] : "";
  if (kind != "report" && kind != "window") {
    std::fprintf(stderr, "uso: layout_source report|window RECURSO.json SALIDA.cpp ESPACIO FUNCION\n");
    return 64;
  }
  // From here argv[1] is the resource, argv[2] the output, argv[3] the namespace and argv[4] the
  // function.
  ++argv;  // the arguments after the kind
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "layout_source: no se pudo leer %s\n", argv[1]);
    return 66;
  }
  std::string json;
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) json.append(block, n);
  // fread returns 0 both at the end of the file and on an error, so only ferror tells them apart,
  // and it has to be asked before fclose releases the stream.
  const bool read_whole = std::ferror(in) == 0;
  std::fclose(in);
  if (!read_whole) {
    std::fprintf(stderr, "layout_source: no se pudo leer %s\n", argv[1]);
    return 66;
  }
  // Runs before the output is opened, since opening truncates it: a rejected resource leaves an
  // existing output file as it was.
  const runtime::Result<std::string> source = layout_source(kind, json, argv[1], argv[3], argv[4]);
  if (!source) {
    std::fprintf(stderr, "layout_source: %s: %s\n", argv[1], source.message().c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << *source;
  // Closing flushes the buffered text, so a full disk may show only here. A failed open or write
  // also leaves the stream in a failed state, and the one test after the close covers all three.
  out.close();
  if (!out) {
    std::fprintf(stderr, "layout_source: no se pudo escribir %s\n", argv[2]);
    return 1;
  }
  return 0;
}
