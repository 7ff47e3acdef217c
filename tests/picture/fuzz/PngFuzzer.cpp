// Loads a PNG as the picture area does.
#include <cstddef>
#include <cstdint>

#include "platform/Exception.h"
#include "platform/png/TPNGObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TPNGObject png;
  try {
    png.LoadFromMemory(data, size, "fuzz.png");
  } catch (const platform::Exception&) {
  }
  return 0;
}
