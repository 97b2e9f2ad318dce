/*
 * Checks destination.h's conversions between text and Destination values in both directions, and
 * the two lists built from the same table. It needs no window or display.
 */
#include "runtime/window/destination.h"

#include <gtest/gtest.h>

namespace runtime::window {
namespace {

// A command line names a destination in any letter case, with or without accents and blanks
// around it; nothing else is one.
TEST(Destination, NamedIgnoringCaseAccentsAndBlanks) {
  // The last row's "Dñsco" folds to "DNSCO", not "DISCO", so it names nothing. In "Dísco\xC3" the
  // 0xC3 has no byte after it, so it is kept as it is and spoils the match.
  const struct {
    const char* text;
    std::optional<Destination> named;
  } cases[] = {
      {"Impresora", Destination::kPrinter}, {"IMPRESORA", Destination::kPrinter}, {"impresóra", Destination::kPrinter},
      {"Disco", Destination::kDisk},        {"disco", Destination::kDisk},        {"  DÍSCO  ", Destination::kDisk},
      {"Dïsco", Destination::kDisk},        {"MetaFile", Destination::kMetaFile}, {"metafile", Destination::kMetaFile},
      {"METAFILE ", Destination::kMetaFile}, {"Meta File", std::nullopt},          {"disko", std::nullopt},
      {"Disco2", std::nullopt},             {"", std::nullopt},                   {"Dis", std::nullopt},
      {"Dísco\xC3", std::nullopt},          {"Dñsco", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(destination_named(c.text), c.named) << "[" << c.text << "]";
  // Round trip: each table entry's own name must lead back to its value.
  for (const DestinationName& d : kDestinations) EXPECT_EQ(destination_named(destination_name(d.destination)), d.destination);
  EXPECT_EQ(destination_names_text(), "Impresora, Disco o MetaFile");
  EXPECT_EQ(device_destinations(), (std::vector<std::string>{"Impresora", "Disco", "MetaFile"}));
}

}  // namespace
}  // namespace runtime::window
