// The printer: the process's printer settings and the printing of a report's document.
//
// Settings (PrinterSettings): the device name, the print-to-file switch and name, and the
// number of copies; each run holds its own, made fresh with the run, and hands them to what
// prints (the report), so that runs on several threads each print where they were told and
// no run inherits another's device. A device is a CUPS queue or one of the file devices "PDF",
// "PDF/A" (the PDF made PDF/A-1b, for the archive) and "PostScript" (file_devices.h). The device of fresh settings is the CUPS default destination (looked up
// once per process, the one process-wide cache here), or "PDF" when CUPS has none.
//
// Where a print goes is read from the settings once, as a Destination, when a report opens;
// the report draws its pages into a document of that destination's format as it ends them
// (runtime/pages/document_render.h), and printing sends that document where the destination
// says. A file device, or any device with print-to-file on, writes the document to the
// print-to-file name (in the file device's format; PDF for a queue), through a temporary
// name in the same folder that is renamed at the end, so a failure never leaves half a file
// under that name; a file holds one copy whatever the number of copies says. Otherwise the
// document goes as one PDF job to the CUPS queue with the copies as the job's option. Every
// failure is returned as an error with a Spanish message; nothing that failed reports success.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/pages/document_render.h"
#include "runtime/printer/file_devices.h"

namespace runtime::printer {

// Where a print goes: a run's settings as they were when it was decided.
struct Destination {
  std::string device;  // as set: "" for the default destination, looked up when printing
  bool to_file = false;
  std::string file_name;
  int copies = 1;
};

class PrinterSettings {
 public:
  // The device, looked up in CUPS first when it is still the default destination.
  std::string device_name();
  // The device as set: the name last given to set_device_name, or "" while it is still the
  // default destination that no one has looked up (a run that prints to no queue never does).
  std::string device_setting() const { return device_.value_or(""); }
  // Makes `name` the device; "" makes it the default destination again.
  void set_device_name(std::string_view name);
  bool print_to_file() const { return to_file_; }
  void set_print_to_file(bool on) { to_file_ = on; }
  std::string print_to_file_name() const { return file_name_; }
  void set_print_to_file_name(std::string_view name) { file_name_ = std::string(name); }
  int copies() const { return copies_; }
  // Fewer than one copy prints one.
  void set_copies(int copies) { copies_ = copies < 1 ? 1 : copies; }

  // Where a print with the settings as they are now goes; the default destination is not
  // looked up.
  Destination destination() const { return {device_setting(), to_file_, file_name_, copies_}; }

 private:
  std::optional<std::string> device_;  // the process's default device until set
  bool to_file_ = false;
  std::string file_name_;
  int copies_ = 1;
};

// The devices to choose from: the CUPS queues, then the file devices.
std::vector<std::string> devices();

// The CUPS queues ("name" or "name/instance"); an error whose outcome is kUnreachable when
// the CUPS server cannot be reached (an empty list means it has none).
Result<std::vector<std::string>> queues();
// The CUPS default queue; nullopt when there is none (or CUPS cannot be reached).
std::optional<std::string> default_queue();

// What a print delivered.
struct Printed {
  std::string device;  // the device printed with
  std::string file;    // the file written, for a print to a file; empty for a CUPS job
  int job_id = 0;      // the CUPS job's number
  int pages = 0;
  int copies = 1;      // the copies asked of the CUPS job (a file holds one)
};

// The format a print to `where` takes: the file device's for a print to a file, PDF for a CUPS
// queue (the default destination's too: a queue, or the file device "PDF"). An error with
// printing's own message when printing there is refused: a file device without print-to-file,
// a print to a file without a name.
Result<pages::DocumentFormat> document_format(const Destination& where);

// Prints `document`, made in document_format(where), as `where` says; `title` names the job in
// the CUPS queue. The default destination is looked up now. The document is finished, and
// waited for, once `where` is known to take it: a page that could not be drawn fails the print
// with the page's error. `document` is null when document_format refused `where`: the
// refusal is returned, naming the device as looked up.
Result<Printed> print_document(const Destination& where, pages::DocumentRender* document, std::string_view title);

}  // namespace runtime::printer
