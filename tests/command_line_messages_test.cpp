// The command line's refusals as a user reads them: each bad command line ends with the usage
// code and a Spanish message on stderr that names what was wrong, and a cancelled dialog says
// so instead of ending in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

using voska_testing::ProcessResult;
using voska_testing::TestEngine;

struct CommandLineCase {
  std::vector<std::string> arguments;  // after `voska`; "DB" stands for the sample database
  int exit_code;
  std::string message;  // a part of stderr
};

class CommandLineMessagesTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  ProcessResult run(std::vector<std::string> arguments) {
    for (std::string& word : arguments) {
      if (word == "DB") word = db_->target();
    }
    return voska(arguments);
  }
};

TEST_F(CommandLineMessagesTest, BadCommandLinesAreNamedInSpanish) {
  const std::vector<CommandLineCase> cases = {
      {{"print", "--db", "DB", "--employee", "", "--loan", "P-2024-001"}, 64,
       "el valor de --employee no vale: no puede estar vacío ni en blanco."},
      {{"print", "--db", "DB", "--employee", "1001", "--loan", "  "}, 64,
       "el valor de --loan no vale: no puede estar vacío ni en blanco."},
      {{"schedule", "--db", "DB", "--employee", " ", "--loan", "P-2024-001"}, 64,
       "el valor de --employee no vale: no puede estar vacío ni en blanco."},
      {{"loans", "--db", "DB", "--employee", ""}, 64, "el valor de --employee no vale: no puede estar vacío"},
      {{"print-all", "--db", "DB", "--out", "lote", "--employee", ""}, 64,
       "el valor de --employee no vale: no puede estar vacío"},
      {{"print-all", "--db", "DB", "--out", "lote", "--jobs", "0"}, 64,
       "el valor de --jobs no vale: debe ser un número entero de 1 a 32, no «0»."},
      {{"print-all", "--db", "DB", "--out", "lote", "--employee", "1001", "--loans", "lista.csv"}, 64,
       "la opción --employee no va con --loans."},
      {{"print", "--hlep"}, 64, "no existe la opción --hlep de voska print (voska print --help)."},
      {{"print", "--db", "DB", "--employee", "1001", "--loan", "P-2024-001", "uno", "dos"}, 64,
       "no se esperaban estos argumentos: uno dos."},
  };
  for (const CommandLineCase& c : cases) {
    std::string shown;
    for (const std::string& word : c.arguments) shown += " «" + word + "»";
    const ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << shown << "\n" << result.describe();
    EXPECT_NE(result.err.find(c.message), std::string::npos) << shown << "\n" << result.err;
    EXPECT_EQ(result.err.find("Value "), std::string::npos) << shown << "\n" << result.err;
  }
}

TEST_F(CommandLineMessagesTest, CancelledDialogSaysSo) {
  const ProcessResult result =
      run({"print", "--db", "DB", "--employee", "1001", "--loan", "P-2024-001", "--batch", "--cancel"});
  EXPECT_EQ(result.exit_code, 2) << result.describe();
  EXPECT_NE(result.err.find("Impresión cancelada por el usuario."), std::string::npos) << result.err;
}

// A subcommand's help: its own options, no parser marks, and a pointer to the exit-code table
// that only `voska --help` holds.
TEST_F(CommandLineMessagesTest, SubcommandHelpPointsToTheExitCodes) {
  for (const char* command : {"print", "print-all", "schedule", "loans"}) {
    const ProcessResult help = run({command, "--help"});
    EXPECT_EQ(help.exit_code, 0) << command << "\n" << help.describe();
    EXPECT_NE(help.out.find("Los códigos de salida: voska --help."), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("Códigos de salida:\n"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find('{'), std::string::npos) << help.out;
  }
  EXPECT_NE(run({"--help"}).out.find("Códigos de salida:\n"), std::string::npos);
}

}  // namespace
}  // namespace voska_e2e
