/*
 * Turns the text of the destination setting into the enum value, trying the names in turn.
 */
#include "appdata/delivery/destination_setting.h"

#include "runtime/values/text.h"

namespace appdata::delivery {

using runtime::window::Destination;

Destination destination_of_setting(std::string_view setting) {
  if (runtime::text_equal(setting, runtime::window::kDiskDestination)) return Destination::kDisk;
  if (runtime::text_equal_ignoring_case(setting, runtime::window::kMetaFileDestination)) return Destination::kMetaFile;
  // Unknown text is no error; an empty setting ends here too.
  return Destination::kPrinter;
}

}  // namespace appdata::delivery
