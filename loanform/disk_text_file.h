// The loan form's disk text file: one instance per thread, made on the thread's first call
// and destroyed when the thread ends. It tests and copies the page metafiles and writes the
// index file of the "MetaFile" destination.
#pragma once

#include "runtime/files/text_file.h"

namespace loanform {

// This thread's disk text file; the first call in a thread creates it.
runtime::TextFile& disk_text_file();

}  // namespace loanform
