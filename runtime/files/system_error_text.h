// Spanish text for the operating system's error numbers that the file layer reports.
#pragma once

#include <string>

namespace runtime::files {

// A short Spanish phrase for `error_number` (an errno value), e.g. "no existe el archivo o
// una carpeta de su ruta". Numbers without a phrase of their own give their number and the
// system's own text; 0 (no error recorded) says that the system gave no cause, never "Success".
std::string system_error_text(int error_number);

}  // namespace runtime::files
