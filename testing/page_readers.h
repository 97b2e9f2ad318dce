// Helpers for the report engine's tests: running the independent readers (libwmf's wmf2svg,
// poppler's pdftotext) on what the engine writes, and reading files.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/pages/windows_1252.h"

namespace runtime::report::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct CommandResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// Runs `command` through the shell with stderr merged into the output.
inline CommandResult run_command(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A text as wmf2svg placed it, in page units (thousandths of an inch).
struct SvgText {
  double x = 0;  // where the text starts, after the reader's own alignment
  double baseline = 0;
  std::string text;  // UTF-8
};

struct SvgPage {
  bool converted = false;
  std::string messages;  // what wmf2svg said; empty when it had no warning
  std::vector<SvgText> texts;
};

// Converts the metafile at `path` with wmf2svg and reads the texts back from the SVG.
inline SvgPage convert_with_wmf2svg(const std::string& path, int page_width, int page_height) {
  SvgPage page;
  const std::string svg_path = path + ".svg";
  CommandResult result = run_command("wmf2svg -o '" + svg_path + "' '" + path + "'");
  page.messages = result.output;
  page.converted = result.exit_code == 0;
  if (!page.converted) return page;
  const std::string svg = read_file(svg_path);
  std::remove(svg_path.c_str());
  // The reader fits the page to whole pixels, so each axis has its own scale.
  std::smatch size;
  if (!std::regex_search(svg, size, std::regex("<svg width=\"([0-9.]+)\" height=\"([0-9.]+)\""))) {
    page.converted = false;
    return page;
  }
  const double scale_x = std::stod(size[1]) / page_width;
  const double scale_y = std::stod(size[2]) / page_height;
  const std::regex text_re(
      "<text [^>]*transform=\"matrix\\([-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ ([-0-9.]+) ([-0-9.]+)\\)\"\\s*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re); it != std::sregex_iterator(); ++it) {
    page.texts.push_back({std::stod((*it)[1]) / scale_x, std::stod((*it)[2]) / scale_y, from_windows_1252((*it)[3].str())});
  }
  return page;
}

}  // namespace runtime::report::testing
