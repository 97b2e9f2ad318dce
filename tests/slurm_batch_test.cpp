// `voska print-all` as a Slurm job array on a real one-node cluster (scripts/servers/slurm.sh)
// against one PostgreSQL database: the script docs/batch.md shows, four tasks writing into one
// folder, the outputs checked loan by loan against `voska print`; then one part made to fail,
// run again alone with `sbatch --array=K`, and the batch read whole by `voska resumen`.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/generated_loans.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::Process;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::read_file;

constexpr int kParts = 4;
constexpr int kGenerated = 300;
constexpr int kFailedPart = 2;
constexpr const char* kMoment = "1735732800";

// The part of a loan as docs/batch.md defines it, written again here from that text.
int part_of(const std::string& employee, const std::string& loan) {
  uint64_t x = 14695981039346656037ull;
  for (const char c : employee + "|" + loan) {
    x ^= static_cast<unsigned char>(c);
    x *= 1099511628211ull;
  }
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return static_cast<int>(x % kParts);
}

// The rows of a summary: the fields of each line after the header (no field here holds a
// comma in quotes but MENSAJE, which is last but one and not read).
std::vector<std::vector<std::string>> summary_rows(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (bool header = true; std::getline(in, line); header = false) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      EXPECT_EQ(line, "EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO,SIGNIFICADO,PAGINAS,ARCHIVOS,MENSAJE,TERMINADO");
      continue;
    }
    std::vector<std::string> fields(1);
    for (const char c : line) {
      if (c == ',') fields.emplace_back(); else fields.back() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

class SlurmBatchTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    const char* conf = std::getenv("VOSKA_TEST_SLURM_CONF");
    if (conf == nullptr || *conf == '\0') {
      GTEST_SKIP() << "VOSKA_TEST_SLURM_CONF is not set: no Slurm cluster (scripts/servers/slurm.sh)";
    }
    conf_ = conf;
    set_up(voska_testing::TestEngine::kPostgres);
  }

  // The environment of the cluster's clients and of the jobs (sbatch passes it on).
  ProcessOptions slurm_options() const {
    ProcessOptions options;
    options.cwd = folder_;
    options.environment["SLURM_CONF"] = conf_;
    const std::string program = voska_testing::voska_argv({}).front();
    options.environment["PATH"] = fs::path(program).parent_path().string() + ":" + std::getenv("PATH");
    options.environment["NOMINA_URL"] = db_->target();
    options.environment["LIBRANZAS_PARTES"] = std::to_string(kParts);
    options.environment["LIBRANZAS_SALIDA"] = (folder_ / "cierre").string();
    options.environment["LIBRANZAS_DESDE"] = "1900-01-01";
    options.environment["SOURCE_DATE_EPOCH"] = kMoment;
    options.timeout = std::chrono::seconds(500);
    return options;
  }

  // `sbatch --wait` of the documented script with `array`.
  ProcessResult submit(const std::string& array) const {
    const char* partition = std::getenv("VOSKA_TEST_SLURM_PARTITION");
    return voska_testing::run_process({"sbatch", "--wait", "--array=" + array, "--cpus-per-task=2",
                                       "--partition=" + std::string(partition ? partition : "pruebas"),
                                       "--chdir=" + folder_.string(), "--output=" + (folder_ / "tarea-%a.log").string(),
                                       std::string(VOSKA_SOURCE_DIR) + "/docs/examples/print-all.sbatch"},
                                      slurm_options());
  }

  std::string logs() const {
    std::string text;
    for (int k = 0; k < kParts; ++k) {
      const fs::path log = folder_ / ("tarea-" + std::to_string(k) + ".log");
      if (fs::exists(log)) text += log.filename().string() + ":\n" + read_file(log);
    }
    return text;
  }

  std::string conf_;
};

TEST_F(SlurmBatchTest, AnArrayOfFourPrintsEveryLoanOnceAndOnePartIsRunAgainAlone) {
  if (IsSkipped()) return;
  auto generated = voska_testing::add_generated_loans(db_->writer(), kGenerated);
  ASSERT_TRUE(generated) << generated.message();
  // Every loan of the database: the generated ones and the sample company's ten.
  std::map<std::string, std::string> every;  // folder -> "EMPLEADO|N_PRESTAMO"
  std::map<int, std::vector<std::string>> by_part;
  {
    std::vector<std::string> keys;
    for (const auto& loan : *generated) keys.push_back(loan.employee + "|" + loan.loan);
    for (const char* sample : {"1001|P-2024-001", "1002|P-2023-014", "1003|P-2024-007", "1003|P-2024-030",
                               "1004|P-2024-010", "1004|P-BENCH-360", "1005|P-2024-015", "1005|P-BENCH-720",
                               "1006|P-2024-020", "1006|P-2024-031"}) {
      keys.push_back(sample);
    }
    for (const std::string& key : keys) {
      const std::string employee = key.substr(0, key.find('|'));
      const std::string loan = key.substr(key.find('|') + 1);
      every[employee + "-" + loan] = key;
      by_part[part_of(employee, loan)].push_back(employee + "-" + loan);
    }
  }
  ASSERT_EQ(every.size(), static_cast<size_t>(kGenerated + 10));
  const std::set<std::string> not_found = {"1003-P-2024-030", "1006-P-2024-031"};  // no loan class

  // Part 2 cannot write: a file stands where each of its loans' folders must go (as root no
  // permission would stop it).
  const fs::path out = folder_ / "cierre";
  fs::create_directories(out);
  for (const std::string& folder : by_part[kFailedPart]) std::ofstream(out / folder) << "no es una carpeta";

  const ProcessResult array = submit("0-3");
  EXPECT_NE(array.exit_code, 0) << array.describe() << logs();
  const ProcessResult broken = voska_testing::run_voska({"resumen", out.string()});
  EXPECT_EQ(broken.exit_code, 1) << broken.describe() << logs();
  EXPECT_NE(broken.out.find(std::to_string(every.size()) + " préstamos en 4 resúmenes"), std::string::npos)
      << broken.out << logs();
  for (const std::string& folder : by_part[kFailedPart]) {
    if (!not_found.contains(folder)) {
      EXPECT_NE(broken.err.find("No se pudo crear la carpeta"), std::string::npos) << broken.err;
    }
  }

  // The same part alone, once its cause is gone: `sbatch --array=2` of the same script.
  for (const std::string& folder : by_part[kFailedPart]) fs::remove(out / folder);
  const ProcessResult again = submit(std::to_string(kFailedPart));
  EXPECT_TRUE(again.exit_code == 0 || again.exit_code == 2) << again.describe() << logs();  // 2: not found

  const ProcessResult whole = voska_testing::run_voska({"resumen", out.string()});
  EXPECT_EQ(whole.exit_code, 2) << whole.describe();  // only the sample's two loans without a class
  EXPECT_EQ(read_file(out / "reintentar.csv"), "EMPLEADO,N_PRESTAMO\r\n1003,P-2024-030\r\n1006,P-2024-031\r\n");

  // Five summaries: one per task of the array and the part run again; the first of part 2 kept.
  std::map<int, int> summaries_of_part;
  size_t rows_of_runs = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("resumen-")) continue;
    const int k = std::stoi(name.substr(8));
    EXPECT_TRUE(name.starts_with("resumen-" + std::to_string(k) + "-de-4-")) << name;
    ++summaries_of_part[k];
    const auto rows = summary_rows(entry.path());
    EXPECT_EQ(rows.size(), by_part[k].size()) << name;
    rows_of_runs += rows.size();
  }
  EXPECT_EQ(summaries_of_part, (std::map<int, int>{{0, 1}, {1, 1}, {2, 2}, {3, 1}}));
  EXPECT_EQ(rows_of_runs, every.size() + by_part[kFailedPart].size());

  // The merged summary lists every loan once, with its latest outcome.
  std::map<std::string, int> listed_times;
  for (const auto& row : summary_rows(out / "resumen.csv")) {
    ASSERT_GE(row.size(), 4u);
    ++listed_times[row[2]];
    EXPECT_EQ(row[3], not_found.contains(row[2]) ? "2" : "0") << row[2];
  }
  std::map<std::string, int> once;
  for (const auto& [folder, key] : every) once[folder] = 1;
  EXPECT_EQ(listed_times, once);

  // Every printed loan's folder is there once, with its form and spreadsheet; nothing else is
  // (a loan not found leaves no empty folder).
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  }
  std::set<std::string> expected_folders;
  for (const auto& [folder, key] : every) {
    if (!not_found.contains(folder)) expected_folders.insert(folder);
  }
  EXPECT_EQ(folders, expected_folders);
  for (const auto& [folder, key] : every) {
    if (not_found.contains(folder)) continue;
    EXPECT_TRUE(fs::is_regular_file(out / folder / "libranza.pdf")) << folder;
    EXPECT_TRUE(fs::is_regular_file(out / folder / "TRMB.xlsx")) << folder;
  }

  // The text of the forms of a sample, every tenth loan and all of the part run again, is what
  // `voska print` writes for each loan alone.
  size_t index = 0;
  size_t compared = 0;
  for (const auto& [folder, key] : every) {
    const bool sampled = index++ % 10 == 0 || part_of(key.substr(0, key.find('|')), key.substr(key.find('|') + 1)) ==
                                                   kFailedPart;
    if (!sampled || not_found.contains(folder)) continue;
    SCOPED_TRACE(folder);
    const fs::path alone = folder_ / "solo" / folder;
    fs::create_directories(alone);
    ProcessOptions options;
    options.cwd = alone;
    options.environment["SOURCE_DATE_EPOCH"] = kMoment;
    const ProcessResult single = voska_testing::run_voska(
        {"print", "--db", db_->target(), "--employee", key.substr(0, key.find('|')), "--loan",
         key.substr(key.find('|') + 1), "--batch", "--dest", "Disco", "--genprint", "PDF", "--file", "libranza.pdf"},
        options);
    ASSERT_EQ(single.exit_code, 0) << single.err;
    const std::string text = voska_testing::pdf_text(alone / "libranza.pdf");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(voska_testing::pdf_text(out / folder / "libranza.pdf"), text);
    ++compared;
  }
  EXPECT_GE(compared, 31u + by_part[kFailedPart].size() / 2);
  std::printf("[ slurm    ] %zu loans, %d parts, %zu forms compared with voska print\n", every.size(), kParts,
              compared);
}

}  // namespace
}  // namespace voska_e2e
