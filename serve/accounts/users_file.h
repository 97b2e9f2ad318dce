// UsersFile: the accounts of the web service, in a text file that `voska users` writes and
// `voska serve` reads.
//
// The file is UTF-8 text, one account per line, five fields separated by tabs:
//   NAME <TAB> ROLE <TAB> EMPLOYEE <TAB> PASSWORD_HASH <TAB> API_TOKEN_HASH
// ROLE is nomina or empleado; EMPLOYEE is the employee code of an empleado account and empty
// for nomina; PASSWORD_HASH is libsodium's crypto_pwhash_str text ("$argon2id$v=19$m=...");
// API_TOKEN_HASH is the hex BLAKE2b-256 of the account's API token, or empty when it has none.
// Lines starting with '#' and blank lines are comments. No password nor token is ever kept in
// the clear. A line that breaks these rules is refused with its number, and so is the whole
// file: a service never runs on half its accounts.
//
// The file holds password hashes, which a stolen copy lets one attack offline: it must be a
// regular file that neither other users may read or write nor the group may write (group
// read is allowed, for a service that reads it through its group); any other mode is refused
// with the chmod that fixes it. A new file is made with mode 0600; a saved one keeps its
// mode. Saving replaces the file whole (runtime/files/file_replacement.h), so a crash leaves
// the old file or the new one, never half of one.
//
// Two `voska users` at once never lose a change: each reads and replaces the file under a lock
// (load_for_change(), users_file_lock.h). A UsersFile is a value (its copies share that lock);
// its const members may be called from many threads at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "serve/accounts/account.h"

namespace serve::accounts {

class UsersFileLock;

// A password holds 8 to 1024 bytes.
inline constexpr size_t kMinPasswordLength = 8;
inline constexpr size_t kMaxPasswordLength = 1024;

// Why `password` may not be a password (too short, too long), or nullopt.
std::optional<std::string> password_problem(std::string_view password);
// The crypto_pwhash_str text of `password` (Argon2id, libsodium's interactive limits).
runtime::Result<std::string> hash_password(std::string_view password);

class UsersFile {
 public:
  // The accounts of the file at `path`. A missing file is kNoDatabase (exit 66); a bad line, a
  // mode that lets others in or a file that cannot be read is kFailed; messages in Spanish.
  static runtime::Result<UsersFile> load(const std::string& path);
  // As load(), but a missing file is an empty list of accounts that save() will make.
  static runtime::Result<UsersFile> load_or_new(const std::string& path);
  // As load(), for a change that save() ends: the file stays locked against every other
  // load_for_change() (another `voska users`) while this value or a copy of it lives
  // (users_file_lock.h). With `make_missing`, a missing file is made empty, 0600, and locked.
  static runtime::Result<UsersFile> load_for_change(const std::string& path, bool make_missing);

  // Writes the accounts to the file, replacing it whole (mode 0600 when it is new). A
  // failure to make the file beside the target is kCannotCreate, to write or flush it
  // kInputOutput.
  runtime::Status save() const;

  const std::string& path() const { return path_; }
  const std::vector<Account>& accounts() const { return accounts_; }
  // The account named `name`, or nullopt.
  std::optional<Account> find(std::string_view name) const;

  // Adds an account (name, role and employee checked; employee given iff role is empleado)
  // with `password` hashed. Refused (kUsage) when the name is taken or a value is wrong.
  runtime::Status add(std::string_view name, Role role, std::string_view employee, std::string_view password);
  // Removes the account `name` (kCancelled when there is none).
  runtime::Status remove(std::string_view name);
  // Gives the account `name` a new password (kCancelled when there is none).
  runtime::Status set_password(std::string_view name, std::string_view password);
  // Gives the account `name` a new random API token and returns it: the only time it is seen,
  // as only its hash is kept. The account's earlier token stops working.
  runtime::Result<std::string> new_api_token(std::string_view name);

  // The account named `name` when `password` is its password, else nullopt. An unknown name
  // costs the same password check (against a hash of no account), so the time an answer takes
  // does not tell which names exist.
  std::optional<Account> verify_password(std::string_view name, std::string_view password) const;
  // The account whose API token is `token`, or nullopt. Every account's hash is compared, in
  // constant time, whichever matches.
  std::optional<Account> find_by_api_token(std::string_view token) const;

 private:
  explicit UsersFile(std::string path) : path_(std::move(path)) {}
  static runtime::Result<UsersFile> read(const std::string& path, bool missing_is_empty);
  static runtime::Result<UsersFile> parse(const std::string& path, int fd);
  Account* find_mutable(std::string_view name);

  std::string path_;
  std::vector<Account> accounts_;
  std::shared_ptr<UsersFileLock> lock_;  // held by load_for_change()
};

}  // namespace serve::accounts
