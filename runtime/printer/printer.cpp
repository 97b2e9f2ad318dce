/*
 * Sends a finished report document to a file or to a CUPS queue, and answers which devices exist.
 * print_document fills in the default device, has document_format accept or refuse the
 * destination, and then either replaces the target file or passes the document to print_to_queue.
 * CUPS is reached through the function table of libcups, and the lists of destinations live in
 * Destinations objects that free them. The default device is looked up once and shared by the
 * whole process.
 */
#include "runtime/printer/printer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "runtime/files/file_replacement.h"
#include "runtime/printer/libcups.h"

namespace runtime::printer {
namespace {

// CUPS's functions, or null when libcups cannot be loaded: then there are no queues, CUPS
// cannot be reached, and a print to a queue says why.
const LibCups* cups_functions() {
  // Set once even when several threads arrive together. A failed load is kept too, as null, so it
  // is not tried again from here.
  static const LibCups* const loaded = [] {
    Result<const LibCups*> library = libcups();
    return library ? *library : nullptr;
  }();
  return loaded;
}

// Owns the array that CUPS allocates for the destinations and frees it with the count it came
// with. Copying is barred because two owners would free the same array. Without libcups it stays
// empty, so loops over it simply do nothing.
struct Destinations {
  Destinations() {
    if (cups_functions() != nullptr) count = cups_functions()->cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
  }
  ~Destinations() {
    if (cups_functions() != nullptr) cups_functions()->cupsFreeDests(count, list);
  }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  int count = 0;
  cups_dest_t* list = nullptr;
};

// The form print_to_queue splits again: queue "laser" with instance "duplex" is "laser/duplex".
std::string dest_name(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

// Whether the CUPS server answers at all: a server without queues and one that is down both
// give no destinations.
bool reachable() {
  const LibCups* cups = cups_functions();
  if (cups == nullptr) return false;
  // A blocking connection given up after 5000 milliseconds, so a server that does not answer
  // cannot hold the run for long.
  http_t* http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC, cups->cupsEncryption(),
                                    1, 5000, nullptr);
  if (http == nullptr) return false;
  cups->httpClose(http);
  return true;
}

std::string default_device() {
  Destinations dests;
  for (int i = 0; i < dests.count; ++i) {
    if (dests.list[i].is_default) return dest_name(dests.list[i]);
  }
  return std::string(kPdfDevice);
}

// Kept for the life of the process: a default changed in CUPS afterwards is not seen, and neither
// is a server that comes up after the first lookup gave "PDF".
const std::string& process_default_device() {
  static const std::string device = default_device();
  return device;
}

// The format of a print to a file on `device`: the file device's own, PDF for a queue.
pages::DocumentFormat format_of(const std::string& device) {
  const FileDevice* file_device_used = file_device(device);
  return file_device_used != nullptr ? file_device_used->format : pages::DocumentFormat::kPdf;
}

// Writes `data` to `path` through a file beside it renamed over it (files::FileReplacement).
Status write_file_atomically(const std::string& path, const std::string& data) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  // A bare name such as "forma.pdf" has no parent path and means the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return Status::error("No se pudo imprimir en el archivo " + path + ": la carpeta " + folder.string() +
                         " no existe");
  }
  // A path ending in a slash has an empty file name. With `ec` given, the file system checks
  // report trouble as false instead of throwing.
  if (target.filename().empty() || std::filesystem::is_directory(target, ec)) {
    return Status::error("No se pudo imprimir en el archivo " + path + ": no es un nombre de archivo");
  }
  if (Status written = files::replace_file(path, data); !written) {
    return Status::error("No se pudo imprimir en el archivo " + path + ": " + written.message());
  }
  return Status::ok();
}

Result<int> print_to_queue(const std::string& device, int copies, pages::DocumentRender& document,
                           std::string_view title) {
  // Asked of libcups() rather than cups_functions() because the result carries the reason for the
  // message.
  const Result<const LibCups*> library = libcups();
  if (!library) return library.status().with_context("No se imprimió en " + device + ": ");
  const LibCups* cups = *library;
  std::string name = device;
  std::string instance;
  if (size_t slash = device.find('/'); slash != std::string::npos) {
    name = device.substr(0, slash);
    instance = device.substr(slash + 1);
  }
  Destinations dests;
  cups_dest_t* dest =
      cups->cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), dests.count, dests.list);
  // A server that is down gives an empty list, just like one without this queue, so the connection
  // is tried to tell the two errors apart.
  if (dest == nullptr) {
    if (!reachable()) return Status::error(Outcome::kUnreachable, "No se puede llegar a CUPS: no se imprimió en " + device);
    return Status::error("La impresora " + device + " no existe");
  }
  const char* state = cups->cupsGetOption("printer-state", dest->num_options, dest->options);
  // "5" is the IPP printer state for stopped. A queue that does not report its state is let
  // through, and so is one that does not say whether it accepts jobs.
  if (state != nullptr && std::string_view(state) == "5") {
    return Status::error("La impresora " + device + " está detenida; no se imprimió");
  }
  const char* accepting = cups->cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") {
    return Status::error("La impresora " + device + " no acepta trabajos; no se imprimió");
  }

  // Finished only after the queue has passed its checks, and before a job exists, so a page that
  // failed to draw leaves no empty job behind.
  Result<std::string> pdf = document.finish();
  if (!pdf) return pdf.status();

  cups_option_t* options = nullptr;
  int num_options = 0;
  // cupsAddOption may move the array and returns the new count; both are needed to free it below,
  // on success and on failure alike.
  num_options = cups->cupsAddOption("copies", std::to_string(copies).c_str(), num_options, &options);
  std::string job_title(title.empty() ? "voska" : title);
  int job = cups->cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), job_title.c_str(), num_options, options);
  Status status;
  // Job number 0 means that CUPS created none, so there is nothing to cancel. The steps after it
  // run in order, and the first that fails skips the rest.
  if (job == 0) {
    status = Status::error("La impresora " + device + " rechazó el trabajo: " + cups->cupsLastErrorString());
  } else if (cups->cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, job_title.c_str(), CUPS_FORMAT_PDF, 1) !=
                 HTTP_STATUS_CONTINUE ||
             cups->cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf->data(), pdf->size()) != HTTP_STATUS_CONTINUE ||
             cups->cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) != IPP_STATUS_OK) {
    // The error text is taken before the cancel, which is a CUPS request of its own and would
    // replace it.
    status =
        Status::error("No se pudo enviar el trabajo a la impresora " + device + ": " + cups->cupsLastErrorString());
    cups->cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
  }
  cups->cupsFreeOptions(num_options, options);
  if (!status) return status;
  return job;
}

}  // namespace

// The looked-up default is stored as if it had been set, so device_setting() no longer returns ""
// after this call.
std::string PrinterSettings::device_name() {
  if (!device_) device_ = process_default_device();
  return *device_;
}

void PrinterSettings::set_device_name(std::string_view name) {
  if (name.empty()) {
    device_.reset();
  } else {
    device_ = std::string(name);
  }
}

Result<std::vector<std::string>> queues() {
  const Result<const LibCups*> library = libcups();
  if (!library) return library.status();
  const LibCups* cups = *library;
  std::vector<std::string> names;
  Destinations dests;
  // A negative count would turn into a huge size, hence the floor of 0.
  names.reserve(static_cast<size_t>(std::max(dests.count, 0)));
  for (int i = 0; i < dests.count; ++i) names.push_back(dest_name(dests.list[i]));
  if (names.empty() && !reachable()) {
    return Status::error(Outcome::kUnreachable, std::string("No se puede llegar al servidor de impresión CUPS (") +
                                                    cups->cupsServer() + ")");
  }
  return names;
}

// Asks CUPS at each call, unlike process_default_device, and does not fall back to "PDF".
std::optional<std::string> default_queue() {
  Destinations dests;
  for (int i = 0; i < dests.count; ++i) {
    if (dests.list[i].is_default) return dest_name(dests.list[i]);
  }
  return std::nullopt;
}

std::vector<std::string> devices() {
  std::vector<std::string> names;
  {
    Destinations dests;
    names.reserve(static_cast<size_t>(std::max(dests.count, 0)));
  for (int i = 0; i < dests.count; ++i) names.push_back(dest_name(dests.list[i]));
  }
  for (const FileDevice& device : kFileDevices) names.emplace_back(device.name);
  return names;
}

// Depends on the settings alone and asks CUPS nothing: an empty device counts as a queue here,
// since file_device finds no entry for it.
Result<pages::DocumentFormat> document_format(const Destination& where) {
  // A file device prints only where print-to-file names the file: a name left from an
  // earlier run must never be written over by a print that did not ask for a file.
  if (file_device(where.device) != nullptr && !where.to_file) {
    return Status::error("El dispositivo " + where.device +
                         " solo imprime en un archivo: elija el destino Disco con un nombre de archivo.");
  }
  if (where.to_file && where.file_name.empty()) {
    return Status::error("No se indicó el nombre del archivo para imprimir en el dispositivo " + where.device);
  }
  return where.to_file ? format_of(where.device) : pages::DocumentFormat::kPdf;
}

Result<Printed> print_document(const Destination& where, pages::DocumentRender* document, std::string_view title) {
  Destination now = where;
  // Filled in on the copy, so the caller's destination stays as it was. The check is then made
  // again because the name may change the answer: "" without print-to-file is accepted, but if it
  // turns out to be "PDF" it is refused.
  if (now.device.empty()) now.device = process_default_device();
  // The document was made in the format `where` took when it was decided; the default
  // destination, a queue or the file device "PDF", takes PDF either way.
  if (const Result<pages::DocumentFormat> taken = document_format(now); !taken) return taken.status();
  // Comes after the check above so that a null document from a refused destination reports the
  // refusal and not a lack of pages.
  if (document == nullptr) return Status::error("No hay páginas para imprimir");
  Printed printed;
  printed.device = now.device;
  printed.pages = document->pages();
  if (now.to_file) {
    Result<std::string> written = document->finish();
    if (!written) return written.status();
    // The whole document is in memory by now, so a drawing error has already returned and the old
    // file is untouched.
    if (Status replaced = write_file_atomically(now.file_name, *written); !replaced) return replaced;
    printed.file = now.file_name;
    return printed;
  }
  Result<int> job = print_to_queue(now.device, now.copies, *document, title);
  if (!job) return job.status();
  printed.job_id = *job;
  // Set only for a queue; a print to a file keeps the default of 1.
  printed.copies = now.copies;
  return printed;
}

}  // namespace runtime::printer
