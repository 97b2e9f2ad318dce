#include "serve/form_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/host/batch_device_options.h"
#include "app/host/form_runner.h"
#include "runtime/core/leftovers.h"
#include "runtime/core/run_clock.h"
#include "runtime/files/system_error_text.h"
#include "runtime/window/device_choice.h"

namespace serve {
namespace {

namespace fs = std::filesystem;

// The request's private folder, removed with what is in it however the request ends. The
// output setting holds a file name of 60 characters, which a long TMPDIR would pass: the form is
// given the folder by a short name of its own, through the descriptor the service holds open
// ("/proc/self/fd/N"), which names that folder and no other while the request lives.
class RequestFolder {
 public:
  RequestFolder() {
    const char* root = std::getenv("TMPDIR");
    path_ = runtime::make_leftover_folder(root != nullptr && *root != '\0' ? root : "/tmp", "voska-serve-", leftover_);
    if (path_.empty()) {
      error_ = errno;
      return;
    }
    descriptor_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
      error_ = errno;
      return;
    }
    short_path_ = "/proc/self/fd/" + std::to_string(descriptor_);
  }
  ~RequestFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RequestFolder(const RequestFolder&) = delete;
  RequestFolder& operator=(const RequestFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return short_path_; }
  int error() const { return error_; }

 private:
  runtime::Leftover leftover_;
  std::string path_;
  int descriptor_ = -1;
  std::string short_path_;
  int error_ = 0;
};

runtime::Result<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size)) {
    return runtime::Status::error("No se pudo leer lo que hizo el formato: " + path.filename().string());
  }
  return bytes;
}

}  // namespace

runtime::Result<MadeForm> make_form(appdata::RunSession& session, const FormRequest& request) {
  const RequestFolder folder;
  if (folder.path().empty()) {
    return runtime::Status::error("No se pudo crear la carpeta temporal de la petición: " +
                                  runtime::files::system_error_text(folder.error()));
  }
  const fs::path here(folder.path());
  app::host::FormRunOptions options;
  options.batch = true;
  options.user = request.user;
  runtime::window::BatchAnswers& answers = options.answers;
  runtime::window::DeviceChoice& device = answers.device;
  app::host::GivenDeviceOptions given;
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
      answers.preview_dir = folder.path();
      print = false;
      break;
    case FormOutput::kPrint:
      device.destination = runtime::window::kPrinterDestination;
      device.printer = request.queue;
      device.copies = static_cast<int16_t>(request.copies);
      given.copies = true;
      break;
  }
  runtime::Result<app::host::BatchDevice> read = app::host::read_batch_device(device, given, print);
  if (!read) return read.status();
  answers.print = read->print;
  // The spreadsheet export writes into the request's folder, not the service's.
  session.export_folder = folder.path();

  MadeForm made;
  {
    const runtime::MomentScope moment(runtime::read_moment_now());
    made.outcome = app::host::run_loan_form(session, options).outcome;
  }
  if (made.outcome.outcome != runtime::Outcome::kCompleted) return made;
  if (request.output == FormOutput::kDocument) {
    runtime::Result<std::string> pdf = read_whole(here / "libranza.pdf");
    if (!pdf) return pdf.status();
    made.pdf = std::move(*pdf);
    runtime::Result<std::string> xlsx = read_whole(here / "TRMB.xlsx");
    if (!xlsx) return xlsx.status();
    made.xlsx = std::move(*xlsx);
  } else if (request.output == FormOutput::kPageImages) {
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
