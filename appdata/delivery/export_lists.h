// The lists handed to the spreadsheet export: the column definitions QHL, the field list
// Q_FIELDPAR, and the interface through which the export reads the rows of any list.
//
// The export knows nothing of the list it writes: the rows' owner describes the buffer's
// fields with a field table (appdata/field.h) and loads each row into that buffer.
// Plain objects of one thread; not synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "appdata/field.h"
#include "runtime/lists/list.h"
#include "runtime/values/text.h"

namespace appdata::delivery {

// One spreadsheet column.
struct ColumnRow {
  int16_t ID = 0;                  // the column's number
  runtime::String<100> NOMBRE;     // the column title
  int16_t LONGITUD = 0;            // the column's length
  runtime::String<50> PICT;        // the display picture of the column's values
};
using Qhl = runtime::List<ColumnRow>;

// One text of the field list: numbers of the row's fields, each followed by a comma; a row
// ";" ends the list.
struct FieldListRow {
  runtime::Cstring<100> FIELDPAR;
};
using QFieldPar = runtime::List<FieldListRow>;

// The rows to export, read one at a time into a buffer whose fields the field table names.
class ExportRows {
 public:
  virtual ~ExportRows() = default;
  // Number of rows (so far, for rows that arrive while they are read).
  virtual size_t row_count() const = 0;
  // Loads the row at 1-based `position` into the buffer; false when there is none. Rows that
  // arrive while they are read may make the caller wait for a row to come.
  virtual bool load_row(size_t position) = 0;
  // The buffer's fields, in row order; field n of the field list is fields()[n - 1].
  virtual std::span<const FieldRef> row_fields() const = 0;
};

}  // namespace appdata::delivery
