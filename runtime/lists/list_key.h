// The key of a keyed list's row, in the form the list orders by.
//
// Arithmetic keys are kept as they are and compared as numbers. Text keys (String<N>,
// Cstring<N>, or anything that converts to std::string_view) are kept without their trailing
// blanks, so that "12345   " and "12345" are the same key; the list keys are fixed-width digit
// texts, so plain byte order of the clipped texts is their order.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/values/text.h"

namespace runtime {

template <class Field>
struct ListKey {
  using Type = std::string;
  static Type of(const Field& field) { return std::string(clip(std::string_view(field))); }
};

template <class Field>
  requires std::is_arithmetic_v<Field>
struct ListKey<Field> {
  using Type = Field;
  static Type of(const Field& field) { return field; }
};

}  // namespace runtime
