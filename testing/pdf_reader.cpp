/*
 * Runs poppler's command-line tools through run_process and turns their standard output into text,
 * pages, document properties and word boxes. pdf_pages cuts up what pdf_text returns, while
 * pdf_info and pdf_words each parse a run of their own with regular expressions. A failed run
 * shows only as empty or default results.
 */
#include "testing/pdf_reader.h"

#include <regex>

#include "testing/process.h"

namespace voska_testing {

std::string pdf_text(const std::filesystem::path& pdf) {
  const ProcessResult read = run_process({"pdftotext", "-layout", pdf.string(), "-"});
  return read.exit_code == 0 ? read.out : std::string();
}

std::vector<std::string> pdf_pages(const std::filesystem::path& pdf) {
  const std::string text = pdf_text(pdf);
  std::vector<std::string> pages;
  size_t start = 0;
  // For "A\fB\f" the feeds at 1 and 3 give "A" and "B". A blank page still gets its entry, so
  // index plus one stays the page number.
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
    pages.push_back(text.substr(start, feed - start));
  }
  if (text.find_first_not_of("\n ", start) != std::string::npos) pages.push_back(text.substr(start));
  return pages;
}

PdfInfo pdf_info(const std::filesystem::path& pdf) {
  // The explicit page range makes pdfinfo print a numbered size line for each page instead of a
  // single "Page size" line.
  const ProcessResult read = run_process({"pdfinfo", "-isodates", "-f", "1", "-l", "1000000", pdf.string()});
  PdfInfo info;
  std::smatch match;
  if (std::regex_search(read.out, match, std::regex("Pages:\\s+([0-9]+)"))) info.pages = std::stoi(match[1]);
  static const std::regex page_size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
  for (auto it = std::sregex_iterator(read.out.begin(), read.out.end(), page_size); it != std::sregex_iterator(); ++it) {
    info.page_sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  for (auto [name, field] : {std::pair{"Title", &info.title}, {"Author", &info.author}, {"Creator", &info.creator},
                             {"CreationDate", &info.creation_date}, {"ModDate", &info.mod_date}}) {
    if (std::regex_search(read.out, match, std::regex(std::string("(^|\n)") + name + ": +([^\n]*)"))) *field = match[2];
  }
  if (!info.page_sizes.empty()) {
    info.width = info.page_sizes.front().width;
    info.height = info.page_sizes.front().height;
  }
  return info;
}

std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf) {
  const ProcessResult read = run_process({"pdftotext", "-bbox", pdf.string(), "-"});
  std::vector<PdfWord> words;
  if (read.exit_code != 0) return words;
  // One pattern matches page starts and words alike, so a word belongs to the last page start seen
  // before it.
  static const std::regex item(
      "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  int page = 0;
  for (auto it = std::sregex_iterator(read.out.begin(), read.out.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    std::string text = m[5];
    // The ampersand comes last: "&amp;lt;" must end as the literal text "&lt;", not as "<".
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
      for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::string(entity).size(), character);
    }
    words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::move(text)});
  }
  return words;
}

}  // namespace voska_testing
