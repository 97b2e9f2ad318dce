#include "testing/browser_reader.h"

#include <cstdlib>
#include <sstream>

#include "testing/process.h"

namespace voska_testing {
namespace {

const std::filesystem::path kScripts = VOSKA_BROWSER_SCRIPTS;

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::error_code error;
    const auto candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
    if (std::filesystem::is_regular_file(candidate, error)) return true;
  }
  return false;
}

}  // namespace

std::string browser_unavailable() {
  if (!on_path("node")) return "no node on PATH (package nodejs)";
  if (!std::filesystem::exists(kScripts / "node_modules" / "playwright-core" / "package.json"))
    return "no playwright-core in tests/browser/node_modules (scripts/bootstrap)";
  const char* chromium = env_or_null("VOSKA_CHROMIUM");
  if (chromium == nullptr ? !on_path("chromium") : !std::filesystem::exists(chromium))
    return "no chromium on PATH (package chromium; or set VOSKA_CHROMIUM)";
  return "";
}

BrowserRun run_browser_scenario(const std::string& script, nlohmann::json input, const std::filesystem::path& folder) {
  BrowserRun run;
  input["folder"] = folder.string();
  // playwright and Chromium keep their temporary files (a download before it is saved,
  // Chromium's shared memory and the socket that keeps one browser per profile) in the system's
  // temporary folder: a folder of the test's, named relative to the folder node and the browser
  // run in, because a socket's name holds 108 bytes and the test's folder may be long.
  std::filesystem::create_directories(folder / "browser-tmp");
  ProcessOptions options;
  options.cwd = folder;
  options.input = input.dump();
  options.environment["TMPDIR"] = "browser-tmp";
  options.environment["PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD"] = "1";
  options.timeout = std::chrono::seconds(240);
  const ProcessResult node = run_process({"node", (kScripts / script).string()}, options);
  std::string said = node.out;
  while (!said.empty() && said.back() == '\n') said.pop_back();
  const size_t line_start = said.rfind('\n');
  const std::string last_line = line_start == std::string::npos ? said : said.substr(line_start + 1);
  const nlohmann::json answer = nlohmann::json::parse(last_line, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    run.messages = "the scenario printed no answer: " + node.describe() + "\n" + node.out;
    return run;
  }
  run.ok = answer.value("ok", false);
  if (run.ok) {
    run.result = answer["result"];
  } else {
    run.messages = answer.value("error", std::string("no error given")) + "\n" + node.err;
  }
  return run;
}

}  // namespace voska_testing
