// Picture: a display picture ("@n-12b", "@d6.", "@t4.", "@s20", "@pPagina <<<#p") parsed
// once, which formats values and reads formatted text back.
//
// Codes:
//   @n[-][0]W[.D][b]  number in W characters in all: sign, digits, grouping commas, point
//                     and D decimals together never exceed W. Right-justified; thousands
//                     grouped with ","; '0' fills with leading zeros instead (no grouping);
//                     'b' shows blanks for zero. A negative value always shows a leading
//                     '-', also without the '-' mark, and must fit the width with it.
//                     Overflow keeps the number: a value too wide with its commas shows
//                     without them (@n9: "9,999,999", then "45000000", "-45000000"); only
//                     when the bare sign, digits and decimals do not fit either does it
//                     show "#" in every position ("#########" for 1,000,000,000), never a
//                     cut number. Decimals round half away from zero after the REAL is
//                     brought to 15 significant digits (so REAL noise does not move a half).
//   @dN[s]            date of a day number; N=6: dd s mm s yyyy, N=2: mm s dd s yyyy, with
//                     separator s ('.', '/', '-' or ' '; '/' when none is given). 10 chars.
//                     Day number 0 shows blanks.
//   @tN[s]            time of day (the unit of runtime/values/dates.h); N=4: hh s mm s ss
//                     (8 chars), N=1: hh s mm (5 chars); separator as for dates but ':'
//                     when none is given. 0 shows blanks.
//   @sN               text cut to N characters.
//   @p...p            pattern: '#' is a digit, '<' a digit or a blank in place of a leading
//                     zero, anything else is literal text ("@pPagina <<<#p" shows page 7 as
//                     "Pagina    7").
// A blank result is as many blanks as the width. Pictures are plain values, safe to share
// between threads once parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/status.h"

namespace runtime {

class Picture {
 public:
  enum class Kind { kNumber, kDate, kTime, kText, kPattern };
  enum class DateOrder { kDayFirst, kMonthFirst };

  // Parses `text`; an unknown or malformed code is an error that names it.
  static Result<Picture> parse(std::string_view text);

  Kind kind() const { return kind_; }
  // The picture as it was written.
  const std::string& text() const { return text_; }
  // Characters of a formatted value.
  size_t width() const { return width_; }
  // Decimals of a number picture (0 for the others).
  int decimals() const { return decimals_; }
  // Returns true iff zero shows as blanks (the 'b' of a number picture; dates and times).
  bool blank_when_zero() const { return blank_zero_; }
  // The parsed form, for outputs that show values as the picture does (a spreadsheet's
  // formats): a number's zero fill (the '0' of "@n03"), a date's order of day and month, the
  // separator of a date or time, and whether a time shows its seconds.
  bool zero_fill() const { return zero_fill_; }
  DateOrder date_order() const { return date_order_; }
  char separator() const { return separator_; }
  bool with_seconds() const { return with_seconds_; }

  // `value` formatted: a number for @n and @p, a day number for @d, a time of day for @t;
  // for @s the plain digits of the number, cut to the width.
  std::string format(double value) const;
  // @s: `text` cut to the width (characters, not bytes; not padded). Other pictures read
  // `text` as a plain number first (blanks, sign, grouping commas allowed; text that is
  // no number counts as 0) and format that: "2460677 " under @d6. is a date.
  std::string format_text(std::string_view text) const;
  // @n: `value` rounded to the picture's decimals as format shows it, whatever the width
  // (so a spreadsheet cell holds what the form shows); nullopt for NaN and infinities.
  // Other pictures: `value` as it is.
  std::optional<double> rounded(double value) const;
  // The value of text that format wrote: grouping, blanks, sign and zero fill accepted.
  // Blank text is 0 where format writes blanks for 0, else nullopt; so is text that is
  // not a value of the picture, such as the overflow "#####". For @s, the text read as a
  // plain number.
  std::optional<double> read(std::string_view text) const;

 private:
  Picture() = default;
  std::string format_number(double value) const;
  std::string format_date(double value) const;
  std::string format_time(double value) const;
  std::string format_pattern(double value) const;
  std::optional<double> read_number(std::string_view text) const;
  std::optional<double> read_date(std::string_view text) const;
  std::optional<double> read_time(std::string_view text) const;
  std::optional<double> read_pattern(std::string_view text) const;

  Kind kind_ = Kind::kText;
  std::string text_;
  size_t width_ = 0;
  int decimals_ = 0;
  bool blank_zero_ = false;
  bool zero_fill_ = false;
  bool sign_mark_ = false;
  char separator_ = '/';
  DateOrder date_order_ = DateOrder::kDayFirst;
  bool with_seconds_ = true;
  std::string pattern_;  // @p: the positions between "@p" and the closing 'p'
};

}  // namespace runtime
