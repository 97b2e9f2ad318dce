// The check, before a run computes anything, that none of the files it will write is its
// database (a SQLite file or its -wal, -shm and -journal companions) or another of its own
// outputs: either would be lost, the database replaced by the form, or one output by the other.
// Files are compared by identity where they exist and by normalized path where they do not yet
// (runtime/files/same_file.h). A refusal has the usage outcome and names both files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/window/device_choice.h"

namespace app {

// The files of the database `db` names as --db does: a SQLite file and its companions; none
// for a PostgreSQL URL.
std::vector<std::string> database_files(std::string_view db);

// The spreadsheet's file name ("TRMB.xlsx").
std::string spreadsheet_file_name();

// `voska print`: the file of "Disco", the page copies and index of "MetaFile" named from
// `device.file`, and the spreadsheet in the current folder.
runtime::Status refuse_output_clashes(std::string_view db, const runtime::window::DeviceChoice& device);

// refuse_output_clashes for the choices of the desktop's device dialog, with the database `db`.
std::function<runtime::Status(const runtime::window::DeviceChoice&)> output_clash_check(std::string db);

// `voska print-all`: the folder `out`, the files of each loan's folder `loan_folders` there
// (app/loan_folder.h) and the batch's own files in `out`.
runtime::Status refuse_batch_clashes(std::string_view db, const std::filesystem::path& out,
                                     const std::vector<std::string>& loan_folders);

}  // namespace app
