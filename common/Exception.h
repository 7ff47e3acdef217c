// A failure of the system. Its message is GBK text; the application's
// standard error report shows it.
#pragma once

#include <stdexcept>
#include <string>

namespace common {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace common
