#include "common/calmiliclock.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(Clock, ElapsedMillisecondsAndSeconds) {
  struct Case {
    timeval start, end;
    int ms, sec;
  };
  const std::vector<Case> cases = {
      {{10, 900000}, {11, 100000}, 200, 0},  // microseconds borrow
      {{10, 0}, {10, 0}, 0, 0},
      {{10, 0}, {12, 999}, 2000, 2},          // below a millisecond: cut
      {{10, 1500}, {10, 0}, -1, -1},          // ms truncate toward zero, seconds borrow
      {{5, 0}, {3, 500000}, -1500, -2},
      {{0, 0}, {3000000, 0}, INT_MAX, 3000000},  // beyond int: the limit
  };
  for (const auto& c : cases) {
    const timeval tv[2] = {c.start, c.end};
    EXPECT_EQ(calmiliclock(tv), c.ms) << c.start.tv_sec << " " << c.end.tv_sec;
    EXPECT_EQ(calsecclock(tv), c.sec) << c.start.tv_sec << " " << c.end.tv_sec;
  }
}

}  // namespace
