/*
 * Checks the cache's age limit, its size limit and replacement by passing made-up times instead of
 * waiting; `find` erases nothing, so the times may go back between calls.
 */
#include "serve/page_images.h"

#include <gtest/gtest.h>

namespace serve {
namespace {

using std::chrono::seconds;

TEST(PageImages, KeptForTheirLifetimeAndTheOldestDroppedFirst) {
  PageImages images(seconds(120), 2);
  const PageImages::Clock::time_point start{};
  images.put("1001", "A", {"a1", "a2"}, start);
  images.put("1001", "B", {"b1"}, start + seconds(10));
  // An age equal to the lifetime still counts.
  ASSERT_TRUE(images.find("1001", "A", start + seconds(120)));
  EXPECT_EQ(images.find("1001", "A", start + seconds(120))->size(), 2u);
  EXPECT_FALSE(images.find("1001", "A", start + seconds(121)));  // too old
  EXPECT_FALSE(images.find("1002", "A", start));                 // another employee's loan A
  images.put("1001", "C", {"c1"}, start + seconds(20));           // the cache is full: A goes
  // A would be 20 seconds old, well within 120, so this miss comes from the size limit alone.
  EXPECT_FALSE(images.find("1001", "A", start + seconds(20)));
  EXPECT_TRUE(images.find("1001", "B", start + seconds(20)));
  images.put("1001", "B", {"new"}, start + seconds(30));  // replaced, not doubled
  EXPECT_EQ(images.find("1001", "B", start + seconds(30))->front(), "new");
  EXPECT_TRUE(images.find("1001", "C", start + seconds(30)));
}

}  // namespace
}  // namespace serve
