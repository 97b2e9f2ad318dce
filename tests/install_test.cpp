// `cmake --install` into a scratch prefix: the program, its libraries and modules, the manual
// page, the completion and the documentation land there, every file finds its libraries
// relative to itself, and the installed voska runs from another folder with nothing of the
// build tree; the web service's systemd unit names the installed program and passes systemd's
// own checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "testing/file_contents.h"
#include "testing/installed_tree.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::elf_files_under;
using voska_testing::env_or_null;
using voska_testing::loaded_objects;
using voska_testing::pdf_text;
using voska_testing::read_file;
using voska_testing::ProcessResult;
using voska_testing::run_bare;
using voska_testing::run_process;
using voska_testing::runpath_of;

fs::path binary_dir() {
  const char* dir = env_or_null("VOSKA_BINARY_DIR");
  return fs::weakly_canonical(dir != nullptr ? dir : ".");
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = scratch_ / "prefix";
    work_ = scratch_ / "w";  // short: the demo's file names hold at most 60 characters
    fs::create_directories(work_);
    const ProcessResult installed =
        run_process({CMAKE_COMMAND, "--install", binary_dir().string(), "--prefix", prefix_.string()});
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.describe();
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& scratch_ = temporary_.path();
  fs::path prefix_, work_;
};

// The README installed beside the documentation leads only to files installed there: each
// relative link and each document it names.
TEST_F(InstallTest, InstalledReadmeNamesTheDocumentsInstalledBesideIt) {
  const fs::path doc = prefix_ / "share/doc/voska";
  const std::string readme = read_file(doc / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::regex link(R"(\]\(([^)#]+)\))");
  const std::regex named(R"(`([A-Za-z0-9_./-]+\.(md|json|sbatch))`)");
  int links = 0;
  for (const std::regex& pattern : {link, named}) {
    for (std::sregex_iterator it(readme.begin(), readme.end(), pattern), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") != std::string::npos) continue;
      ++links;
      EXPECT_TRUE(fs::is_regular_file(doc / target)) << target;
    }
  }
  EXPECT_GE(links, 10);
}

TEST_F(InstallTest, PrefixHoldsTheProgramItsLibrariesManualPageAndCompletion) {
  EXPECT_TRUE(fs::exists(prefix_ / "bin/voska"));
  EXPECT_TRUE(fs::exists(prefix_ / "share/doc/voska/schedule-output.schema.json"));
  // The manual page, compressed, reads back as the one the build made; man finds it by name
  // under the prefix.
  EXPECT_EQ(run_process({"gzip", "-dc", (prefix_ / "share/man/man1/voska.1.gz").string()}).out,
            read_file(binary_dir() / "share/voska.1"));
  voska_testing::ProcessOptions man;
  man.environment = {{"MANPATH", (prefix_ / "share/man").string()}, {"MANWIDTH", "100"}};
  const ProcessResult page = run_process({"man", "voska"}, man);
  EXPECT_NE(page.out.find("voska schedule"), std::string::npos) << page.out << page.err;
  EXPECT_EQ(read_file(prefix_ / "share/bash-completion/completions/voska"),
            read_file(binary_dir() / "share/voska.bash-completion"));
  EXPECT_TRUE(fs::exists(prefix_ / "share/doc/voska/schedule-output.md"));

  // Every ELF file finds its libraries relative to itself; none names the build tree.
  bool desktop_module = false;
  const std::vector<fs::path> elf_files = elf_files_under(prefix_);
  ASSERT_GT(elf_files.size(), 1u);
  for (const fs::path& elf : elf_files) {
    SCOPED_TRACE(elf.string());
    const std::string runpath = runpath_of(elf);
    EXPECT_EQ(runpath.rfind("$ORIGIN", 0), 0u) << runpath;
    EXPECT_EQ(runpath.find(binary_dir().string()), std::string::npos) << runpath;
    // ldd resolves every library; this tree's own ones come from the prefix.
    const ProcessResult ldd = run_process({"ldd", elf.string()});
    const std::string libraries = ldd.out + ldd.err;
    EXPECT_EQ(libraries.find("not found"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find(binary_dir().string()), std::string::npos) << libraries;
    if (elf.filename() == "libruntime_window_gtk.so") desktop_module = true;
  }
  // The desktop module is loaded at run time beside the window library, so it is installed too.
  EXPECT_TRUE(desktop_module);
  // Test programs and benchmarks stay in the build tree.
  for (const fs::path& elf : elf_files) EXPECT_EQ(elf.filename().string().find("test"), std::string::npos) << elf;
}

TEST_F(InstallTest, InstalledVoskaRunsFromAnotherFolder) {
  const fs::path voska = prefix_ / "bin/voska";
  const ProcessResult demo = run_bare(voska, {"demo", "salida"}, work_);
  ASSERT_EQ(demo.exit_code, 0) << demo.err;
  for (const char* file : {"payroll.db", "libranza.pdf", "libranza.wsy", "libranza001.wmf", "TRMB.xlsx"}) {
    EXPECT_TRUE(fs::exists(work_ / "salida" / file)) << file;
  }
  EXPECT_NE(pdf_text(work_ / "salida/libranza.pdf").find("Gómez Restrepo Carlos Andrés"), std::string::npos);

  // The run loaded nothing from the build tree.
  const std::set<std::string> loaded = loaded_objects(demo.err);
  const std::string own_libraries = fs::weakly_canonical(prefix_).string();
  std::set<std::string> from_prefix;
  for (const std::string& object : loaded) {
    EXPECT_EQ(object.find(binary_dir().string()), std::string::npos) << object;
    if (object.rfind(own_libraries, 0) == 0) from_prefix.insert(fs::path(object).filename().string());
  }
  // The program carries this tree's libraries (they are static); a batch run that writes a PDF
  // loads, of its own, only the qpdf module, from where it was installed (the desktop module is
  // loaded only to show windows).
  EXPECT_EQ(from_prefix, std::set<std::string>{"libruntime_pages_qpdf.so"}) << demo.err;

  const ProcessResult loans = run_bare(voska, {"loans", "--db", "salida/payroll.db", "--employee", "1001"}, work_);
  EXPECT_EQ(loans.exit_code, 0) << loans.err;
  EXPECT_NE(loans.out.find("P-2024-001"), std::string::npos) << loans.out;
}

// The unit runs the program installed beside it as its own account, and systemd-analyze
// verifies it (every setting parsed, the program there) and rates its exposure "OK" or better:
// the file system read-only but for the audit file's folder, no privileges, no devices.
TEST_F(InstallTest, ServiceUnitRunsTheInstalledProgramConfined) {
  const fs::path unit = prefix_ / "lib/systemd/system/voska-serve.service";
  const std::string text = read_file(unit);
  ASSERT_FALSE(text.empty()) << unit;
  EXPECT_NE(text.find("\nExecStart=" + (prefix_ / "bin/voska").string() + " serve --db "), std::string::npos) << text;
  for (const char* line : {"User=voska", "ProtectSystem=strict", "ReadWritePaths=/var/log/voska", "NoNewPrivileges=yes",
                           "PrivateTmp=yes", "CapabilityBoundingSet=", "--audit /var/log/voska/auditoria.jsonl"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // The audit file's folder is the only one it may write.
  std::smatch writable;
  const std::regex writable_paths("\\n(ReadWritePaths|LogsDirectory|StateDirectory|CacheDirectory)=([^\\n]*)");
  std::string written;
  for (auto it = text.cbegin(); std::regex_search(it, text.cend(), writable, writable_paths); it = writable[0].second) {
    written += writable[1].str() + "=" + writable[2].str() + ";";
  }
  EXPECT_EQ(written, "LogsDirectory=voska;ReadWritePaths=/var/log/voska;");

  const ProcessResult verified = run_process({"systemd-analyze", "verify", "--man=no", unit.string()});
  EXPECT_EQ(verified.exit_code, 0) << verified.describe();
  EXPECT_EQ(verified.out + verified.err, "");
  const ProcessResult security = run_process({"systemd-analyze", "security", "--offline=yes", unit.string()});
  std::smatch level;
  ASSERT_TRUE(std::regex_search(security.out, level, std::regex("Overall exposure level for [^:]*: ([0-9.]+) (\\w+)")))
      << security.describe() << security.out;
  EXPECT_LE(std::stod(level[1]), 2.0) << security.out;
  EXPECT_EQ(level[2], "OK") << security.out;
}

}  // namespace
}  // namespace voska_e2e
