#include "runtime/pages/face_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/pages/metric_faces.h"
#include "testing/fontconfig_reader.h"

namespace runtime::pages {
namespace {

TEST(FaceFiles, EveryFaceOpensTheFileFontconfigChooses) {
  // The typefaces of the metric table, and names it leaves to fontconfig: other families, and
  // one that is not installed.
  std::vector<std::string> typefaces(metric_typefaces().begin(), metric_typefaces().end());
  for (const char* other : {"Arial", "Helvetica", "Times", "Courier", "DejaVu Sans", "Fuente Que No Existe"}) {
    typefaces.emplace_back(other);
  }
  for (const std::string& typeface : typefaces) {
    for (const bool bold : {false, true}) {
      for (const bool italic : {false, true}) {
        SCOPED_TRACE(typeface + (bold ? " bold" : "") + (italic ? " italic" : ""));
        const FaceFile file = face_file(typeface, bold, italic);
        EXPECT_TRUE(file.found);
        EXPECT_EQ(file.path, voska_testing::fontconfig_file(typeface, bold, italic));
      }
    }
  }
}

}  // namespace
}  // namespace runtime::pages
