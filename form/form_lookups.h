// The texts the form shows from records it reads by key: the employee's name for the employee
// band and each row's concept description. `voska schedule` shows the same texts through these.
//
// They work on the run's records they are given (EMP, CPT) and cut each text to its field in LOC.
#pragma once

#include "appdata/records.h"
#include "form/form_state.h"
#include "schedule/installments.h"

namespace form {

// LOC:APELLNOMB from the employee in EMP: surnames, one blank, given names, cut to 50 characters.
void fill_employee_name(const appdata::Employee& EMP, Loc& loc);

// LOC:DESCRIPCION for `row`: the description of its concept, read from CPT by the row's code and
// cut to 30 characters; empty for a blank code or one CPT lacks.
void fill_concept_description(appdata::PayrollConcept& CPT, const schedule::QliRow& row, Loc& loc);

}  // namespace form
