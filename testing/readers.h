// The independent readers the end-to-end tests check the outputs with: poppler's pdftotext
// and pdfinfo, libwmf's wmf2svg, openpyxl and jsonschema under the system's Python, and the
// files that the test CUPS backend stores for each job.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testing/voska_process.h"

namespace voska_e2e {

inline std::string pdf_text(const std::filesystem::path& pdf) {
  return shell_output("pdftotext -layout " + shell_quoted(pdf.string()) + " - 2>/dev/null");
}

struct PdfInfo {
  int pages = 0;
  double width = 0;  // points, of the first page
  double height = 0;
};

inline PdfInfo pdf_info(const std::filesystem::path& pdf) {
  const std::string info = shell_output("pdfinfo " + shell_quoted(pdf.string()) + " 2>/dev/null");
  PdfInfo result;
  std::smatch match;
  if (std::regex_search(info, match, std::regex("Pages:\\s+([0-9]+)"))) result.pages = std::stoi(match[1]);
  if (std::regex_search(info, match, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) {
    result.width = std::stod(match[1]);
    result.height = std::stod(match[2]);
  }
  return result;
}

// One text of a page as wmf2svg draws it: the family it mapped the metafile's face name to
// (Arial shows as Helvetica, Courier New as Courier), the weight and the fill colour.
struct SvgText {
  std::string family;
  std::string weight;
  std::string fill;
  std::string text;  // as the metafile holds it (Windows-1252)
};

// Converts the page metafile `wmf` with wmf2svg; nullopt when the reader refuses it.
inline std::optional<std::vector<SvgText>> wmf_texts(const std::filesystem::path& wmf) {
  const std::string svg_path = wmf.string() + ".svg";
  int exit_code = -1;
  shell_output("wmf2svg -o " + shell_quoted(svg_path) + " " + shell_quoted(wmf.string()) + " 2>&1", &exit_code);
  if (exit_code != 0) return std::nullopt;
  const std::string svg = read_text(svg_path);
  std::filesystem::remove(svg_path);
  std::vector<SvgText> texts;
  const std::regex text_re(
      "<text [^>]*style=\"font-family:([^;]*); font-style:[^;]*; font-weight:([^;]*);[^\"]*fill:([^\";]*)\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re); it != std::sregex_iterator(); ++it) {
    texts.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4]});
  }
  return texts;
}

struct WorkbookSummary {
  bool read = false;
  std::string title;  // cell A1
  int data_rows = 0;  // rows below the title and the column titles
  long long capital = 0;  // the sum of the "Capital" column
};

// Reads the spreadsheet with openpyxl (Debian's python3-openpyxl, hence /usr/bin/python3).
inline WorkbookSummary read_workbook(const std::filesystem::path& xlsx) {
  const std::string script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "titles = [c.value for c in ws[2]]\n"
      "col = titles.index('Capital')\n"
      "rows = list(ws.iter_rows(min_row=3, values_only=True))\n"
      "print(len(rows)); print(sum(int(r[col] or 0) for r in rows)); print(ws['A1'].value)\n";
  int exit_code = -1;
  const std::string out = shell_output("/usr/bin/python3 -c " + shell_quoted(script) + " " +
                                           shell_quoted(xlsx.string()) + " 2>/dev/null",
                                       &exit_code);
  WorkbookSummary summary;
  std::smatch match;
  if (exit_code == 0 && std::regex_search(out, match, std::regex("^([0-9]+)\n([-0-9]+)\n(.*)\n"))) {
    summary.read = true;
    summary.data_rows = std::stoi(match[1]);
    summary.capital = std::stoll(match[2]);
    summary.title = match[3];
  }
  return summary;
}

// Checks the JSON text `document` against the JSON Schema in `schema` with Debian's
// python3-jsonschema. Returns "" when it is valid, else the validator's messages.
inline std::string json_schema_errors(const std::filesystem::path& schema, const std::string& document) {
  const std::filesystem::path instance = std::filesystem::temp_directory_path() /
                                         ("voska-instance-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream out(instance, std::ios::binary);
    out << document;
  }
  const std::string script =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1]))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "errors = list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2]))))\n"
      "for e in errors: print(list(e.absolute_path), e.message)\n"
      "sys.exit(1 if errors else 0)\n";
  int exit_code = -1;
  const std::string out = shell_output("/usr/bin/python3 -c " + shell_quoted(script) + " " +
                                           shell_quoted(schema.string()) + " " + shell_quoted(instance.string()) +
                                           " 2>&1",
                                       &exit_code);
  std::filesystem::remove(instance);
  return exit_code == 0 ? "" : (out.empty() ? "the validator did not run" : out);
}

// Every cell of the spreadsheet as openpyxl reads it: one line per row, the cells' values
// joined by "|" (empty for an empty cell); nullopt when openpyxl refuses the file.
inline std::optional<std::string> workbook_cells(const std::filesystem::path& xlsx) {
  const std::string script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "for r in ws.iter_rows(values_only=True):\n"
      "  print('|'.join('' if v is None else str(v) for v in r))\n";
  int exit_code = -1;
  std::string out = shell_output("/usr/bin/python3 -c " + shell_quoted(script) + " " + shell_quoted(xlsx.string()) +
                                     " 2>/dev/null",
                                 &exit_code);
  if (exit_code != 0) return std::nullopt;
  return out;
}

inline const char* env_or_null(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A job that the test CUPS backend stored: its data (the PDF as sent) and its options file.
struct StoredJob {
  std::filesystem::path data;
  std::string options;
};

// The stored jobs whose PDF text contains `marker`. Tests print to the same server at the same
// time and the form names every job alike, so each run puts its own marker on the page.
inline std::vector<StoredJob> jobs_with(const std::string& marker) {
  std::vector<StoredJob> found;
  const char* folder = env_or_null("VOSKA_CUPS_JOBS");
  if (folder == nullptr) return found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path path = entry.path();
    const std::string name = path.filename().string();
    if (name.rfind("job-", 0) != 0 || path.extension() != ".data") continue;
    // A stored job never changes: each is read once.
    static std::map<std::string, std::string> texts;
    auto [text, added] = texts.try_emplace(path.string());
    if (added) text->second = pdf_text(path);
    if (text->second.find(marker) == std::string::npos) continue;
    std::filesystem::path options = path;
    options.replace_extension(".options");
    found.push_back({path, read_text(options)});
  }
  return found;
}

// Waits (at most 20 s) for the backend to store a job with `marker`.
inline std::vector<StoredJob> wait_for_jobs_with(const std::string& marker) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::vector<StoredJob> jobs = jobs_with(marker);
    if (!jobs.empty()) return jobs;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

}  // namespace voska_e2e
