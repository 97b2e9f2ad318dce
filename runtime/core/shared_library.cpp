/*
 * Loads a library with dlopen and looks up its functions by name, turning each failure into a
 * kUnreachable error that says what is unavailable. open() obtains the handle that symbol()
 * searches, and bind() casts the address found. Nothing here calls dlclose, so a bound function
 * outlives the SharedLibrary it came from.
 */
#include "runtime/core/shared_library.h"

#include <dlfcn.h>

namespace runtime {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

Result<SharedLibrary> SharedLibrary::open(const std::string& soname, const std::string& what, Binding binding) {
  // RTLD_NOW resolves the library's function references at once, so an unresolved one fails here
  // and not at some later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
  // afterwards.
  int flags = RTLD_NOW | RTLD_LOCAL;
  if (binding == kOwnSymbolsFirst && !kSanitized) flags |= RTLD_DEEPBIND;
  void* handle = dlopen(soname.c_str(), flags);
  if (handle == nullptr) {
    // dlerror() clears its text when read, so it is called once and the pointer kept.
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
