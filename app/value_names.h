// The names that voska's options give their values (CLI11 type names). `--help` and the manual
// page show them after the option ("--db RUTA|URL"), and the bash completion reads them to know
// what to offer, so one definition serves all three:
//
// - A name with a lower-case letter lists the values themselves, joined by "|"
//   ("table|csv|json", "Impresora|Disco|MetaFile"): the completion offers those words.
// - A name in capitals is a placeholder: RUTA and ARCHIVO complete file names, CARPETA folder
//   names, IMPRESORA the print queues CUPS knows (lpstat); any other (EMPLEADO, N, ...) offers
//   nothing.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/command_line_text.h"

namespace app {

inline constexpr const char* kDatabaseValue = "RUTA|URL";
inline constexpr const char* kFileValue = "ARCHIVO";
inline constexpr const char* kFolderValue = "CARPETA";
inline constexpr const char* kPrinterValue = "IMPRESORA";
inline constexpr const char* kEmployeeValue = "EMPLEADO";
inline constexpr const char* kLoanValue = "PRÉSTAMO";
inline constexpr const char* kTextValue = "TEXTO";
inline constexpr const char* kNumberValue = "N";

// The values `choices` joined by "|", as a value name.
inline std::string choice_name(const std::vector<std::string>& choices) {
  std::string name;
  for (const std::string& choice : choices) name += (name.empty() ? "" : "|") + choice;
  return name;
}

// Makes `option` accept only `choices` and name its value after them.
inline CLI::Option* only_choices(CLI::Option* option, const std::vector<std::string>& choices) {
  return option->check(one_of(choices).description(""))->type_name(choice_name(choices));
}

}  // namespace app
