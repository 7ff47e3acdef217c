#include "platform/sysutils/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

uint32_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// Whether tick lies in [from, to] on the 32-bit circle.
bool between(uint32_t from, uint32_t tick, uint32_t to) {
  return uint32_t(tick - from) <= uint32_t(to - from);
}

TEST(TickCount, IsTheMonotonicClockInMillisecondsCutTo32Bits) {
  const uint32_t before = monotonicMilliseconds();
  const uint32_t tick = platform::GetTickCount();
  const uint32_t after = monotonicMilliseconds();
  EXPECT_TRUE(between(before, tick, after)) << before << " " << tick << " " << after;
}

TEST(TickCount, MovesOnWithTime) {
  const uint32_t first = platform::GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(uint32_t(platform::GetTickCount() - first), 30u);
}

TEST(TickCount, ReplacedSourceIsUsedAndRestored) {
  platform::SetTickSource([] { return 42u; });
  EXPECT_EQ(platform::GetTickCount(), 42u);
  platform::SetTickSource({});
  const uint32_t before = monotonicMilliseconds();
  EXPECT_TRUE(between(before, platform::GetTickCount(), monotonicMilliseconds()));
}

}  // namespace
