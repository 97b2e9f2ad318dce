/*
 * Turns the JSON text of a report resource into a Layout, or into an error Status naming the place
 * at fault. Layout::parse builds the JSON tree, then read_layout walks it from the top: paper,
 * font, detail area, header and footer, then the bands with their controls. Each reader takes a
 * `where` label, lengthens it for the parts below it and puts it in front of its message. The
 * first broken rule throws and abandons the whole layout, so a caller gets a complete Layout or
 * none.
 */
#include "runtime/report/layout.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace runtime::report {
namespace {

using Json = nlohmann::json;

// A fault in the resource; caught at the top of parse() and turned into a Status.
class LayoutFault : public std::runtime_error {
 public:
  explicit LayoutFault(const std::string& message) : std::runtime_error(message) {}
};

// Never returns, so callers may use a checked value right after the call, and read_alignment can
// end on it without a return.
[[noreturn]] void fault(const std::string& where, const std::string& what) {
  throw LayoutFault(where + ": " + what);
}

// The reference points into the tree held by parse() and is valid only while that tree lives. On a
// value that is not an object, find() gives end(), so a "paper" that is a number is reported as
// lacking its first field.
const Json& member(const Json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) fault(where, std::string("falta el campo \"") + key + "\"");
  return *it;
}

int integer(const Json& object, const char* key, const std::string& where) {
  const Json& value = member(object, key, where);
  if (!value.is_number_integer()) fault(where, std::string("el campo \"") + key + "\" debe ser un entero");
  int64_t n = value.get<int64_t>();
  // Keeps every coordinate and size within 16 signed bits: 32767 is accepted, 32768 is refused.
  if (n < -32768 || n > 32767) fault(where, std::string("el campo \"") + key + "\" está fuera de rango");
  return static_cast<int>(n);
}

// Missing and null both mean "not given"; a value of another type is still a fault. The contains()
// test must come first, because a const object may not be indexed by an absent key.
std::optional<int> optional_integer(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key) || object[key].is_null()) return std::nullopt;
  return integer(object, key, where);
}

std::string text(const Json& object, const char* key, const std::string& where) {
  const Json& value = member(object, key, where);
  if (!value.is_string()) fault(where, std::string("el campo \"") + key + "\" debe ser un texto");
  return value.get<std::string>();
}

// Unlike optional_integer, a null here is a fault: only a missing key gives the empty text.
std::string optional_text(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) return {};
  return text(object, key, where);
}

pages::Font read_font(const Json& j, const std::string& where) {
  if (!j.is_object()) fault(where, "la fuente debe ser un objeto");
  pages::Font font;
  font.typeface = text(j, "typeface", where);
  const Json& size = member(j, "size", where);
  // The size may be fractional, such as 8.5; 0 is refused and 400 is the largest accepted.
  if (!size.is_number() || size.get<double>() <= 0 || size.get<double>() > 400) {
    fault(where, "el tamaño de la fuente no es válido");
  }
  font.size = size.get<double>();
  if (j.contains("colour")) {
    const Json& colour = j["colour"];
    if (!colour.is_number_integer()) fault(where, "el color de la fuente debe ser un entero");
    // Keeps the low 32 bits, so a colour written unsigned as 4278190080 is stored as -16777216.
    font.colour = static_cast<int32_t>(colour.get<int64_t>());
  }
  if (j.contains("style")) {
    const Json& style = j["style"];
    if (!style.is_number_integer()) fault(where, "el estilo de la fuente debe ser un entero");
    font.style = static_cast<int32_t>(style.get<int64_t>());
  }
  return font;
}

// A missing "font" yields nullopt, but a null one reaches read_font and is refused as not being an
// object.
std::optional<pages::Font> optional_font(const Json& object, const std::string& where) {
  if (!object.contains("font")) return std::nullopt;
  return read_font(object["font"], where + ", fuente");
}

Alignment read_alignment(const Json& j, const std::string& where) {
  std::string name = optional_text(j, "align", where);
  if (name.empty() || name == "left") return Alignment::kLeft;
  if (name == "centre") return Alignment::kCentre;
  if (name == "right") return Alignment::kRight;
  fault(where, "alineación desconocida \"" + name + "\"");
}

Control read_control(const Json& j, const std::string& band_where, size_t index) {
  std::string where = band_where + ", control " + std::to_string(index + 1);
  if (!j.is_object()) fault(where, "el control debe ser un objeto");
  Control c;
  c.name = optional_text(j, "name", where);
  // From here messages name the control instead of its position: with index 0 and the name ?NAME,
  // "control 1" becomes "control ?NAME".
  if (!c.name.empty()) where = band_where + ", control " + c.name;
  c.number = optional_integer(j, "number", where);
  std::string kind = text(j, "kind", where);
  if (kind == "text") {
    c.kind = ControlKind::kText;
    c.text = text(j, "text", where);
  } else if (kind == "variable") {
    c.kind = ControlKind::kVariable;
    c.variable = text(j, "variable", where);
    c.picture = optional_text(j, "picture", where);
  } else if (kind == "line") {
    c.kind = ControlKind::kLine;
  } else {
    fault(where, "tipo de control desconocido \"" + kind + "\"");
  }
  c.x = integer(j, "x", where);
  c.y = integer(j, "y", where);
  c.width = optional_integer(j, "width", where);
  c.height = optional_integer(j, "height", where);
  // Zero passes, and so does a size left out; only a negative one is refused.
  if ((c.width && *c.width < 0) || (c.height && *c.height < 0)) fault(where, "tamaño negativo");
  // For a line the width is its length, so it can't be left out as it can for the other kinds.
  if (c.kind == ControlKind::kLine && !c.width) fault(where, "falta el campo \"width\" (largo de la línea)");
  c.alignment = read_alignment(j, where);
  c.inset = optional_integer(j, "inset", where).value_or(0);
  c.font = optional_font(j, where);
  return c;
}

Band read_band(const Json& j, const std::string& where) {
  if (!j.is_object()) fault(where, "la banda debe ser un objeto");
  Band band;
  band.name = optional_text(j, "name", where);
  band.number = optional_integer(j, "number", where);
  band.height = integer(j, "height", where);
  if (band.height <= 0) fault(where, "la altura de la banda debe ser positiva");
  band.font = optional_font(j, where);
  // A band without "controls" is valid and stays empty; those given keep their order in the list.
  if (j.contains("controls")) {
    const Json& controls = j["controls"];
    if (!controls.is_array()) fault(where, "\"controls\" debe ser una lista");
    for (size_t i = 0; i < controls.size(); ++i) band.controls.push_back(read_control(controls[i], where, i));
  }
  return band;
}

// The band and its placement come from the same JSON object, so a section's height is read by
// read_band and must be positive.
PageSection read_section(const Json& root, const char* key, const std::string& report) {
  std::string where = report + ", " + (std::string(key) == "header" ? "encabezado" : "pie de página");
  const Json& j = member(root, key, report);
  PageSection section;
  section.band = read_band(j, where);
  section.x = integer(j, "x", where);
  section.y = integer(j, "y", where);
  section.width = integer(j, "width", where);
  return section;
}

Layout read_layout(const Json& root) {
  if (!root.is_object()) fault("Recurso de reporte", "el recurso debe ser un objeto");
  Layout layout;
  // Read before the rest because every later message starts with this name.
  layout.name = text(root, "name", "Recurso de reporte");
  const std::string report = "Reporte " + layout.name;

  const Json& paper = member(root, "paper", report);
  layout.paper.kind = integer(paper, "kind", report + ", papel");
  layout.paper.width = integer(paper, "width", report + ", papel");
  layout.paper.height = integer(paper, "height", report + ", papel");
  if (layout.paper.width <= 0 || layout.paper.height <= 0) fault(report, "el tamaño del papel debe ser positivo");

  layout.font = read_font(member(root, "font", report), report + ", fuente del reporte");

  const Json& detail = member(root, "detail", report);
  const std::string detail_where = report + ", área de detalle";
  // Braced values are evaluated left to right, so when several fields are bad the first in this
  // order is the one reported.
  layout.detail = {integer(detail, "x", detail_where), integer(detail, "y", detail_where),
                   integer(detail, "width", detail_where), integer(detail, "height", detail_where)};
  if (layout.detail.width <= 0 || layout.detail.height <= 0) fault(detail_where, "el tamaño debe ser positivo");

  layout.header = read_section(root, "header", report);
  layout.footer = read_section(root, "footer", report);

  const Json& bands = member(root, "bands", report);
  if (!bands.is_array()) fault(report, "\"bands\" debe ser una lista");
  for (size_t i = 0; i < bands.size(); ++i) {
    std::string where = report + ", banda " + std::to_string(i + 1);
    // The tests run in this order because indexing a non-object by key throws an nlohmann
    // exception, which parse() doesn't catch. A band that fails them keeps its position as label,
    // and read_band then reports what is wrong with it.
    if (bands[i].is_object() && bands[i].contains("name") && bands[i]["name"].is_string()) {
      where = report + ", banda " + bands[i]["name"].get<std::string>();
    }
    layout.bands.push_back(read_band(bands[i], where));
  }
  return layout;
}

}  // namespace

Result<Layout> Layout::parse(std::string_view json) {
  // With exceptions off, malformed text comes back as a discarded value, which has to be checked
  // before the tree is read.
  Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return Status::error("El recurso de reporte no es un JSON válido");
  try {
    return read_layout(root);
  } catch (const LayoutFault& e) {
    return Status::error(e.what());
  }
}

}  // namespace runtime::report
