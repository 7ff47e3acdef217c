// Runs an event handler; an exception that leaves it goes to the
// application's standard error report, and the window goes on.
#pragma once

#include <functional>

namespace platform {

void Guarded(const std::function<void()>& handler);

}  // namespace platform
