/*
 * Exercises KeyedList with a text key and with a number key, through the row buffer that the list
 * object itself is: a test assigns fields on q, calls add, find, get or update, and reads the
 * fields back. Order is checked by walking positions 1 to count(), with V_K telling apart rows of
 * equal keys. Such a walk overwrites the buffer and moves the current row, so whatever a test
 * needs from them has to be checked before it. The last test runs random operations against a
 * sorted vector.
 */
#include "runtime/lists/keyed_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/values/text.h"

namespace runtime {
namespace {

// FECHA holds 8 characters, so the 6-digit dates used here are padded with two blanks.
struct DateRow {
  String<8> FECHA;
  int64_t V_K = 0;
  double SALDO = 0;
  String<1> PAGADO;
};
using DateList = KeyedList<DateRow, &DateRow::FECHA>;

struct NumberRow {
  int32_t ID = 0;
  String<4> NAME;
};
using NumberList = KeyedList<NumberRow, &NumberRow::ID>;

// Afterwards the buffer holds the last row, which is also current. clipped() drops the padding of
// FECHA, giving "738800:6" and not "738800  :6".
std::vector<std::string> dates_of(DateList& q) {
  std::vector<std::string> out;
  for (size_t p = 1; p <= q.count(); ++p) {
    EXPECT_TRUE(q.get(p));
    out.push_back(std::string(q.FECHA.clipped()) + ":" + std::to_string(q.V_K));
  }
  return out;
}

// Assigns only the key and V_K; SALDO and PAGADO enter the new row with whatever the buffer held
// before.
void add(DateList& q, std::string_view date, int64_t v_k) {
  q.FECHA = date;
  q.V_K = v_k;
  q.add();
}

TEST(KeyedList, AddKeepsAscendingOrderWithEqualKeysInArrivalOrder) {
  DateList q;
  add(q, "738950", 1);
  add(q, "738900", 2);
  add(q, "738950", 3);  // same date as the first: goes after it
  add(q, "739000", 4);
  add(q, "738950", 5);
  add(q, "738800", 6);
  EXPECT_EQ(q.count(), 6u);
  EXPECT_EQ(dates_of(q), (std::vector<std::string>{"738800:6", "738900:2", "738950:1",
                                                   "738950:3", "738950:5", "739000:4"}));
}

TEST(KeyedList, TextKeysIgnoreTrailingBlanksAndFiveDigitDatesSortFirst) {
  DateList q;
  add(q, "100000", 1);
  add(q, "99999", 2);  // held as "99999   "
  add(q, "123456", 3);
  // Text keys go by bytes, not by value: '9' is above '1', so 99999 comes last although it is the
  // smallest number.
  EXPECT_EQ(dates_of(q), (std::vector<std::string>{"100000:1", "123456:3", "99999:2"}));
  q.clear_buffer();
  q.FECHA = "99999   ";
  ASSERT_TRUE(q.find());
  EXPECT_EQ(q.V_K, 2);
}

TEST(KeyedList, NumericKeysCompareAsNumbers) {
  NumberList q;
  // As texts, "10" and "100" would come before "9"; only a numeric comparison gives the order
  // expected below.
  for (int32_t id : {10, 9, 100, -1}) {
    q.ID = id;
    q.NAME = std::to_string(id);
    q.add();
  }
  std::vector<int32_t> ids;
  for (size_t p = 1; p <= q.count(); ++p) {
    ASSERT_TRUE(q.get(p));
    ids.push_back(q.ID);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{-1, 9, 10, 100}));
  q.ID = 9;
  ASSERT_TRUE(q.find());
  EXPECT_EQ(q.NAME, "9");
}

TEST(KeyedList, FindCopiesTheFirstRowOfTheKeyAndMakesItCurrent) {
  DateList q;
  add(q, "738950", 1);
  add(q, "738950", 2);
  add(q, "738960", 3);
  q.clear_buffer();
  q.FECHA = "738950";
  ASSERT_TRUE(q.find());
  EXPECT_EQ(q.V_K, 1);
  q.PAGADO = "!";
  // Two rows share this key, so only the position tells which one was written: the mark must show
  // in row 1 and not in row 2.
  q.update();
  EXPECT_EQ(q.count(), 3u);
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.PAGADO, "!");
  ASSERT_TRUE(q.get(2));
  EXPECT_TRUE(q.PAGADO.blank());
}

TEST(KeyedList, FindMissLeavesBufferAndCurrentRow) {
  DateList q;
  add(q, "738950", 1);
  add(q, "738970", 2);
  ASSERT_TRUE(q.get(1));  // current: 738950
  q.FECHA = "738950";
  q.V_K = 42;
  q.SALDO = 3.5;
  // 738960 falls between the two keys, 7389 sorts before both because it is a prefix of them, and
  // 738980 lies past the end.
  for (const char* missing : {"738960", "7389", "", "738980"}) {
    SCOPED_TRACE(missing);
    q.FECHA = missing;
    EXPECT_FALSE(q.find());
    EXPECT_EQ(q.FECHA, missing);
    EXPECT_EQ(q.V_K, 42);
    EXPECT_EQ(q.SALDO, 3.5);
  }
  EXPECT_FALSE(DateList().find());
  // The key is put back first: with 738980 still in the buffer, update() would move the row to
  // position 2 and get(1) would read 738970.
  q.FECHA = "738950";
  q.update();  // writes over the row read before the misses
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.V_K, 42);
  EXPECT_EQ(q.count(), 2u);
}

TEST(KeyedList, GetOutOfRangeLeavesBufferAndCurrentRow) {
  DateList q;
  EXPECT_FALSE(q.get(1));
  add(q, "738950", 1);
  add(q, "738960", 2);
  ASSERT_TRUE(q.get(2));
  q.V_K = 20;
  EXPECT_FALSE(q.get(0));
  EXPECT_FALSE(q.get(3));
  EXPECT_EQ(q.FECHA, "738960");
  EXPECT_EQ(q.V_K, 20);
  q.update();
  EXPECT_EQ(dates_of(q), (std::vector<std::string>{"738950:1", "738960:20"}));
}

TEST(KeyedList, AddedRowIsCurrentEvenWhenInsertedBeforeOthers) {
  DateList q;
  add(q, "738950", 1);
  add(q, "738900", 2);  // inserted at position 1
  // Inserting 738900 pushed the first row to position 2. A list that took its last row as the
  // current one would write this 9.25 there.
  q.SALDO = 9.25;
  q.update();
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.V_K, 2);
  EXPECT_EQ(q.SALDO, 9.25);
  ASSERT_TRUE(q.get(2));
  EXPECT_EQ(q.SALDO, 0.0);
}

TEST(KeyedList, UpdateWithChangedKeyMovesTheRowAndKeepsItCurrent) {
  DateList q;
  add(q, "738900", 1);
  add(q, "738950", 2);
  add(q, "739000", 3);
  ASSERT_TRUE(q.get(1));
  q.FECHA = "738950";  // now equal to row 2's key: goes after it
  q.update();
  EXPECT_EQ(q.count(), 3u);
  // Had the current position stayed at 1 after the move, this second update would write over
  // 738950:2.
  q.V_K = 10;
  q.update();  // still the moved row
  EXPECT_EQ(dates_of(q), (std::vector<std::string>{"738950:2", "738950:10", "739000:3"}));
}

TEST(KeyedList, EmptyRemovesAllRowsAndKeepsBuffer) {
  DateList q;
  add(q, "738950", 1);
  add(q, "738950", 2);
  q.empty();
  EXPECT_EQ(q.count(), 0u);
  EXPECT_FALSE(q.get(1));
  EXPECT_FALSE(q.find());
  EXPECT_EQ(q.FECHA, "738950");
  EXPECT_EQ(q.V_K, 2);
  q.clear_buffer();
  EXPECT_EQ(q.FECHA.str(), "        ");
  EXPECT_EQ(q.V_K, 0);
  EXPECT_EQ(q.SALDO, 0.0);
  EXPECT_TRUE(q.PAGADO.blank());
}

// Random mixes of every operation, checked against a plain sorted vector, so that the walk
// cursor and the current row stay right across inserts, moves and reads in any order.
TEST(KeyedList, RandomOperationsAgreeWithASortedVector) {
  struct Model {
    std::vector<DateRow> rows;  // in list order
    std::optional<size_t> current;
    void insert(const DateRow& row) {
      // upper_bound gives the place after the rows of an equal key, which keeps them in arrival
      // order: with 738900, 738901, 738901 held, a new 738901 goes to index 3.
      auto it = std::upper_bound(rows.begin(), rows.end(), row, [](const DateRow& a, const DateRow& b) {
        return text_compare(a.FECHA, b.FECHA) < 0;
      });
      // Worked out before the insert, which can invalidate the iterator.
      current = static_cast<size_t>(it - rows.begin());
      rows.insert(it, row);
    }
  };
  // The fixed seed repeats the same operations on each run, so a failing step can be reproduced.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20; ++round) {
    DateList q;
    Model m;
    DateRow buffer;
    int64_t serial = 0;
    for (int step = 0; step < 400; ++step) {
      const int op = static_cast<int>(rng() % 10);
      // Only 25 different dates are drawn, so equal keys come up often.
      const std::string date = std::to_string(738900 + rng() % 25);
      if (op <= 2) {  // add
        q.FECHA = date;
        q.V_K = ++serial;
        buffer = q.buffer();
        q.add();
        m.insert(buffer);
      } else if (op <= 5) {  // get, often the next row of a walk
        // current is 0-based and get() takes 1-based positions, so the next row is *current + 2:
        // with index 0 current, position 2. Otherwise p runs from 0 to size + 1, which takes in a
        // bad position at each end.
        const size_t p = m.current && rng() % 2 ? *m.current + 2 : rng() % (m.rows.size() + 2);
        const bool ok = p >= 1 && p <= m.rows.size();
        ASSERT_EQ(q.get(p), ok);
        if (ok) m.current = p - 1, buffer = m.rows[p - 1];
      } else if (op == 6) {  // find
        q.FECHA = date;
        // The model's buffer takes the date even when no row matches, because a miss leaves the
        // key searched for in place.
        buffer.FECHA = date;
        auto it = std::find_if(m.rows.begin(), m.rows.end(),
                               [&](const DateRow& r) { return r.FECHA == date; });
        ASSERT_EQ(q.find(), it != m.rows.end());
        if (it != m.rows.end()) m.current = static_cast<size_t>(it - m.rows.begin()), buffer = *it;
      } else if (op <= 8 && m.current) {  // update, sometimes with a new key
        q.V_K = ++serial;
        if (op == 8) q.FECHA = date;
        buffer = q.buffer();
        q.update();
        // An unchanged key is written in place and keeps its rank among equals; a changed one is
        // erased and inserted anew, landing after the rows that already have that key.
        if (text_equal(m.rows[*m.current].FECHA, buffer.FECHA)) {
          m.rows[*m.current] = buffer;
        } else {
          m.rows.erase(m.rows.begin() + static_cast<std::ptrdiff_t>(*m.current));
          m.insert(buffer);
        }
      } else if (op == 9 && rng() % 20 == 0) {
        q.empty();
        m.rows.clear();
        m.current.reset();
      }
      // Looks at the count and the buffer only, since a get() here would change the current row
      // that later steps depend on. The full walk waits for the end of the round.
      ASSERT_EQ(q.count(), m.rows.size());
      ASSERT_EQ(q.FECHA, buffer.FECHA) << "step " << step;
      ASSERT_EQ(q.V_K, buffer.V_K) << "step " << step;
    }
    ASSERT_EQ(q.count(), m.rows.size());
    for (size_t p = 1; p <= m.rows.size(); ++p) {
      ASSERT_TRUE(q.get(p));
      ASSERT_EQ(q.FECHA, m.rows[p - 1].FECHA);
      ASSERT_EQ(q.V_K, m.rows[p - 1].V_K);
    }
  }
}

}  // namespace
}  // namespace runtime
