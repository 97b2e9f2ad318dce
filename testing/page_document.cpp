/*
 * Renders the given page files in order into one document returned as bytes; the font faces are
 * declared before the renderer, so they are destroyed after it.
 */
#include "testing/page_document.h"

#include "runtime/pages/document_render.h"
#include "testing/file_contents.h"

namespace voska_testing {

runtime::Result<std::string> document_of(const std::vector<std::string>& files,
                                         runtime::pages::DocumentFormat format) {
  runtime::pages::FontFaces faces;
  runtime::pages::DocumentRender render(format, runtime::pages::DocumentRender::Drawing::kAtFinish, faces);
  for (const std::string& file : files) render.add_page(file, read_file(file));
  return render.finish();
}

}  // namespace voska_testing
