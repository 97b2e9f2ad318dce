// The application's global variables and output settings.
//
// The procedure reads and writes them without a lock: each run's session holds its own
// (run_session.h: session.GLO, session.PVT), so runs never see each other's date, company,
// destination or file. The host sets GLO (company, user) in the session it runs, and the
// device dialog fills its PVT.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/text.h"

namespace appdata {

struct GlobalVariables {
  runtime::Cstring<101> EMPRESA;  // company name
  int32_t FECHA = 0;              // date (day number)
  int32_t HORA = 0;               // time of day
  runtime::Cstring<31> USUARIO;   // user name
};

// Output settings that the device dialog fills.
struct OutputSettings {
  runtime::String<25> PROCESO;
  runtime::String<9> DESTINO;
  runtime::Cstring<31> GENPRINT;
  runtime::String<30> SAVPRINTER;
  runtime::String<60> TMPFILE;
  int16_t NCOPIAS = 0;
  uint8_t SLCFONT = 0;
  runtime::String<20> TYPEFACE;
  int32_t FONTSIZE = 0;
  int32_t FONTCOLOR = 0;
  int32_t FONTSTYLE = 0;
  uint8_t LANDSCAPE = 0;
};

// The answers in GLOBALRESPONSE: the form was made, or the run was cancelled or ended early.
inline constexpr uint8_t kResponseCompleted = 1;
inline constexpr uint8_t kResponseCancelled = 2;

}  // namespace appdata
