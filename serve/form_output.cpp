/*
 * Turns a request into batch answers for the loan form, runs the form in the worker's scratch
 * folder and reads the resulting files into memory. The folder is cleared before the run and again
 * on leaving, so the returned MadeForm holds bytes, not paths. Errors in preparing or reading back
 * come as a failed Result, while the run's own failure travels inside a successful one.
 */
#include "serve/form_output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/host/batch_device_options.h"
#include "app/host/form_runner.h"
#include "runtime/core/run_clock.h"
#include "runtime/files/system_error_text.h"
#include "runtime/window/device_choice.h"
#include "app/host/worker_scratch.h"

namespace serve {
namespace {

namespace fs = std::filesystem;

// The files a request's form leaves in its worker's scratch folder, removed however the request
// ends (the folder stays for the worker's next request).
class ClearedAfter {
 public:
  explicit ClearedAfter(std::string folder) : folder_(std::move(folder)) {}
  ~ClearedAfter() { (void)app::host::clear_files(folder_); }  // what stays, the next request finds and refuses
  ClearedAfter(const ClearedAfter&) = delete;
  ClearedAfter& operator=(const ClearedAfter&) = delete;

 private:
  std::string folder_;
};

runtime::Result<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opened at the end, so the position is the size; -1 stands for a file that did not open. An
  // empty file has size 0 and gives an empty string, not an error.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size)) {
    return runtime::Status::error("No se pudo leer lo que hizo el formato: " + path.filename().string());
  }
  return bytes;
}

}  // namespace

runtime::Result<MadeForm> make_form(LentSession& lent, const FormRequest& request) {
  appdata::RunSession& session = lent.session();
  const std::string folder = session.scratch_folder;
  if (folder.empty()) {
    return runtime::Status::error("No se pudo crear la carpeta temporal de la petición: " +
                                  runtime::files::system_error_text(lent.scratch_error()));
  }
  // Empty before the form, so that every file read back is this request's own.
  if (const runtime::Status cleared = app::host::clear_files(folder); !cleared) return cleared;
  // Lives until the function returns by whichever path, after the files have been copied into
  // `made`.
  const ClearedAfter cleared_after(folder);
  const fs::path here(folder);
  app::host::FormRunOptions options;
  options.batch = true;
  options.user = request.user;
  runtime::window::BatchAnswers& answers = options.answers;
  runtime::window::DeviceChoice& device = answers.device;
  app::host::GivenDeviceOptions given;
  // Stays unset for a document or a print; only the page images give an explicit no.
  std::optional<bool> print;
  switch (request.output) {
    case FormOutput::kDocument:
      device.destination = "Disco";
      device.file = (here / "libranza.pdf").string();
      given.file = true;
      break;
    case FormOutput::kPageImages:
      // The preview writes the pages; closing it without printing leaves no document.
      device.destination = "Disco";
      device.file = (here / "libranza.pdf").string();
      given.file = true;
      answers.preview_dir = folder;
      print = false;
      break;
    case FormOutput::kPrint:
      device.destination = runtime::window::kPrinterDestination;
      device.printer = request.queue;
      // The narrowing loses nothing while the caller keeps to the 1 to 999 copies of FormRequest.
      device.copies = static_cast<int16_t>(request.copies);
      given.copies = true;
      break;
  }
  // Settles the device and the print answer together; a refusal ends the request before the form
  // runs.
  runtime::Result<app::host::BatchDevice> read = app::host::read_batch_device(device, given, print);
  if (!read) return read.status();
  answers.print = read->print;
  // The spreadsheet export writes into the worker's folder, not the service's.
  session.export_folder = folder;

  MadeForm made;
  {
    // The braces limit the fixed moment to the run itself; reading the files back happens outside
    // it.
    const runtime::MomentScope moment(runtime::read_moment_now());
    made.outcome = app::host::run_loan_form(session, options).outcome;
  }
  // Returned as a good Result with no files in it, so a caller must look at `outcome` before using
  // the bytes.
  if (made.outcome.outcome != runtime::Outcome::kCompleted) return made;
  if (request.output == FormOutput::kDocument) {
    runtime::Result<std::string> pdf = read_whole(here / "libranza.pdf");
    if (!pdf) return pdf.status();
    made.pdf = std::move(*pdf);
    // The document needs both files: without the spreadsheet the request fails even though the PDF
    // was read.
    runtime::Result<std::string> xlsx = read_whole(here / "TRMB.xlsx");
    if (!xlsx) return xlsx.status();
    made.xlsx = std::move(*xlsx);
  } else if (request.output == FormOutput::kPageImages) {
    // Pages count from 1 with at least three digits, so the second is page-002.png. The first
    // missing number ends the loop, which keeps the pages in order and leaves the list empty when
    // there is none.
    for (int page = 1;; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "page-%03d.png", page);
      if (!fs::exists(here / name)) break;
      runtime::Result<std::string> png = read_whole(here / name);
      if (!png) return png.status();
      made.pages.push_back(std::move(*png));
    }
  }
  return made;
}

}  // namespace serve
