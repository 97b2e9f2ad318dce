// Dates as day numbers and times of day.
//
// A day number counts days in the proleptic Gregorian calendar from the origin of the Julian
// Day Number (day 0 is 24 November 4714 BC), so 1 January 2000 is day 2,451,545. The origin
// is chosen for the lists of the schedule, which order dates by the text of their day numbers
// (at most 8 characters): text order is date order only among day numbers of one count of
// digits, and this origin gives seven digits to every date from 1976 BC to AD 22666, which
// holds every date the system accepts, 1000-01-01 to 9999-12-31 (kFirstAcceptedDay to
// kLastAcceptedDay). It is also the day count of SQLite's julianday() and PostgreSQL's
// to_char(date, 'J'). 0 is the blank date.
//
// A time of day counts hundredths of a second since midnight, plus one: 1 is 00:00:00.00 and
// 8,640,000 is 23:59:59.99; 0 is the blank time. (The "+1" lets midnight differ from blank.)
// All functions are pure except today() and time_of_day(), which tell the run's moment
// (runtime/core/run_clock.h): one clock reading per process, or SOURCE_DATE_EPOCH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

using DayNumber = int32_t;
using TimeOfDay = int32_t;

inline constexpr TimeOfDay kTicksPerSecond = 100;
inline constexpr TimeOfDay kTicksPerDay = 24 * 60 * 60 * kTicksPerSecond;

// The first and last dates the system accepts from the database, 1000-01-01 and 9999-12-31.
inline constexpr int32_t kFirstAcceptedDay = 2086303;
inline constexpr int32_t kLastAcceptedDay = 5373484;

struct Ymd {
  int year;
  int month;  // 1..12
  int day;    // 1..31
  bool operator==(const Ymd&) const = default;
};

// Returns true iff `year` is a Gregorian leap year.
bool is_leap_year(int year);
// Number of days of `month` in `year` (28..31).
int days_in_month(int year, int month);

// The day number of a date. A month outside 1..12 rolls into the next or previous years,
// and a day outside the month rolls over into the neighbouring months: day 0 is the last day
// of the month before, so day_number(y, 13, 0) is 31 December of y.
DayNumber day_number(int year, int month, int day);
// True iff `day` lies from kFirstAcceptedDay to kLastAcceptedDay.
bool is_accepted_day(DayNumber day);
// Year, month and day of a day number.
Ymd ymd_of(DayNumber day);
int year_of(DayNumber day);
int month_of(DayNumber day);
int day_of(DayNumber day);

// The date of the run's moment (local time; UTC under SOURCE_DATE_EPOCH).
DayNumber today();
// The time of day of the run's moment (see the unit above).
TimeOfDay time_of_day();
// The time of day of hours, minutes, seconds and hundredths.
TimeOfDay time_of(int hours, int minutes, int seconds, int hundredths = 0);

// ISO text "YYYY-MM-DD" of a day number; "" for 0.
std::string iso_date(DayNumber day);
// The day number of ISO text "YYYY-MM-DD", which may be followed by the time of midnight
// (" 00:00:00", "T00:00"); nullopt when the text is not a valid date or anything else follows
// it: an era ("2024-01-15 BC"), another time of day, a time zone.
std::optional<DayNumber> parse_iso_date(std::string_view text);

}  // namespace runtime
