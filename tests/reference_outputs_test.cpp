// Every output voska writes for the sample loans, against the files in tests/references:
// scripts/update-references, which holds the cases, writes them afresh into the test's folder
// and the two folders must be equal, byte for byte. A difference fails with its diff; after an
// intended change the script rewrites the references, and the commit shows their diff.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "testing/file_contents.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::run_process;

const fs::path kSource = VOSKA_SOURCE_TREE;
const fs::path kReferences = kSource / "tests" / "references";

// For each page metafile that differs: the sizes and the first byte that differs, which diff
// does not say of a binary file.
std::string metafile_differences(const fs::path& made) {
  std::ostringstream text;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kReferences)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".wmf") continue;
    const fs::path relative = fs::relative(entry.path(), kReferences);
    const std::string expected = read_file(entry.path());
    const std::string actual = read_file(made / relative);
    if (expected == actual || !fs::exists(made / relative)) continue;
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    text << relative.string() << ": " << expected.size() << " bytes expected, " << actual.size()
         << " written; the first difference at offset " << at << "\n";
  }
  return text.str();
}

TEST(ReferenceOutputs, EveryCommandWritesItsReferenceFiles) {
  voska_testing::TemporaryFolder temporary;
  ProcessOptions options;
  options.cwd = temporary.path();
  options.environment["TMPDIR"] = temporary.path().string();  // the script's working folder too
  const ProcessResult made = run_process({"/usr/bin/python3", (kSource / "scripts" / "update-references").string(),
                                          "--voska", voska_testing::voska_command(), "--out", "made"},
                                         options);
  ASSERT_EQ(made.exit_code, 0) << made.describe();

  const ProcessResult diff = run_process({"diff", "-ru", kReferences.string(), temporary / "made"});
  EXPECT_EQ(diff.exit_code, 0) << "The outputs differ from tests/references (- expected, + written now). "
                                  "If the change is intended, run scripts/update-references and commit "
                                  "the reviewed diff with it.\n"
                               << diff.out << diff.err << metafile_differences(temporary.path() / "made");
}

}  // namespace
}  // namespace voska_e2e
