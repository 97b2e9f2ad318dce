// PDFBox's preflight (Debian's libpdfbox2-java), the independent validator of PDF/A-1b files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace voska_testing {

struct PdfaVerdict {
  std::string file;     // the file's name, as the validator tells it
  bool valid = false;   // preflight says "valid PDF/A-1b"
  std::string errors;   // each error the validator found: "code: details (page n)", a line each
};

// Preflight's verdict on each of `pdfs`, in their order, from one run of Java (whose start
// takes most of a second). The list of files and the validator's report are written in
// `folder`, and Java writes nothing elsewhere; empty when the validator cannot run.
std::vector<PdfaVerdict> pdfa_1b_verdicts(const std::vector<std::filesystem::path>& pdfs,
                                          const std::filesystem::path& folder);

}  // namespace voska_testing
