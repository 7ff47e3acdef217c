#include "platform/sysutils/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// The ticks counted inside an interval of the steady clock cannot be more
// than its milliseconds (plus one for the cut to whole ones), and a sleep
// cannot count fewer ticks than it lasted: seconds, microseconds or
// processor time fail one side or the other, however loaded the machine.
// Differences are taken on the 32-bit circle, as the callers take them.
TEST(TickCount, CountsMillisecondsOfTheSteadyClock) {
  const steady_clock::time_point outerStart = steady_clock::now();
  const uint32_t first = platform::GetTickCount();
  std::this_thread::sleep_for(30ms);
  const uint32_t last = platform::GetTickCount();
  const auto outer = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - outerStart);
  const uint32_t ticks = last - first;
  EXPECT_GE(ticks, 30u);
  EXPECT_LE(ticks, outer.count() + 1) << "over " << outer.count() << " ms";
}

TEST(TickCount, ReplacedSourceIsUsedAndRestored) {
  platform::SetTickSource([] { return 42u; });
  EXPECT_EQ(platform::GetTickCount(), 42u);
  platform::SetTickSource({});
  const uint32_t first = platform::GetTickCount();
  std::this_thread::sleep_for(2ms);
  EXPECT_NE(platform::GetTickCount(), first);
}

}  // namespace
