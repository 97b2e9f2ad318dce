/*
 * Decides what a valid account is and what its role allows. The two checks return the Spanish
 * reason for the first rule broken, or nullopt when the text passes, so an absent value means
 * success. Nothing here keeps state.
 */
#include "serve/accounts/account.h"

#include "runtime/values/printable.h"
#include "runtime/values/text.h"
#include "runtime/values/utf8.h"

namespace serve::accounts {

std::string_view role_name(Role role) { return role == Role::nomina ? "nomina" : "empleado"; }

std::optional<Role> role_from_name(std::string_view name) {
  if (name == "nomina") return Role::nomina;
  if (name == "empleado") return Role::empleado;
  return std::nullopt;
}

std::optional<std::string> account_name_problem(std::string_view name) {
  if (name.empty()) return "está vacío";
  // Counts bytes, which equal characters for a valid name since only ASCII passes below.
  if (name.size() > kMaxAccountNameLength) {
    return "tiene más de " + std::to_string(kMaxAccountNameLength) + " caracteres";
  }
  if (name.front() == '-') return "empieza con «-»";
  for (const char c : name) {
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter_or_digit && c != '.' && c != '_' && c != '-' && c != '@') {
      return "solo puede tener letras sin tilde, dígitos y . _ - @";
    }
  }
  return std::nullopt;
}

std::optional<std::string> employee_code_problem(std::string_view code) {
  if (runtime::is_blank(code)) return "no puede estar vacío ni en blanco";
  // Must come before the character count and the walk below, which read the text as UTF-8.
  if (!runtime::is_utf8(code)) return "no es texto UTF-8";
  if (runtime::trim(code).size() != code.size()) return "tiene blancos al principio o al final";
  if (runtime::char_count(code) > kMaxEmployeeCodeLength) {
    return "tiene más de " + std::to_string(kMaxEmployeeCodeLength) + " caracteres";
  }
  // next_char moves `at` forward, so the loop needs no step; testing characters, not bytes,
  // catches two-byte controls such as U+0085.
  for (size_t at = 0; at < code.size();) {
    if (runtime::is_control_character(runtime::next_char(code, at))) return "tiene caracteres de control";
  }
  return std::nullopt;
}

bool may_see(const Account& account, std::string_view employee_code) {
  // Without the emptiness test, an empleado account with no code would match an empty
  // employee_code.
  return account.role == Role::nomina || (!account.employee.empty() && account.employee == employee_code);
}

bool may_print(const Account& account) { return account.role == Role::nomina; }

}  // namespace serve::accounts
