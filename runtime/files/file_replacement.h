// FileReplacement: the one way a file is replaced whole. The new contents are written to a
// temporary file in the target's folder (so the rename cannot cross file systems), flushed to
// disk, renamed over the target, and the folder is flushed so the new name survives a crash
// (a batch may defer both flushes to its end: runtime/files/deferred_flush.h).
// Until commit() succeeds the target is untouched: a full disk or any other failure leaves the
// previous file whole, and the temporary file is removed on every way out: by the destructor
// on the ordinary ones (a halt that unwinds too), as a registered leftover when a second
// signal or an exit() ends the process at once (runtime/core/leftovers.h).
//
// What is replaced is the file the name leads to: a symbolic link is followed, its target is
// replaced and the link stays. Only a regular file is replaced, keeping its mode (and, where
// the process may, its owner); an existing one the process may not write (read-only mode,
// another owner) is refused as opening it for writing would refuse it. A character device or a
// FIFO is not replaced but written in place, so "/dev/null" discards and "/dev/stdout" or a FIFO
// streams; any other kind of file (a folder, a socket, a block device) is refused.
//
// A failure is a Status whose message is the reason only ("no queda espacio en el disco");
// callers put it after their own Spanish sentence naming the file and what was being done.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "runtime/core/leftovers.h"
#include "runtime/core/status.h"

namespace runtime::files {

class FileReplacement {
 public:
  // Reserves a new, empty temporary file beside `target`, open for writing.
  static Result<FileReplacement> begin(const std::string& target);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // removes the temporary file unless commit() succeeded

  // The temporary file, for a library that writes a file by name; commit() flushes what it
  // wrote there (through a descriptor of its own, as the library may have made a new file).
  // Written in place, the target gets a temporary file of the run's in TMPDIR, which commit()
  // copies into it. Empty when that file cannot be made (the library then fails to write).
  const std::string& temporary_path();
  // The temporary file's descriptor (or the device's, written in place), open for writing.
  int descriptor() const { return fd_; }
  // Appends `data` to the temporary file.
  Status write(std::string_view data);
  // Flushes the temporary file, renames it over the target and flushes the folder (or leaves
  // that to the thread's FolderFlushes, runtime/files/folder_flushes.h).
  Status commit();

 private:
  struct Owner {
    int mode = -1;  // the permissions the replaced file had, or -1 for a new file
    uid_t user = 0;
    gid_t group = 0;
  };
  FileReplacement(std::string target, std::string temporary, int fd, bool in_place, Owner owner, Leftover leftover);
  void discard();
  Status commit_in_place();

  std::string target_;  // the file the name leads to (its symbolic links followed)
  std::string temporary_;
  int fd_ = -1;
  bool in_place_ = false;  // a character device or FIFO: fd_ is the target's own
  Owner owner_;            // what the replaced file keeps
  bool named_ = false;  // the temporary file was handed out by name
  Leftover leftover_;  // the temporary file while it is not the target
};

// Replaces `target` by a file holding `contents`, through a FileReplacement.
Status replace_file(const std::string& target, std::string_view contents);

}  // namespace runtime::files
