/*
 * Runs soffice headless to convert a file, then hands back either the converted file or the rows
 * parsed out of it. The two page functions and sheet_as_shown differ in the export filter and
 * extension they pass to convert, which builds the command, runs it through run_process and judges
 * the outcome. draw_placement is separate arithmetic that starts no process.
 */
#include "testing/libreoffice_reader.h"

#include <algorithm>
#include <chrono>

#include "testing/file_contents.h"
#include "testing/process.h"

namespace voska_testing {
namespace {

namespace fs = std::filesystem;

// The rows of CSV text: fields split at commas, quoted fields with doubled quotes inside.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // Tells a row in progress from the nothing after a final line break, so "a,b" gives one row
  // whether or not a line break follows it.
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Must be tested before the closing quote: inside quotes a doubled quote stands for one
      // character, so "a""b" reads as a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one break; without the skip the LF would add a row holding one empty
      // field.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

LibreOffice::LibreOffice(const fs::path& folder)
    : home_(folder / "profile"), temporary_(folder / "temporary"), out_(folder / "converted") {
  fs::create_directories(home_);
  fs::create_directories(temporary_);
  fs::create_directories(out_);
}

Conversion LibreOffice::convert(const fs::path& input, const std::string& target, const std::string& extension) const {
  ProcessOptions options;
  // A profile of its own: the user installation and anything else LibreOffice keeps in HOME.
  // The C locale fixes the separators Calc shows numbers with.
  // Its temporary files stay in the folder too.
  options.environment = {
      {"HOME", home_.string()}, {"TMPDIR", temporary_.string()}, {"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}};
  options.timeout = std::chrono::seconds(180);
  // The URL is joined as plain text, so the folder given to the constructor must be an absolute
  // path.
  const ProcessResult run = run_process({"soffice", "-env:UserInstallation=file://" + (home_ / "user").string(),
                                         "--headless", "--norestore", "--convert-to", target, "--outdir",
                                         out_.string(), input.string()},
                                        options);
  Conversion conversion;
  // The output is looked for under the input's own name with the extension swapped: page.wmf with
  // ".pdf" must appear as converted/page.pdf. An exit code of 0 without that file counts as a
  // failure.
  conversion.file = out_ / input.filename().replace_extension(extension);
  conversion.converted = run.exit_code == 0 && fs::exists(conversion.file);
  if (!conversion.converted) conversion.messages = run.describe() + run.out;
  return conversion;
}

Conversion LibreOffice::page_to_pdf(const fs::path& wmf) const { return convert(wmf, "pdf:draw_pdf_Export", ".pdf"); }

Conversion LibreOffice::page_to_png(const fs::path& wmf, int pixel_width, int pixel_height) const {
  const std::string size = "{\"PixelWidth\":{\"type\":\"long\",\"value\":\"" + std::to_string(pixel_width) +
                           "\"},\"PixelHeight\":{\"type\":\"long\",\"value\":\"" + std::to_string(pixel_height) +
                           "\"}}";
  return convert(wmf, "png:draw_png_Export:" + size, ".png");
}

std::optional<std::vector<std::vector<std::string>>> LibreOffice::sheet_as_shown(const fs::path& xlsx,
                                                                                 std::string* messages) const {
  // Comma, double quote, UTF-8 (76), from line 1, cells as shown.
  const Conversion csv = convert(xlsx, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", ".csv");
  if (!csv.converted) {
    if (messages != nullptr) *messages = csv.messages;
    return std::nullopt;
  }
  return parse_csv(read_file(csv.file));
}

DrawPlacement draw_placement(double page_width_points, double page_height_points, int picture_width,
                             int picture_height) {
  constexpr double kMargin = 72.0 / 2.54;     // 1 cm in points
  constexpr double kPointsPerUnit = 72.0 / 1000;
  const double room_width = page_width_points - 2 * kMargin;
  const double room_height = page_height_points - 2 * kMargin;
  DrawPlacement placement;
  // The smallest of three scales wins: 72/1000 is true size, so a small picture is not enlarged,
  // and the other two keep it inside the margins. A picture of 11000 by 8500 units on a 792 by 612
  // point page gets min(0.072, 0.0668, 0.0653) = 0.0653, which puts its left at about 36.7 and its
  // top at 28.3.
  placement.scale = std::min({kPointsPerUnit, room_width / picture_width, room_height / picture_height});
  placement.left = kMargin + (room_width - placement.scale * picture_width) / 2;
  placement.top = kMargin + (room_height - placement.scale * picture_height) / 2;
  return placement;
}

}  // namespace voska_testing
