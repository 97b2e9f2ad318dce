// The application's global variables and output settings.
//
// GLO and PVT exist once per process and are read and written without a lock, as the
// procedure expects; GLOBALREQUEST and GLOBALRESPONSE exist once per thread.
#pragma once

#include <cstdint>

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

inline GlobalVariables GLO;
inline OutputSettings PVT;

inline thread_local uint8_t GLOBALREQUEST = 0;
inline thread_local uint8_t GLOBALRESPONSE = 0;

}  // namespace appdata
