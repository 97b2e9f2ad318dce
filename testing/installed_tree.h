// Test support for an installed voska (a scratch prefix, or a package unpacked into a scratch
// root): the ELF files of the tree, their RUNPATH, and which shared objects a run loaded.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testing/process.h"

namespace voska_testing {

// The ELF files (programs and shared objects) under `root`.
std::vector<std::filesystem::path> elf_files_under(const std::filesystem::path& root);

// The RUNPATH (or RPATH) of an ELF file as readelf prints it; "" when it has none.
std::string runpath_of(const std::filesystem::path& elf);

// The shared objects a process loaded, from its LD_DEBUG=libs trace ("calling init: PATH").
std::set<std::string> loaded_objects(const std::string& ld_debug_trace);

// Runs `program` with `arguments` in `cwd` with a bare environment (PATH of the system only,
// HOME in `cwd`) and the loader's trace of the libraries it loads on stderr.
ProcessResult run_bare(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& cwd);

}  // namespace voska_testing
