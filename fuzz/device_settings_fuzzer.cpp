// The device settings file: any file loads (what is unreadable keeps its default), and what
// loads is saved and loaded back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/files/deferred_flush.h"
#include "runtime/window/gtk/device_settings.h"

namespace {

std::string file_of(const char* name) {
  static const std::string folder = [] {
    std::string pattern = "/tmp/voska-device-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder + "/" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The files are scratch: flushing each to disk would only slow the fuzzing down.
  static const runtime::files::DeferredFlush scratch;
  const std::string path = file_of("dispositivo.ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const runtime::window::DeviceChoice loaded = runtime::window::gtk::load_device_settings(path);
  const std::string saved = file_of("guardado.ini");
  if (!runtime::window::gtk::save_device_settings(saved, loaded)) std::abort();
  if (!(runtime::window::gtk::load_device_settings(saved) == loaded)) std::abort();
  return 0;
}
