/*
 * Checks List by assigning fields on q, storing them with append or update, and reading rows back
 * by 1-based position. Much rests on the fields left unassigned: the buffer carries its old values
 * into the next append, while a successful get() replaces them all.
 */
#include "runtime/lists/list.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/values/text.h"

namespace runtime {
namespace {

struct ExportRow {
  String<12> NAME;
  int32_t AMOUNT = 0;
  double RATE = 0;
};

TEST(List, AppendsAndReadsByPositionInOrder) {
  List<ExportRow> q;
  EXPECT_EQ(q.count(), 0u);
  for (int i = 1; i <= 3; ++i) {
    q.NAME = "row " + std::to_string(i);
    q.AMOUNT = i * 10;
    q.append();
  }
  EXPECT_EQ(q.count(), 3u);
  for (size_t p = 1; p <= 3; ++p) {
    ASSERT_TRUE(q.get(p));
    EXPECT_EQ(q.NAME, "row " + std::to_string(p));
    EXPECT_EQ(q.AMOUNT, static_cast<int32_t>(p * 10));
  }
}

TEST(List, GetOutOfRangeLeavesBufferAndCurrentRow) {
  List<ExportRow> q;
  EXPECT_FALSE(q.get(1));  // empty list
  q.NAME = "a";
  q.append();
  q.NAME = "b";
  q.append();
  ASSERT_TRUE(q.get(1));
  q.AMOUNT = 99;  // changed in the buffer, not yet written
  for (size_t bad : {size_t{0}, size_t{3}, size_t{1000}}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(q.get(bad));
    EXPECT_EQ(q.NAME, "a");
    EXPECT_EQ(q.AMOUNT, 99);
  }
  q.update();  // still row 1
  // Reading row 2 in between overwrites the buffer, so the 99 checked last must come from the list
  // itself.
  ASSERT_TRUE(q.get(2));
  EXPECT_EQ(q.AMOUNT, 0);
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.AMOUNT, 99);
}

TEST(List, UpdateWritesTheCurrentRowAndAppendMakesTheNewRowCurrent) {
  List<ExportRow> q;
  q.NAME = "first";
  q.append();
  q.NAME = "second";
  q.append();
  q.RATE = 1.5;  // the appended row is current
  q.update();
  ASSERT_TRUE(q.get(2));
  EXPECT_EQ(q.RATE, 1.5);
  // The buffer held 1.5 until this read; the 0 below shows that the update left row 1 alone.
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.RATE, 0.0);
  q.AMOUNT = 7;  // fields not assigned keep what the buffer held
  // get(1) has just filled the buffer with row 1, so "first" is written back with the new AMOUNT.
  q.update();
  ASSERT_TRUE(q.get(2));
  ASSERT_TRUE(q.get(1));
  EXPECT_EQ(q.NAME, "first");
  EXPECT_EQ(q.AMOUNT, 7);
  EXPECT_EQ(q.count(), 2u);
}

TEST(List, EmptyRemovesRowsAndKeepsBufferClearBufferBlanksIt) {
  List<ExportRow> q;
  q.NAME = "kept";
  q.AMOUNT = 5;
  q.RATE = 2.25;
  q.append();
  q.append();
  q.empty();
  EXPECT_EQ(q.count(), 0u);
  EXPECT_FALSE(q.get(1));
  EXPECT_EQ(q.NAME, "kept");
  q.clear_buffer();
  EXPECT_EQ(q.NAME.str(), std::string(12, ' '));
  EXPECT_EQ(q.AMOUNT, 0);
  EXPECT_EQ(q.RATE, 0.0);
  q.append();  // usable again after empty
  EXPECT_EQ(q.count(), 1u);
}

}  // namespace
}  // namespace runtime
