/*
 * Opens the CUPS library by name and fills a table of function pointers from it, one bind for each
 * function. libcups() keeps the outcome of a single load for the whole process, while load_libcups
 * does the work again at each call.
 */
#include "runtime/printer/libcups.h"

#include "runtime/core/shared_library.h"

namespace runtime::printer {

Result<LibCups> load_libcups(const std::string& soname) {
  Result<SharedLibrary> library = SharedLibrary::open(soname, "CUPS");
  if (!library) return library.status();
  LibCups cups;
  // The braced list is built in full before the loop body runs, so a failed bind does not stop the
  // later ones; the first failure in list order is returned.
  for (const Status& bound : {
           library->bind("cupsAddOption", cups.cupsAddOption),
           library->bind("cupsCancelJob2", cups.cupsCancelJob2),
           library->bind("cupsCreateJob", cups.cupsCreateJob),
           library->bind("cupsEncryption", cups.cupsEncryption),
           library->bind("cupsFinishDocument", cups.cupsFinishDocument),
           library->bind("cupsFreeDests", cups.cupsFreeDests),
           library->bind("cupsFreeOptions", cups.cupsFreeOptions),
           library->bind("cupsGetDest", cups.cupsGetDest),
           library->bind("cupsGetDests2", cups.cupsGetDests2),
           library->bind("cupsGetOption", cups.cupsGetOption),
           library->bind("cupsLastErrorString", cups.cupsLastErrorString),
           library->bind("cupsServer", cups.cupsServer),
           library->bind("cupsStartDocument", cups.cupsStartDocument),
           library->bind("cupsWriteRequestData", cups.cupsWriteRequestData),
           library->bind("httpClose", cups.httpClose),
           library->bind("httpConnect2", cups.httpConnect2),
           library->bind("ippPort", cups.ippPort)
       }) {
    if (!bound) return bound;
  }
  return cups;
}

Result<const LibCups*> libcups() {
  // A failed load is kept as well: later calls return the same error without trying again.
  static const Result<LibCups> loaded = load_libcups(kLibCupsName);
  if (!loaded) return loaded.status();
  return &*loaded;
}

}  // namespace runtime::printer
