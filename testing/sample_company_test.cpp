/*
 * Fills the fresh database by running `voska init` itself, so a test starts from what the command
 * writes.
 */
#include "testing/sample_company_test.h"

namespace voska_testing {

void SampleCompanyTest::set_up(TestEngine engine) {
  db_ = std::make_unique<TestDatabase>(engine);
  // The skip here and the assertion below return from set_up only, not from its caller.
  if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  const ProcessResult init = voska({"init", "--db", db_->target(), "--sample"});
  ASSERT_EQ(init.exit_code, 0) << init.describe();
}

ProcessResult SampleCompanyTest::voska(const std::vector<std::string>& arguments) const {
  ProcessOptions options;
  options.cwd = folder_;
  return run_voska(arguments, options);
}

}  // namespace voska_testing
