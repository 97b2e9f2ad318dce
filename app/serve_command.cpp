// `voska serve`: the loan forms over HTTP for payroll staff and each employee (serve/).
#include <chrono>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/database_option.h"
#include "app/value_names.h"
#include "serve/service_run.h"

namespace app {

void add_serve_command(CLI::App& voska) {
  // Created first so that its defaults can seed the options below. The callback shares ownership,
  // because parsing happens after this function returns.
  auto settings = std::make_shared<serve::ServeSettings>();
  // The time limit is a chrono duration, while the option is parsed as a plain int. Starting from
  // the default's count lets the callback assign it back without asking whether --request-time was
  // given.
  auto request_seconds = std::make_shared<int>(static_cast<int>(settings->limits.request_time.count()));
  CLI::App* command = voska.add_subcommand("serve", "Sirve los préstamos y sus formatos por HTTP (docs/serve.md)");
  add_database_option(*command, settings->db);
  command->add_option("--listen", settings->listen,
                      "Dirección y puerto donde escucha; sin TLS, otra que la local solo con un aviso")
      ->type_name("DIRECCIÓN:PUERTO")
      ->capture_default_str();
  command->add_option("--tls-cert", settings->tls_cert, "Certificado TLS (PEM, con su cadena): sirve HTTPS")
      ->type_name(kFileValue);
  command->add_option("--tls-key", settings->tls_key, "Clave privada del certificado (PEM)")->type_name(kFileValue);
  // The check runs while the command line is parsed, so a count such as 0 is refused before the
  // service starts. The empty description keeps the validator from adding its own text to the
  // help, where the range is already stated.
  command->add_option("--workers", settings->workers, "Hilos que hacen los formatos, de 1 a 256 (por omisión, uno por procesador)")
      ->check(whole_number_between(1, 256).description(""))
      ->type_name(kNumberValue);
  command->add_option("--queue", settings->queue,
                      "Peticiones que esperan un hilo, de 1 a 10000 (por omisión, 256); más reciben 503")
      ->check(whole_number_between(1, 10000).description(""))
      ->type_name(kNumberValue);
  command->add_option("--request-time", *request_seconds,
                      "Segundos para responder una petición, de 1 a 3600 (por omisión, 30); pasado cuatro veces "
                      "ese tiempo (al menos un minuto) en su hilo, el servicio se cierra con 70")
      ->check(whole_number_between(1, 3600).description(""))
      ->type_name(kNumberValue);
  // Accounts and audit log are both required, so the command line is refused before the callback
  // if either is left out.
  command->add_option("--users", settings->users, "Archivo de cuentas (voska users)")->required()->type_name(kFileValue);
  command->add_option("--audit", settings->audit, "Registro de auditoría: una línea JSON por acceso")
      ->required()
      ->type_name(kFileValue);
  command->callback([settings, request_seconds] {
    // Must come before run_service, which gets only the settings and would otherwise see the
    // default limit whatever the user typed.
    settings->limits.request_time = std::chrono::seconds(*request_seconds);
    throw CLI::RuntimeError(serve::run_service(*settings));
  });
}

}  // namespace app
