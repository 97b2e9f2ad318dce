#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "runtime/window/desktop_module.h"

namespace runtime::window {

namespace {

// The module's full name when it stands beside this library (the build tree, an
// installation's library folder); else its bare name, for the loader's search path.
std::string module_path() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&module_path), &self) != 0 && self.dli_fname != nullptr) {
    std::string here(self.dli_fname);
    const size_t slash = here.rfind('/');
    if (slash != std::string::npos) return here.substr(0, slash + 1) + kDesktopModule;
  }
  return kDesktopModule;
}

}  // namespace

std::unique_ptr<WindowSystem> load_desktop_windows(PageRenderer pages) {
  // The module stays loaded for the life of the process: GTK cannot be unloaded.
  void* module = dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) module = dlopen(kDesktopModule, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "No se pueden abrir las ventanas de escritorio (%s): la ejecución sigue sin ventanas.\n",
                 dlerror());
    return nullptr;
  }
  using Factory = WindowSystem* (*)(const PageRenderer*);
  auto factory = reinterpret_cast<Factory>(dlsym(module, "voska_make_desktop_windows"));
  if (factory == nullptr) {
    std::fprintf(stderr, "Las ventanas de escritorio no están completas (%s): la ejecución sigue sin ventanas.\n",
                 dlerror());
    return nullptr;
  }
  return std::unique_ptr<WindowSystem>(factory(&pages));
}

}  // namespace runtime::window
