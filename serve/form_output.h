// A request's form: made by VOSKA in batch, exactly as `voska print --batch --dest Disco
// --file F` makes it, into its worker's scratch folder (app/host/worker_scratch.h), read back from there
// and cleared.
//
// The run has its own moment (runtime::MomentScope: SOURCE_DATE_EPOCH when set, else the clock
// when the request is answered), so the PDF is byte for byte the batch run's of the same loan
// at the same moment. Runs on a worker of the pool, on the request's run session.
#pragma once

#include <string>
#include <vector>

#include "appdata/run_outcome.h"
#include "runtime/core/status.h"
#include "serve/worker_database.h"

namespace serve {

enum class FormOutput {
  kDocument,    // the PDF on "Disco" and the spreadsheet TRMB.xlsx beside it
  kPageImages,  // the pages as PNG, as the preview writes them; nothing printed
  kPrint,       // printed on a CUPS queue
};

struct FormRequest {
  FormOutput output = FormOutput::kDocument;
  std::string user;   // GLO:USUARIO of the page header: the account that asked
  std::string queue;  // kPrint: the CUPS queue
  int copies = 1;     // kPrint: 1 to 999
};

struct MadeForm {
  appdata::RunOutcome outcome;      // what the run came to, its messages and what it wrote
  std::string pdf;                  // kDocument
  std::string xlsx;                 // kDocument
  std::vector<std::string> pages;   // kPageImages: each page's PNG, in order
};

// Makes the form of the loan in the lent session's MSP. A scratch folder that cannot be made or
// cleared, or a file that cannot be read back, is an error; what the run itself came to is in
// the outcome.
runtime::Result<MadeForm> make_form(LentSession& lent, const FormRequest& request);

}  // namespace serve
