/*
 * Fills the two display texts in LOC, one from an employee record already loaded, the other
 * through a keyed read.
 */
#include "form/form_lookups.h"

#include <string>

#include "appdata/records.h"
#include "appdata/table.h"

namespace form {

void fill_employee_name(const appdata::Employee& EMP, Loc& loc) {
  loc.APELLNOMB = std::string(EMP.APELLIDOS.clipped()) + " " + std::string(EMP.NOMBRES.clipped());
}

void fill_concept_description(appdata::PayrollConcept& CPT, const schedule::QliRow& row, Loc& loc) {
  loc.DESCRIPCION.clear();
  if (row.CONCEPTO.blank()) return;
  CPT.clear();
  CPT.CONCEPTO = row.CONCEPTO.clipped();
  // A failed read clears the record, so the description comes out blank.
  if (!appdata::get(CPT, CPT.CPTLLAVE)) CPT.clear();
  loc.DESCRIPCION = CPT.DESCRIPCION.view();
}

}  // namespace form
