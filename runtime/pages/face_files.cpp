#include "runtime/pages/face_files.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <tuple>

#include "runtime/pages/metric_faces.h"

namespace runtime::pages {
namespace {

struct Request {
  std::string family;
  bool bold = false;
  bool italic = false;
  bool operator<(const Request& other) const {
    return std::tie(family, bold, italic) < std::tie(other.family, other.bold, other.italic);
  }
};

FaceFile fontconfig_file(const Request& request) {
  FaceFile file;
  if (!FcInit()) return file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return file;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
    file.found = true;
    file.path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch) file.index = 0;
    FcBool embolden = FcFalse;
    file.embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
    int slant = FC_SLANT_ROMAN;
    file.oblique = request.italic && FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
                   slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return file;
}

// The file of a typeface of the metric table, found without fontconfig, which would parse its
// whole configuration for this answer; a face there has every weight and slant of its own.
FaceFile metric_file(const Request& request) {
  FaceFile file;
  file.path = metric_face_file(request.family, request.bold, request.italic);
  file.found = !file.path.empty();
  return file;
}

}  // namespace

FaceFile face_file(std::string_view family, bool bold, bool italic) {
  // The answers are kept for the names asked: those of the form's layout and of a run's font
  // option. A process that makes forms for weeks may be asked any number of names, so it keeps
  // no more than this many, and forgets them all when it would keep more.
  constexpr size_t kMostKept = 256;
  static std::mutex mutex;
  static std::map<Request, FaceFile> files;
  Request request{std::string(family), bold, italic};
  std::lock_guard lock(mutex);
  auto it = files.find(request);
  if (it == files.end()) {
    if (files.size() >= kMostKept) files.clear();
    FaceFile file = metric_file(request);
    if (!file.found) file = fontconfig_file(request);
    it = files.emplace(std::move(request), std::move(file)).first;
  }
  return it->second;
}

}  // namespace runtime::pages
