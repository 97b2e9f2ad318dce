// poppler's pdftotext and pdfinfo, the independent readers of the PDFs the program writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace voska_testing {

// The text of the PDF as `pdftotext -layout` lays it out; empty when it cannot be read.
std::string pdf_text(const std::filesystem::path& pdf);
// The same text, one entry per page (pdftotext ends each page with a form feed).
std::vector<std::string> pdf_pages(const std::filesystem::path& pdf);

struct PageSize {
  double width = 0;  // points
  double height = 0;
};

struct PdfInfo {
  int pages = 0;
  double width = 0;  // points, of the first page
  double height = 0;
  std::vector<PageSize> page_sizes;  // of every page
  // The document information as pdfinfo tells it ("" for a field it does not show); the dates
  // in ISO 8601 ("2026-01-01T00:00:00Z").
  std::string title;
  std::string author;
  std::string creator;
  std::string creation_date;
  std::string mod_date;
};

// What pdfinfo says of the PDF; no pages when it cannot be read.
PdfInfo pdf_info(const std::filesystem::path& pdf);

// One word as `pdftotext -bbox` places it: its box in points from the page's top-left corner
// (the top and bottom of the font's box, not of the ink).
struct PdfWord {
  int page = 0;  // from 1
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;
  std::string text;
};

// Every word of the PDF in reading order; empty when it cannot be read.
std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf);

}  // namespace voska_testing
