/*
 * Renders a JSON tree as indented text by recursion: write() appends to one output string and
 * calls itself one level deeper for the items of objects and arrays. Both public functions start
 * it, json_text at depth 0 and json_item_text at the caller's depth. Only json_text ends its
 * result with a line break.
 */
#include "app/host/json_text.h"

#include "app/host/listing_numbers.h"
#include "runtime/values/printable.h"

namespace app::host {
namespace {

// `depth` is the level of `value` itself: at depth 1 its items get four blanks and its closing
// bracket two. The opening bracket gets none, since the caller has already written the indent or
// the key before it.
void write(const nlohmann::ordered_json& value, int depth, std::string& out) {
  const std::string indent(2 * static_cast<size_t>(depth + 1), ' ');
  const std::string closing(2 * static_cast<size_t>(depth), ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      out += first ? "" : ",\n";
      first = false;
      out += indent + nlohmann::ordered_json(key).dump() + ": ";
      write(item, depth + 1, out);
    }
    out += "\n" + closing + "}";
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    bool first = true;
    for (const auto& item : value) {
      out += first ? "" : ",\n";
      first = false;
      out += indent;
      write(item, depth + 1, out);
    }
    out += "\n" + closing + "]";
  } else if (value.is_number_float()) {
    const std::string text = fixed_text(value.get<double>());
    // NaN and infinities come back as "" and JSON has no number for them.
    out += text.empty() ? "null" : text;
  } else if (value.is_string()) {
    // A text as every output shows it: control characters as blanks or "?" (always UTF-8).
    out += nlohmann::ordered_json(runtime::printable_text(value.get_ref<const std::string&>())).dump();
  } else {
    out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
}

}  // namespace

std::string json_item_text(const nlohmann::ordered_json& value, int depth) {
  std::string out;
  write(value, depth, out);
  return out;
}

std::string json_text(const nlohmann::ordered_json& document) {
  std::string out;
  write(document, 0, out);
  return out + "\n";
}

}  // namespace app::host
