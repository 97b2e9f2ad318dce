// Where a batch puts the outputs of one loan: DIR/<EMPLEADO>-<N_PRESTAMO>/, holding the form
// (libranza.pdf or libranza.ps for "Disco"; libranza001.wmf... with the index libranza.wsy for
// "MetaFile") and the spreadsheet TRMB.xlsx.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/printer/file_devices.h"

namespace app {

// The base name of the form's files in a loan's folder.
inline constexpr std::string_view kFormFileBase = "libranza";

// The loan's folder name: "<EMPLEADO>-<N_PRESTAMO>" with trailing blanks dropped, when both
// codes are safe in a file name (ASCII letters and digits, ".", "_", "-" and non-ASCII
// letters; the employee's code without "-"; neither starting with "."). Otherwise every
// other character becomes "_" and "~" with eight hexadecimal digits of the loan's hash follows,
// so that two loans never share a folder, on any machine of a sharded batch.
std::string loan_folder_name(std::string_view employee, std::string_view loan);

// The file name the device dialog's answer carries for a loan: for "Disco" the document
// (`kFormFileBase` with the ending of `document`, the file device), for "MetaFile" (`document`
// null) the base of the page copies. The folder is `out_dir` as given, joined with the loan's folder; when that is
// longer than `limit` characters the same path relative to the current directory is used. An
// error (for the usage code) when neither fits.
runtime::Result<std::string> form_file_name(const std::filesystem::path& out_dir, std::string_view folder,
                                            const runtime::printer::FileDevice* document, size_t limit);

// Returns true iff `name` is one of the files a batch writes in a loan's folder (its form's
// document, page copies and index, and `spreadsheet`).
bool is_loan_output(const std::string& name, std::string_view spreadsheet);

// The files a batch writes in a loan's folder that are there now, in name order: the form's
// document, page copies and index, and `spreadsheet` (a file name such as "TRMB.xlsx").
std::vector<std::string> loan_outputs(const std::filesystem::path& folder, std::string_view spreadsheet);

// Removes from a loan's folder the files an earlier batch wrote there (those loan_outputs()
// lists), so that what is there after the run is this run's. Returns the first failure.
runtime::Status clear_loan_outputs(const std::filesystem::path& folder, std::string_view spreadsheet);

// Removes a loan's folder when it holds nothing (its run failed before writing a file, and an
// earlier batch's outputs were cleared), so that only loans with files leave a folder. A folder
// that holds anything, the user's own files too, stays.
void remove_empty_loan_folder(const std::filesystem::path& folder);

}  // namespace app
