// What the host reads besides the loan: the company and user names and the payroll office.
#pragma once

#include "runtime/core/status.h"

namespace appdata {

class RunSession;

// On `session`'s database: sets its GLO.EMPRESA and GLO.USUARIO from the AJUSTES table (keys
// EMPRESA and USUARIO; a database without that table leaves them as they are), and loads the
// first MAM row into its MAM (cleared when MAM is empty).
runtime::Status load_host_settings(RunSession& session);

}  // namespace appdata
