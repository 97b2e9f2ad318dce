#include "runtime/core/shared_library.h"

#include <dlfcn.h>

namespace runtime {

Result<SharedLibrary> SharedLibrary::open(const std::string& soname, const std::string& what) {
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Status::error(Outcome::kUnreachable, what + " no está disponible: falta la biblioteca " + soname + " (" +
                                                    (why != nullptr ? why : "no se pudo cargar") + ")");
  }
  return SharedLibrary(handle, soname, what);
}

Result<void*> SharedLibrary::symbol(const char* name) const {
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr) {
    return Status::error(Outcome::kUnreachable, what_ + " no está disponible: la biblioteca " + soname_ +
                                                    " no tiene la función " + name);
  }
  return address;
}

}  // namespace runtime
