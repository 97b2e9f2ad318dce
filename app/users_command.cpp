// `voska users ACCIÓN [NOMBRE] --users ARCHIVO`: the accounts of the web service in their file
// (serve/accounts/users_file.h). add, remove, list, passwd and token; a password is read from
// the terminal without echo (twice) or, with --password-stdin, from the first line of stdin,
// never from an argument that `ps` would show.
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/commands.h"
#include "app/text_table.h"
#include "app/value_names.h"
#include "serve/accounts/users_file.h"

namespace app {
namespace {

using runtime::Outcome;
using serve::accounts::Role;
using serve::accounts::UsersFile;

struct UsersOptions {
  std::string action;
  std::string name;
  std::string file;
  std::string role;
  std::string employee;
  bool password_stdin = false;
  CLI::Option* role_option = nullptr;
  CLI::Option* employee_option = nullptr;
  CLI::Option* password_stdin_option = nullptr;
};

// A password held in memory only while it is needed: wiped when it goes.
struct Password {
  std::string text;
  Password() = default;
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;
  ~Password() { explicit_bzero(text.data(), text.size()); }
};

// The terminal's settings while echo is off, for the signal that ends the prompt.
termios g_saved_terminal{};

void restore_terminal_and_die(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// One line typed on the terminal after `prompt`, without echo; nullopt at end of input.
std::optional<std::string> read_hidden_line(const std::string& prompt) {
  termios quiet{};
  if (tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return std::nullopt;
  quiet = g_saved_terminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  struct sigaction restore {}, previous[3];
  restore.sa_handler = restore_terminal_and_die;
  const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &restore, &previous[i]);
  // Echo goes off before the prompt shows, so nothing typed after it is ever shown.
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  std::cerr << prompt << std::flush;
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], nullptr);
  if (!got) {
    std::cerr << "\n";
    return std::nullopt;
  }
  return line;
}

// The new password of `name`, from the terminal (twice) or stdin; a refusal is printed and
// its outcome returned.
Outcome read_password(const UsersOptions& options, Password& password) {
  if (options.password_stdin) {
    std::string line;
    if (!std::getline(std::cin, line) && line.empty()) {
      std::cerr << "La entrada estándar no trae la clave (--password-stdin lee su primera línea).\n";
      return Outcome::kUsage;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    password.text = line;
    explicit_bzero(line.data(), line.size());
    return Outcome::kCompleted;
  }
  if (isatty(STDIN_FILENO) == 0) {
    std::cerr << "Sin terminal no se puede pedir la clave: désela por la entrada estándar con --password-stdin.\n";
    return Outcome::kUsage;
  }
  std::optional<std::string> first = read_hidden_line("Clave nueva de " + options.name + ": ");
  if (!first) {
    std::cerr << "Cancelado: no se dio ninguna clave.\n";
    return Outcome::kCancelled;
  }
  password.text = *first;
  explicit_bzero(first->data(), first->size());
  if (auto problem = serve::accounts::password_problem(password.text)) {
    std::cerr << *problem << "\n";
    return Outcome::kUsage;
  }
  Password again;
  std::optional<std::string> second = read_hidden_line("Repita la clave: ");
  if (!second) {
    std::cerr << "Cancelado: no se repitió la clave.\n";
    return Outcome::kCancelled;
  }
  again.text = *second;
  explicit_bzero(second->data(), second->size());
  if (again.text != password.text) {
    std::cerr << "Las dos claves no son iguales; no se cambió nada.\n";
    return Outcome::kUsage;
  }
  return Outcome::kCompleted;
}

// Why the options do not go with the action, or nullopt.
std::optional<std::string> misfit(const UsersOptions& options) {
  const std::string& action = options.action;
  const std::string command = "voska users " + action;
  if (action == "list") {
    if (!options.name.empty()) return command + " no lleva nombre de cuenta: quite «" + options.name + "».";
  } else if (options.name.empty()) {
    return command + " necesita el nombre de la cuenta.";
  }
  if (action != "add") {
    if (options.role_option->count() > 0) return "--role solo va con voska users add.";
    if (options.employee_option->count() > 0) return "--employee solo va con voska users add.";
  }
  if (action != "add" && action != "passwd" && options.password_stdin) {
    return "--password-stdin solo va con voska users add y voska users passwd.";
  }
  if (action == "add") {
    if (options.role.empty()) return "voska users add necesita --role nomina o --role empleado.";
    if (options.role == "empleado" && options.employee_option->count() == 0) {
      return "Una cuenta empleado necesita --employee con el código de su empleado.";
    }
    if (options.role == "nomina" && options.employee_option->count() > 0) {
      return "Una cuenta nomina ve todos los préstamos: quite --employee.";
    }
    if (auto problem = serve::accounts::account_name_problem(options.name)) {
      return "El nombre de cuenta «" + options.name + "» " + *problem + ".";
    }
    if (options.employee_option->count() > 0) {
      if (auto problem = serve::accounts::employee_code_problem(options.employee)) {
        return "El valor de --employee no vale: " + *problem + ".";
      }
    }
  }
  return std::nullopt;
}

// Prints the failure `status` and returns its outcome.
Outcome said(const runtime::Status& status) {
  std::cerr << status.message() << "\n";
  return status.outcome();
}

Outcome run_users(const UsersOptions& options) {
  if (auto problem = misfit(options)) {
    std::cerr << *problem << "\n";
    return Outcome::kUsage;
  }
  const std::string& action = options.action;
  // A first look, without the lock: the file's faults and the account's name are told before
  // a password is asked.
  runtime::Result<UsersFile> looked = action == "add" ? UsersFile::load_or_new(options.file) : UsersFile::load(options.file);
  if (!looked) return said(looked.status());

  if (action == "list") {
    TextTable table({{"CUENTA"}, {"PAPEL"}, {"EMPLEADO"}, {"TOKEN"}});
    for (const serve::accounts::Account& account : looked->accounts()) {
      table.add_row({account.name, std::string(serve::accounts::role_name(account.role)), account.employee,
                     account.api_token_hash.empty() ? "no" : "sí"});
    }
    if (looked->accounts().empty()) {
      std::cerr << "El archivo de usuarios " << options.file << " no tiene cuentas.\n";
    } else {
      std::cout << table.text();
    }
    return Outcome::kCompleted;
  }
  if (action == "add" && looked->find(options.name)) {
    std::cerr << "Ya hay una cuenta «" << options.name << "».\n";
    return Outcome::kUsage;
  }
  if (action != "add" && !looked->find(options.name)) {
    std::cerr << "No hay ninguna cuenta «" << options.name << "» en " << options.file << ".\n";
    return Outcome::kCancelled;
  }
  Password password;
  if (action == "add" || action == "passwd") {
    if (const Outcome read = read_password(options, password); read != Outcome::kCompleted) return read;
  }

  // The change, read again and replaced under the file's lock (never held while a person types):
  // two commands at once both land, one after the other, each told again what the other did.
  runtime::Result<UsersFile> locked = UsersFile::load_for_change(options.file, action == "add");
  if (!locked) return said(locked.status());
  UsersFile& file = *locked;
  std::optional<std::string> token;
  if (action == "add" || action == "passwd") {
    const runtime::Status changed =
        action == "add" ? file.add(options.name, options.role == "empleado" ? Role::empleado : Role::nomina,
                                   options.employee, password.text)
                        : file.set_password(options.name, password.text);
    if (!changed) return said(changed);
  } else if (action == "remove") {
    if (const runtime::Status removed = file.remove(options.name); !removed) return said(removed);
  } else {
    runtime::Result<std::string> made = file.new_api_token(options.name);
    if (!made) return said(made.status());
    token = std::move(*made);
  }
  if (const runtime::Status saved = file.save(); !saved) return said(saved);

  if (token) {
    std::cout << *token << "\n";
    std::cerr << "Token de la API de " << options.name
              << ": guárdelo ahora, no se vuelve a mostrar (el archivo guarda solo su hash); el anterior ya no vale.\n";
  } else if (action == "add") {
    std::cerr << "Cuenta «" << options.name << "» (" << options.role << ") agregada a " << options.file << ".\n";
  } else if (action == "passwd") {
    std::cerr << "Clave de «" << options.name << "» cambiada.\n";
  } else {
    std::cerr << "Cuenta «" << options.name << "» quitada de " << options.file << ".\n";
  }
  return Outcome::kCompleted;
}

}  // namespace

void add_users_command(CLI::App& voska) {
  auto options = std::make_shared<UsersOptions>();
  CLI::App* command = voska.add_subcommand("users", "Las cuentas de voska serve en su archivo de usuarios");
  only_choices(command->add_option("accion", options->action, "Qué hacer: agregar, quitar, listar, cambiar la clave, dar un token")
                   ->required(),
               {"add", "remove", "list", "passwd", "token"});
  command->add_option("nombre", options->name, "Nombre de la cuenta (todas las acciones menos list)")->type_name("NOMBRE");
  command->add_option("--users", options->file, "Archivo de usuarios (add lo crea con modo 0600)")
      ->required()
      ->type_name(kFileValue);
  options->role_option =
      only_choices(command->add_option("--role", options->role, "Papel de la cuenta nueva (add)"), {"nomina", "empleado"});
  options->employee_option = command->add_option("--employee", options->employee, "Código del empleado de una cuenta empleado (add)")
                                 ->type_name(kEmployeeValue);
  options->password_stdin_option = command->add_flag(
      "--password-stdin", options->password_stdin, "Lee la clave de la primera línea de la entrada estándar (add, passwd)");
  command->callback([options] { finish(run_users(*options)); });
}

}  // namespace app
