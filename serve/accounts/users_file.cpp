/*
 * Loads the accounts of the service from a tab-separated text file, checks passwords and API
 * tokens against them, and writes changes back. The loading functions all end in parse(), which
 * reads an open descriptor, validates each line and refuses the whole file at the first bad one.
 * Changes such as add() or set_password() touch only the accounts in memory; nothing reaches the
 * disk until save(). Passwords are kept as Argon2id hashes and API tokens as BLAKE2b hashes, so
 * neither can be read back from the file.
 */
#include "serve/accounts/users_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "runtime/files/file_replacement.h"
#include "runtime/files/system_error_text.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"
#include "serve/accounts/sessions.h"
#include "serve/accounts/sodium_library.h"
#include "serve/accounts/users_file_lock.h"

namespace serve::accounts {
namespace {

using runtime::Outcome;
using runtime::Result;
using runtime::Status;

constexpr size_t kMaxFileBytes = 4 << 20;  // some ten thousand accounts; more is no users file
constexpr size_t kTokenHashBytes = crypto_generichash_BYTES;  // 32: BLAKE2b-256
constexpr std::string_view kArgon2idPrefix = "$argon2id$";

// The hash takes no key, so a token gives the same text in every process. That is what lets a hash
// saved in the file be compared with one computed after a restart.
std::string token_hash(std::string_view token) {
  std::array<unsigned char, kTokenHashBytes> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters; dropping the last
  // leaves the 64 that is_token_hash() expects.
  std::string hex(hash.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  hex.pop_back();
  return hex;
}

// Capitals are refused because token_hash() produces lowercase and the hashes are compared byte by
// byte: a hash in capitals would never match its token.
bool is_token_hash(std::string_view text) {
  if (text.size() != kTokenHashBytes * 2) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A hash of no account's password, for the check an unknown name costs.
const std::string& unknown_account_hash() {
  static const std::string hash = [] {
    std::array<unsigned char, 32> secret{};
    randombytes_buf(secret.data(), secret.size());
    char text[crypto_pwhash_STRBYTES] = {};
    // The cost limits are the same as in hash_password(), so checking against this hash takes
    // about the work of checking a real one. Change the two together.
    if (crypto_pwhash_str(text, reinterpret_cast<const char*>(secret.data()), secret.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
      text[0] = '\0';  // no memory for it: no password matches it either
    }
    return std::string(text);
  }();
  return hash;
}

// The salt and cost are read from the hash text itself, so hashes made with other limits can still
// be checked.
bool password_matches(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// Empty fields are kept: "a\t\tb" gives "a", "" and "b", and a line with four tabs always gives
// five fields. The views point into `line`, which must outlive them.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Why an account's role and employee do not go together, or nullopt.
std::optional<std::string> employee_problem(Role role, std::string_view employee) {
  // The roles are opposites: nomina must leave the employee code empty, while the other must give
  // one that employee_code_problem() accepts.
  if (role == Role::nomina) {
    if (!employee.empty()) return std::string("una cuenta nomina no lleva código de empleado");
    return std::nullopt;
  }
  if (employee.empty()) return std::string("una cuenta empleado necesita el código de su empleado");
  if (auto problem = employee_code_problem(employee)) return "el código de empleado «" + std::string(employee) + "» " + *problem;
  return std::nullopt;
}

// The account of one line, or why the line is none.
Result<Account> parse_line(std::string_view line) {
  const std::vector<std::string_view> fields = split_tabs(line);
  // The count is exact even when the last fields are empty, so an account without an API token
  // still needs its fourth tab. The messages here are fragments; parse() puts the path and line
  // number before them and the full stop after.
  if (fields.size() != 5) {
    return Status::error("se esperaban 5 campos separados por tabuladores (nombre, papel, empleado, clave, token) y hay " +
                         std::to_string(fields.size()));
  }
  Account account;
  account.name = fields[0];
  if (auto problem = account_name_problem(account.name)) {
    return Status::error("el nombre «" + runtime::printable_text(account.name) + "» " + *problem);
  }
  const std::optional<Role> role = role_from_name(fields[1]);
  if (!role) {
    return Status::error("el papel «" + runtime::printable_text(fields[1]) + "» no existe; los que hay son nomina y empleado");
  }
  account.role = *role;
  account.employee = fields[2];
  if (auto problem = employee_problem(account.role, account.employee)) return Status::error(*problem);
  account.password_hash = fields[3];
  // Only the prefix and the length are checked here. crypto_pwhash_STRBYTES includes the closing
  // NUL, so the text must be shorter than it.
  if (!account.password_hash.starts_with(kArgon2idPrefix) || account.password_hash.size() >= crypto_pwhash_STRBYTES) {
    return Status::error("la clave no está guardada como un hash Argon2id (\"$argon2id$...\")");
  }
  account.api_token_hash = fields[4];
  // An empty field is valid and means that the account has no API token.
  if (!account.api_token_hash.empty() && !is_token_hash(account.api_token_hash)) {
    return Status::error("el hash del token no son 64 cifras hexadecimales");
  }
  return account;
}

// The whole of the open file `fd` (named `path`), checked to be a regular file no one else may
// change or read.
Result<std::string> read_private_file(int fd, const std::string& path) {
  const std::string named = "El archivo de usuarios " + path;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return Status::error(named + " no se pudo leer: " + runtime::files::system_error_text(errno) + ".");
  }
  if (!S_ISREG(info.st_mode)) return Status::error(named + " no es un archivo regular.");
  // The test covers group write and all three permissions of others: 0600 and 0640 pass, while
  // 0660 and 0604 are refused.
  if ((info.st_mode & (S_IWGRP | S_IRWXO)) != 0) {
    return Status::error(named + " lo pueden leer o cambiar otros usuarios (modo " +
                         std::to_string((info.st_mode >> 6) & 7) + std::to_string((info.st_mode >> 3) & 7) +
                         std::to_string(info.st_mode & 7) + "): guarda los hashes de las claves. Corríjalo con chmod 600 " +
                         path + ".");
  }
  // Refuses an oversized file before reading any of it. The loop below checks again, because the
  // file may grow after fstat().
  if (static_cast<size_t>(info.st_size) > kMaxFileBytes) {
    return Status::error(named + " pasa de " + std::to_string(kMaxFileBytes >> 20) + " MB: no es un archivo de usuarios.");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has transferred nothing, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Status::error(named + " no se pudo leer: " + runtime::files::system_error_text(errno) + ".");
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > kMaxFileBytes) {
      return Status::error(named + " pasa de " + std::to_string(kMaxFileBytes >> 20) + " MB: no es un archivo de usuarios.");
    }
  }
  return text;
}

}  // namespace

// Both limits are inclusive: a password of exactly the minimum or maximum length is accepted.
std::optional<std::string> password_problem(std::string_view password) {
  if (password.size() < kMinPasswordLength) {
    return "La clave es muy corta: necesita al menos " + std::to_string(kMinPasswordLength) + " caracteres.";
  }
  if (password.size() > kMaxPasswordLength) {
    return "La clave es muy larga: admite hasta " + std::to_string(kMaxPasswordLength) + " bytes.";
  }
  return std::nullopt;
}

// crypto_pwhash_str draws a new salt each time, so the same password gives a different text on
// each call. Comparing two results says nothing; password_matches() is the way to check one.
Result<std::string> hash_password(std::string_view password) {
  if (!sodium_ready()) return Status::error("No se pudo iniciar libsodium.");
  char text[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str(text, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return Status::error("No se pudo calcular el hash de la clave: falta memoria.");
  }
  return std::string(text);
}

// Here a missing file is an error, while load_or_new() turns it into an empty set of accounts.
// Neither takes the lock that load_for_change() holds.
Result<UsersFile> UsersFile::load(const std::string& path) { return read(path, false); }

Result<UsersFile> UsersFile::load_or_new(const std::string& path) { return read(path, true); }

// The lock is taken before reading, so the accounts that get changed are those read under it. It
// then travels with the returned UsersFile, which keeps it held across the change and the save.
Result<UsersFile> UsersFile::load_for_change(const std::string& path, bool make_missing) {
  Result<std::shared_ptr<UsersFileLock>> lock = UsersFileLock::take(path, make_missing);
  if (!lock) return lock.status();
  // Reads through the lock's descriptor instead of opening the path again. If parsing fails, the
  // lock is not handed over and this function's hold on it ends at the return.
  Result<UsersFile> file = parse(path, (*lock)->descriptor());
  if (file) file->lock_ = std::move(*lock);
  return file;
}

Result<UsersFile> UsersFile::read(const std::string& path, bool missing_is_empty) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);  // a FIFO never blocks the open
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // errno is copied at once because the calls that build the message may overwrite it.
    const int e = errno;
    if (e == ENOENT && missing_is_empty) return UsersFile(path);
    // A missing file gets its own outcome, so callers can tell it from one that exists but cannot
    // be opened.
    return Status::error(e == ENOENT ? Outcome::kNoDatabase : Outcome::kFailed,
                         "El archivo de usuarios " + path + " no se pudo abrir: " + runtime::files::system_error_text(e) + ".");
  }
  Result<UsersFile> file = parse(path, fd);
  ::close(fd);
  return file;
}

// Reading starts at the descriptor's current offset, and the descriptor stays open afterwards:
// closing it is the caller's task.
Result<UsersFile> UsersFile::parse(const std::string& path, int fd) {
  if (!sodium_ready()) return Status::error("No se pudo iniciar libsodium.");
  UsersFile file(path);
  Result<std::string> text = read_private_file(fd, path);
  if (!text) return text.status();
  std::string_view rest = *text;
  // Comments and blank lines are counted too, so the number in an error is the one an editor
  // shows. A last line without a newline is still read, since `end` is then npos and takes all
  // that remains.
  for (int number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Without this, a file with CRLF line ends would carry the '\r' into the token field, where
    // even an empty token would be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (runtime::is_blank(line) || line.front() == '#') continue;
    const std::string at = "El archivo de usuarios " + path + ", línea " + std::to_string(number) + ": ";
    Result<Account> account = parse_line(line);
    if (!account) return Status::error(at + account.message() + ".");
    // Names must be unique because find() and find_mutable() stop at the first match, which would
    // leave a second account of that name out of reach.
    if (file.find(account->name)) return Status::error(at + "la cuenta «" + account->name + "» ya está en otra línea.");
    file.accounts_.push_back(std::move(*account));
  }
  return file;
}

Status UsersFile::save() const {
  // The file is rebuilt from the accounts alone. These two heading lines are written again, but
  // other comments and blank lines were skipped by parse() and do not survive a save.
  std::string text =
      "# Cuentas de voska serve (voska users). Una por línea, campos separados por tabuladores:\n"
      "# nombre, papel (nomina o empleado), empleado, hash Argon2id de la clave, hash BLAKE2b del token.\n";
  for (const Account& account : accounts_) {
    // The field order must match the indexes in parse_line(). Empty fields still get their tabs,
    // so a nomina account has two tabs in a row after its role.
    text += account.name + "\t" + std::string(role_name(account.role)) + "\t" + account.employee + "\t" +
            account.password_hash + "\t" + account.api_token_hash + "\n";
  }
  const std::string named = "El archivo de usuarios " + path_;
  Result<runtime::files::FileReplacement> replacement = runtime::files::FileReplacement::begin(path_);
  if (!replacement) {
    return Status::error(Outcome::kCannotCreate, named + " no se pudo escribir: " + replacement.message() + ".");
  }
  // A new file is the owner's alone; a replaced one keeps the mode it had, which load() checked.
  if (::fchmod(replacement->descriptor(), S_IRUSR | S_IWUSR) != 0) {
    return Status::error(Outcome::kCannotCreate,
                         named + " no se pudo escribir: " + runtime::files::system_error_text(errno) + ".");
  }
  Status written = replacement->write(text);
  // commit() runs only after a complete write, and a failure of either step is reported by the
  // single check below.
  if (written) written = replacement->commit();
  if (!written) return Status::error(Outcome::kInputOutput, named + " no se pudo escribir: " + written.message() + ".");
  return Status::ok();
}

// Returns a copy, so the result stays valid when accounts are later added or removed.
std::optional<Account> UsersFile::find(std::string_view name) const {
  for (const Account& account : accounts_) {
    if (account.name == name) return account;
  }
  return std::nullopt;
}

// The pointer leads into the vector and is good only until accounts are next added or removed.
Account* UsersFile::find_mutable(std::string_view name) {
  for (Account& account : accounts_) {
    if (account.name == name) return &account;
  }
  return nullptr;
}

// The cheap checks come before the costly hash, and the account is appended only after everything
// has succeeded, so a refusal leaves the list as it was.
Status UsersFile::add(std::string_view name, Role role, std::string_view employee, std::string_view password) {
  if (auto problem = account_name_problem(name)) {
    return Status::error(Outcome::kUsage, "El nombre de cuenta «" + runtime::printable_text(name) + "» " + *problem + ".");
  }
  if (find(name)) return Status::error(Outcome::kUsage, "Ya hay una cuenta «" + std::string(name) + "».");
  if (auto problem = employee_problem(role, employee)) {
    std::string message = *problem;
    message.front() = 'U';  // "una cuenta..." opens the sentence
    return Status::error(Outcome::kUsage, message + ".");
  }
  if (auto problem = password_problem(password)) return Status::error(Outcome::kUsage, *problem);
  Result<std::string> hash = hash_password(password);
  if (!hash) return hash.status();
  // The empty last field means no API token; new_api_token() gives the account one later.
  accounts_.push_back({std::string(name), role, std::string(employee), std::move(*hash), ""});
  return Status::ok();
}

Status UsersFile::remove(std::string_view name) {
  for (auto it = accounts_.begin(); it != accounts_.end(); ++it) {
    if (it->name == name) {
      accounts_.erase(it);
      return Status::ok();
    }
  }
  return Status::error(Outcome::kCancelled, "No hay ninguna cuenta «" + runtime::printable_text(name) + "».");
}

Status UsersFile::set_password(std::string_view name, std::string_view password) {
  Account* account = find_mutable(name);
  if (account == nullptr) {
    return Status::error(Outcome::kCancelled, "No hay ninguna cuenta «" + runtime::printable_text(name) + "».");
  }
  if (auto problem = password_problem(password)) return Status::error(Outcome::kUsage, *problem);
  Result<std::string> hash = hash_password(password);
  if (!hash) return hash.status();
  // Replaced only once the new hash exists, so a failure leaves the old password working. The API
  // token is not touched.
  account->password_hash = std::move(*hash);
  return Status::ok();
}

Result<std::string> UsersFile::new_api_token(std::string_view name) {
  Account* account = find_mutable(name);
  if (account == nullptr) {
    return Status::error(Outcome::kCancelled, "No hay ninguna cuenta «" + runtime::printable_text(name) + "».");
  }
  std::string token = random_token();
  // Only the hash is kept, so the returned text is the one chance to show the token. The previous
  // hash is overwritten, and the old token stops matching.
  account->api_token_hash = token_hash(token);
  return token;
}

std::optional<Account> UsersFile::verify_password(std::string_view name, std::string_view password) const {
  // Making this hash costs as much as a password check. Doing it before the lookup means the first
  // call pays for it whether or not the name exists.
  const std::string& unknown = unknown_account_hash();  // made before the first name is looked up
  std::optional<Account> account = find(name);
  // An unknown name or an overlong password still goes through one password check, as a known name
  // does, so that a quick refusal does not reveal which names exist. Cutting the password bounds
  // that work.
  if (!account || password.size() > kMaxPasswordLength) {
    (void)password_matches(unknown, password.substr(0, kMaxPasswordLength));
    return std::nullopt;
  }
  if (!password_matches(account->password_hash, password)) return std::nullopt;
  return account;
}

std::optional<Account> UsersFile::find_by_api_token(std::string_view token) const {
  const std::string sent = token_hash(token);
  const Account* found = nullptr;
  // The loop does not stop at a match, so its length does not depend on where the account stands
  // in the list.
  for (const Account& account : accounts_) {
    // The size test skips accounts without a token, whose stored hash has 0 characters against 64,
    // and keeps sodium_memcmp from reading past it. Even an empty token hashes to 64 characters,
    // so it cannot match such an account.
    const bool same = account.api_token_hash.size() == sent.size() &&
                      sodium_memcmp(account.api_token_hash.data(), sent.data(), sent.size()) == 0;
    if (same) found = &account;
  }
  if (found == nullptr) return std::nullopt;
  return *found;
}

}  // namespace serve::accounts
