// FolderFlushes: while one is alive on a thread, the file replacements that thread commits
// still flush each file before renaming it over its target, but flush the folder the rename
// changed once, at flush(), instead of after every file: the eight page copies and the index
// of a form written into one folder flush it once, not nine times. A crash before flush() can
// lose the new names of the files renamed since (their targets keep the previous files, or
// none), never give a name a half-written file.
//
// One per thread at a time; for that thread only.
#pragma once

#include <set>
#include <string>

#include "runtime/core/status.h"

namespace runtime::files {

class FolderFlushes {
 public:
  FolderFlushes();
  // Flushes what flush() has not, ignoring failures (a caller that reports them calls flush).
  ~FolderFlushes();
  FolderFlushes(const FolderFlushes&) = delete;
  FolderFlushes& operator=(const FolderFlushes&) = delete;

  // Flushes each folder left for it once; the first failure names its folder.
  Status flush();

 private:
  friend bool leave_folder_flush(const std::string& folder);
  std::set<std::string> folders_;
  FolderFlushes* outer_;
};

// Leaves the flush of `folder` to this thread's FolderFlushes and returns true; false when the
// thread has none, for the caller to flush it now.
bool leave_folder_flush(const std::string& folder);

// Flushes the entries of `folder` (a rename done in it is then on disk); 0 or the errno. A file
// system that cannot flush a folder counts as flushed.
int sync_folder(const std::string& folder);

}  // namespace runtime::files
