// The loan's lookups by key that open a run: class, employee, payroll type, payment form.
//
// Each get clears its record, fills the key from the loan (MSP) or the employee just read, and
// reads; any error counts as a missing record. Work on the records of the run's session.
#pragma once

#include <optional>
#include <string_view>

namespace appdata {
class RunSession;
}

namespace loanform {

inline constexpr std::string_view kClassNotFound = "Clase de Prestamo no encontrado";
inline constexpr std::string_view kEmployeeNotFound = "Empleado no localizado";
inline constexpr std::string_view kPayrollTypeNotFound = "Tipo de nomina no localizado";

// Reads CMP by MSP.CLASE_PRE, EMP by MSP.EMPLEADO and TNM by EMP.TIPO_NOM, in that order,
// stopping at the first that is missing. Returns its message, or nullopt when all were found.
std::optional<std::string_view> read_class_employee_and_payroll_type(appdata::RunSession& session);

// Reads FPF by MSP.FORMAPAGO; a missing payment form leaves FPF cleared.
void read_payment_form(appdata::RunSession& session);

}  // namespace loanform
