/*
 * Keeps a DeviceChoice between runs as one group of keys in a GLib key file. Loading starts from a
 * default DeviceChoice and replaces a field only when its key can be read and holds an acceptable
 * value, so it has no failure to report. Saving builds a new key file in memory, makes the folder
 * and then hands the whole text to replace_file(), reporting failure as a Status. The two
 * functions share key names only through their string literals, so a key renamed in one must be
 * renamed in the other.
 */
#include "runtime/window/gtk/device_settings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <memory>
#include <string_view>

#include "runtime/files/file_replacement.h"

namespace runtime::window::gtk {

namespace {

constexpr const char* kGroup = "Dispositivo";

struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// GLib returns null for a missing key or group, which selects the fallback. Otherwise the string
// belongs to the caller, so it is copied and freed here.
std::string read_text(GKeyFile* file, const char* key, const std::string& fallback) {
  gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
  if (value == nullptr) return fallback;
  std::string text(value);
  g_free(value);
  return text;
}

// GLib returns 0 both for a stored 0 and for a failure; only the error tells them apart.
int read_number(GKeyFile* file, const char* key, int fallback) {
  GError* error = nullptr;
  int value = g_key_file_get_integer(file, kGroup, key, &error);
  if (error != nullptr) {
    g_error_free(error);
    return fallback;
  }
  return value;
}

}  // namespace

std::string device_settings_path() {
  gchar* path = g_build_filename(g_get_user_config_dir(), "voska", "dispositivo.ini", nullptr);
  std::string text(path);
  g_free(path);
  return text;
}

DeviceChoice load_device_settings(const std::string& path) {
  DeviceChoice choice;
  KeyFile file(g_key_file_new());
  if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return choice;
  choice.destination = read_text(file.get(), "Destino", choice.destination);
  choice.printer = read_text(file.get(), "Impresora", choice.printer);
  choice.genprint = read_text(file.get(), "FormatoArchivo", choice.genprint);
  choice.file = read_text(file.get(), "Archivo", choice.file);
  int copies = read_number(file.get(), "Copias", choice.copies);
  // Checked as an int before narrowing: 0 or 1000 leaves the default, while 999 is taken and fits
  // in int16_t.
  if (copies >= 1 && copies <= 999) choice.copies = static_cast<int16_t>(copies);
  choice.landscape = read_number(file.get(), "Horizontal", 0) != 0;
  // This switch decides first: font keys without it are ignored.
  if (read_number(file.get(), "CambiarFuente", 0) != 0) {
    FontChoice font;
    font.typeface = read_text(file.get(), "Fuente", "");
    font.size = read_number(file.get(), "Tamano", 0);
    font.color = read_number(file.get(), "Color", 0);
    font.style = read_number(file.get(), "Estilo", 400);
    // A size outside what a run accepts is as good as none: the dialog offers no override.
    if (!font.typeface.empty() && font.size >= FontChoice::kSmallestSize && font.size <= FontChoice::kLargestSize) {
      choice.font = font;
    }
  }
  return choice;
}

Status save_device_settings(const std::string& path, const DeviceChoice& choice) {
  KeyFile file(g_key_file_new());
  g_key_file_set_string(file.get(), kGroup, "Destino", choice.destination.c_str());
  g_key_file_set_string(file.get(), kGroup, "Impresora", choice.printer.c_str());
  g_key_file_set_string(file.get(), kGroup, "FormatoArchivo", choice.genprint.c_str());
  g_key_file_set_string(file.get(), kGroup, "Archivo", choice.file.c_str());
  g_key_file_set_integer(file.get(), kGroup, "Copias", choice.copies);
  g_key_file_set_integer(file.get(), kGroup, "Horizontal", choice.landscape ? 1 : 0);
  g_key_file_set_integer(file.get(), kGroup, "CambiarFuente", choice.font ? 1 : 0);
  // The key file started empty, so without a font no earlier font keys survive the save.
  if (choice.font) {
    g_key_file_set_string(file.get(), kGroup, "Fuente", choice.font->typeface.c_str());
    g_key_file_set_integer(file.get(), kGroup, "Tamano", choice.font->size);
    g_key_file_set_integer(file.get(), kGroup, "Color", choice.font->color);
    g_key_file_set_integer(file.get(), kGroup, "Estilo", choice.font->style);
  }

  // The folder must exist before the file can be written in it; 0700 gives access to its owner
  // alone.
  gchar* folder = g_path_get_dirname(path.c_str());
  int made = g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  if (made != 0) return Status::error("No se pudo crear la carpeta de " + path);
  gsize length = 0;
  gchar* data = g_key_file_to_data(file.get(), &length, nullptr);
  // The Status is kept so that the buffer is freed once, before either return.
  const Status saved = files::replace_file(path, std::string_view(data, length));
  g_free(data);
  if (!saved) return Status::error("No se pudo guardar " + path + ": " + saved.message());
  return Status::ok();
}

}  // namespace runtime::window::gtk
