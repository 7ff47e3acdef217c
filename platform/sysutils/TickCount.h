// The millisecond tick counter: CLOCK_MONOTONIC cut to 32 bits, so it wraps
// after about 49.7 days. Tests can put a source of their own in its place.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

uint32_t GetTickCount();

// An empty source brings the clock back.
void SetTickSource(std::function<uint32_t()> source);

}  // namespace platform
