// Generated loans for the batch tests and benchmarks: a payroll of many employees, each with
// a few loans of 24 to 120 installments, on the sample company's classes, payroll types,
// payment forms and calendar. The same seed gives the same loans on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"

namespace voska_testing {

struct GeneratedLoan {
  std::string employee;
  std::string loan;
};

// Adds `count` loans (with their employees, and ledger movements for about a third of them) to
// a database that holds the sample company (`voska init --sample`), in one transaction.
// Employees are "G0001", "G0002", ...; loans "G-2024-0001", ... Returns them in the order
// added.
runtime::Result<std::vector<GeneratedLoan>> add_generated_loans(runtime::sql::Connection& db, int count,
                                                                uint64_t seed = 2024);

}  // namespace voska_testing
