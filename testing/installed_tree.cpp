/*
 * Inspects an installed tree and the programs in it. Files are recognized by content, run paths
 * come from readelf's output, and loaded libraries from the loader's trace. That trace exists only
 * when LD_DEBUG is set, as run_bare does, so its error output is what loaded_objects expects.
 */
#include "testing/installed_tree.h"

#include <fstream>
#include <regex>

namespace voska_testing {

std::vector<std::filesystem::path> elf_files_under(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    char head[4] = {};
    std::ifstream(entry.path(), std::ios::binary).read(head, sizeof head);
    // A file shorter than four bytes leaves zeros in the buffer and does not match.
    if (std::string(head, sizeof head) == "\x7f" "ELF") files.push_back(entry.path());
  }
  return files;
}

std::string runpath_of(const std::filesystem::path& elf) {
  const std::string dynamic = run_process({"readelf", "-d", elf.string()}).out;
  std::smatch match;
  // Captures the text between the brackets, so "(RUNPATH) Library runpath: [/opt/lib]" gives
  // "/opt/lib".
  if (std::regex_search(dynamic, match, std::regex("\\((?:RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]"))) return match[1];
  return "";
}

std::set<std::string> loaded_objects(const std::string& ld_debug_trace) {
  std::set<std::string> objects;
  const std::regex init("calling init: ([^\\n]+)");
  for (auto it = std::sregex_iterator(ld_debug_trace.begin(), ld_debug_trace.end(), init);
       it != std::sregex_iterator(); ++it) {
    // Resolving links and ".." makes a library reached by two paths count once.
    objects.insert(std::filesystem::weakly_canonical((*it)[1].str()).string());
  }
  return objects;
}

ProcessResult run_bare(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& cwd) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.cwd = cwd;
  options.bare_environment = true;
  options.environment = {{"PATH", "/usr/bin:/bin"}, {"HOME", cwd.string()}, {"LD_DEBUG", "libs"}};
  return run_process(argv, options);
}

}  // namespace voska_testing
