#include "platform/Guard.h"

#include <exception>

#include "platform/Application.h"

namespace platform {

void Guarded(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    ReportException(error.what());
  } catch (...) {
    ReportException("Unknown error");
  }
}

}  // namespace platform
