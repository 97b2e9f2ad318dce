#include <dlfcn.h>

#include <cstdio>

#include "runtime/window/desktop_module.h"

namespace runtime::window {

std::unique_ptr<WindowSystem> load_desktop_windows(const PageRenderer& pages) {
  // Found through the program's RUNPATH: the library folder of the build tree or of the
  // installation. The module stays loaded for the life of the process: GTK cannot be unloaded.
  void* module = dlopen(kDesktopModule, RTLD_NOW | RTLD_LOCAL);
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
