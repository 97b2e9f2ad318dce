// report_layout_source RESOURCE.json OUTPUT.cpp NAMESPACE FUNCTION
//
// A build step: reads a report resource with Layout::parse, as the program would, and writes
// C++ source of a function `runtime::report::Layout NAMESPACE::FUNCTION()` that builds the same
// Layout field by field. The program then starts with its layout made, instead of reading
// 13 KB of JSON at each run (2.4 million instructions). A fault in the resource fails the
// build with the reader's message.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/report/layout.h"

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
    // Where char is signed, a byte such as 0xF1 would be negative and print as far more than three
    // octal digits; as unsigned it gives \361.
    const auto byte = static_cast<unsigned char>(c);
    // Quote and backslash are printable but would end or alter the literal, so they are escaped
    // too, as \042 and \134.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

std::string real(double value) {
  char text[40];
  // Seventeen significant digits bring back exactly the same double: 0.1 is written as
  // 0.10000000000000001 and 8 as plain 8.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Writes a call of the lambda `font` that write_layout puts at the top of the made function, so
// the order of the arguments must match its parameters.
std::string font(const Font& f) {
  return "font(" + literal(f.typeface) + ", " + real(f.size) + ", " + std::to_string(f.colour) + ", " +
         std::to_string(f.style) + ")";
}

const char* kind(ControlKind k) {
  switch (k) {
    case ControlKind::kText: return "ControlKind::kText";
    case ControlKind::kVariable: return "ControlKind::kVariable";
    case ControlKind::kLine: return "ControlKind::kLine";
  }
  // Reached only by a value without a case. The empty name would leave `c.kind = ;` in the made
  // source, which does not compile.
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

// Expects a band reference named b in the made code around it. The braces let each control reuse
// the name c.
void write_control(std::ostream& out, const Control& c) {
  out << "    {\n      Control& c = b.controls.emplace_back();\n";
  // Tests whether a number is present, not its value, so a 0 is written as well. Fields left out
  // keep the default of a new Control.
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
  // Room for all controls is set aside at once, so adding them does not move those already made.
  out << "    b.controls.reserve(" << band.controls.size() << ");\n";
  for (const Control& c : band.controls) write_control(out, c);
}

void write_layout(std::ostream& out, const Layout& l, const std::string& space, const std::string& function,
                  const std::string& resource) {
  // Only the last part of the path is kept, so forms/a.json gives a.json and the made text does
  // not vary with the folder. Without a slash the whole name is used.
  const size_t slash = resource.find_last_of('/');
  out << "// Made from " << resource.substr(slash == std::string::npos ? 0 : slash + 1)
      << " by report_layout_source at build time; not to be edited.\n"
      << "#include \"runtime/report/layout.h\"\n\n"
      << "namespace " << space << " {\n\n"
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
  // Header and footer differ only in the member name, which is pasted after `l.` in the made code.
  // Each block declares its own b for write_band.
  for (const auto& [name, section] : {std::pair{"header", &l.header}, std::pair{"footer", &l.footer}}) {
    out << "  {\n    PageSection& s = l." << name << ";\n"
        << "    s.x = " << section->x << ";\n    s.y = " << section->y << ";\n    s.width = " << section->width
        << ";\n    Band& b = s.band;\n";
    write_band(out, section->band);
    out << "  }\n";
  }
  out << "  l.bands.reserve(" << l.bands.size() << ");\n";
  for (const Band& band : l.bands) {
    // The block gives each band its own reference b, the name that write_band's statements use.
    out << "  {\n    Band& b = l.bands.emplace_back();\n";
    write_band(out, band);
    out << "  }\n";
  }
  out << "  return l;\n}\n\n}  // namespace " << space << "\n";
}

}  // namespace

// Returns 64 for wrong arguments, 66 when the resource cannot be read, and 1 when it cannot be
// parsed or the output cannot be written.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "uso: report_layout_source RECURSO.json SALIDA.cpp ESPACIO FUNCION\n");
    return 64;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "report_layout_source: no se pudo leer %s\n", argv[1]);
    return 66;
  }
  std::string json;
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) json.append(block, n);
  // fread returns 0 both at the end and on an error, so ferror tells them apart; it must be asked
  // before the file is closed.
  const bool read_whole = std::ferror(in) == 0;
  std::fclose(in);
  if (!read_whole) {
    std::fprintf(stderr, "report_layout_source: no se pudo leer %s\n", argv[1]);
    return 66;
  }
  const runtime::Result<Layout> layout = Layout::parse(json);
  if (!layout) {
    std::fprintf(stderr, "report_layout_source: %s: %s\n", argv[1], layout.message().c_str());
    return 1;
  }
  // The whole source is made in memory before the output is opened, so a resource that fails to
  // parse leaves an existing output file untouched.
  std::ostringstream source;
  write_layout(source, *layout, argv[3], argv[4], argv[1]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  // Closing writes out what is still buffered, so a full disk may show only now; the stream is
  // therefore tested after it.
  out.close();
  if (!out) {
    std::fprintf(stderr, "report_layout_source: no se pudo escribir %s\n", argv[2]);
    return 1;
  }
  return 0;
}
