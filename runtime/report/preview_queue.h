// The preview queue: one row per finished page, in page order, with the full name of the
// page metafile the report engine wrote for it.
#pragma once

#include "runtime/lists/list.h"
#include "runtime/values/text.h"

namespace runtime::report {

struct PreviewQueueRow {
  String<256> FILENAME;
};

using PreviewQueue = List<PreviewQueueRow>;

}  // namespace runtime::report
