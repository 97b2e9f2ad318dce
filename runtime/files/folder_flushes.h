// FolderFlushes: while one is alive on a thread, the file replacements that thread commits
// still flush each file before renaming it over its target, but flush the folder the rename
// changed once, at flush(), instead of after every file: the eight page copies, the index and
// the spreadsheet of a form written into one folder flush it once, not ten times. A folder is
// one folder however it is named ("." and its full path). A crash before flush() can lose the
// new names of the files renamed since (their targets keep the previous files, or none), never
// give a name a half-written file.
//
// For the thread that made it. One made while another lives on the thread hands its folders to
// that outer one at flush(), which flushes them once with its own.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "runtime/core/status.h"

namespace runtime::files {

class FolderFlushes {
 public:
  FolderFlushes();
  // Flushes what flush() has not, ignoring failures (a caller that reports them calls flush).
  ~FolderFlushes();
  FolderFlushes(const FolderFlushes&) = delete;
  FolderFlushes& operator=(const FolderFlushes&) = delete;

  // Flushes each folder left for it once (an inner one hands them to the outer instead); the
  // first failure names its folder.
  Status flush();

 private:
  friend bool leave_folder_flush(const std::string& folder);
  // A folder by its file system and inode, with the name it was first given.
  std::map<std::pair<dev_t, ino_t>, std::string> folders_;
  std::set<std::string> unknown_;  // folders that could not be looked at: flushed by name
  FolderFlushes* outer_;
};

// Leaves the flush of `folder` to this thread's FolderFlushes and returns true; false when the
// thread has none, for the caller to flush it now.
bool leave_folder_flush(const std::string& folder);

// Flushes the entries of `folder` (a rename done in it is then on disk); 0 or the errno. A file
// system that cannot flush a folder counts as flushed.
int sync_folder(const std::string& folder);

}  // namespace runtime::files
