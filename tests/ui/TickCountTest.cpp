/*
 * Checks the real tick clock and its replacement by a fixed source.
 */
#include "platform/sysutils/TickCount.h"

#include <gtest/gtest.h>

namespace {

TEST(TickCount, ClockMovesForwardInMilliseconds) {
  uint32_t first = platform::GetTickCount();
  uint32_t second = platform::GetTickCount();
  // The unsigned difference stays right even when the counter wraps between the two reads.
  EXPECT_LT(uint32_t(second - first), 1000u);
}

TEST(TickCount, ReplacedSourceIsUsedAndRestored) {
  platform::SetTickSource([] { return 42u; });
  EXPECT_EQ(platform::GetTickCount(), 42u);
  platform::SetTickSource({});
  EXPECT_NE(platform::GetTickCount(), 42u);
}

}  // namespace
