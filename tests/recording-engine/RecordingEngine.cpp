/*
 * Stands in for the recognition engine by exporting its C functions, logging each call and giving
 * a scripted answer. A recognition call is recorded first, then its buffers are noted as the
 * caller left them, and only then are the answer and any fault written over them. The log and the
 * answer are shared by the whole process, so a test should call reset() before it relies on
 * either.
 */
#include "tests/recording-engine/RecordingEngine.h"

#include <cstring>

#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "tests/recording-engine/Faults.h"

namespace recording {
namespace {

std::vector<Call>& log() {
  static std::vector<Call> calls;
  return calls;
}

Answer& scripted() {
  static Answer answer;
  return answer;
}

// The reference is valid only until the next push_back. The recognition functions finish with it
// before answer() runs the scripted callback, which may call the engine again.
Call& record(const char* function) {
  log().push_back(Call{});
  log().back().function = function;
  return log().back();
}

void noteBuffers(Call& call, const char* result, uint16_t* top, uint16_t* left,
                 uint16_t* bottom, uint16_t* right) {
  if (result) {
    call.resultGiven = true;
    // Reads at most the buffer's size, so a buffer without a NUL is noted whole instead of being
    // read past its end.
    call.resultAtEntry.assign(result, strnlen(result, engine::kResultBufferSize));
  }
  uint16_t* cells[] = {top, left, bottom, right};
  // Six comparisons cover every pair of the four cells. When one is null or shared, rectGiven
  // stays false and rectAtEntry stays zero.
  call.rectGiven = top && left && bottom && right && top != left && top != bottom &&
                   top != right && left != bottom && left != right && bottom != right;
  if (call.rectGiven)
    for (int i = 0; i < 4; ++i) call.rectAtEntry[i] = *cells[i];
}

int32_t answer(char* result, uint16_t* top, uint16_t* left, uint16_t* bottom,
               uint16_t* right) {
  const Answer& a = scripted();
  // Runs before anything is written: if it throws, the caller's buffers are unchanged, but the
  // call is already in the log.
  if (a.during) a.during();
  if (result) {
    // Longer text is cut to the buffer's size. Text that fills the buffer gets no NUL even when
    // terminate is set, as there is no room for it.
    size_t n = a.text.size() < engine::kResultBufferSize ? a.text.size()
                                                          : engine::kResultBufferSize;
    std::memcpy(result, a.text.data(), n);
    if (a.terminate && n < engine::kResultBufferSize) result[n] = '\0';
  }
  // A cell without a scripted value keeps what the caller put there, which lets a test see how
  // untouched cells are handled.
  if (a.top && top) *top = *a.top;
  if (a.left && left) *left = *a.left;
  if (a.bottom && bottom) *bottom = *a.bottom;
  if (a.right && right) *right = *a.right;
  // Comes last so that a named fault wins over the scripted text and rectangle; the return value
  // stays as scripted.
  recognitionFault(result, top, left, bottom, right);
  return a.returnValue;
}

}  // namespace

// Clears the log and the script only. The call counter and kept address in Faults.cpp carry on.
void reset() {
  log().clear();
  scripted() = Answer{};
}

void answerWith(Answer a) { scripted() = std::move(a); }

// Refers to the live log, so later calls show up in it and reset() empties it; copy it to keep a
// snapshot.
const std::vector<Call>& calls() { return log(); }

std::vector<std::string> functionsCalled() {
  std::vector<std::string> names;
  for (const Call& c : log()) names.push_back(c.function);
  return names;
}

}  // namespace recording

extern "C" {

int32_t Delphi_InitGetPlate(const char* prefix, int32_t width, int32_t height) {
  auto& call = recording::record("Delphi_InitGetPlate");
  // A null pointer is logged as "", so the log does not tell the two apart.
  call.text = prefix ? prefix : "";
  call.numbers = {width, height};
  return recording::initFault().value_or(0);
}

int32_t Delphi_GetPlateCarInfo(const char* path, char* result, uint16_t* top,
                               uint16_t* left, uint16_t* bottom, uint16_t* right,
                               int32_t modeCode) {
  auto& call = recording::record("Delphi_GetPlateCarInfo");
  call.text = path ? path : "";
  call.numbers = {modeCode};
  recording::noteBuffers(call, result, top, left, bottom, right);
  return recording::answer(result, top, left, bottom, right);
}

#ifndef RECORDING_ENGINE_WITHOUT_VTGETPLATE
int32_t Delphi_VTGetPlate(const char* path, int32_t s1, int32_t s2, int32_t s3,
                          int32_t s4, char* result, uint16_t* top, uint16_t* left,
                          uint16_t* bottom, uint16_t* right) {
  auto& call = recording::record("Delphi_VTGetPlate");
  call.text = path ? path : "";
  call.numbers = {s1, s2, s3, s4};
  recording::noteBuffers(call, result, top, left, bottom, right);
  return recording::answer(result, top, left, bottom, right);
}
#endif

int32_t Delphi_RunPlate(char* result, unsigned char* pixels, uint16_t* top,
                        uint16_t* left, uint16_t* bottom, uint16_t* right) {
  auto& call = recording::record("Delphi_RunPlate");
  // No length is passed, so a non-null pixels must point to at least kPixelBufferSize readable
  // bytes. A null one leaves the copy empty.
  if (pixels) call.pixels.assign(pixels, pixels + engine::kPixelBufferSize);
  recording::noteBuffers(call, result, top, left, bottom, right);
  return recording::answer(result, top, left, bottom, right);
}

int32_t Delphi_FreeGetPlate(void) {
  // Recorded before the fault gets its chance to abort.
  recording::record("Delphi_FreeGetPlate");
  recording::freeFault();
  return 0;
}

}  // extern "C"
