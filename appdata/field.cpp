#include "appdata/field.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace appdata {
namespace {

using runtime::Status;
using runtime::sql::Value;

// A stored value quoted in a message, shown as every output shows texts (a control character
// in it must not reach the user's terminal).
std::string quoted(const Value& value) { return "«" + runtime::printable_text(value.text) + "»"; }

Status not_a(std::string_view what, const Value& value) {
  return Status::error(quoted(value) + " no es " + std::string(what));
}

bool parse_double(std::string_view text, double& out) {
  text = runtime::trim(text);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

void clear_field(const FieldRef& field) {
  switch (field.kind) {
    case FieldKind::kText: field.clear_text(field.member); break;
    case FieldKind::kDate: *static_cast<runtime::DayNumber*>(field.member) = 0; break;
    case FieldKind::kReal: *static_cast<double*>(field.member) = 0; break;
    case FieldKind::kLong: *static_cast<int32_t*>(field.member) = 0; break;
  }
}

std::string field_text(const FieldRef& field) {
  switch (field.kind) {
    case FieldKind::kText: return std::string(field.view_text(field.member));
    case FieldKind::kDate: return runtime::iso_date(*static_cast<runtime::DayNumber*>(field.member));
    case FieldKind::kReal: {
      char buffer[64];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *static_cast<double*>(field.member));
      return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    case FieldKind::kLong: return std::to_string(*static_cast<int32_t*>(field.member));
  }
  return "";
}

Status load_field(const FieldRef& field, const Value& value) {
  // A text's value replaces it whole; any other field starts cleared, as a value it cannot
  // hold leaves it.
  if (field.kind != FieldKind::kText || value.kind == Value::Kind::kNull) clear_field(field);
  if (value.kind == Value::Kind::kNull) return Status::ok();
  switch (field.kind) {
    case FieldKind::kText:
      // A number stored in a text column reads as its text form ("2024").
      field.assign_text(field.member, value.text);
      return Status::ok();
    case FieldKind::kDate: {
      if (value.kind != Value::Kind::kText) return not_a("una fecha AAAA-MM-DD", value);
      std::optional<runtime::DayNumber> day = runtime::parse_iso_date(runtime::trim(value.text));
      if (!day) return not_a("una fecha AAAA-MM-DD", value);
      // Outside this range a day number would have another count of digits and break the
      // date order of the schedule's lists.
      if (!runtime::is_accepted_day(*day)) {
        return Status::error("la fecha " + quoted(value) +
                             " está fuera del rango admitido, del 1000-01-01 al 9999-12-31");
      }
      *static_cast<runtime::DayNumber*>(field.member) = *day;
      return Status::ok();
    }
    case FieldKind::kReal: {
      double number = 0;
      if (value.kind == Value::Kind::kInteger) number = static_cast<double>(value.integer);
      else if (value.kind == Value::Kind::kReal) number = value.real;
      else if (!parse_double(value.text, number)) return not_a("un número", value);
      if (!std::isfinite(number)) return not_a("un número finito", value);
      *static_cast<double*>(field.member) = number;
      return Status::ok();
    }
    case FieldKind::kLong: {
      double number = 0;
      if (value.kind == Value::Kind::kInteger) number = static_cast<double>(value.integer);
      else if (value.kind == Value::Kind::kReal) number = value.real;
      else if (!parse_double(value.text, number)) return not_a("un número entero", value);
      if (number != std::floor(number)) return not_a("un número entero", value);
      if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        return Status::error("el número " + quoted(value) + " no cabe en un entero de 32 bits");
      }
      *static_cast<int32_t*>(field.member) = static_cast<int32_t>(number);
      return Status::ok();
    }
  }
  return Status::ok();
}

}  // namespace appdata
