/*
 * Answers whether a typeface can be printed, stopping at the first yes. An empty name is refused,
 * then the metric table is asked through metric_face_file, then fontconfig under the name itself,
 * and last under the family paired with it in kMetricStandIns. Fontconfig must be initialised
 * before family_installed runs.
 */
#include "runtime/pages/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "runtime/pages/metric_faces.h"

namespace runtime::pages {
namespace {

// The common Windows typefaces and the Liberation families drawn to their metrics.
constexpr std::pair<std::string_view, std::string_view> kMetricStandIns[] = {
    {"arial", "Liberation Sans"},          {"helvetica", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"}, {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},         {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

bool family_installed(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Only the family is asked of each match, since nothing but the number of fonts found is used.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // Lowers ASCII letters alone, so the result does not depend on the locale and UTF-8 bytes pass
  // through unchanged.
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

}  // namespace

bool typeface_available(std::string_view typeface) {
  if (typeface.empty()) return false;
  // A face of the metric table is there when its file is: no need to ask fontconfig.
  if (!metric_face_file(typeface, false, false).empty()) return true;
  if (!FcInit()) return false;
  if (family_installed(std::string(typeface))) return true;
  const std::string wanted = lower(typeface);
  for (const auto& [name, stand_in] : kMetricStandIns) {
    if (wanted == name) return family_installed(std::string(stand_in));
  }
  return false;
}

}  // namespace runtime::pages
