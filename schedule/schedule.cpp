#include "schedule/schedule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "appdata/records.h"
#include "appdata/sql_utility.h"
#include "appdata/table.h"
#include "runtime/core/stop.h"
#include "runtime/sql/error_state.h"
#include "runtime/values/dates.h"
#include "runtime/values/decimal.h"
#include "runtime/values/keys.h"
#include "schedule/progress_number_text.h"

namespace schedule {

using runtime::Decimal;

namespace {

// Whole days of a day number held in a REAL.
// Whole days of a day number held in a REAL; a value beyond what a LONG holds saturates
// instead of being undefined (only a step past every date the program takes makes one).
int32_t whole_days(double day) {
  if (!(day < static_cast<double>(INT32_MAX))) return day != day ? 0 : INT32_MAX;
  if (!(day > static_cast<double>(INT32_MIN))) return INT32_MIN;
  return static_cast<int32_t>(day);
}

// A date as the user reads it: day/month/year.
std::string date_text(runtime::DayNumber day) {
  const runtime::Ymd d = runtime::ymd_of(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
  return text;
}

// The month of the 30-day calendar ("C"), whatever the month's own length.
constexpr int kCalendarMonthDays = 30;

}  // namespace

template <class PackedField>
void Schedule::store(PackedField& field, double value, const char* column) {
  const runtime::Status stored = field.set(value);
  if (!stored) {
    runtime::stop(std::string("Préstamo ") + std::string(MSP.N_PRESTAMO.clipped()) + ", columna " + column +
                  ": " + stored.message());
  }
}

template <class PackedField>
bool Schedule::store_projected(PackedField& field, double value, const char* column, const char* what) {
  if (field.set(value)) return true;
  const std::string shown = std::isfinite(value) ? " (" + number_text(value) + ")" : "";
  progress_.warn("La proyección se detuvo en la cuota " + number_text(LOC.NROCUOTA) + ": " + what + shown +
                 " no cabe en las " + std::to_string(PackedField::kDigits) + " cifras de la columna " + column +
                 "; se muestran las cuotas anteriores.");
  return false;
}

void Schedule::check_statement(bool accepted) {
  if (!accepted) session_.errors.halt();
}

bool Schedule::check_loan_data() {
  bool can_date = true;
  if (MSP.AMORTIZACION <= 0) {
    can_date = false;
    progress_.warn("El préstamo " + std::string(MSP.N_PRESTAMO.clipped()) + " tiene una amortización de " +
                   std::to_string(MSP.AMORTIZACION) +
                   " días: no se pueden fechar sus cuotas y solo se muestran los movimientos registrados.");
  }
  if (MSP.F_INICIO == 0) {
    can_date = false;
    progress_.warn("El préstamo " + std::string(MSP.N_PRESTAMO.clipped()) +
                   " no tiene fecha de inicio: no se pueden fechar sus cuotas y solo se muestran los movimientos"
                   " registrados.");
  } else if (!runtime::is_accepted_day(MSP.F_INICIO)) {
    can_date = false;
    progress_.warn("El préstamo " + std::string(MSP.N_PRESTAMO.clipped()) +
                   " tiene una fecha de inicio fuera del rango admitido (del 01/01/1000 al 31/12/9999): no se"
                   " pueden fechar sus cuotas y solo se muestran los movimientos registrados.");
  }
  if (MSP.PLAZO < 0) {
    progress_.warn("El préstamo " + std::string(MSP.N_PRESTAMO.clipped()) + " tiene un plazo negativo (" +
                   std::to_string(MSP.PLAZO) + " días): se proyecta como si no tuviera plazo.");
  }
  insurance_divisor_ok_ = true;
  if (!CMP.COD_SEGURO.blank() && MSP.FACTOR > 0 && TNM.SEG_DIVISOR == 0) {
    insurance_divisor_ok_ = false;
    progress_.warn("El tipo de nómina " + std::string(TNM.TIPO_NOM.clipped()) +
                   " tiene el divisor del seguro en cero: las cuotas se proyectan sin seguro.");
  }
  return can_date;
}

void Schedule::generate_schedule() {
  const bool can_step = check_loan_data();

  // Start.
  LOC.NCUOTAS = 0;
  if (can_step && MSP.PLAZO > 0) {
    LOC.NCUOTAS = (Decimal::from_int(MSP.PLAZO) / Decimal::from_int(MSP.AMORTIZACION)).to_real();
  }
  LOC.NROCUOTA = 0;
  LOC.PAGINT.clear();
  LOC.PAGCAP.clear();
  QCP.empty();
  LOC.SALDO_ACTUAL = MSP.DEBITOS - MSP.CREDITOS;
  LOC.SALDO_CORTE = LOC.SALDO_ACTUAL;
  LOC.CAPITAL_APL = 0;
  load_ledger_history();
  LOC.VLR_DEUDA = MSP.VALOR;
  LOC.FECHA_CUOTA = MSP.F_INICIO;
  if (!can_step) return;
  // Room for the planned installments (a loan seldom runs past them), up to the turns' bound.
  QLI.reserve(QLI.count() + static_cast<size_t>(std::min<double>(LOC.NCUOTAS, kMaxTurns)) + 1);

  for (int turn = 1;; ++turn) {
    // Progress texts, update and yield.
    progress_.set_title("Generando Compromisos");
    // Made in a buffer kept from turn to turn: a turn allocates no text of its own.
    progress_text_.assign(" Cuota Nro ");
    append_number_text(progress_text_, LOC.NROCUOTA);
    progress_text_.append(" de ");
    append_number_text(progress_text_, LOC.NCUOTAS);
    progress_.set_user_string(progress_text_);
    progress_text_.assign(" Saldo ");
    append_number_text(progress_text_, LOC.SALDO);
    progress_.set_pct_text(progress_text_);
    progress_.update();
    progress_.yield();

    // The counter and the stop test on the count.
    LOC.NROCUOTA += 1;
    const bool past_plan = LOC.NROCUOTA > LOC.NCUOTAS && LOC.NCUOTAS > 0;
    if (past_plan && LOC.SALDO == LOC.SALDO_CORTE) return;
    if (turn > kMaxTurns) {
      progress_.warn("La proyección se detuvo en la cuota " + number_text(LOC.NROCUOTA) +
                     ": se alcanzó el límite de " + std::to_string(kMaxTurns) + " cuotas.");
      return;
    }

    // Payments due, the balance and the stop tests on the balance and the installment.
    payments_due();
    const double payments = LOC.ABONOS;
    LOC.SALDO = LOC.VLR_DEUDA - LOC.CAPITAL_APL;
    // The balance rounded as the capital column would store it: a fraction below half a unit
    // counts as paid.
    const std::optional<int64_t> balance_units = runtime::round_to_whole(LOC.SALDO);
    if (balance_units ? *balance_units <= 0 : !(LOC.SALDO > 0)) return;
    if (MSP.VLR_CUOTA == 0) return;
    // An installment the steps have taken past the last date the system accepts cannot be
    // dated (its day number would break the order of the list): the projection ends.
    if (LOC.FECHA_CUOTA > runtime::kLastAcceptedDay) {
      progress_.warn("La proyección se detuvo en la cuota " + number_text(LOC.NROCUOTA) +
                     ": su fecha pasaría del 31/12/9999.");
      return;
    }

    // Interest, which applies the payments where the interest mode says.
    LOC.INTERES = 0;
    bool payments_applied = false;
    if (!CMP.COD_INTERES.blank() && (MSP.TIPO_INT == "A" || MSP.TIPO_INT == "V")) {
      compute_interest();
      payments_applied = payments != 0;
    }

    // The row's date, interest, capital and capitalizable interest.
    QLI.FECHA = runtime::key_text(LOC.FECHA_CUOTA);
    if (!store_projected(QLI.V_I, LOC.INTERES, "V_I", "el interés")) return;
    QLI.V_KC = 0;
    LOC.CAPITAL = MSP.VLR_CUOTA - QLI.V_I.real();
    if (LOC.CAPITAL < 0) {
      LOC.CAPITAL = 0;
      QLI.V_KC = QLI.V_I.real() - MSP.VLR_CUOTA;
      LOC.VLR_DEUDA += QLI.V_KC;
    }
    if (LOC.SALDO < LOC.CAPITAL) LOC.CAPITAL = LOC.SALDO;
    if (!store_projected(QLI.V_K, LOC.CAPITAL, "V_K", "el capital")) return;
    // Past the planned count, a turn that neither repays capital nor applies a payment, while
    // no ledger payment dated later waits to be applied, shows that the installment cannot
    // amortize the loan: no later turn would either. Its row is still part of the schedule
    // (its interest is already in the debt); the projection ends after it. While a payment
    // waits, the turns go on capitalizing until the one that takes it.
    const bool cannot_amortize = past_plan && QLI.V_K.value() == 0 && !payments_applied && !payment_waiting_;

    // Insurance.
    LOC.SEGURO = 0;
    if (!CMP.COD_SEGURO.blank() && MSP.FACTOR > 0) compute_insurance();
    if (!store_projected(QLI.V_S, LOC.SEGURO, "V_S", "el seguro")) return;

    // The rest of the row, its balance and paid mark; add it.
    QLI.CONCEPTO.clear();
    QLI.VAL_POR.clear();
    QLI.PAGADO.clear();
    QLI.V_M.clear();
    QLI.SALDO = LOC.VLR_DEUDA - (LOC.CAPITAL_APL + QLI.V_K.real());
    if (LOC.SALDO_ACTUAL < LOC.SALDO) QLI.PAGADO = "!";
    if (LOC.CAPITAL + LOC.INTERES > 0) QLI.add();
    LOC.CAPITAL_APL += QLI.V_K.real();
    if (cannot_amortize) {
      progress_.warn("La proyección se detuvo en la cuota " + number_text(LOC.NROCUOTA) + " (" +
                     date_text(whole_days(LOC.FECHA_CUOTA)) +
                     "): la cuota no alcanza a amortizar el préstamo.");
      return;
    }

    // Days to the next installment.
    // The sums are taken in 64 bits: a step as long as a LONG holds must not wrap round (it
    // takes the date past every date there is, and the projection ends there).
    const int32_t date = whole_days(LOC.FECHA_CUOTA);
    int64_t step = MSP.AMORTIZACION;
    // Exactly "C" here but any case in month_end_rule: the asymmetry is intended.
    if (MSP.CALENDARIO == "C" && runtime::day_of(date) + step > kCalendarMonthDays) {
      step = step - kCalendarMonthDays + appdata::O_LASTDAY(date);
    }
    LOC.DIAPRD = static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX));
    LOC.FECHA_ANT = LOC.FECHA_CUOTA;
    LOC.FECHA_CUOTA += static_cast<double>(step + LOC.DIAS_AJUSTE);
    LOC.DIAS_AJUSTE = 0;

    // The period of the new date, then the end of February. No calendar holds a date past
    // the last accepted one; the next turn ends the projection there.
    if (LOC.FECHA_CUOTA <= runtime::kLastAcceptedDay) period_deduction_lookup();
    month_end_rule();
  }
}

void Schedule::load_ledger_history() {
  last_calendar_.reset();  // SQL_TEXT holds another statement from here on
  SQL_TEXT = "SELECT * FROM LIB  WHERE  LIB.EMPLEADO = " + appdata::FNSQLFMT(MSP.EMPLEADO.view()) + " AND " +
             " LIB.N_PRESTAMO = " + appdata::FNSQLFMT(MSP.N_PRESTAMO.view()) + " ORDER BY LIB.FECHA,LIB.ID";
  check_statement(appdata::sql(LIB, SQL_TEXT.clipped()));
  while (session_.ACCESS_LIB.next() == 0) {
    progress_.set_title("Buscando Libranza");
    progress_.update();
    if (LIB.VLR_PAGADO > 0) LIB.VALOR = LIB.VLR_PAGADO;
    if (LIB.ESTADO.blank()) continue;

    const runtime::String<8> key = runtime::key_text(static_cast<int64_t>(LIB.FECHA));
    QLI.FECHA = key;
    if (!QLI.find()) {
      QLI.V_K.clear();
      QLI.V_I.clear();
      QLI.V_S.clear();
      QLI.V_M.clear();
      QLI.VAL_POR.clear();
      QLI.CONCEPTO.clear();
      classify_movement();
      QLI.add();
    } else {
      classify_movement();
      QLI.update();
    }

    QCP.FECHA = key;
    if (!QCP.find()) {
      store(QCP.VLRFUT, LIB.VALOR, "VLRFUT");
      QCP.add();
    }
  }
}

void Schedule::classify_movement() {
  const std::string_view type = LIB.TIPO_MOV.clipped();
  if (type == "C" || type == "M" || type.empty()) {
    store(QLI.V_K, LIB.VAL_POR == "P" ? LIB.VLR_ALTERNO : LIB.VALOR, "V_K");
    QLI.VAL_POR = runtime::first_chars(LIB.VAL_POR.view(), 1);
  } else if (type == "I") {
    store(QLI.V_I, LIB.VALOR, "V_I");
  } else if (type == "S") {
    store(QLI.V_S, LIB.VALOR, "V_S");
  }
  QLI.CONCEPTO = runtime::first_chars(LIB.CONCEPTO.view(), 4);
  QLI.PAGADO = LIB.VLR_PAGADO > 0 ? "!" : "";
}

void Schedule::payments_due() {
  LOC.ABONOS = 0;
  payment_waiting_ = false;
  const auto rows = static_cast<int32_t>(QCP.count());
  for (LOC.IDX_ABONO = 1; LOC.IDX_ABONO <= rows; ++LOC.IDX_ABONO) {
    QCP.get(static_cast<size_t>(LOC.IDX_ABONO));
    if (runtime::key_value(QCP.FECHA.view()) <= LOC.FECHA_CUOTA) {
      LOC.ABONOS += QCP.VLRFUT.real();
      QCP.VLRFUT.clear();
      QCP.update();
    } else if (QCP.VLRFUT.value() != 0) {
      payment_waiting_ = true;
    }
  }
}

void Schedule::compute_interest() {
  if (MSP.TIPO_INT == "A") {
    LOC.SALDO -= LOC.ABONOS;
    LOC.CAPITAL_APL += LOC.ABONOS;
  }
  LOC.DIAS_INT = MSP.DIAS_INT;
  LOC.BASE_DIAS = MSP.CALENDARIO == "J" ? 365.25 : 360;
  LOC.TASA = MSP.I / 100 / LOC.BASE_DIAS * LOC.DIAS_INT;
  // The product taken to decimal (15 significant digits) and rounded to a whole unit.
  // A product too large for whole units stays as it is, for the interest column to refuse.
  const double product = LOC.SALDO * LOC.TASA;
  const std::optional<int64_t> interest = runtime::round_to_whole(product);
  LOC.INTERES = interest ? static_cast<double>(*interest) : product;
  if (!(LOC.INTERES > 0)) LOC.INTERES = 0;
  if (MSP.TIPO_INT == "V") {
    LOC.SALDO -= LOC.ABONOS;
    LOC.CAPITAL_APL += LOC.ABONOS;
  }
}

void Schedule::compute_insurance() {
  if (!(MSP.VALOR > CMP.MIN_SEGURO)) return;
  if (!(LOC.SALDO > 0)) return;
  if (!insurance_divisor_ok_) return;
  LOC.SEGURO = MSP.FACTOR / 100 * MSP.VALOR * TNM.SEG_FACTOR2 * TNM.SEG_FACTOR1 / (TNM.SEG_DIVISOR * 1000);
}

void Schedule::find_payroll_period() {
  LOC.ANOPAG.clear();
  LOC.MESPAG.clear();
  LOC.PRDPAG.clear();
  const int32_t date = whole_days(LOC.FECHA_CUOTA);
  LOC.ANO = runtime::year_of(date);
  // The statement's text changes only with the installment's year: it is made, and the
  // calendar asked, only when the year (or the payroll type or class) differs from the last
  // statement's. SQL_TEXT then still holds that statement.
  const auto year_number = static_cast<int64_t>(LOC.ANO);
  if (!last_calendar_ || last_calendar_->year != year_number || last_calendar_->type != EMP.TIPO_NOM.view() ||
      last_calendar_->payroll_class != EMP.CLASE_NOM.view()) {
    const std::string head = "SELECT * FROM CPR  WHERE  CPR.TIPO_NOM = " + appdata::FNSQLFMT(EMP.TIPO_NOM.view()) +
                             " AND " + " CPR.CLASE_NOM = " + appdata::FNSQLFMT(EMP.CLASE_NOM.view()) + " AND " +
                             " CPR.Ano >= ";
    const std::string year_digits = std::to_string(year_number);
    const std::string year = appdata::FNSQLFMT(year_digits);
    const std::string tail = " ORDER BY CPR.MES,CPR.PERIODO";
    SQL_TEXT = head + year + tail;
    calendar_.run(head, year, year_digits, tail, [this](bool accepted) { check_statement(accepted); });
    last_calendar_ = CalendarStatement{year_number, std::string(EMP.TIPO_NOM.view()), std::string(EMP.CLASE_NOM.view())};
  }
  // Only the row that reading stops at reaches CPR, as after reading the file row by row.
  if (const CalendarCache::Row* period = calendar_.find_period(date)) {
    LOC.ANOPAG = runtime::first_chars(period->Ano.view(), 4);
    LOC.MESPAG = runtime::first_chars(period->MES.view(), 2);
    LOC.PRDPAG = runtime::first_chars(period->PERIODO.view(), 2);
  }
  if (const CalendarCache::Row* last = calendar_.last_read()) calendar_.load(*last);
}

void Schedule::period_deduction_lookup() {
  LOC.CONPAG = 0;
  LOC.PAGINT.clear();
  LOC.PAGCAP.clear();
  find_payroll_period();
  if (LOC.ANOPAG.blank()) return;
  PCD.clear();
  PCD.TIPO_NOM = EMP.TIPO_NOM.view();
  PCD.CLASE_NOM = EMP.CLASE_NOM.view();
  PCD.EMPLEADO = EMP.EMPLEADO.view();
  PCD.N_PRESTAMO = MSP.N_PRESTAMO.view();
  PCD.ANO = LOC.ANOPAG.view();
  PCD.MES = LOC.MESPAG.view();
  PCD.PERIODO = LOC.PRDPAG.view();
  if (!year_may_hold_deductions()) {
    PCD.report_not_found(PCD.PCDLLAVE);
    return;
  }
  if (!appdata::get(PCD, PCD.PCDLLAVE)) return;
  store(LOC.PAGINT, PCD.VLR_INTERES, "PAGINT");
  store(LOC.PAGCAP, PCD.VLR_ACTUAL - PCD.VLR_ANTERIOR, "PAGCAP");
  LOC.CONPAG = 1;
}

bool Schedule::year_may_hold_deductions() {
  // TIPO_NOM, CLASE_NOM, EMPLEADO, N_PRESTAMO, ANO: PCD's key up to the period's year.
  const std::array<std::string_view, 5> key = {PCD.TIPO_NOM.view(), PCD.CLASE_NOM.view(), PCD.EMPLEADO.view(),
                                               PCD.N_PRESTAMO.view(), PCD.ANO.view()};
  if (!deduction_year_ || !std::equal(key.begin(), key.end(), deduction_year_->key.begin())) {
    DeductionYear asked;
    std::copy(key.begin(), key.end(), asked.key.begin());
    asked.may_hold = PCD.may_hold(PCD.PCDLLAVE, key.size());
    deduction_year_ = std::move(asked);
  }
  return deduction_year_->may_hold;
}

void Schedule::month_end_rule() {
  LOC.DIAS_AJUSTE = 0;
  const int32_t previous = whole_days(LOC.FECHA_ANT);
  LOC.MES = runtime::month_of(previous);
  if (LOC.MES != 2) return;
  if (runtime::upper(MSP.CALENDARIO.clipped()) != "C") return;  // any case here, unlike the step: intended
  LOC.DIA = runtime::day_of(previous);
  LOC.DIA_FIN = static_cast<int32_t>(std::min<int64_t>(int64_t{LOC.DIA} + LOC.DIAPRD, INT32_MAX));
  if (LOC.DIA_FIN != kCalendarMonthDays) return;
  LOC.ULTIMO_DIA = appdata::O_LASTDAY(previous);
  const runtime::Ymd d = runtime::ymd_of(previous);
  LOC.FECHA_CUOTA = runtime::day_number(d.year, d.month, static_cast<int>(LOC.ULTIMO_DIA));
  LOC.DIAS_AJUSTE = kCalendarMonthDays - static_cast<int32_t>(LOC.ULTIMO_DIA);
}

}  // namespace schedule
