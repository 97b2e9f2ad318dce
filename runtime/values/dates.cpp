#include "runtime/values/dates.h"

#include <ctime>

#include "runtime/core/run_clock.h"

namespace runtime {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month and day in range).
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Ymd civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Ymd{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// The day number of 1970-01-01, the zero of days_from_civil (see dates.h for the origin).
constexpr int64_t kEpochShift = 2440588;

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

DayNumber day_number(int year, int month, int day) {
  int64_t y = year;
  int64_t m0 = static_cast<int64_t>(month) - 1;
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 -= (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12)) * 12;
  const int64_t first = days_from_civil(y, static_cast<int>(m0) + 1, 1) + kEpochShift;
  return static_cast<DayNumber>(first + day - 1);
}

bool is_accepted_day(DayNumber day) { return day >= kFirstAcceptedDay && day <= kLastAcceptedDay; }

Ymd ymd_of(DayNumber day) { return civil_from_days(static_cast<int64_t>(day) - kEpochShift); }
int year_of(DayNumber day) { return ymd_of(day).year; }
int month_of(DayNumber day) { return ymd_of(day).month; }
int day_of(DayNumber day) { return ymd_of(day).day; }

DayNumber today() {
  const std::tm t = run_moment().parts();
  return day_number(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

TimeOfDay time_of(int hours, int minutes, int seconds, int hundredths) {
  return ((hours * 60 + minutes) * 60 + seconds) * kTicksPerSecond + hundredths + 1;
}

TimeOfDay time_of_day() {
  const RunMoment& moment = run_moment();
  const std::tm t = moment.parts();
  return time_of(t.tm_hour, t.tm_min, t.tm_sec, moment.hundredths);
}

std::string iso_date(DayNumber day) {
  if (day == 0) return "";
  const Ymd d = ymd_of(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

namespace {

// Returns true iff `rest` is what may follow the date: nothing, or the time of midnight that a
// date stored as a date-time carries (" 00:00", "T00:00:00", " 00:00:00.000"). Anything else,
// an era ("2024-01-15 BC" is a date before Christ), another time or a time zone, is not a
// date of the payroll and must not be read as one.
bool only_midnight_follows(std::string_view rest) {
  if (rest.empty()) return true;
  if (rest.front() != ' ' && rest.front() != 'T') return false;
  rest.remove_prefix(1);
  if (rest != "00:00" && !rest.starts_with("00:00:00")) return false;
  rest.remove_prefix(rest.size() == 5 ? 5 : 8);
  if (rest.empty()) return true;
  if (rest.front() != '.' || rest.size() == 1) return false;
  return rest.find_first_not_of('0', 1) == std::string_view::npos;
}

}  // namespace

std::optional<DayNumber> parse_iso_date(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (text.size() > 10 && !only_midnight_follows(text.substr(10))) return std::nullopt;
  // The digits of YYYY-MM-DD: a byte that is not a digit gives a value above 9.
  const auto digit = [text](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0'; };
  const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
  const unsigned m0 = digit(5), m1 = digit(6), d0 = digit(8), d1 = digit(9);
  if (y0 > 9 || y1 > 9 || y2 > 9 || y3 > 9 || m0 > 9 || m1 > 9 || d0 > 9 || d1 > 9) return std::nullopt;
  const int year = static_cast<int>(((y0 * 10 + y1) * 10 + y2) * 10 + y3);
  const int month = static_cast<int>(m0 * 10 + m1);
  const int day = static_cast<int>(d0 * 10 + d1);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  // The month is in range: the day number is that of the civil date, with nothing to carry.
  return static_cast<DayNumber>(days_from_civil(year, month, day) + kEpochShift);
}

}  // namespace runtime
