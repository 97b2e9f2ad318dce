// The loans of a listing read on several threads and handed over in the listing's order, each
// as soon as it and every loan before it are ready, so that a listing of thousands of loans
// takes the time of its schedules spread over the cores and shows its first lines at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/host/loan_list.h"
#include "app/host/loan_listing.h"
#include "appdata/run_session.h"

namespace app::host {

// Reads the loans of `keys` with `session` (open on `database`) and with up to `threads` - 1
// more threads, each with a connection of its own to `database` (a thread that cannot open one
// ends, and the others go on), and calls `each` on the calling thread for each loan still in the
// database, in the order of `keys`, as soon as it and those before it are read. A halt while a
// loan is read is thrown here when that loan's turn comes, after the loans before it were
// handed over; no loan starts afterwards.
void read_loan_lines(appdata::RunSession& session, const std::string& database, const std::vector<LoanKey>& keys,
                     int threads, const std::function<void(const LoanLine&)>& each);

// The threads read_loan_lines is given for `loans` loans on this machine: one per core, at
// most 16, and one for every 32 loans (a short list is read before a thread would start).
int loan_reading_threads(size_t loans);

}  // namespace app::host
