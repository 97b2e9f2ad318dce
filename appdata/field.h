// Field tables: how a record's members are named and typed for the SQL file driver.
//
// Each record lists its fields once (name, kind, member); the driver fills a record from a
// result row by matching column names to field names, letter case ignored, and binds key
// fields from it. Kinds: text (Cstring<N>, String<N>, cut to their width in characters),
// DATE (a day number), REAL (double), LONG (int32_t).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"
#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace appdata {

enum class FieldKind { kText, kDate, kReal, kLong };

// One entry of a record's field table, pointing into one record instance.
struct FieldRef {
  std::string_view name;
  FieldKind kind;
  void* member;
  size_t width;  // characters, for texts
  void (*assign_text)(void*, std::string_view);
  std::string_view (*view_text)(const void*);
  void (*clear_text)(void*);  // to its cleared value: empty or blank
};

namespace detail {
template <class T>
void assign_text(void* member, std::string_view text) { static_cast<T*>(member)->assign(text); }
template <class T>
std::string_view view_text(const void* member) { return static_cast<const T*>(member)->view(); }
template <class T>
void clear_text(void* member) { static_cast<T*>(member)->clear(); }
}  // namespace detail

template <size_t N>
FieldRef text_field(std::string_view name, runtime::Cstring<N>& member) {
  return {name, FieldKind::kText, &member, N - 1, &detail::assign_text<runtime::Cstring<N>>,
          &detail::view_text<runtime::Cstring<N>>, &detail::clear_text<runtime::Cstring<N>>};
}
template <size_t N>
FieldRef text_field(std::string_view name, runtime::String<N>& member) {
  return {name, FieldKind::kText, &member, N, &detail::assign_text<runtime::String<N>>,
          &detail::view_text<runtime::String<N>>, &detail::clear_text<runtime::String<N>>};
}
inline FieldRef date_field(std::string_view name, runtime::DayNumber& member) {
  return {name, FieldKind::kDate, &member, 0, nullptr, nullptr, nullptr};
}
inline FieldRef real_field(std::string_view name, double& member) {
  return {name, FieldKind::kReal, &member, 0, nullptr, nullptr, nullptr};
}
inline FieldRef long_field(std::string_view name, int32_t& member) {
  return {name, FieldKind::kLong, &member, 0, nullptr, nullptr, nullptr};
}

// Sets the field to its cleared value: empty or blank text, 0.
void clear_field(const FieldRef& field);
// The field's value as text (a date as ISO text), for keys and messages.
std::string field_text(const FieldRef& field);
// Stores a database value in the field. NULL gives the cleared value; a text is cut to the
// field's width. A value the field cannot hold (a date that is not a date, a text in a number
// field, a LONG out of range) returns an error naming the value, and leaves the field cleared.
runtime::Status load_field(const FieldRef& field, const runtime::sql::Value& value);

}  // namespace appdata
