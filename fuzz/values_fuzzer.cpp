// Decimals, dates and day numbers: texts either parse or are refused, and what parses comes
// back the same through its text; conversions and arithmetic never overflow (UBSan).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appdata/sql_utility.h"
#include "runtime/values/dates.h"
#include "runtime/values/decimal.h"
#include "runtime/values/keys.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void decimals(FuzzedDataProvider& in) {
  const std::optional<runtime::Decimal> a = runtime::Decimal::parse(in.ConsumeRandomLengthString(48));
  const runtime::Decimal b = runtime::Decimal::from_real(in.ConsumeFloatingPoint<double>());
  if (a) {
    // Its text reads back as a decimal of the same text (a text of more than 40 significant
    // digits keeps guard digits that the text does not show, so the values may differ there).
    const std::optional<runtime::Decimal> again = runtime::Decimal::parse(a->to_string());
    check(again && again->to_string() == a->to_string());
    (void)(*a + b).to_string();
    (void)(*a - b).round(runtime::Decimal::from_int(1)).to_int();
    (void)(*a * b).to_real();
    if (!b.is_zero()) (void)(*a / b).to_real();
  }
  const double real = in.ConsumeFloatingPoint<double>();
  const std::optional<int64_t> whole = runtime::round_to_whole(real);
  // The fast rounding is exactly the decimal one wherever it gives an answer.
  if (whole && std::abs(real) < 9e15) check(*whole == runtime::Decimal::from_real(real).round(runtime::Decimal::from_int(1)).to_int());
}

void dates(FuzzedDataProvider& in) {
  const int year = in.ConsumeIntegral<int>();
  const int month = in.ConsumeIntegral<int>();
  const int day = in.ConsumeIntegral<int>();
  (void)runtime::day_number(year, month, day);
  const int y = in.ConsumeIntegralInRange(1000, 9999);
  const int m = in.ConsumeIntegralInRange(1, 12);
  const int d = in.ConsumeIntegralInRange(1, runtime::days_in_month(y, m));
  const runtime::DayNumber number = runtime::day_number(y, m, d);
  check(runtime::ymd_of(number) == (runtime::Ymd{y, m, d}));
  const std::string text = in.ConsumeRandomLengthString(32);
  if (const std::optional<runtime::DayNumber> parsed = runtime::parse_iso_date(text)) {
    check(runtime::iso_date(*parsed) == text.substr(0, 10));
  }
  const int32_t any_day = in.ConsumeIntegral<int32_t>();
  (void)runtime::ymd_of(any_day);
  const int32_t last = appdata::O_LASTDAY(any_day);
  check(last == 0 || (last >= 28 && last <= 31));
}

void day_numbers(FuzzedDataProvider& in) {
  const int64_t day = in.ConsumeIntegralInRange<int64_t>(0, 99999999);
  check(static_cast<int64_t>(runtime::key_value(runtime::key_text(day).view())) == day);
  (void)runtime::key_text(in.ConsumeFloatingPointInRange<double>(0, 99999999));
  (void)runtime::key_value(in.ConsumeRandomLengthString(16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  decimals(in);
  dates(in);
  day_numbers(in);
  return 0;
}
