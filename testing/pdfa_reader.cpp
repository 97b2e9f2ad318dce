#include "testing/pdfa_reader.h"

#include <fstream>
#include <regex>

#include "testing/file_contents.h"
#include "testing/process.h"

namespace voska_testing {
namespace {

// Preflight with what it needs: PDFBox, FontBox, XMPBox and commons-logging, and on Java 17
// the activation and JAXB APIs that Java no longer has.
constexpr const char* kClassPath =
    "/usr/share/java/preflight.jar:/usr/share/java/pdfbox2.jar:/usr/share/java/fontbox2.jar:"
    "/usr/share/java/xmpbox.jar:/usr/share/java/commons-logging.jar:/usr/share/java/javax.activation.jar:"
    "/usr/share/java/jaxb-api.jar";

}  // namespace

std::vector<PdfaVerdict> pdfa_1b_verdicts(const std::vector<std::filesystem::path>& pdfs,
                                          const std::filesystem::path& folder) {
  const std::filesystem::path list = folder / "preflight-files.txt";
  {
    std::ofstream out(list);
    for (const std::filesystem::path& pdf : pdfs) out << std::filesystem::absolute(pdf).string() << '\n';
  }
  // "group" validates every file of the list and writes one report beside the list. Java's
  // own files (its performance data, temporary files, PDFBox's font cache) stay in `folder`.
  const std::filesystem::path report_file = list.string() + ".preflight.xml";
  std::filesystem::remove(report_file);
  run_process(
      {"java", "-XX:-UsePerfData", "-XX:TieredStopAtLevel=1", "-Djava.io.tmpdir=" + folder.string(),
       "-Duser.home=" + folder.string(), "-Dpdfbox.fontcache=" + folder.string(), "-cp", kClassPath,
       "org.apache.pdfbox.preflight.Validator_A1b", "xml", "group", list.string()});
  std::vector<PdfaVerdict> verdicts;
  if (!std::filesystem::exists(report_file)) return verdicts;  // the validator could not run
  const std::string report = read_file(report_file);
  static const std::regex one("<preflight name=\"([^\"]*)\">([\\s\\S]*?)</preflight>");
  static const std::regex validity("<isValid type=\"PDF/A1-b\">(true|false)</isValid>");
  static const std::regex error(
      "<error count=\"[0-9]+\">\\s*<code>([^<]*)</code>\\s*<details>([^<]*)</details>(\\s*<page>([0-9]+)</page>)?");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), one); it != std::sregex_iterator(); ++it) {
    PdfaVerdict verdict;
    verdict.file = (*it)[1];
    const std::string body = (*it)[2];
    std::smatch valid;
    verdict.valid = std::regex_search(body, valid, validity) && valid[1] == "true";
    for (auto e = std::sregex_iterator(body.begin(), body.end(), error); e != std::sregex_iterator(); ++e) {
      verdict.errors += (*e)[1].str() + ": " + (*e)[2].str();
      if ((*e)[4].matched) verdict.errors += " (página " + std::to_string(std::stoi((*e)[4]) + 1) + ")";
      verdict.errors += '\n';
    }
    verdicts.push_back(std::move(verdict));
  }
  return verdicts;
}

}  // namespace voska_testing
