// The spreadsheet's columns: for each, its title, its display picture, the field of the export
// row that holds it and where that value comes from. The one place a column is added, moved or
// removed: the column definitions QHL, the field list and the row's field table all follow it.
#pragma once

#include <span>

#include "appdata/field.h"
#include "appdata/run_session.h"
#include "form/export_row.h"
#include "form/form_state.h"
#include "form/report_variables.h"
#include "schedule/installments.h"

namespace form {

// What an export row is made from: the loan, its lookups, the installment band just printed
// and the report's variables.
struct ExportSources {
  const appdata::LoanMaster& MSP;
  const Loc& LOC;
  const schedule::Qli& QLI;
  const ReportVariables& RPT;
};

struct ExportColumn {
  const char* title;
  const char* picture;
  // The row's field for this column, named for the export.
  appdata::FieldRef (*field)(QdataRow& row);
  // Sets the column's value in `row`.
  void (*fill)(QdataRow& row, const ExportSources& from);
};

// Column n is field n of an export row.
std::span<const ExportColumn> export_columns();

}  // namespace form
