/*
 * Fills the employee's name and a schedule row's concept description from the EMP and CPT records.
 * A concept that is not found gives the description of a cleared CPT.
 */
#include "output/form_lookups.h"

#include <string>

#include "appdata/records.h"
#include "appdata/table.h"

namespace output {

void fill_employee_name(Loc& loc) {
  using appdata::EMP;
  loc.APELLNOMB = std::string(EMP.APELLIDOS.clipped()) + " " + std::string(EMP.NOMBRES.clipped());
}

void fill_concept_description(const schedule::QliRow& row, Loc& loc) {
  using appdata::CPT;
  loc.DESCRIPCION.clear();
  if (row.CONCEPTO.blank()) return;
  CPT.clear();
  CPT.CONCEPTO = row.CONCEPTO.clipped();
  if (!appdata::get(CPT, CPT.CPTLLAVE)) CPT.clear();
  loc.DESCRIPCION = CPT.DESCRIPCION.view();
}

}  // namespace output
