// An account of the web service: who signs in, in which role, and what the role may do.
//
// Two roles: `nomina` (the payroll office) sees every loan and may print; `empleado` is bound
// to one employee code and sees only that employee's loans, never prints. The password and the
// API token are kept only as hashes (users_file.h). Plain values and pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace serve::accounts {

enum class Role { nomina, empleado };

// "nomina" or "empleado": the role as the users file, the audit log and the pages name it.
std::string_view role_name(Role role);
// The role named `name` (exactly "nomina" or "empleado"); nullopt for any other text.
std::optional<Role> role_from_name(std::string_view name);

struct Account {
  std::string name;
  Role role = Role::nomina;
  std::string employee;        // empleado only: the employee code whose loans it sees
  std::string password_hash;   // libsodium's crypto_pwhash_str text (Argon2id)
  std::string api_token_hash;  // hex BLAKE2b-256 of the API token; empty: no token given
};

// An account name holds at most this many characters.
inline constexpr size_t kMaxAccountNameLength = 64;
// The employee code of the payroll tables (LIB.EMPLEADO) holds 20 characters.
inline constexpr size_t kMaxEmployeeCodeLength = 20;

// Why `name` is no account name, in Spanish ("tiene espacios"), or nullopt when it is one:
// 1 to 64 of the ASCII letters, digits and . _ - @, not starting with '-'. So a name reads the
// same in a file, a log, a page and a shell, and never looks like an option.
std::optional<std::string> account_name_problem(std::string_view name);
// Why `code` is no employee code, or nullopt when it is one: as the command line takes
// --employee (not blank, at most 20 characters, no control character), well-formed UTF-8 and
// without blanks at its ends, so that the code of an account compares exactly.
std::optional<std::string> employee_code_problem(std::string_view code);

// Returns true iff `account` may see the loans of the employee `employee_code`: every code for
// nomina, only its own (compared exactly) for empleado.
bool may_see(const Account& account, std::string_view employee_code);
// Returns true iff `account` may print a form: nomina only.
bool may_print(const Account& account);

}  // namespace serve::accounts
