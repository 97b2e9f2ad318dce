#include "testing/fontconfig_reader.h"

#include "testing/process.h"

namespace voska_testing {

std::string fontconfig_file(const std::string& typeface, bool bold, bool italic) {
  // A pattern names the family first; '\' escapes what would end it.
  std::string pattern;
  for (const char c : typeface) {
    if (c == '\\' || c == '-' || c == ':' || c == ',') pattern += '\\';
    pattern += c;
  }
  pattern += bold ? ":weight=bold" : ":weight=medium";
  pattern += italic ? ":slant=italic" : ":slant=roman";
  const ProcessResult match = run_process({"fc-match", "--format=%{file}", pattern});
  return match.exit_code == 0 ? match.out : std::string();
}

}  // namespace voska_testing
