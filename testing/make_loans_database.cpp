// make_loans_database DB COUNT [SEED]: a payroll database for the batch benchmarks, the sample
// company (voska init --sample, replacing any payroll tables DB holds) plus COUNT generated
// loans. DB is an SQLite path or a postgresql:// URL.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/setup/initialise.h"
#include "runtime/sql/connection.h"
#include "testing/generated_loans.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "uso: make_loans_database BASE CANTIDAD [SEMILLA]\n");
    return 64;
  }
  const std::string target = argv[1];
  const int count = std::atoi(argv[2]);
  const uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 2024;
  if (runtime::Status made = app::setup::initialise_database(target, {.sample = true, .force = true}); !made) {
    std::fprintf(stderr, "%s\n", made.message().c_str());
    return 1;
  }
  auto db = runtime::sql::open_connection(target, runtime::sql::OpenMode::kReadWrite);
  if (!db) {
    std::fprintf(stderr, "%s\n", db.message().c_str());
    return 1;
  }
  auto loans = voska_testing::add_generated_loans(**db, count, seed);
  if (!loans) {
    std::fprintf(stderr, "%s\n", loans.message().c_str());
    return 1;
  }
  return 0;
}
