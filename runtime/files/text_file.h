// TextFile: a line-oriented text file whose record is one blank-padded field, STRING.
//
// The file is named by set_name() before each open; operations by name (copy_to, remove,
// create) use the name too. A record is one line: STRING without its trailing blanks, then
// CR LF, because the files written here are read on other systems.
//
// Opens enforce share modes with locks (see share_lock.h), so a second opener of the same
// file is refused, from this process or another. Every operation reports failure as a Status
// whose Spanish message names the file; nothing is thrown, nothing halts.
//
// One object belongs to one thread (the procedure keeps one per thread); it is not
// synchronised. Distinct objects may be used on distinct threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/values/text.h"

namespace runtime::files {

class TextFile {
 public:
  static constexpr size_t kMaxNameBytes = 255;

  // The record buffer.
  String<255> STRING;

  TextFile() = default;
  ~TextFile();  // closes the file if it is open
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Sets the name used by the next open and by the operations by name. A name longer than
  // kMaxNameBytes is kept but refused by those operations, never cut to another file's name.
  void set_name(std::string_view name) { name_ = name; }
  const std::string& name() const { return name_; }
  // Returns true iff the file is open.
  bool is_open() const { return fd_ >= 0; }

  // Opens the named file read-only; every other opener is refused while it is open.
  Status open_read_deny_all();
  // Opens the named file for reading and writing (records are appended at its end); other
  // openers that want to write are refused while it is open, readers are let in.
  Status open_read_write_deny_write();
  // Closes the open file. Closing a file that is not open is an error.
  Status close();
  // Size in bytes of the open file.
  Result<int64_t> size() const;
  // Copies the named file to `new_name`, replacing a file of that name. The copy is written
  // beside the target and renamed over it (files::FileReplacement), so a failure leaves the
  // target as it was and no partial file behind. Refused while someone has the file open denying all.
  Status copy_to(std::string_view new_name) const;
  // Copies the open file, from its start, to `new_name` as copy_to does, without opening it
  // again: the file copied is the one opened, under the share mode of that open.
  Status copy_open_to(std::string_view new_name) const;
  // Removes the named file.
  Status remove();
  // Creates the named file empty, truncating a file of that name; it is left closed.
  // Refused while someone else has it open denying writes.
  Status create();
  // Appends STRING as one line to the open file. Requires an open for writing.
  Status append();
  // Replaces the named file whole by one holding `records`, each written as one line the way
  // append() writes STRING. The new file is written beside it and renamed over it, so a
  // failure (a full disk) leaves the previous file whole. Refused while someone else has the
  // file open denying writes.
  Status replace_with(const std::vector<std::string>& records) const;

 private:
  Status open(int flags, bool writes, bool deny_all);
  // "No se puede copiar el archivo "<name>" a "<new_name>": <reason>."
  Status copy_failure(std::string_view new_name, std::string_view reason) const;
  // Copies what descriptor `from` holds to `new_name`, replaced whole.
  Status copy_from(int from, std::string_view new_name) const;

  std::string name_;
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace runtime::files
