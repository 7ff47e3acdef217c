// The engine library as one check's process calls it: every buffer it is
// handed lies in pages of its own, with guards around the result and the
// cells, and can be made inaccessible once the call has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Exception.h"
#include "engine/OutPutDLL.h"
#include "eval/check/AnswerRules.h"

namespace eval::check {

// A broken rule; the message (UTF-8) says which.
class CheckFailure : public common::Exception {
 public:
  using common::Exception::Exception;
};

// What one recognition call left in its buffers.
struct CallRecord {
  std::string call;  // "Delphi_GetPlateCarInfo on scene.jpg"
  GuardedResult result;
  GuardedCells cells;
  int32_t returned = 0;
};

class EngineUnderCheck {
 public:
  // Says where the check has got to, so that a crash or a hang can be told.
  using Progress = std::function<void(const std::string&)>;

  // Throws CheckFailure when the library cannot be loaded.
  EngineUnderCheck(const std::string& library, Progress progress);

  std::vector<std::string> missingFunctions() const;

  // With this on, every buffer of a call is made inaccessible when it returns.
  void poisonAfterEachCall(bool on) { poison_ = on; }

  int32_t init();  // "粤" in GBK, 768, 288
  int32_t free();
  CallRecord getPlateCarInfo(const std::string& gbkPath, const std::string& shown, int32_t modeCode);
  CallRecord vtGetPlate(const std::string& gbkPath, const std::string& shown);
  CallRecord runPlate(const std::vector<unsigned char>& pixels);

 private:
  template <typename Function>
  Function function(const char* name) const;
  std::string afterPoison() const;
  CallRecord recognise(const std::string& call,
                       const std::function<int32_t(char*, uint16_t*)>& engineCall);

  void* library_ = nullptr;
  Progress progress_;
  bool poison_ = false;
};

}  // namespace eval::check
