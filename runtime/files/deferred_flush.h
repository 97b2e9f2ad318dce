// DeferredFlush: while one is alive, the file replacements of this process skip their flushes
// to disk (of each file and of its folder). They still write beside the target and rename, so
// no reader ever sees half a file; the data reaches the disk when the system writes it back,
// or at flush(), which writes back the whole file system at once.
//
// For a batch that writes thousands of small files: three flushes per file cost more than
// making the file, and one flush at the end gives the same durability to everything written
// before it. A crash of the machine in the middle leaves the files written since the last
// flush as the file system kept them, possibly empty; the batch's summary, written after its
// flush, is then missing too, which tells that the batch did not finish.
//
// Thread-safe; deferrals nest.
#pragma once

#include <string>

#include "runtime/core/status.h"

namespace runtime::files {

class DeferredFlush {
 public:
  DeferredFlush();
  ~DeferredFlush();
  DeferredFlush(const DeferredFlush&) = delete;
  DeferredFlush& operator=(const DeferredFlush&) = delete;

  // Writes back to disk everything written so far on the file system that holds `folder`.
  // The error names the cause (Spanish, as for a replacement).
  Status flush(const std::string& folder) const;
};

// Returns true iff a DeferredFlush is alive.
bool flushes_deferred();

}  // namespace runtime::files
