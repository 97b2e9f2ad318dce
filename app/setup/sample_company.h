// The sample company of `voska init --sample`: a small Colombian payroll with loans that between
// them reach every branch of the loan form. docs/database.md lists what it holds.
#pragma once

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"

namespace app::setup {

// The sample's richest loan (ledger history, interest, insurance), for demonstrations.
inline constexpr const char* kSampleEmployee = "1001";
inline constexpr const char* kSampleLoan = "P-2024-001";

// Inserts the sample company into the (empty) payroll tables of `connection`.
runtime::Status load_sample_company(runtime::sql::Connection& connection);

}  // namespace app::setup
