// The file devices: the printer devices that write a report's document into a file instead of
// sending it to a CUPS queue. Each is listed once here with its name, the file name ending of
// its documents and their format; every list of them, check and message is made from this
// table. Header only: the desktop module uses it too.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pages/document_writer.h"

namespace runtime::printer {

struct FileDevice {
  std::string_view name;       // the device name, as the settings and the options spell it
  std::string_view extension;  // the ending of its documents' file names, with the dot
  pages::DocumentFormat format;
};

inline constexpr FileDevice kFileDevices[] = {
    {"PDF", ".pdf", pages::DocumentFormat::kPdf},
    {"PDF/A", ".pdf", pages::DocumentFormat::kPdfA},  // the PDF made PDF/A-1b, for the archive
    {"PostScript", ".ps", pages::DocumentFormat::kPostScript},
};

inline constexpr std::string_view kPdfDevice = kFileDevices[0].name;
inline constexpr std::string_view kPdfADevice = kFileDevices[1].name;
inline constexpr std::string_view kPostScriptDevice = kFileDevices[2].name;

// The file device named `name` exactly; nullptr for any other device (a CUPS queue).
inline const FileDevice* file_device(std::string_view name) {
  for (const FileDevice& device : kFileDevices) {
    if (device.name == name) return &device;
  }
  return nullptr;
}

// The file device that `name` names in any ASCII letter case ("pdf" is "PDF"); nullptr otherwise.
inline const FileDevice* file_device_in_any_case(std::string_view name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const FileDevice& device : kFileDevices) {
    if (device.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < name.size(); ++i) same = lower(device.name[i]) == lower(name[i]);
    if (same) return &device;
  }
  return nullptr;
}

// The names, in the table's order.
inline std::vector<std::string> file_device_names() {
  std::vector<std::string> names;
  for (const FileDevice& device : kFileDevices) names.emplace_back(device.name);
  return names;
}

// "PDF o PostScript" (with `last` "y": "PDF y PostScript"), for messages.
inline std::string file_device_names_text(std::string_view last = "o") {
  std::string text;
  const size_t count = std::size(kFileDevices);
  for (size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : i + 1 == count ? " " + std::string(last) + " " : ", ") + std::string(kFileDevices[i].name);
  }
  return text;
}

// `file` without the ending of any file device's documents (".pdf", ".ps", any letter case):
// for a name meant for a document that becomes the base of other files' names.
inline std::string_view without_document_extension(std::string_view file) {
  for (const FileDevice& device : kFileDevices) {
    const std::string_view ending = device.extension;
    if (file.size() <= ending.size()) continue;
    const std::string_view tail = file.substr(file.size() - ending.size());
    bool same = true;
    for (size_t i = 0; same && i < tail.size(); ++i) {
      const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
      same = c == ending[i];
    }
    if (same) return file.substr(0, file.size() - ending.size());
  }
  return file;
}

}  // namespace runtime::printer
