/*
 * Misbehaves on purpose in the way an environment variable names, so that a checker of engines can
 * be seen to catch it. The variable is read again at each hook, while the call counter and the
 * kept address are statics that last as long as the process. The recognition hook runs on buffers
 * that already hold an answer and overwrites them.
 */
#include "tests/recording-engine/Faults.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/EngineLimits.h"

namespace recording {
namespace {

// The literal is split because B is a hex digit and would otherwise be taken into the \xc1 escape.
const std::string kPlate = "\xd4\xc1" "B12345";  // 粤B12345 in GBK
constexpr std::size_t kHeldBytes = 400u << 20;

std::string fault() {
  const char* name = std::getenv("RECORDING_ENGINE_FAULT");
  return name ? name : "";
}

// Copies the NUL too, so result needs text.size() + 1 bytes of room.
void write(char* result, const std::string& text) {
  std::memcpy(result, text.c_str(), text.size() + 1);
}

void plateIn(uint16_t* top, uint16_t* left, uint16_t* bottom, uint16_t* right) {
  *top = 10, *left = 10, *bottom = 20, *right = 50;
}

}  // namespace

std::optional<int32_t> initFault() {
  if (fault() == "refuse-init") return -1;
  return std::nullopt;
}

void recognitionFault(char* result, uint16_t* top, uint16_t* left, uint16_t* bottom,
                      uint16_t* right) {
  static char* kept = nullptr;
  static int calls = 0;
  // Counted before the early return, so calls made without a fault count as well; "memory" acts
  // only if it is set by the first call.
  ++calls;
  const std::string name = fault();
  if (name.empty() || !result || !top || !left || !bottom || !right) return;
  // Any name sets a plausible rectangle first, so that each branch spoils just one thing.
  plateIn(top, left, bottom, right);
  if (name == "crash") std::abort();
  // pause() returns after a signal handler has run, hence the loop.
  if (name == "hang") for (;;) ::pause();
  if (name == "unterminated") {
    std::memset(result, 'A', engine::kResultBufferSize);
    // Starts the text with a whole two-byte character, so that the absent NUL is its only defect.
    std::memcpy(result, kPlate.data(), 2);
  } else if (name == "overflow") {
    write(result, kPlate);
    std::memset(result + engine::kResultBufferSize, 'A', 16);
  } else if (name == "ascii-start") {
    write(result, "AB12345");
  } else if (name == "not-gbk") {
    write(result, kPlate + "\xff");
  } else if (name == "wide-cell") {
    write(result, kPlate);
    // Both halves are 16, so top reads 16 in either byte order, still above bottom at 20; the
    // other half lands in the two bytes after the cell.
    const uint32_t wide = 0x00100010;
    std::memcpy(top, &wide, sizeof wide);
  } else if (name == "inside-out") {
    write(result, kPlate);
    *top = 40;
  } else if (name == "outside") {
    write(result, kPlate);
    *right = 60000;
  } else if (name == "varying") {
    // Replaces the last digit with the call number modulo 10: call 1 gives B12341 and call 10
    // gives B12340, so neighbouring calls differ.
    write(result, kPlate.substr(0, kPlate.size() - 1) + std::to_string(calls % 10));
  } else if (name == "keeps-address") {
    // Writes through the address from the call before, which the caller may since have released or
    // reused; the first call has none.
    if (kept) write(kept, kPlate);
    kept = result;
    write(result, kPlate);
  } else if (name == "memory" && calls == 1) {
    static char* held = static_cast<char*>(std::malloc(kHeldBytes));  // to the end of the process
    // Touching the pages makes them count as memory in use, which malloc alone need not do.
    if (held) std::memset(held, 1, kHeldBytes);
  }
}

void freeFault() {
  if (fault() == "crash-free") std::abort();
}

}  // namespace recording
