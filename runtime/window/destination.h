// The output destinations: to the printer, the pages into a document file, the page files
// copied to disk. Each is listed once here with the name the dialog shows and the output
// settings hold; code compares the Destination value, never the name. Header only: the
// desktop module uses it too.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::window {

enum class Destination { kPrinter, kDisk, kMetaFile };

struct DestinationName {
  Destination destination;
  std::string_view name;
};

// In the order the dialog shows them.
inline constexpr DestinationName kDestinations[] = {
    {Destination::kPrinter, "Impresora"}, {Destination::kDisk, "Disco"}, {Destination::kMetaFile, "MetaFile"}};

inline constexpr std::string_view kPrinterDestination = kDestinations[0].name;
inline constexpr std::string_view kDiskDestination = kDestinations[1].name;
inline constexpr std::string_view kMetaFileDestination = kDestinations[2].name;

namespace detail {

// `text` in ASCII upper case for comparison: the accented Latin letters of two UTF-8 bytes
// (U+00C0 to U+00FF) lose their accent; any other byte is kept.
inline std::string folded(std::string_view text) {
  // U+00C0..U+00FF without accent; "" where the letter has no plain form (Æ, Ð, ×, Þ, ß...).
  static constexpr const char* kPlain[64] = {
      "A", "A", "A", "A", "A", "A", "",  "C", "E", "E", "E", "E", "I", "I", "I", "I",  // C0-CF
      "",  "N", "O", "O", "O", "O", "O", "",  "",  "U", "U", "U", "U", "Y", "",  "",   // D0-DF
      "A", "A", "A", "A", "A", "A", "",  "C", "E", "E", "E", "E", "I", "I", "I", "I",  // E0-EF
      "",  "N", "O", "O", "O", "O", "O", "",  "",  "U", "U", "U", "U", "Y", "",  "Y",  // F0-FF
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF && *kPlain[next - 0x80] != '\0') {
        out += kPlain[next - 0x80];
        ++i;
        continue;
      }
    }
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c));
  }
  return out;
}

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace detail

// The name of `destination`: "Impresora", "Disco" or "MetaFile".
inline std::string_view destination_name(Destination destination) {
  for (const DestinationName& d : kDestinations) {
    if (d.destination == destination) return d.name;
  }
  return {};
}

// The destination whose name `text` is, with letter case, accents and surrounding blanks
// ignored ("disco", "METAFILE ", "Impresóra"); nullopt for any other text. How a command line
// names a destination.
inline std::optional<Destination> destination_named(std::string_view text) {
  const std::string wanted = detail::folded(detail::trimmed(text));
  for (const DestinationName& d : kDestinations) {
    if (detail::folded(d.name) == wanted) return d.destination;
  }
  return std::nullopt;
}

// The names, in the dialog's order.
inline const std::vector<std::string>& device_destinations() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const DestinationName& d : kDestinations) list.emplace_back(d.name);
    return list;
  }();
  return names;
}

// "Impresora, Disco o MetaFile", for messages.
inline std::string destination_names_text() {
  std::string text;
  const size_t count = std::size(kDestinations);
  for (size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : i + 1 == count ? " o " : ", ") + std::string(kDestinations[i].name);
  }
  return text;
}

}  // namespace runtime::window
