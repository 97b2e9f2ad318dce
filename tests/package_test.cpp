// The Debian package built from the build tree by CPack: its name and fields, dependencies
// computed from the libraries it links plus the fonts, an install that apt accepts on this
// machine, and the program unpacked into a scratch root (dpkg -x) running from there:
// voska --version and voska demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/installed_tree.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::elf_files_under;
using voska_testing::env_or_null;
using voska_testing::loaded_objects;
using voska_testing::ProcessResult;
using voska_testing::run_bare;
using voska_testing::runpath_of;

fs::path binary_dir() {
  const char* dir = env_or_null("VOSKA_BINARY_DIR");
  return fs::weakly_canonical(dir != nullptr ? dir : ".");
}

// Runs `argv` and expects it to succeed; returns what it wrote on stdout.
std::string run_ok(const std::vector<std::string>& argv) {
  const ProcessResult run = voska_testing::run_process(argv);
  EXPECT_EQ(run.exit_code, 0) << ::testing::PrintToString(argv) << "\n" << run.out << run.describe();
  return run.out;
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temporary_ = std::make_unique<voska_testing::TemporaryFolder>();
    scratch_ = temporary_->path();
    run_ok({CPACK_COMMAND, "-G", "DEB", "--config", (binary_dir() / "CPackConfig.cmake").string(), "-B",
            scratch_.string()});
    package_ = scratch_ / ("voska_" + std::string(VOSKA_VERSION) + "_amd64.deb");
  }
  static void TearDownTestSuite() { temporary_.reset(); }

  static std::string field(const std::string& name) {
    std::string value = run_ok({"dpkg-deb", "-f", package_.string(), name});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline std::unique_ptr<voska_testing::TemporaryFolder> temporary_;
  static inline fs::path scratch_;
  static inline fs::path package_;
};

TEST_F(PackageTest, NamedByVersionWithComputedDependencies) {
  ASSERT_TRUE(fs::exists(package_)) << package_;
  EXPECT_EQ(field("Package"), "voska");
  EXPECT_EQ(field("Version"), VOSKA_VERSION);
  EXPECT_EQ(field("Architecture"), "amd64");
  // dpkg-shlibdeps names the Debian packages of the libraries the program and its modules
  // link; the fonts and the libraries loaded on first use are added by hand. SQLite is linked
  // into the program.
  const std::string depends = field("Depends");
  for (const char* needed : {"libc6", "libstdc++6", "libpq5", "libcups2", "libcairo2",
                             "libfontconfig1", "libxlsxwriter4", "libgtk-4-1", "fonts-liberation"}) {
    EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
  }
  // apt accepts the package on this machine: every dependency is there.
  const std::string simulated = run_ok({"apt-get", "install", "-s", package_.string()});
  EXPECT_NE(simulated.find("Inst voska"), std::string::npos) << simulated;

  // Everything lands under /usr; the libraries are private, in their own folder.
  const std::string contents = run_ok({"dpkg-deb", "-c", package_.string()});
  for (const char* file : {"./usr/bin/voska\n", "./usr/share/man/man1/voska.1.gz\n",
                           "./usr/share/bash-completion/completions/voska\n",
                           "./usr/share/doc/voska/schedule-output.schema.json\n",
                           "./usr/lib/systemd/system/voska-serve.service\n"}) {
    EXPECT_NE(contents.find(file), std::string::npos) << file << contents;
  }
  EXPECT_TRUE(std::regex_search(contents, std::regex("\\./usr/lib/[^\\n]*voska/libruntime_window_gtk\\.so\\n")))
      << contents;
  EXPECT_FALSE(std::regex_search(contents, std::regex(" \\./(?!usr/)[^\\n]+\\n"))) << contents;
  EXPECT_EQ(contents.find("_test"), std::string::npos) << contents;
}

// The web service's unit runs the package's program; the maintainer scripts make its account
// with adduser (a dependency), and none enables or starts the service by itself.
TEST_F(PackageTest, ServiceUnitAndItsAccount) {
  const fs::path root = scratch_ / "unit";
  run_ok({"dpkg", "-x", package_.string(), root.string()});
  const std::string unit = voska_testing::read_file(root / "usr/lib/systemd/system/voska-serve.service");
  EXPECT_NE(unit.find("\nExecStart=/usr/bin/voska serve --db "), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nUser=voska\n"), std::string::npos) << unit;
  EXPECT_NE(field("Depends").find("adduser"), std::string::npos);

  const fs::path control = scratch_ / "control";
  run_ok({"dpkg-deb", "-e", package_.string(), control.string()});
  const std::string postinst = voska_testing::read_file(control / "postinst");
  EXPECT_NE(postinst.find("adduser --quiet --system --group"), std::string::npos) << postinst;
  for (const char* script : {"postinst", "prerm", "postrm"}) {
    const std::string text = voska_testing::read_file(control / script);
    EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0U) << script;
    EXPECT_EQ((fs::status(control / script).permissions() & fs::perms::owner_exec), fs::perms::owner_exec) << script;
    for (const char* never : {"systemctl enable", "deb-systemd-helper enable", "deb-systemd-invoke start", "systemctl start"}) {
      EXPECT_EQ(text.find(never), std::string::npos) << script << " " << never;
    }
  }
}

TEST_F(PackageTest, UnpackedProgramRunsFromItsScratchRoot) {
  const fs::path root = scratch_ / "root";
  const fs::path work = scratch_ / "w";  // short: the demo's file names hold at most 60 characters
  fs::create_directories(work);
  run_ok({"dpkg", "-x", package_.string(), root.string()});
  const fs::path voska = root / "usr/bin/voska";
  for (const fs::path& elf : elf_files_under(root)) {
    EXPECT_EQ(runpath_of(elf).rfind("$ORIGIN", 0), 0u) << elf;
  }

  const ProcessResult version = run_bare(voska, {"--version"}, work);
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, "voska " + std::string(VOSKA_VERSION) + "\n");

  const ProcessResult help = run_bare(voska, {"--help"}, work);
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_NE(help.out.find("loans"), std::string::npos) << help.out;

  const ProcessResult demo = run_bare(voska, {"demo", "salida"}, work);
  ASSERT_EQ(demo.exit_code, 0) << demo.err;
  EXPECT_TRUE(fs::exists(work / "salida/libranza.pdf"));
  EXPECT_TRUE(fs::exists(work / "salida/TRMB.xlsx"));
  const std::string own = fs::weakly_canonical(root).string();
  std::set<std::string> from_root;
  for (const std::string& object : loaded_objects(demo.err)) {
    EXPECT_EQ(object.find(binary_dir().string()), std::string::npos) << object;
    if (object.rfind(own, 0) == 0) from_root.insert(fs::path(object).filename().string());
  }
  // The program carries this tree's libraries (they are static); a batch run that writes a PDF
  // loads, of its own, only the qpdf module, from the package (the desktop module is loaded only
  // to show windows).
  EXPECT_EQ(from_root, std::set<std::string>{"libruntime_pages_qpdf.so"}) << demo.err;
}

// lintian, pedantic, finds no error and no warning in the package: its maintainer, changelog and
// copyright file, no maintainer script it does not need, and programs built with the hardening
// Debian asks for.
TEST_F(PackageTest, LintianFindsNoErrorOrWarning) {
  ASSERT_TRUE(fs::exists(package_)) << package_;
  // lintian leaves a cache file of its ELF reader in TMPDIR: it gets a folder of the suite's.
  voska_testing::ProcessOptions options;
  fs::create_directories(scratch_ / "lintian");
  options.environment["TMPDIR"] = (scratch_ / "lintian").string();
  const ProcessResult checked = voska_testing::run_process(
      {"lintian", "--pedantic", "--fail-on", "error,warning", "--no-tag-display-limit", package_.string()}, options);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.describe();
  EXPECT_FALSE(std::regex_search(checked.out, std::regex("(^|\\n)[EW]: "))) << checked.out;
}

}  // namespace
}  // namespace voska_e2e
