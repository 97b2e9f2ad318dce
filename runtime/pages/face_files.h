// The file each font face is opened from: the one fontconfig chooses for its typeface, weight
// and slant, asked as cairo's own face lookup asks it. The common Windows typefaces find it in
// the metric table (metric_faces.h) without fontconfig; the others ask fontconfig. Each answer
// is looked up once per process.
#pragma once

#include <string>
#include <string_view>

namespace runtime::pages {

// A face's file, with what the file lacks that must be drawn (bold or slant made from the
// regular).
struct FaceFile {
  bool found = false;
  std::string path;
  int index = 0;  // of the face within the file
  bool embolden = false;
  bool oblique = false;
};

// The file of `family` (letter case ignored, as fontconfig ignores it) in the given weight and
// slant; not found when fontconfig has none. Any thread.
FaceFile face_file(std::string_view family, bool bold, bool italic);

}  // namespace runtime::pages
