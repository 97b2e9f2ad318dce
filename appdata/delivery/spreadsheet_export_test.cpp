#include "appdata/delivery/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/stderr_capture.h"
#include "runtime/values/dates.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"
#include "testing/workbook_reader.h"

namespace appdata::delivery {
namespace {

namespace fs = std::filesystem;

// A small list of its own: the export knows only its field table.
struct PersonRow {
  runtime::Cstring<31> NOMBRE;
  runtime::String<10> ALTA;  // a formatted date
  double SALDO = 0;
  runtime::DayNumber NACIDO = 0;
};

class People : public runtime::List<PersonRow>, public ExportRows {
 public:
  People()
      : fields_{text_field("NOMBRE", NOMBRE), text_field("ALTA", ALTA), real_field("SALDO", SALDO),
                date_field("NACIDO", NACIDO)} {}
  size_t row_count() const override { return count(); }
  bool load_row(size_t position) override { return get(position); }
  std::span<const FieldRef> row_fields() const override { return fields_; }

 private:
  std::vector<FieldRef> fields_;
};

// The sheet as openpyxl reads it: one line per row, cells "type:value:format" joined by "|",
// after a first line with the sheet's name and its frozen top-left cell.
std::string read_back(const std::string& path) {
  const voska_testing::Workbook workbook = voska_testing::read_workbook(path);
  EXPECT_TRUE(workbook.read) << workbook.messages;
  std::string lines = workbook.sheet + " " + workbook.freeze + "\n";
  for (size_t row = 1; row <= workbook.rows.size(); ++row) lines += workbook.row_text(row) + "\n";
  return lines;
}

class SpreadsheetExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add_column("Nombre", "@s5");
    add_column("Alta", "@d6.");
    add_column("Saldo", "@n-12b");
    add_column("Nacido", "@d2/");
    add_person("Ana María Gómez de la Peña", "05.03.2024", -1234.5, runtime::day_number(1990, 12, 31));
    add_person("Luis", "", 0, 0);
    fields_.FIELDPAR = "1,2,3,4,";
    fields_.append();
    fields_.FIELDPAR = ";";
    fields_.append();
  }
  void add_column(const char* title, const char* picture) {
    columns_.ID = static_cast<int16_t>(columns_.count() + 1);
    columns_.NOMBRE = title;
    columns_.LONGITUD = 10;
    columns_.PICT = picture;
    columns_.append();
  }
  void add_person(const char* name, const char* since, double balance, runtime::DayNumber born) {
    people_.NOMBRE = name;
    people_.ALTA = since;
    people_.SALDO = balance;
    people_.NACIDO = born;
    people_.append();
  }
  std::vector<std::string> folder_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
  Qhl columns_;
  People people_;
  QFieldPar fields_;
};

TEST_F(SpreadsheetExportTest, WritesTitleFrozenHeadersAndCellsByPicture) {
  const std::string base = (folder_ / "personas").string();
  ASSERT_TRUE(WINEXPEXCEL(columns_, people_, fields_, 0, base, "Lista de personas    "));
  EXPECT_EQ(folder_files(), std::vector<std::string>{"personas.xlsx"});
  std::istringstream lines(read_back(base + ".xlsx"));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Lista de personas A3");
  std::getline(lines, line);
  EXPECT_EQ(line, "str:Lista de personas:General|||");
  std::getline(lines, line);
  EXPECT_EQ(line, "str:Nombre:General|str:Alta:General|str:Saldo:General|str:Nacido:General");
  std::getline(lines, line);
  // Texts whole, whatever the picture; a formatted date and a day number both become dates;
  // an amount holds the number its picture shows, rounded to its whole units.
  EXPECT_EQ(line,
            "str:Ana María Gómez de la Peña:@|datetime:2024-03-05 00:00:00:dd.mm.yyyy|int:-1235:#,##0|"
            "datetime:1990-12-31 00:00:00:mm/dd/yyyy");
  std::getline(lines, line);
  EXPECT_EQ(line, "str:Luis:@|||");  // blank date, zero under "b", no date: empty cells
}

TEST_F(SpreadsheetExportTest, FieldListChoosesAndOrdersTheColumns) {
  fields_.empty();
  fields_.FIELDPAR = "3, 1,";
  fields_.append();
  const std::string base = (folder_ / "saldos").string();
  ASSERT_TRUE(WINEXPEXCEL(columns_, people_, fields_, 0, base, "Saldos"));
  const std::string sheet = read_back(base + ".xlsx");
  // Column 1 takes the first definition, whatever field it shows.
  EXPECT_NE(sheet.find("str:Nombre:General|str:Alta:General\n"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\nfloat:-1234.5:@|str:Ana María Gómez de la Peña:dd.mm.yyyy\n"), std::string::npos) << sheet;
}

// Columns of one picture share one format in the workbook; each still shows it, beside columns
// of other pictures.
TEST_F(SpreadsheetExportTest, ColumnsOfOnePictureEachKeepItsFormat) {
  columns_.empty();
  for (const char* picture : {"@n-12b", "@d6.", "@n-12b", "@n-12b", "@d6."}) add_column("Col", picture);
  fields_.empty();
  fields_.FIELDPAR = "3,2,3,3,2";
  fields_.append();
  const std::string base = (folder_ / "repetidas").string();
  ASSERT_TRUE(WINEXPEXCEL(columns_, people_, fields_, 0, base, "Repetidas"));
  const std::string sheet = read_back(base + ".xlsx");
  EXPECT_NE(sheet.find("\nint:-1235:#,##0|datetime:2024-03-05 00:00:00:dd.mm.yyyy|int:-1235:#,##0|int:-1235:#,##0|"
                       "datetime:2024-03-05 00:00:00:dd.mm.yyyy\n"),
            std::string::npos)
      << sheet;
}

// Control characters (a NUL would cut the text, the others are not XML) show as on the printed
// form; characters the printed pages lack stay whole.
TEST_F(SpreadsheetExportTest, ControlCharactersShowAsOnTheFormAndTheSheetStaysValid) {
  people_.empty();
  add_person("", "", 1, 0);
  people_.get(1);
  people_.NOMBRE = std::string("Ana") + '\0' + "\x1b[1m\tŁódź\r";
  people_.update();
  const std::string base = (folder_ / "control").string();
  ASSERT_TRUE(WINEXPEXCEL(columns_, people_, fields_, 0, base, std::string("Tí\x01tulo")));
  const std::string sheet = read_back(base + ".xlsx");
  EXPECT_NE(sheet.find("str:Tí?tulo:General"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("str:Ana??[1m Łódź:@|"), std::string::npos) << sheet;
}

// Workbooks written on several threads at once are each whole, and the same bytes: one moment
// dates them all. Run under ThreadSanitizer too (scripts/tsan), where the library's dating of a
// workbook on two threads at once would be a race.
TEST_F(SpreadsheetExportTest, ThreadsWriteWorkbooksAtOnceEachWhole) {
  constexpr int kThreads = 4;
  constexpr int kEach = 5;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Qhl columns;  // the lists a thread reads are its own
      People people;
      QFieldPar fields;
      for (const char* picture : {"@s5", "@d6.", "@n-12b", "@d2/"}) {
        columns.ID = static_cast<int16_t>(columns.count() + 1);
        columns.NOMBRE = picture;
        columns.LONGITUD = 10;
        columns.PICT = picture;
        columns.append();
      }
      for (int row = 0; row < 50; ++row) {
        people.NOMBRE = "Persona " + std::to_string(row);
        people.ALTA = "05.03.2024";
        people.SALDO = row * 1000.25;
        people.NACIDO = runtime::day_number(1990, 12, 31);
        people.append();
      }
      for (int n = 0; n < kEach; ++n) {
        const std::string base = (folder_ / ("hoja-" + std::to_string(t) + "-" + std::to_string(n))).string();
        const runtime::Status written = WINEXPEXCEL(columns, people, fields, 0, base, "Personas");
        if (!written) failures[static_cast<size_t>(t)] += written.message() + "\n";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  const std::string first = voska_testing::read_file(folder_ / "hoja-0-0.xlsx");
  EXPECT_NE(read_back((folder_ / "hoja-0-0.xlsx").string()).find("str:Persona 49:@|"), std::string::npos);
  for (int t = 0; t < kThreads; ++t) {
    for (int n = 0; n < kEach; ++n) {
      const std::string name = "hoja-" + std::to_string(t) + "-" + std::to_string(n) + ".xlsx";
      EXPECT_EQ(voska_testing::read_file(folder_ / name), first) << name;
    }
  }
}

TEST_F(SpreadsheetExportTest, FailureLeavesTheTargetAsItWas) {
  ASSERT_TRUE(runtime::make_stderr_capturable());  // as the program's main() does
  const std::string base = (folder_ / "informe").string();
  {
    std::ofstream old(base + ".xlsx");
    old << "previous";
  }
  struct Case {
    const char* what;
    const char* picture;
    const char* field_list;
    int16_t options;
    std::string base;
    const char* message;
    size_t disk_room = 0;  // when not 0, the disk fills up after these many bytes of a file
  };
  const Case cases[] = {
      {"unknown picture", "@q9", "1,", 0, base, "formato desconocido «@q9»"},
      {"field out of range", "@s5", "1,5,", 0, base, "campo que no existe: «5»"},
      {"field not a number", "@s5", "1,x,", 0, base, "campo que no existe: «x»"},
      {"unknown option", "@s5", "1,", 3, base, "opción de exportación desconocida (3)"},
      {"no such folder", "@s5", "1,", 0, (folder_ / "no" / "informe").string(),
       "no existe el archivo o una carpeta de su ruta"},
      {"full disk", "@s5", "1,", 0, base, "No se pudo escribir la hoja de cálculo", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    columns_.get(1);
    columns_.PICT = c.picture;
    columns_.update();
    fields_.empty();
    fields_.FIELDPAR = c.field_list;
    fields_.append();
    std::optional<voska_testing::FileSizeLimit> full_disk;
    if (c.disk_room != 0) full_disk.emplace(c.disk_room);
    ::testing::internal::CaptureStderr();
    const runtime::Status status = WINEXPEXCEL(columns_, people_, fields_, c.options, c.base, "Informe");
    const std::string stderr_text = ::testing::internal::GetCapturedStderr();
    full_disk.reset();
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    // The library's English lines follow the message on its line, never on stderr by themselves.
    EXPECT_EQ(stderr_text, "");
    EXPECT_EQ(status.message().find('\n'), std::string::npos) << status.message();
    if (c.disk_room != 0) {
      EXPECT_NE(status.message().find(" (libxlsxwriter: "), std::string::npos) << status.message();
    }
    EXPECT_NE(status.message().find(c.base + ".xlsx"), std::string::npos) << status.message();
    std::ifstream old(base + ".xlsx");
    std::string content;
    std::getline(old, content);
    EXPECT_EQ(content, "previous");
    EXPECT_EQ(folder_files(), std::vector<std::string>{"informe.xlsx"});
  }
}

}  // namespace
}  // namespace appdata::delivery
