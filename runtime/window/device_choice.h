// What the output-device dialog asks and answers. Plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer/file_devices.h"
#include "runtime/window/destination.h"

namespace runtime::window {

// A font override for every control of the report. Size in points; colour a COLORREF
// (0x00BBGGRR); style the weight (400 regular, 700 bold) plus 0x1000 italic, 0x2000
// underline, 0x4000 strikeout, as the report's fonts count them.
struct FontChoice {
  // The sizes a font override may ask for, in points: below 4 the form cannot be read, above
  // 72 a line of the form no longer fits its band on the page.
  static constexpr int32_t kSmallestSize = 4;
  static constexpr int32_t kLargestSize = 72;

  std::string typeface;
  int32_t size = 0;
  int32_t color = 0;
  int32_t style = 400;
  bool operator==(const FontChoice&) const = default;
};

// The user's answer to the output-device dialog.
struct DeviceChoice {
  std::string destination;       // "Impresora", "Disco", "MetaFile" (the output setting's text)
  std::string printer;           // the printer to make current
  std::string genprint = std::string(printer::kPdfDevice);  // the device for "Disco": a file device (or a queue)
  std::string file;              // output file name
  int16_t copies = 1;
  bool landscape = false;
  std::optional<FontChoice> font;  // no value: the report keeps its own fonts
  bool operator==(const DeviceChoice&) const = default;
};

// What the dialog offers: the printers (CUPS queues), the one now current, and the file
// devices for "Disco"; and what it refuses.
struct DeviceDialogRequest {
  std::vector<std::string> printers;
  std::string current_printer;
  std::vector<std::string> file_devices = printer::file_device_names();
  // Why a choice cannot be delivered, asked when the user accepts it: the dialog then shows
  // the message and stays open. Returns nullopt for a choice it takes; unset, every choice is
  // taken. A dialog whose answers were given beforehand does not ask it.
  std::function<std::optional<std::string>(const DeviceChoice&)> refusal;
};

}  // namespace runtime::window
