// What the tests of a whole run in desktop windows share: the sample loan opened as the host
// opens it, the desktop windows put in place, and the device dialog answered through its widgets.
// Each step reports through gtest assertions; a caller checks HasFatalFailure() after it.
#pragma once

#include <string>

#include "appdata/run_session.h"

namespace voska_e2e {

// Makes the sample company in `db`, opens it in `session` with the host's settings and loads
// the loan P-2024-001 of employee 1001 into its MSP.
void open_sample_loan(appdata::RunSession& session, const std::string& db);

// Puts desktop windows in place for the session's run, their preview playing the page files.
void use_desktop_windows(appdata::RunSession& session);

// When the device dialog shows, chooses "MetaFile" with `base` as its file and accepts.
void answer_device_dialog_with_metafile(const std::string& base);

}  // namespace voska_e2e
