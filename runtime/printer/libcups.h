// The CUPS client library, loaded when a run first needs a printer queue: a run that writes
// files never loads libcups, nor what it pulls in (GnuTLS, Avahi, Kerberos and more). The
// printer calls CUPS through this table of its functions.
#pragma once

#include <cups/cups.h>

#include <string>

#include "runtime/core/status.h"

namespace runtime::printer {

inline constexpr const char* kLibCupsName = "libcups.so.2";

// The functions of libcups that the printer calls.
struct LibCups {
  decltype(&::cupsAddOption) cupsAddOption = nullptr;
  decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
  decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
  decltype(&::cupsGetDest) cupsGetDest = nullptr;
  decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
};

// libcups, loaded once per process on first use (several threads may ask at once); an error
// (outcome kUnreachable) that names the missing library or function when it cannot be used.
Result<const LibCups*> libcups();
// The same from `soname`, loaded each time it is asked: for tests of a missing library.
Result<LibCups> load_libcups(const std::string& soname);

}  // namespace runtime::printer
