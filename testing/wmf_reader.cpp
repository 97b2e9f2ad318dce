/*
 * Runs wmf2svg on a metafile, reads the SVG it leaves beside the input, and scrapes the text
 * elements out with regular expressions. Positions are divided by a per-axis scale, which stays 1
 * unless both page dimensions are positive.
 */
#include "testing/wmf_reader.h"

#include <cstring>
#include <regex>

#include "runtime/pages/windows_1252.h"
#include "testing/file_contents.h"
#include "testing/process.h"

namespace voska_testing {
namespace {

// The SVG's text with its five entities back as characters.
std::string unescaped(std::string text) {
  // The ampersand entity comes last: "&amp;lt;" must end as "&lt;", not be decoded twice into "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += 1) text.replace(at, std::strlen(entity), character);
  }
  return text;
}

}  // namespace

bool WmfPage::has_text_starting(const std::string& prefix) const {
  for (const WmfText& text : texts) {
    if (text.text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

WmfPage read_wmf(const std::filesystem::path& wmf, int page_width, int page_height) {
  WmfPage page;
  const std::filesystem::path svg_path = wmf.string() + ".svg";
  const ProcessResult converted = run_process({"wmf2svg", "-o", svg_path.string(), wmf.string()});
  page.messages = converted.out + converted.err;
  page.read = converted.exit_code == 0;
  const std::string svg = read_file(svg_path);
  // Removed before the exit code is checked, so a failed conversion leaves no SVG behind either.
  std::filesystem::remove(svg_path);
  if (!page.read) return page;
  // The reader fits the page to whole pixels, so each axis has its own scale.
  double scale_x = 1, scale_y = 1;
  if (page_width > 0 && page_height > 0) {
    std::smatch size;
    if (!std::regex_search(svg, size, std::regex("<svg width=\"([0-9.]+)\" height=\"([0-9.]+)\""))) {
      page.read = false;
      return page;
    }
    // Pixels per page unit: a 850 pixel width for 1700 units gives 0.5, so x = 100 becomes 200.
    scale_x = std::stod(size[1]) / page_width;
    scale_y = std::stod(size[2]) / page_height;
  }
  // Groups in order: family, weight, fill, x, baseline, text. An element with nested markup does
  // not match and is skipped.
  static const std::regex text_re(
      "<text [^>]*style=\"font-family:([^;]*); font-style:[^;]*; font-weight:([^;]*);[^\"]*fill:([^\";]*)\"[^>]*"
      "transform=\"matrix\\([-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ ([-0-9.]+) ([-0-9.]+)\\)\"\\s*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    page.texts.push_back({std::stod(m[4]) / scale_x, std::stod(m[5]) / scale_y, m[1], m[2], m[3],
                          runtime::pages::from_windows_1252(unescaped(m[6]))});
  }
  return page;
}

}  // namespace voska_testing
