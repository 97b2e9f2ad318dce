// The form's view of the per-call working state: the projection's fields plus the two texts
// that the printing fills for the employee band and each installment row.
#pragma once

#include "runtime/values/text.h"
#include "schedule/projection_state.h"

namespace form {

struct Loc : schedule::Loc {
  runtime::Cstring<51> APELLNOMB;    // surnames, one blank, given names: up to 50 characters
  runtime::Cstring<31> DESCRIPCION;  // the row's payroll concept, up to 30 characters
};

}  // namespace form
