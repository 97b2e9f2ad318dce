// The application's global variables and output settings.
//
// The procedure reads and writes them without a lock. So that runs on several threads never
// see each other's date, company, destination or file, every one of them exists once per
// thread: the host sets GLO (company, user) on the thread that calls the procedure, and the
// device dialog fills that thread's PVT.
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

inline thread_local GlobalVariables GLO;
inline thread_local OutputSettings PVT;

// The folder the spreadsheet export writes into (its file base name is this folder, "/" and
// PVT:PROCESO), set by the host before the call: a batch gives each loan its own folder.
// Empty: the current directory, as a single run started from a shell expects.
inline thread_local std::string export_folder;

inline thread_local uint8_t GLOBALREQUEST = 0;
inline thread_local uint8_t GLOBALRESPONSE = 0;
// The answers in GLOBALRESPONSE: the form was made, or the run was cancelled or ended early.
inline constexpr uint8_t kResponseCompleted = 1;
inline constexpr uint8_t kResponseCancelled = 2;

}  // namespace appdata
