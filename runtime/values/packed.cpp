/*
 * Builds the Spanish refusal text from the value and the field's digit limit.
 */
#include "runtime/values/packed.h"

namespace runtime {

std::string packed_overflow_message(const std::string& value, int digits) {
  return "El valor " + value + " no cabe en un campo decimal de " + std::to_string(digits) + " dígitos.";
}

}  // namespace runtime
