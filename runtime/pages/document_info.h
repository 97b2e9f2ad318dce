// What a printed document says of itself: its title and its author. The creator ("voska") and
// the dates (the run's moment, runtime/core/run_clock.h) are the same for every document and
// are not told here.
#pragma once

#include <string>

namespace runtime::pages {

struct DocumentInfo {
  std::string title;   // empty: the document has none
  std::string author;  // empty: the document has none
};

}  // namespace runtime::pages
