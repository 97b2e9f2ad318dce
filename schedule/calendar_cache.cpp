#include "schedule/calendar_cache.h"

#include <algorithm>
#include <numeric>

#include "appdata/records.h"
#include "appdata/table.h"

namespace schedule {

void CalendarCache::run(std::string_view head, std::string_view year, std::string_view year_digits,
                        std::string_view tail, const std::function<void(bool accepted)>& check) {
  const std::string text = std::string(head) + std::string(year) + std::string(tail);
  if (text == last_statement_) return;  // the usual case: the installment's year has not changed
  const std::string key = std::string(head) + '\n' + std::string(tail);
  auto found = reads_.find(key);
  // Year texts of one length compare as the database compares them: character by character.
  if (found == reads_.end() || found->second.year_digits.size() != year_digits.size() ||
      found->second.year_digits > year_digits) {
    check(appdata::sql(cpr_, text));
    Read read{std::string(year_digits), {}, {}, {}};
    // Each row is read straight into its place in the cache, not through the CPR record.
    appdata::PayrollCalendar& cpr = cpr_;
    std::string bad_data;
    for (;;) {
      Row& row = read.rows.emplace_back();
      if (cpr.next_into(row.fields(), &bad_data) != 0) {
        read.rows.pop_back();
        break;
      }
      if (bad_data.empty()) {
        read.starts.push_back(Start{row.F_INICIO, row.F_FINAL, read.rows.size() - 1});
      } else {
        read.bad_rows.push_back(BadRow{read.rows.size() - 1, std::move(bad_data)});
        bad_data.clear();
      }
    }
    put_in_byte_order(read);
    // The record holds the last row, as after reading them through it.
    if (!read.rows.empty()) load(read.rows.back());
    std::sort(read.starts.begin(), read.starts.end(),
              [](const Start& a, const Start& b) { return a.first != b.first ? a.first < b.first : a.row < b.row; });
    runtime::DayNumber reach = 0;
    for (size_t i = 0; i < read.starts.size(); ++i) {
      reach = i == 0 ? read.starts[i].last : std::max(reach, read.starts[i].last);
      read.starts[i].reach = reach;
    }
    found = reads_.insert_or_assign(key, std::move(read)).first;
  }
  current_ = &found->second;
  year_ = std::string(year_digits);
  last_taken_ = nullptr;
  for (size_t i = current_->rows.size(); i-- > 0;) {
    if (taken(*current_, i)) {
      last_taken_ = &current_->rows[i];
      break;
    }
  }
  first_bad_ = nullptr;
  for (const BadRow& bad : current_->bad_rows) {
    if (taken(*current_, bad.row)) {
      first_bad_ = &bad;
      break;
    }
  }
  last_statement_ = text;
}

void CalendarCache::put_in_byte_order(Read& read) {
  // By month, then period, each compared byte by byte; rows that tie keep the database's order.
  const auto before = [&read](size_t a, size_t b) {
    const Row& x = read.rows[a];
    const Row& y = read.rows[b];
    const int month = x.MES.view().compare(y.MES.view());
    return month != 0 ? month < 0 : x.PERIODO.view() < y.PERIODO.view();
  };
  std::vector<size_t> order(read.rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (std::is_sorted(order.begin(), order.end(), before)) return;  // the usual case
  std::stable_sort(order.begin(), order.end(), before);
  std::vector<size_t> place(order.size());
  std::deque<Row> rows;
  for (size_t i = 0; i < order.size(); ++i) {
    place[order[i]] = i;
    rows.push_back(std::move(read.rows[order[i]]));
  }
  read.rows = std::move(rows);
  for (Start& start : read.starts) start.row = place[start.row];
  for (BadRow& bad : read.bad_rows) bad.row = place[bad.row];
  std::sort(read.bad_rows.begin(), read.bad_rows.end(), [](const BadRow& a, const BadRow& b) { return a.row < b.row; });
}

std::array<appdata::FieldRef, 7> CalendarCache::Row::fields() {
  return {appdata::text_field("TIPO_NOM", TIPO_NOM), appdata::text_field("CLASE_NOM", CLASE_NOM),
          appdata::text_field("Ano", Ano),           appdata::text_field("MES", MES),
          appdata::text_field("PERIODO", PERIODO),   appdata::date_field("F_INICIO", F_INICIO),
          appdata::date_field("F_FINAL", F_FINAL)};
}

bool CalendarCache::taken(const Read& read, size_t row) const {
  return read.rows[row].Ano.view() >= std::string_view(year_);
}

const CalendarCache::Row* CalendarCache::find_period(runtime::DayNumber date) {
  last_read_ = last_taken_;
  if (current_ == nullptr) return nullptr;
  // The periods that contain `date` begin on or before it and end on or after it; going back
  // from the last that begins by then, none earlier reaches it once the reach falls short.
  // The first in the statement's order among those taken is the one reading would stop at.
  const std::vector<Start>& starts = current_->starts;
  auto begins_after = std::upper_bound(starts.begin(), starts.end(), date,
                                       [](runtime::DayNumber day, const Start& s) { return day < s.first; });
  size_t match = current_->rows.size();
  for (auto it = begins_after; it != starts.begin();) {
    --it;
    if (it->reach < date) break;
    if (it->last >= date && it->row < match && taken(*current_, it->row)) match = it->row;
  }
  // Reading halts at a row of bad data before the match, or before the end when none matches.
  if (first_bad_ != nullptr && first_bad_->row < match) cpr_.halt_on_bad_data(first_bad_->message);
  if (match == current_->rows.size()) return nullptr;
  last_read_ = &current_->rows[match];
  return last_read_;
}

void CalendarCache::load(const Row& row) {
  appdata::PayrollCalendar& cpr = cpr_;
  // The row's texts are of the record's own widths: copied as they are.
  cpr.TIPO_NOM = row.TIPO_NOM;
  cpr.CLASE_NOM = row.CLASE_NOM;
  cpr.Ano = row.Ano;
  cpr.MES = row.MES;
  cpr.PERIODO = row.PERIODO;
  cpr.F_INICIO = row.F_INICIO;
  cpr.F_FINAL = row.F_FINAL;
}

}  // namespace schedule
