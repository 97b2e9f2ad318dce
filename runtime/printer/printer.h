// The printer: the process's printer settings and the printing of page files.
//
// Settings: the device name, the print-to-file switch and name, and the number of copies;
// they exist once per thread, so that runs on several threads each print where they were told.
// A device is a CUPS queue or one of the file devices "PDF" and "PostScript". A thread's
// device at start is the CUPS default destination (looked up once per process), or "PDF" when
// CUPS has none.
//
// Printing page files: a file device, or any device with print-to-file on, writes the pages
// to the print-to-file name in the device's format (PostScript for "PostScript", PDF for the
// others), through a temporary name in the same folder that is renamed at the end, so a
// failure never leaves half a file under that name. Otherwise the pages go as one PDF job to
// the CUPS queue with the copies as the job's option. Every failure is returned as an error
// with a Spanish message; nothing that failed reports success.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"

namespace runtime::printer {

inline constexpr std::string_view kPdfDevice = "PDF";
inline constexpr std::string_view kPostScriptDevice = "PostScript";

std::string device_name();
void set_device_name(std::string_view name);
bool print_to_file();
void set_print_to_file(bool on);
std::string print_to_file_name();
void set_print_to_file_name(std::string_view name);
int copies();
// Fewer than one copy prints one.
void set_copies(int copies);

// The devices to choose from: the CUPS queues, then "PDF" and "PostScript".
std::vector<std::string> devices();

// Prints the page metafiles `page_files`, in order, as the settings say; `title` names the
// job in the CUPS queue.
Status print_pages(const std::vector<std::string>& page_files, std::string_view title);

}  // namespace runtime::printer
