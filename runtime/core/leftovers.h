// Leftovers: the files and folders of work in progress (a report's page folder, the temporary
// file of a replacement) that must not outlive the process, however it ends.
//
// Their owners remove them on every ordinary way out, a halt that unwinds included. What is
// left is the way out that runs no destructor: a second interrupting signal, which ends the
// process at once, and exit() called from deep inside a library (a window system whose display
// went away). For those, an owner registers its path before it makes it (before_making) and
// keeps it registered while the work is in progress, and remove_leftovers_now() removes whatever is registered; it runs from the signal handler and at
// exit. The registry has room for kMaxLeftovers paths of up to kMaxLeftoverPath bytes; beyond
// that a path is not registered (its owner still removes it on the ordinary ways out).
//
// Registration is safe from any thread; removal is async-signal-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// Each worker of a batch holds up to three at once (the document and the spreadsheet being
// replaced, its scratch folder with the pages and the spreadsheet library's files): 32
// workers' fit, and a run's own page folder beside them.
inline constexpr size_t kMaxLeftovers = 128;
inline constexpr size_t kMaxLeftoverPath = 4096;

class Leftover {
 public:
  // A folder is removed with the files in it and the folders of files in it (not deeper).
  enum class Kind { kFile, kFolder };

  Leftover() = default;
  // Registers `path`.
  Leftover(std::string_view path, Kind kind);
  // Unregisters the path; the owner decides whether it is removed.
  ~Leftover() { release(); }
  Leftover(Leftover&& other) noexcept;
  Leftover& operator=(Leftover&& other) noexcept;
  Leftover(const Leftover&) = delete;
  Leftover& operator=(const Leftover&) = delete;

  // Registers `path` before its owner makes it (opens the file, makes the folder), so that
  // no moment of the making escapes a second signal: the removal waits for a making in
  // progress on another thread, and once the removal has begun nothing more is made (the
  // thread that would make it waits for the process to end). The owner calls made() once the
  // path exists, or release() when it could not be made.
  static Leftover before_making(std::string_view path, Kind kind);
  void made();

  // Unregisters the path now (the work became a finished file, or was removed).
  void release();
  // Returns true iff a path is registered.
  bool registered() const { return slot_ >= 0; }

 private:
  Leftover(std::string_view path, Kind kind, bool making);
  int slot_ = -1;
};

// Makes a private folder `<root>/<prefix>` plus six random characters (mode 0700), registered in
// `leftover` before it is made, so that a second signal at any moment removes it with what is in
// it. Returns its path, or an empty text with errno set when it cannot be made.
std::string make_leftover_folder(std::string_view root, std::string_view prefix, Leftover& leftover);

// Removes every registered file and folder (each once). Async-signal-safe.
void remove_leftovers_now();


}  // namespace runtime
