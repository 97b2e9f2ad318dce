// Bindings: the program variables that a report's controls show, by variable name.
//
// Each binding keeps a reference to the variable, so a print shows the value the variable
// holds at that moment; the variables must outlive the report. Texts are read as texts and
// numbers as numbers; the control's picture then decides how the value prints (a text
// variable under a numeric or date picture holds a formatted number and is read back as one).
// Not synchronised: bind before the report is created and print on the binding thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/text.h"

namespace runtime::report {

// The value of a bound variable at one moment.
struct BoundValue {
  bool is_text = false;
  std::string text;   // when is_text
  double number = 0;  // when !is_text
};

// A packed decimal or any other number type that reads as a double through real().
template <class T>
concept RealValued = requires(const T& v) {
  { v.real() } -> std::convertible_to<double>;
};

class Bindings {
 public:
  // The names are moved into the table (clang-tidy takes the call in a template for a use by
  // reference).
  template <size_t N>
  void bind(std::string name, const Cstring<N>& variable) {  // NOLINT(performance-unnecessary-value-param)
    add(std::move(name), [&variable] { return BoundValue{true, variable.str(), 0}; });
  }
  template <size_t N>
  void bind(std::string name, const String<N>& variable) {  // NOLINT(performance-unnecessary-value-param)
    add(std::move(name), [&variable] { return BoundValue{true, variable.str(), 0}; });
  }
  // REAL, LONG (also a day number or a time of day, as the picture says), SHORT, BYTE.
  void bind(std::string name, const double& variable) {
    add(std::move(name), [&variable] { return BoundValue{false, {}, variable}; });
  }
  void bind(std::string name, const int32_t& variable) {
    add(std::move(name), [&variable] { return BoundValue{false, {}, static_cast<double>(variable)}; });
  }
  void bind(std::string name, const int16_t& variable) {
    add(std::move(name), [&variable] { return BoundValue{false, {}, static_cast<double>(variable)}; });
  }
  void bind(std::string name, const uint8_t& variable) {
    add(std::move(name), [&variable] { return BoundValue{false, {}, static_cast<double>(variable)}; });
  }
  // Packed decimals (Packed6, Packed8).
  template <RealValued T>
  void bind(std::string name, const T& variable) {  // NOLINT(performance-unnecessary-value-param)
    add(std::move(name), [&variable] { return BoundValue{false, {}, static_cast<double>(variable.real())}; });
  }

  // A temporary would dangle: bind only variables that outlive the report.
  template <class T>
  void bind(std::string name, const T&& temporary) = delete;

  // Returns true iff `name` is bound.
  bool has(std::string_view name) const { return readers_.find(name) != readers_.end(); }
  // The value the variable bound to `name` holds now; nullopt when `name` is not bound.
  std::optional<BoundValue> read(std::string_view name) const {
    auto it = readers_.find(name);
    if (it == readers_.end()) return std::nullopt;
    return it->second();
  }

 private:
  // A later binding of the same name replaces the earlier one.
  void add(std::string name, std::function<BoundValue()> reader) { readers_[std::move(name)] = std::move(reader); }

  std::map<std::string, std::function<BoundValue()>, std::less<>> readers_;
};

}  // namespace runtime::report
