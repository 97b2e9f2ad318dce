// The PDF or PostScript document that page files make when a report prints them
// (runtime/pages/document_render.h): what a print of those pages must hold, byte for byte.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/pages/document_writer.h"

namespace voska_testing {

// The document of the page files `files`, in order, each handed over as it stands on disk,
// drawn with faces of its own.
runtime::Result<std::string> document_of(const std::vector<std::string>& files,
                                         runtime::pages::DocumentFormat format = runtime::pages::DocumentFormat::kPdf);

}  // namespace voska_testing
