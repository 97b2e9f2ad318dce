/*
 * Turns a typeface name and style into the path of a readable font file, by building one file name
 * from a fixed table and trying it in each folder in turn.
 */
#include "runtime/pages/metric_faces.h"

#include <unistd.h>

#include <utility>

namespace runtime::pages {
namespace {

// Typeface (lower case) and the start of its files' names.
constexpr std::pair<std::string_view, std::string_view> kFaces[] = {
    {"arial", "LiberationSans"},
    {"liberation sans", "LiberationSans"},
    {"arial narrow", "LiberationSansNarrow"},
    {"liberation sans narrow", "LiberationSansNarrow"},
    {"times new roman", "LiberationSerif"},
    {"liberation serif", "LiberationSerif"},
    {"courier new", "LiberationMono"},
    {"liberation mono", "LiberationMono"},
};

// Derived from kFaces at compile time, so a row added there shows up here; metric_typefaces()
// returns a span over this static array.
constexpr auto kTypefaces = [] {
  std::array<std::string_view, std::size(kFaces)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kFaces[i].first;
  return names;
}();

// Folds only ASCII capitals, and only in `a`: a capital in a kFaces name would never match.
bool same_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string metric_face_file(std::string_view typeface, bool bold, bool italic,
                             std::span<const std::string_view> folders) {
  for (const auto& [name, stem] : kFaces) {
    if (!same_ignoring_case(typeface, name)) continue;
    const std::string_view style = bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "-Regular");
    for (const std::string_view folder : folders) {
      // Nothing is put between folder and stem, so each folder must end in "/".
      std::string file = std::string(folder) + std::string(stem) + std::string(style) + ".ttf";
      if (access(file.c_str(), R_OK) == 0) return file;
    }
    // Names in kFaces are distinct, so no later row could match.
    return {};
  }
  return {};
}

std::span<const std::string_view> metric_typefaces() { return kTypefaces; }

}  // namespace runtime::pages
