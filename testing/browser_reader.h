// Headless Chromium driven by playwright-core (tests/browser), the real browser of the web
// service's tests. A test writes what the user does as a scenario script in tests/browser/
// (it imports browser.mjs), runs it here with a JSON input and reads back the JSON the scenario
// returns: the browser acts and reports what it saw, the test judges it with the other readers.
// Everything the browser writes (its profile, downloads, screenshots, playwright's temporary
// files) stays in the folder the test gives.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace voska_testing {

// Why the browser cannot run here ("" when it can): no Node.js, no playwright-core in
// tests/browser/node_modules (scripts/bootstrap installs it), or no chromium.
std::string browser_unavailable();

// A default nlohmann::json is null and throws nothing, which the check cannot see.
struct BrowserRun {       // NOLINT(bugprone-exception-escape)
  bool ok = false;        // the scenario ran to its end
  nlohmann::json result;  // what it returned
  std::string messages;   // its error, or what node said, when it did not
};

// Runs tests/browser/`script` with `input` (to which "folder" is added) in a browser whose files
// go into `folder`.
BrowserRun run_browser_scenario(const std::string& script, nlohmann::json input, const std::filesystem::path& folder);

}  // namespace voska_testing
