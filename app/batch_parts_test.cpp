// The parts of `voska print-all` that are plain values: the shard of a loan, the loan's folder
// and file names, the loans file, CSV fields and the progress line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/batch_progress.h"
#include "app/host/csv_text.h"
#include "app/loan_folder.h"
#include "app/loan_selection.h"
#include "app/shard.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with its contents when the test leaves its scope, also
// after a failed ASSERT.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X in place, so it needs a writable string, and pattern then holds
    // the real name.
    std::string pattern = (fs::temp_directory_path() / "voska-batch-parts-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    // The overload with an error code does not throw for a file it cannot remove, which matters in
    // a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream closes at the end of the statement, so the text is written out before the
// test reads the file. Binary mode keeps the line ends as given.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(Shard, ReadsKOfN) {
  struct Case {
    const char* text;
    std::optional<Shard> shard;
  };
  // The index counts from 0, so "3/4" is the last part of four and "4/4" is refused. The count
  // runs from 1 to 10000. Empty braces mean that the text is refused, as are blanks and trailing
  // characters.
  const Case cases[] = {
      {"0/1", Shard{0, 1}}, {"0/4", Shard{0, 4}}, {"3/4", Shard{3, 4}}, {"9999/10000", Shard{9999, 10000}},
      {"4/4", {}},          {"-1/4", {}},         {"1/0", {}},          {"1/10001", {}},
      {"1", {}},            {"1/", {}},           {"/4", {}},           {" 1/4", {}},
      {"1/4x", {}},         {"a/b", {}},          {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<Shard> shard = parse_shard(c.text, error);
    ASSERT_EQ(shard.has_value(), c.shard.has_value()) << error;
    if (shard) {
      EXPECT_EQ(shard->index, c.shard->index);
      EXPECT_EQ(shard->count, c.shard->count);
    } else {
      // The message has to name the option, so that the user knows which argument to correct.
      EXPECT_NE(error.find("--shard"), std::string::npos) << error;
    }
  }
}

TEST(Shard, TheHashNeverChanges) {
  // Machines of one batch may run different builds: these values are a contract (docs/batch.md
  // tells the algorithm, so that other programs can split a list the same way).
  EXPECT_EQ(loan_hash("1001", "P-2024-001"), 0x38f53474de200530ull);
  // Two empty codes still have a fixed value.
  EXPECT_EQ(loan_hash("", ""), 0xad5e0ba3f98c97c2ull);
  EXPECT_EQ(loan_hash("Peña", "Ñ-1"), 0x936be80152eb59f2ull);
  // Trailing blanks do not count: a code padded to its column's width must fall in the same shard
  // as the bare one.
  EXPECT_EQ(loan_hash("1001   ", "P-2024-001  "), loan_hash("1001", "P-2024-001"));
  // Both pairs join to the same text, "1001P-2024-001", so the hash must also depend on where the
  // employee ends and the loan begins.
  EXPECT_NE(loan_hash("1001P", "-2024-001"), loan_hash("1001", "P-2024-001"));
}

TEST(Shard, EveryLoanFallsInExactlyOneShardAndTheyAreEven) {
  for (int count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    // Loans found in each shard, indexed by shard. With 8 shards the even share is 250, so each
    // must hold between 200 and 300.
    std::vector<int> sizes(static_cast<size_t>(count));
    for (int e = 0; e < 100; ++e) {
      for (int l = 0; l < 20; ++l) {
        const std::string employee = std::to_string(1000 + e);
        const std::string loan = "P-2024-" + std::to_string(l);
        int owners = 0;
        // Asks every shard about the loan, as separate machines would; more than one owner would
        // mean a loan printed twice, and none a loan left out.
        for (int k = 0; k < count; ++k) {
          if (in_shard(Shard{k, count}, employee, loan)) {
            ++owners;
            ++sizes[static_cast<size_t>(k)];
          }
        }
        ASSERT_EQ(owners, 1) << employee << " " << loan;
      }
    }
    // 2,000 loans: each shard within a fifth of the even share.
    for (int size : sizes) EXPECT_NEAR(size, 2000.0 / count, 2000.0 / count / 5);
  }
}

TEST(LoanFolder, NamesAreTheCodesWhenSafeAndNeverShared) {
  struct Case {
    const char* employee;
    const char* loan;
    const char* name;  // a name ending in "~" is followed by the eight hexadecimal digits
  };
  // A code changed to fit a file name gets the digits, which keeps "A/B" apart from "A_B". So does
  // an employee containing "-": "10-1" with "5" and "10" with "1-5" would otherwise both be
  // "10-1-5".
  const Case cases[] = {
      {"1001", "P-2024-001", "1001-P-2024-001"},
      {"1001   ", "P-2024-001  ", "1001-P-2024-001"},
      {"Peña", "Ñ.1_b", "Peña-Ñ.1_b"},
      {"10-1", "5", "10-1-5~"},
      {"10", "1-5", "10-1-5"},
      {"A/B", "x", "A_B-x~"},
      {"A_B", "x", "A_B-x"},
      {"1001", "..", "1001-_..~"},
      {".x", "1", "_.x-1~"},
      {"1001", "P 24:*?", "1001-P_24___~"},
      {"", "", "_-_~"},
  };
  // Names seen so far; a second insert of the same name fails the test.
  std::set<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.employee) + "|" + c.loan);
    const std::string name = loan_folder_name(c.employee, c.loan);
    const std::string expected = c.name;
    if (expected.ends_with("~")) {
      // ASSERT, because the checks below take the length for granted.
      ASSERT_EQ(name.size(), expected.size() + 8) << name;
      EXPECT_EQ(name.substr(0, expected.size()), expected);
      EXPECT_EQ(name.find_first_not_of("0123456789abcdef", expected.size()), std::string::npos) << name;
    } else {
      EXPECT_EQ(name, expected);
    }
    EXPECT_EQ(name.find('/'), std::string::npos);
    // The padded codes are the same loan as the first row and rightly share its name, so they stay
    // out of the set.
    if (std::string(c.employee) != "1001   ") {
      EXPECT_TRUE(names.insert(name).second) << name << " is shared";
    }
  }
}

TEST(LoanFolder, TheFormsFileNameFitsTheOutputSetting) {
  TempFolder folder;
  // The current folder belongs to the whole process; it is put back at the end so that later tests
  // do not run in a removed folder.
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  // Absolute, this folder is too long with the loan's folder and file added. Relative, the whole
  // name takes 30 + 1 + 15 + 1 + 12 = 59 characters and fits the limit of 60.
  const std::string deep = (folder.path() / std::string(30, 'd')).string();
  struct Case {
    std::string out;
    bool metafile;
    bool postscript;
    std::optional<std::string> name;  // nullopt: refused
  };
  const Case cases[] = {
      {"salida", false, false, "salida/1001-P-2024-001/libranza.pdf"},
      {"salida/", false, true, "salida/1001-P-2024-001/libranza.ps"},
      {"./salida/../formas", true, false, "formas/1001-P-2024-001/libranza"},
      // Too long as given: the same folder relative to the current one.
      {deep, false, false, std::string(30, 'd') + "/1001-P-2024-001/libranza.pdf"},
      {"/" + std::string(50, 'x'), false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // A null device stands for page copies, whose name carries no extension.
    const runtime::printer::FileDevice* document =
        c.metafile ? nullptr : runtime::printer::file_device(c.postscript ? "PostScript" : "PDF");
    // The last argument is the longest name allowed. The refused case needs 51 + 1 + 15 + 1 + 12 =
    // 80 characters.
    const runtime::Result<std::string> name = form_file_name(c.out, "1001-P-2024-001", document, 60);
    ASSERT_EQ(name.is_ok(), c.name.has_value()) << name.message();
    if (name) {
      EXPECT_EQ(*name, *c.name);
    } else {
      EXPECT_NE(name.message().find("más de 60 caracteres"), std::string::npos) << name.message();
    }
  }
  fs::current_path(previous);
}

TEST(LoanFolder, OutputsAreTheFilesABatchWritesThere) {
  TempFolder folder;
  // Page copies count with three digits or more: 001 and 1000 are outputs, while 12 and "abc" are
  // not. The last four names must survive the clearing.
  for (const char* name : {"libranza.pdf", "libranza001.wmf", "libranza1000.wmf", "libranza.wsy", "TRMB.xlsx",
                           "libranza12.wmf", "libranzaabc.wmf", "notas.txt", "libranza.pdf.tmp"}) {
    write(folder.path() / name, "x");
  }
  fs::create_directory(folder.path() / "libranza002.wmf");  // a folder is never an output
  // The order is part of the check: byte order puts capitals before small letters and "." before
  // digits, whatever order the folder lists its files in.
  EXPECT_EQ(loan_outputs(folder.path(), "TRMB.xlsx"),
            (std::vector<std::string>{"TRMB.xlsx", "libranza.pdf", "libranza.wsy", "libranza001.wmf",
                                      "libranza1000.wmf"}));
  ASSERT_TRUE(clear_loan_outputs(folder.path(), "TRMB.xlsx"));
  EXPECT_TRUE(loan_outputs(folder.path(), "TRMB.xlsx").empty());
  EXPECT_TRUE(fs::exists(folder.path() / "notas.txt"));
  EXPECT_TRUE(fs::exists(folder.path() / "libranza12.wmf"));
  // A folder that does not exist has no outputs; it is not an error.
  EXPECT_TRUE(loan_outputs(folder.path() / "missing", "TRMB.xlsx").empty());
}

TEST(Csv, FieldsRoundTrip) {
  const std::pair<std::string, std::string> cases[] = {
      {"1001", "1001"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"dice \"hola\"", "\"dice \"\"hola\"\"\""},
      {"línea\tnueva", "línea nueva"},  // control characters show as every output shows them
      {"a\x01" "b", "a?b"},
      {"Peña", "Peña"},
  };
  for (const auto& [text, field] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(host::csv_field(text), field);
    // Quoted fields must read back as the original text. The others read back as written, which
    // for control characters is the replacement and not the original.
    const std::string shown = field.starts_with("\"") ? text : field;
    EXPECT_EQ(host::split_csv_line(host::csv_field(text) + "," + host::csv_field(text)), (std::vector<std::string>{shown, shown}));
  }
  // An empty field and a quoted empty one read the same, and the last field is kept though it is
  // empty.
  EXPECT_EQ(host::split_csv_line("a,,\"\""), (std::vector<std::string>{"a", "", ""}));
  // A quote left open refuses the whole line instead of returning the fields read so far.
  EXPECT_EQ(host::split_csv_line("\"abierto,x"), std::nullopt);
}

TEST(LoansFile, ReadsTheLinesASpreadsheetSaves) {
  TempFolder folder;
  const fs::path file = folder.path() / "prestamos.csv";
  // Covers a byte order mark, a heading, both kinds of line end, an empty line, a "#" line, blanks
  // around fields, extra columns, a comma inside quotes and a repeated loan.
  write(file,
        "\xEF\xBB\xBF" "EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO\r\n"
        "1001,P-2024-001\r\n"
        "\r\n"
        "# los de vivienda\n"
        " 1002 , P-2023-014 ,x,0\n"
        "\"1003\",\"P-2024,7\"\n"
        "1001,P-2024-001\n"
        "Peña,Ñ-1\n");
  const runtime::Result<std::vector<host::LoanKey>> loans = read_loans_file(file);
  ASSERT_TRUE(loans) << loans.message();
  std::vector<std::string> keys;
  for (const host::LoanKey& key : *loans) keys.push_back(key.employee + "|" + key.loan);
  // The repeated loan appears once, and the loans keep the order of the file.
  EXPECT_EQ(keys, (std::vector<std::string>{"1001|P-2024-001", "1002|P-2023-014", "1003|P-2024,7", "Peña|Ñ-1"}));
}

TEST(LoansFile, ABadLineIsNamed) {
  TempFolder folder;
  // Lines count from 1. The last two cases are one character over their limits: 21 for an employee
  // and 13 for a loan number.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"1001\n", "línea 1: se esperaba EMPLEADO,N_PRESTAMO"},
      {"1001,P-1\n1002,\n", "línea 2: se esperaba EMPLEADO,N_PRESTAMO"},
      {"1001,\"P-1\n", "línea 1: unas comillas no se cierran"},
      {"1001,P-1\n" + std::string(21, '9') + ",P-1\n", "línea 2: el código de empleado"},
      {"1001,P-2024-000001\n", "línea 1: el número de préstamo \"P-2024-000001\" tiene más de 12 caracteres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write(folder.path() / "lista.csv", c.text);
    const runtime::Result<std::vector<host::LoanKey>> loans = read_loans_file(folder.path() / "lista.csv");
    ASSERT_FALSE(loans);
    // The file's name comes right before the line, so the user can find the place to correct.
    EXPECT_NE(loans.message().find("lista.csv, " + c.message), std::string::npos) << loans.message();
  }
  // A file that cannot be opened is an error, not an empty list.
  EXPECT_FALSE(read_loans_file(folder.path() / "no-existe.csv"));
}

TEST(BatchProgress, LineShowsCountsRateAndTimeLeft) {
  struct Case {
    BatchCounts counts;
    double elapsed;
    const char* line;
  };
  // Second case: 300 loans in 7.2 s are 41.7 a second, and the 700 left take 16.8 s, shown as
  // 0:17. Percentage and bar round down, so 999 of 1000 shows 99% and 19 marks. The last case
  // shows a rate of 0.0, yet its time comes from the unrounded rate: 2999 loans at 4000 s each are
  // 3332:13:20.
  const Case cases[] = {
      {{1000, 0, 0}, 0, "Formularios  [--------------------]   0%  0/1000"},
      {{1000, 300, 2}, 7.2, "Formularios  [######--------------]  30%  300/1000, 2 fallidos  41.7 por segundo, faltan 0:17"},
      {{1000, 999, 1}, 5000, "Formularios  [###################-]  99%  999/1000, 1 fallido  0.2 por segundo, faltan 0:05"},
      {{10, 10, 0}, 2, "Formularios  [####################] 100%  10/10  5.0 por segundo"},
      {{3000, 1, 0}, 4000, "Formularios  [--------------------]   0%  1/3000  0.0 por segundo, faltan 3332:13:20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // 200 columns are more than any of these lines needs, so nothing is cut here.
    EXPECT_EQ(batch_progress_line(c.counts, c.elapsed, 200), c.line);
  }
  EXPECT_EQ(batch_progress_line({1000, 300, 2}, 7.2, 40).size(), 40u);
  // Rounded to whole seconds before the split into minutes; otherwise 59.6 would show as "0:60".
  EXPECT_EQ(clock_text(59.6), "1:00");
  EXPECT_EQ(clock_text(3600), "1:00:00");
}

}  // namespace
}  // namespace app
