// Test support for an installed voska (a scratch prefix, or a package unpacked into a scratch
// root): the ELF files of the tree, their RUNPATH, and which shared objects a run loaded.
#pragma once

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/voska_process.h"

namespace voska_e2e {

// The ELF files (programs and shared objects) under `root`.
inline std::vector<std::filesystem::path> elf_files_under(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string head = read_text(entry.path()).substr(0, 4);
    if (head == "\x7f" "ELF") files.push_back(entry.path());
  }
  return files;
}

// The RUNPATH (or RPATH) of an ELF file as readelf prints it; "" when it has none.
inline std::string runpath_of(const std::filesystem::path& elf) {
  const std::string dynamic = shell_output("readelf -d " + shell_quoted(elf.string()) + " 2>/dev/null");
  std::smatch match;
  if (std::regex_search(dynamic, match, std::regex("\\((?:RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]"))) return match[1];
  return "";
}

// The shared objects a process loaded, from its LD_DEBUG=libs trace ("calling init: PATH").
inline std::set<std::string> loaded_objects(const std::string& ld_debug_trace) {
  std::set<std::string> objects;
  const std::regex init("calling init: ([^\\n]+)");
  for (auto it = std::sregex_iterator(ld_debug_trace.begin(), ld_debug_trace.end(), init);
       it != std::sregex_iterator(); ++it) {
    objects.insert(std::filesystem::weakly_canonical((*it)[1].str()).string());
  }
  return objects;
}

// Runs `program` with `arguments` in `cwd` with a bare environment (PATH of the system only,
// HOME in `cwd`) and the loader's trace of the libraries it loads on stderr.
inline ProcessResult run_bare(const std::filesystem::path& program, std::vector<std::string> arguments,
                              const std::filesystem::path& cwd) {
  std::vector<std::string> env_arguments = {"-i", "PATH=/usr/bin:/bin", "HOME=" + cwd.string(), "LD_DEBUG=libs",
                                            program.string()};
  env_arguments.insert(env_arguments.end(), arguments.begin(), arguments.end());
  return run_process("/usr/bin/env", env_arguments, cwd);
}

}  // namespace voska_e2e
