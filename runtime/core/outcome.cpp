/*
 * Turns a signal number into an outcome and gives the user's wording for each outcome. The two
 * functions share no state and can be called in any order; what joins them is the Outcome value.
 * SIGINT, for example, becomes kInterrupted, whose value 130 is the exit code and whose row
 * explains it.
 */
#include "runtime/core/outcome.h"

#include <csignal>

namespace runtime {

// A signal without a case of its own falls to the default: SIGQUIT (3) would give 143, not 131.
// Telling another signal apart takes an enumerator, a case here and a table row.
Outcome signal_outcome(int signal_number) {
  switch (signal_number) {
    case SIGHUP: return Outcome::kHangup;
    case SIGINT: return Outcome::kInterrupted;
    default: return Outcome::kTerminated;
  }
}

std::span<const ExitCodeRow> exit_code_table() {
  // Static, because the returned span only points at the rows and they must outlive the call. The
  // compiler does not ask for a row when an enumerator is added; put it in by hand, at its code's
  // place.
  static constexpr ExitCodeRow kTable[] = {
      {Outcome::kCompleted,
       "el formato se hizo y cada entrega pedida se cumplió (init: la base de datos quedó creada)"},
      {Outcome::kFailed,
       "otro fallo, que el mensaje nombra (init: la base ya tiene tablas de nómina y falta --force)"},
      {Outcome::kCancelled, "cancelado, o no se encontró el préstamo, el empleado, la clase o el tipo de nómina"},
      {Outcome::kHalted,
       "detenido: la base de datos rechazó una sentencia o guarda datos que la ejecución no puede leer"},
      {Outcome::kDeliveryFailed,
       "el formato se hizo pero falló una entrega (impresión, archivo, copia de página, índice, hoja de "
       "cálculo): cada fallo se lista en stderr con su archivo o impresora"},
      {Outcome::kUsage,
       "uso incorrecto: opciones, valores más largos que su ajuste, suborden o dispositivo desconocido"},
      {Outcome::kNoDatabase, "la base de datos no existe o no es una base de datos"},
      {Outcome::kUnreachable, "no se puede llegar al servidor de la base de datos, o a CUPS"},
      {Outcome::kStalled,
       "serve: una petición siguió en su hilo mucho después de su tiempo límite; el servicio se cerró para que su "
       "supervisor lo inicie de nuevo"},
      {Outcome::kCannotCreate, "no se puede crear el archivo que se escribe (users: el archivo de usuarios)"},
      {Outcome::kInputOutput, "falló la escritura de un archivo (disco lleno, error de entrada y salida)"},
      {Outcome::kLocked,
       "ocupado, inténtelo de nuevo: la base de datos está bloqueada por otro programa, el servidor no admite más "
       "conexiones, o la carpeta del lote la tiene otro lote"},
      {Outcome::kLoginRefused, "el servidor de la base de datos rechazó el usuario, la clave o el permiso"},
      {Outcome::kHangup, "terminado por la señal SIGHUP; no queda nada a medio escribir"},
      {Outcome::kInterrupted, "interrumpido con Ctrl-C (SIGINT); no queda nada a medio escribir"},
      {Outcome::kTerminated, "terminado por la señal SIGTERM; no queda nada a medio escribir"},
  };
  // The span takes its length from the array, so a new row needs no count changed.
  return kTable;
}

}  // namespace runtime
