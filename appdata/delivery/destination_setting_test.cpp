#include "appdata/delivery/destination_setting.h"

#include <gtest/gtest.h>

namespace appdata::delivery {
namespace {

using runtime::window::Destination;

// The form's own reading of the output setting: "Disco" only in its letter case, "MetaFile" in
// any, trailing blanks ignored; any other text prints.
TEST(DestinationSetting, DiscoInItsOwnCaseMetaFileInAny) {
  const struct {
    const char* setting;
    Destination read;
  } cases[] = {
      {"Disco", Destination::kDisk},         {"Disco    ", Destination::kDisk},    {"disco", Destination::kPrinter},
      {"DISCO", Destination::kPrinter},      {" Disco", Destination::kPrinter},    {"MetaFile", Destination::kMetaFile},
      {"METAFILE ", Destination::kMetaFile}, {"metafile", Destination::kMetaFile}, {"Meta File", Destination::kPrinter},
      {"Impresora", Destination::kPrinter},  {"", Destination::kPrinter},
  };
  for (const auto& c : cases) EXPECT_EQ(destination_of_setting(c.setting), c.read) << "[" << c.setting << "]";
}

}  // namespace
}  // namespace appdata::delivery
