/*
 * Holds the constant table that ties each sheet column to a title, a display picture, an accessor
 * for its field in an export row and a function that fills that field from the loan, the lookups,
 * the current installment row or the report variables. Export::add_export_row runs the fill
 * functions over one row buffer, Qdata's constructor calls the accessors to build its field table,
 * and Export::start_export copies titles and pictures into QHL. All three walk the same span, so
 * the order of the entries alone decides the order of the columns.
 */
#include "form/export_columns.h"

#include "runtime/values/picture.h"

namespace form {
namespace {

using appdata::long_field;
using appdata::real_field;
using appdata::text_field;
using Row = QdataRow;
using From = ExportSources;

// Parsed once each; the pictures are this file's own and always valid.
const runtime::Picture& date_picture() {
  // C++ initialises a local static on first use and only once, even if threads race here, so later
  // calls just return the parsed picture.
  static const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  return picture;
}
const runtime::Picture& amount_picture() {
  static const runtime::Picture picture = *runtime::Picture::parse("@n-12b");
  return picture;
}

// The lambdas capture nothing, so they convert to the plain function pointers of ExportColumn and
// the table can be constexpr. An entry's position gives its column number, counted from 1:
// Empleado is 1, Valor is 5 and Descripcion is 17. Inserting an entry renumbers those after it.
constexpr ExportColumn kColumns[] = {
    {"Empleado", "@s20", [](Row& r) { return text_field("EMPLEADO", r.EMPLEADO); },
     [](Row& r, const From& f) { r.EMPLEADO = f.MSP.EMPLEADO.view(); }},
    {"Nombre", "@s35", [](Row& r) { return text_field("APENMB", r.APENMB); },
     [](Row& r, const From& f) { r.APENMB = f.LOC.APELLNOMB.clipped(); }},
    {"N_prestamo", "@s20", [](Row& r) { return text_field("N_PRESTAMO", r.N_PRESTAMO); },
     [](Row& r, const From& f) { r.N_PRESTAMO = f.MSP.N_PRESTAMO.view(); }},
    {"Inicio", "@d6.", [](Row& r) { return text_field("F_INICIO", r.F_INICIO); },
     [](Row& r, const From& f) { r.F_INICIO = date_picture().format(f.MSP.F_INICIO); }},
    {"Valor", "@n-12b", [](Row& r) { return real_field("VALOR", r.VALOR); },
     [](Row& r, const From& f) { r.VALOR = f.MSP.VALOR; }},
    {"Valor A Pagar", "@n-12b", [](Row& r) { return text_field("VALORPAGAR", r.VALORPAGAR); },
     [](Row& r, const From& f) { r.VALORPAGAR = amount_picture().format(f.RPT.VALOR); }},
    {"Periodo", "@n03", [](Row& r) { return long_field("CPERIODO", r.CPERIODO); },
     [](Row& r, const From& f) { r.CPERIODO = f.RPT.CPERIODO; }},
    {"Fecha", "@d6.", [](Row& r) { return text_field("FECHA", r.FECHA); },
     [](Row& r, const From& f) { r.FECHA = f.QLI.FECHA.view(); }},
    {"Capital", "@n-12b", [](Row& r) { return real_field("V_K", r.V_K); },
     [](Row& r, const From& f) { r.V_K = f.QLI.V_K.real(); }},
    {"Capitalizable", "@n-12b", [](Row& r) { return real_field("V_KC", r.V_KC); },
     [](Row& r, const From& f) { r.V_KC = f.QLI.V_KC; }},
    {"Intereses", "@n-11b", [](Row& r) { return real_field("V_I", r.V_I); },
     [](Row& r, const From& f) { r.V_I = f.QLI.V_I.real(); }},
    {"Cuota", "@n-12b", [](Row& r) { return real_field("CUOTA", r.CUOTA); },
     [](Row& r, const From& f) { r.CUOTA = f.RPT.CUOTA; }},
    {"Saldo", "@n-12b", [](Row& r) { return real_field("SALDO", r.SALDO); },
     [](Row& r, const From& f) { r.SALDO = f.QLI.SALDO; }},
    {"Seguro", "@n11", [](Row& r) { return real_field("V_S", r.V_S); },
     [](Row& r, const From& f) { r.V_S = f.QLI.V_S.real(); }},
    {"Pagado", "@s1", [](Row& r) { return text_field("PAGADO", r.PAGADO); },
     [](Row& r, const From& f) { r.PAGADO = f.QLI.PAGADO.view(); }},
    {"Concepto", "@s4", [](Row& r) { return text_field("CONCEPTO", r.CONCEPTO); },
     [](Row& r, const From& f) { r.CONCEPTO = f.QLI.CONCEPTO.view(); }},
    {"Descripcion", "@s20", [](Row& r) { return text_field("DESCRIPCION", r.DESCRIPCION); },
     [](Row& r, const From& f) { r.DESCRIPCION = f.LOC.DESCRIPCION.view(); }},
};

}  // namespace

// The span views a static array, so callers may keep it for the whole run.
std::span<const ExportColumn> export_columns() { return kColumns; }

}  // namespace form
