/*
 * Turns a picture code into a handful of fields once, then uses them to write numbers as text and
 * to read such text back. parse picks the kind from the letter after '@'; format and read switch
 * on that kind and hand over to a private writer or reader, which work from the width, separator,
 * date order and pattern that parse stored. format_text brings its text to a number and ends in
 * format, so both ways in show a value alike. The private writers answer a value they cannot show
 * with a full width of '#', and the readers answer text they cannot accept with nullopt.
 */
#include "runtime/values/picture.h"

#include <cctype>
#include <cmath>

#include "runtime/values/dates.h"
#include "runtime/values/decimal.h"
#include "runtime/values/text.h"

namespace runtime {
namespace {

// The largest width parse accepts, tested after the switch for whichever kind was read. Counts
// have up to three digits, so "@s999" is read whole and then refused.
constexpr size_t kMaxWidth = 255;

// Compares plain chars, so the bytes of a multi-byte character are simply not digits; std::isdigit
// would need a cast for negative values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned count of at most three digits at `pos`, moving `pos` past it.
std::optional<size_t> read_count(std::string_view text, size_t& pos) {
  // A fourth digit stays unread: "1234" gives 123 with `pos` on the '4', which parse then refuses
  // as left-over text.
  size_t value = 0;
  size_t digits = 0;
  while (pos < text.size() && is_digit(text[pos]) && digits < 3) {
    value = value * 10 + static_cast<size_t>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  // No digit at all differs from a written 0, which is returned as 0 for the caller to judge.
  if (digits == 0) return std::nullopt;
  return value;
}

// The next UTF-8 character of `text` at `pos`, moving `pos` past it.
std::string_view next_char(std::string_view text, size_t& pos) {
  // Takes one byte unconditionally, so a loop over the text always advances, even on a stray
  // continuation byte. `pos` must be inside the text.
  const size_t start = pos++;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return text.substr(start, pos - start);
}

// `digits` with a "," between groups of three from the right.
std::string grouped(const std::string& digits) {
  std::string text;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // n - i digits are still to come. With "1234567" the commas go before i = 1 and i = 4, where 6
    // and 3 remain, giving "1,234,567"; i > 0 keeps "123" from starting with a comma.
    if (i > 0 && (n - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// Plain number text with optional grouping commas: "-1,234.50", "007". Grouping must be
// regular (1 to 3 digits, then groups of 3) so a mistyped "1,2" is not read as 12.
std::optional<Decimal> read_grouped_number(std::string_view text) {
  text = trim(text);
  std::string plain;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') plain += text[i++];
  size_t group = 0;
  bool commas = false;
  bool first_group = true;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (is_digit(text[i])) {
      plain += text[i];
      ++group;
    } else if (text[i] == ',') {
      // A comma closes the group before it: ",123" fails on an empty group, "1234,567" on a first
      // group of four, and "1,23,456" on a later group that is not three long.
      if (group == 0 || (first_group ? group > 3 : group != 3)) return std::nullopt;
      commas = true;
      first_group = false;
      group = 0;
    } else {
      return std::nullopt;
    }
  }
  // The last group ends at the point or the end of the text, not at a comma, so it is checked
  // here. Without commas any length passes, as in "45000000".
  if (commas && group != 3) return std::nullopt;
  // The point and what follows are copied as they stand; Decimal::parse decides whether they form
  // a number.
  plain += text.substr(i);
  return Decimal::parse(plain);
}

// The whole units of a REAL, fraction dropped, after its 15 significant digits are kept.
std::optional<int64_t> whole_of(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Whole values below 9e15 are exact in a double, so the cast loses nothing and the decimal type
  // is not needed. Others take the longer way: 2460677.9999999995 becomes 2460678 at 15 digits,
  // where a bare cast would give 2460677.
  if (value == std::trunc(value) && std::fabs(value) < 9e15) return static_cast<int64_t>(value);
  return Decimal::from_real(value).to_int();
}

// The last place of `decimals` decimals: 1, 0.1, 0.01 ...
Decimal unit_of(int decimals) {
  // Zero needs its own case, since decimals - 1 would turn into a huge size_t below. For 3 the
  // text built is "0.001".
  if (decimals == 0) return Decimal::from_int(1);
  return *Decimal::parse("0." + std::string(static_cast<size_t>(decimals - 1), '0') + "1");
}

// Keeps the last two digits of a non-negative value: 2025 gives "25", which lets format_date write
// a year in two halves.
std::string two_digits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Reads exactly `count` digits at `pos`.
std::optional<int> read_digits(std::string_view text, size_t& pos, size_t count) {
  // Checking the length first lets the loop index freely. On a non-digit `pos` may already have
  // moved, so a caller must give up rather than retry.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < count; ++i, ++pos) {
    if (!is_digit(text[pos])) return std::nullopt;
    value = value * 10 + (text[pos] - '0');
  }
  return value;
}

bool read_separator(std::string_view text, size_t& pos, char separator) {
  if (pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  return true;
}

bool is_separator(char c) { return c == '.' || c == '/' || c == '-' || c == ',' || c == ':' || c == ' '; }

Status unknown(std::string_view text) {
  return Status::error("Formato de presentación no reconocido: \"" + std::string(text) + "\".");
}

}  // namespace

Result<Picture> Picture::parse(std::string_view text) {
  Picture picture;
  picture.text_ = std::string(text);
  if (text.size() < 2 || text[0] != '@') return unknown(text);
  // The code letter may be in either case. tolower needs an unsigned char value, hence the inner
  // cast.
  const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  size_t pos = 2;
  switch (code) {
    case 'n': {
      picture.kind_ = Kind::kNumber;
      if (pos < text.size() && text[pos] == '-') {
        picture.sign_mark_ = true;
        ++pos;
      }
      // A '0' means zero fill only when another digit follows: "@n03" is width 3 with fill, while
      // "@n0" leaves the 0 to be read as the width and is refused.
      if (pos + 1 < text.size() && text[pos] == '0' && is_digit(text[pos + 1])) {
        picture.zero_fill_ = true;
        ++pos;
      }
      const auto width = read_count(text, pos);
      if (!width || *width == 0) return unknown(text);
      picture.width_ = *width;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const auto decimals = read_count(text, pos);
        // Room for at least "0." and the decimals.
        if (!decimals || *decimals == 0 || *decimals + 2 > picture.width_) return unknown(text);
        picture.decimals_ = static_cast<int>(*decimals);
      }
      if (pos < text.size() && (text[pos] == 'b' || text[pos] == 'B')) {
        picture.blank_zero_ = true;
        ++pos;
      }
      if (pos != text.size()) return unknown(text);
      break;
    }
    case 'd':
    case 't': {
      const bool date = code == 'd';
      picture.kind_ = date ? Kind::kDate : Kind::kTime;
      // Lets blank_when_zero() report the truth for these kinds; format_date and format_time test
      // for zero themselves and do not look at the flag.
      picture.blank_zero_ = true;
      const auto layout = read_count(text, pos);
      if (!layout) return unknown(text);
      if (date && *layout == 6) {
        picture.date_order_ = DateOrder::kDayFirst;
      } else if (date && *layout == 2) {
        picture.date_order_ = DateOrder::kMonthFirst;
      } else if (!date && (*layout == 4 || *layout == 1)) {
        picture.with_seconds_ = *layout == 4;
      } else {
        return unknown(text);
      }
      picture.separator_ = date ? '/' : ':';
      if (pos < text.size()) {
        if (!is_separator(text[pos])) return unknown(text);
        picture.separator_ = text[pos++];
      }
      if (pos != text.size()) return unknown(text);
      // The number in the code names a layout, not a width, so the width is set from the layout:
      // two digits, separator, two digits, separator and four digits make 10.
      picture.width_ = date ? 10 : (picture.with_seconds_ ? 8 : 5);
      break;
    }
    case 's': {
      picture.kind_ = Kind::kText;
      const auto width = read_count(text, pos);
      if (!width || *width == 0 || pos != text.size()) return unknown(text);
      picture.width_ = *width;
      break;
    }
    case 'p': {
      picture.kind_ = Kind::kPattern;
      if (text.size() < 4 || (text.back() != 'p' && text.back() != 'P')) return unknown(text);
      // Drops "@p" in front and the closing letter: "@pPagina <<<#p" leaves the 11 characters
      // "Pagina <<<#".
      picture.pattern_ = std::string(text.substr(2, text.size() - 3));
      if (picture.pattern_.find_first_of("#<") == std::string::npos) return unknown(text);
      // Counted in characters, as literal text may hold multi-byte letters; the length in bytes
      // would make the overflow text too long.
      picture.width_ = char_count(picture.pattern_);
      break;
    }
    default:
      return unknown(text);
  }
  if (picture.width_ > kMaxWidth) return unknown(text);
  return picture;
}

std::string Picture::format(double value) const {
  switch (kind_) {
    case Kind::kNumber:
      return format_number(value);
    case Kind::kDate:
      return format_date(value);
    case Kind::kTime:
      return format_time(value);
    case Kind::kPattern:
      return format_pattern(value);
    case Kind::kText:
      return std::string(first_chars(Decimal::from_real(value).to_string(), width_));
  }
  return {};
}

std::string Picture::format_text(std::string_view text) const {
  if (kind_ == Kind::kText) return std::string(first_chars(text, width_));
  // Plain digits (a list key holding a day number) need no decimal parse.
  const std::string_view trimmed = clip(text.substr(std::min(text.find_first_not_of(' '), text.size())));
  // Fifteen digits stay below 2^53, so the sum fits an int64_t and its conversion to double is
  // exact. Longer, signed, grouped or blank text goes on to the general reader.
  if (!trimmed.empty() && trimmed.size() <= 15 &&
      trimmed.find_first_not_of("0123456789") == std::string_view::npos) {
    int64_t whole = 0;
    for (const char c : trimmed) whole = whole * 10 + (c - '0');
    return format(static_cast<double>(whole));
  }
  const auto number = read_grouped_number(text);
  return format(number ? number->to_real() : 0.0);
}

std::optional<double> Picture::rounded(double value) const {
  if (!std::isfinite(value)) return std::nullopt;
  if (kind_ != Kind::kNumber) return value;
  // A value that round_to_whole cannot return as an int64_t falls through to the decimal rounding
  // below.
  if (decimals_ == 0) {
    const std::optional<int64_t> whole = round_to_whole(value);
    if (whole) return static_cast<double>(*whole);
  }
  return Decimal::from_real(value).round(unit_of(decimals_)).to_real();
}

std::optional<double> Picture::read(std::string_view text) const {
  switch (kind_) {
    case Kind::kNumber:
      return read_number(text);
    case Kind::kDate:
      return read_date(text);
    case Kind::kTime:
      return read_time(text);
    case Kind::kPattern:
      return read_pattern(text);
    case Kind::kText: {
      const auto number = read_grouped_number(text);
      if (!number) return std::nullopt;
      return number->to_real();
    }
  }
  return std::nullopt;
}

std::string Picture::format_number(double value) const {
  const auto overflow = [this] { return std::string(width_, '#'); };  // a value that does not fit
  if (!std::isfinite(value)) return overflow();
  bool negative = false;
  std::string plain;
  if (decimals_ == 0) {
    // Whole-unit pictures, nearly all of the form's, stay off the decimal type.
    const std::optional<int64_t> whole = round_to_whole(value);
    if (!whole) return overflow();
    if (*whole == 0 && blank_zero_) return std::string(width_, ' ');
    negative = *whole < 0;
    // The magnitude is taken in unsigned arithmetic because negating the smallest int64_t as a
    // signed value would overflow.
    plain = std::to_string(negative ? -static_cast<uint64_t>(*whole) : static_cast<uint64_t>(*whole));
  } else {
    plain = real_to_fixed(value, decimals_);
    negative = plain.front() == '-';
    if (negative) plain.erase(0, 1);
    // Tests the rounded text, so 0.004 with two decimals is "0.00" and shows as blanks. The sign
    // is already removed and cannot spoil the test.
    if (blank_zero_ && plain.find_first_not_of("0.") == std::string::npos) return std::string(width_, ' ');
  }
  const size_t point = plain.find('.');
  const std::string whole = plain.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);

  // A number too wide with its grouping commas drops them before it gives up: a clerk can
  // still read "45000000" where "45,000,000" does not fit, never a cut number.
  const std::string point_and_fraction = decimals_ > 0 ? "." + fraction : "";
  const size_t sign_width = negative ? 1 : 0;
  std::string body = zero_fill_ ? whole : grouped(whole);
  // Under @n12.2, -1234567.5 needs 9 + 3 + 1 = 13 characters with commas, so the bare digits are
  // used: 11 characters and one blank of fill.
  if (body.size() + point_and_fraction.size() + sign_width > width_) body = whole;
  body += point_and_fraction;
  const size_t length = body.size() + sign_width;
  if (length > width_) return overflow();
  const std::string fill(width_ - length, zero_fill_ ? '0' : ' ');
  const std::string sign = negative ? "-" : "";
  // Zeros go between sign and digits, blanks before the sign: -42 is "-0042" under @n05 and "
  // -42" under @n5.
  return zero_fill_ ? sign + fill + body : fill + sign + body;
}

std::string Picture::format_date(double value) const {
  const auto overflow = [this] { return std::string(width_, '#'); };  // a value that does not fit
  const auto day = whole_of(value);
  if (!day) return overflow();
  if (*day == 0) return std::string(width_, ' ');
  // Must come before the narrowing cast, so that ymd_of gets a day within the years 1 to 9999.
  // Zero was handled above and shows blanks whatever this range is.
  if (*day < day_number(1, 1, 1) || *day > day_number(9999, 12, 31)) return overflow();  // four-digit years
  const Ymd date = ymd_of(static_cast<DayNumber>(*day));
  const int first = date_order_ == DateOrder::kDayFirst ? date.day : date.month;
  const int second = date_order_ == DateOrder::kDayFirst ? date.month : date.day;
  return two_digits(first) + separator_ + two_digits(second) + separator_ + two_digits(date.year / 100) +
         two_digits(date.year);
}

std::string Picture::format_time(double value) const {
  const auto overflow = [this] { return std::string(width_, '#'); };  // a value that does not fit
  const auto ticks = whole_of(value);
  if (!ticks) return overflow();
  if (*ticks == 0) return std::string(width_, ' ');
  if (*ticks < 1 || *ticks > kTicksPerDay) return overflow();
  // Ticks count from 1, leaving 0 free to mean no time: tick 1 is 00:00:00. The division drops
  // parts of a second.
  const int seconds = static_cast<int>((*ticks - 1) / kTicksPerSecond);
  std::string text = two_digits(seconds / 3600) + separator_ + two_digits(seconds / 60 % 60);
  // Without this step the seconds are cut, not rounded: 13:05:59 shows as 13:05.
  if (with_seconds_) text += separator_ + two_digits(seconds % 60);
  return text;
}

std::string Picture::format_pattern(double value) const {
  const auto overflow = [this] { return std::string(width_, '#'); };  // a value that does not fit
  if (!std::isfinite(value)) return overflow();
  const Decimal rounded = Decimal::from_real(value).round(Decimal::from_int(1));
  const bool negative = rounded.is_negative();
  const std::string digits = rounded.abs().to_string();

  size_t positions = 0;
  for (const char c : pattern_) positions += c == '#' || c == '<';
  if (digits.size() > positions) return overflow();
  // One digit for each '#' or '<', so the loop below can take them in step: 7 under "<<<#" becomes
  // "0007".
  const std::string padded = std::string(positions - digits.size(), '0') + digits;

  // Digit positions are filled from the padded digits; a '<' before the first digit that
  // counts shows a blank, and the minus sign takes the last such blank.
  std::string text;
  size_t digit = 0;
  bool leading = true;
  size_t last_blank = std::string::npos;
  size_t pos = 0;
  while (pos < pattern_.size()) {
    const std::string_view c = next_char(pattern_, pos);
    if (c == "#" || c == "<") {
      const char d = padded[digit++];
      if (leading && d == '0' && c == "<") {
        last_blank = text.size();
        text += ' ';
        continue;
      }
      // A '#' ends the leading part even when it shows a zero, so 0 under "<#<" gives " 00".
      leading = false;
      text += d;
    } else {
      text += c;
    }
  }
  if (negative) {
    // With no blank to replace there is no room for the sign: -5 under "##" is an overflow, while
    // -7 under "Pagina <<<#" gives "Pagina   -7".
    if (last_blank == std::string::npos) return overflow();
    text[last_blank] = '-';
  }
  return text;
}

std::optional<double> Picture::read_number(std::string_view text) const {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return blank_zero_ ? std::optional<double>(0.0) : std::nullopt;
  // Width and decimals of the picture are not checked: "12.345" under @n6.2 reads as 12.345. A
  // text of '#' fails because it holds neither digits nor commas.
  const auto number = read_grouped_number(trimmed);
  if (!number) return std::nullopt;
  return number->to_real();
}

std::optional<double> Picture::read_date(std::string_view text) const {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return 0.0;
  size_t pos = 0;
  const auto first = read_digits(trimmed, pos, 2);
  // Fields must have their full digits and the picture's own separator: under "@d6." both
  // "7.3.2025" and "07/03/2025" are refused.
  if (!first || !read_separator(trimmed, pos, separator_)) return std::nullopt;
  const auto second = read_digits(trimmed, pos, 2);
  if (!second || !read_separator(trimmed, pos, separator_)) return std::nullopt;
  const auto year = read_digits(trimmed, pos, 4);
  if (!year || pos != trimmed.size()) return std::nullopt;
  const int day = date_order_ == DateOrder::kDayFirst ? *first : *second;
  const int month = date_order_ == DateOrder::kDayFirst ? *second : *first;
  // The month is tested before days_in_month is called with it, so the order of these conditions
  // matters. 30.02.2025 fails on the day.
  if (*year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(*year, month)) return std::nullopt;
  return static_cast<double>(day_number(*year, month, day));
}

std::optional<double> Picture::read_time(std::string_view text) const {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return 0.0;
  size_t pos = 0;
  const auto hours = read_digits(trimmed, pos, 2);
  if (!hours || !read_separator(trimmed, pos, separator_)) return std::nullopt;
  const auto minutes = read_digits(trimmed, pos, 2);
  if (!minutes) return std::nullopt;
  // Starts as 0 rather than empty, so a picture without seconds passes the check below.
  std::optional<int> seconds = 0;
  if (with_seconds_) {
    if (!read_separator(trimmed, pos, separator_)) return std::nullopt;
    seconds = read_digits(trimmed, pos, 2);
  }
  if (!seconds || pos != trimmed.size()) return std::nullopt;
  if (*hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  return static_cast<double>(time_of(*hours, *minutes, *seconds));
}

std::optional<double> Picture::read_pattern(std::string_view text) const {
  std::string number;
  bool digits_started = false;
  size_t pattern_pos = 0;
  size_t text_pos = 0;
  while (pattern_pos < pattern_.size()) {
    const std::string_view p = next_char(pattern_, pattern_pos);
    // Text that ends early counts as continued with blanks, so a value whose trailing blanks were
    // cut off still matches its pattern.
    const std::string_view t = text_pos < text.size() ? next_char(text, text_pos) : std::string_view(" ");
    if (p == "#" || p == "<") {
      if (t.size() == 1 && is_digit(t[0])) {
        // Collects the digits alone, in order; literals are compared and left out, so "Pagina
        // 7" yields "7".
        number += t;
        digits_started = true;
      } else if (t == "-" && !digits_started && number.empty()) {
        number += '-';
      } else if (!(t == " " && !digits_started && p == "<")) {
        return std::nullopt;
      }
    } else if (t != p) {
      return std::nullopt;
    }
  }
  // Beyond the end of the pattern the text may hold nothing but blanks.
  if (!is_blank(text.substr(text_pos))) return std::nullopt;
  // Blanks in every '<' of a pattern without '#' are what format_pattern writes for 0, so they
  // read as 0; a minus sign without digits is no value.
  if (!digits_started) return number.empty() ? std::optional<double>(0.0) : std::nullopt;
  const auto value = Decimal::parse(number);
  if (!value) return std::nullopt;
  return value->to_real();
}

}  // namespace runtime
