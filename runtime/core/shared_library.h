// A shared library opened when it is first needed (dlopen), for a dependency that most runs
// never use: a run that reads an SQLite file and writes files never loads the PostgreSQL
// client or CUPS, nor the thirty-odd libraries those two pull in, and starts that much faster.
// A library that is missing gives a clear error, never a crash.
#pragma once

#include <string>

#include "runtime/core/status.h"

namespace runtime {

class SharedLibrary {
 public:
  // How the library's own references are bound.
  enum Binding {
    // Through the program's scope first, as for a library linked at start.
    kProgramFirst,
    // Within the library and what it pulls in first (RTLD_DEEPBIND), then the program: for a
    // library whose thousands of references are nearly all to itself and its dependencies,
    // which then skip the program's libraries. Only for a library that interposes nothing and
    // is interposed by nothing of the program. The sanitizer builds, whose runtimes refuse it,
    // bind as kProgramFirst.
    kOwnSymbolsFirst,
  };

  // Opens the library `soname` ("libpq.so.5") of what it provides (`what`: "PostgreSQL"), which
  // the error names when the library cannot be loaded: "PostgreSQL no está disponible: falta
  // la biblioteca libpq.so.5 (...)". The library stays loaded until the process ends.
  static Result<SharedLibrary> open(const std::string& soname, const std::string& what,
                                    Binding binding = kProgramFirst);

  // Sets `function` to the library's function `name`; an error names it when it is missing.
  template <class Function>
  Status bind(const char* name, Function*& function) const {
    Result<void*> address = symbol(name);
    if (!address) return address.status();
    function = reinterpret_cast<Function*>(*address);
    return Status::ok();
  }

 private:
  SharedLibrary(void* handle, std::string soname, std::string what)
      : handle_(handle), soname_(std::move(soname)), what_(std::move(what)) {}
  Result<void*> symbol(const char* name) const;

  void* handle_;
  std::string soname_;
  std::string what_;
};

}  // namespace runtime
