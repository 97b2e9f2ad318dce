// The printer: the process's printer settings and the printing of page files.
//
// Settings (PrinterSettings): the device name, the print-to-file switch and name, and the
// number of copies; each run holds its own, made fresh with the run, and hands them to what
// prints (the report), so that runs on several threads each print where they were told and
// no run inherits another's device. A device is a CUPS queue or one of the file devices "PDF"
// and "PostScript". The device of fresh settings is the CUPS default destination (looked up
// once per process, the one process-wide cache here), or "PDF" when CUPS has none.
//
// Printing page files: a file device, or any device with print-to-file on, writes the pages
// to the print-to-file name in the device's format (PostScript for "PostScript", PDF for the
// others), through a temporary name in the same folder that is renamed at the end, so a
// failure never leaves half a file under that name; a file holds one copy whatever the number
// of copies says. Otherwise the pages go as one PDF job to the CUPS queue with the copies as
// the job's option. Every failure is returned as an error with a Spanish message; nothing that
// failed reports success.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/pages/render_ahead.h"

namespace runtime::printer {

inline constexpr std::string_view kPdfDevice = "PDF";
inline constexpr std::string_view kPostScriptDevice = "PostScript";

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

  // The format the pages would be printed in with the settings as they are now, for a render
  // ahead of printing (runtime/pages/render_ahead.h): the file device's for a print to a file,
  // PDF for a CUPS queue. nullopt when printing would refuse the pages (a file device without
  // print-to-file, a print to a file without a name) or the device is still the default
  // destination, which is not looked up for a guess.
  std::optional<report::DocumentFormat> planned_format() const;

 private:
  std::optional<std::string> device_;  // the process's default device until set
  bool to_file_ = false;
  std::string file_name_;
  int copies_ = 1;
};

// The devices to choose from: the CUPS queues, then "PDF" and "PostScript".
std::vector<std::string> devices();

// The CUPS queues ("name" or "name/instance"); an error whose outcome is kUnreachable when
// the CUPS server cannot be reached (an empty list means it has none).
Result<std::vector<std::string>> queues();
// The CUPS default queue; nullopt when there is none (or CUPS cannot be reached).
std::optional<std::string> default_queue();
// Returns true iff `device` is one of the file devices, written exactly.
bool is_file_device(std::string_view device);
// The file device that `name` names in any letter case ("pdf" is "PDF"); nullopt otherwise.
std::optional<std::string> file_device_named(std::string_view name);

// What a print delivered.
struct Printed {
  std::string device;  // the device printed with
  std::string file;    // the file written, for a print to a file; empty for a CUPS job
  int job_id = 0;      // the CUPS job's number
  int pages = 0;
  int copies = 1;      // the copies asked of the CUPS job (a file holds one)
};

// Prints the page metafiles `page_files`, in order, as `settings` say (looking up the default
// destination when it is still to be looked up); `title` names the
// job in the CUPS queue. Printing no pages does nothing (and says so with 0 pages). The
// document of `ahead`, when given, takes the place of rendering the files when it holds
// exactly them in the format printed; otherwise the files are rendered as always.
Result<Printed> print_pages(PrinterSettings& settings, const std::vector<std::string>& page_files, std::string_view title,
                            report::RenderAhead* ahead = nullptr);

}  // namespace runtime::printer
