/*
 * Loads the engine library and makes its calls with buffers in mapped pages of their own. Each
 * call looks its function up by name, copies its input into such pages and announces itself
 * through the progress callback before it enters the engine. The three recognition calls share
 * recognise, which prepares the guarded result and cells and copies them into a record. With
 * poisoning on, the pages are made inaccessible after the call, so a later use of a kept address
 * faults at once.
 */
#include "eval/check/EngineUnderCheck.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"

namespace eval::check {
namespace {

constexpr const char* kFunctions[] = {"Delphi_InitGetPlate", "Delphi_GetPlateCarInfo",
                                      "Delphi_VTGetPlate", "Delphi_RunPlate",
                                      "Delphi_FreeGetPlate"};
constexpr int32_t kHighResSettings[] = {918, 1100, 1600, 1330};

// Memory of its own for one buffer handed to the engine. The pages are never
// unmapped, so that no later buffer takes their addresses.
class OwnPages {
 public:
  // Rounds up to whole pages, the unit mprotect works in: with pages of 4096 bytes, 1 byte takes
  // 4096 and 4097 bytes take 8192. The count must be above 0, as mmap refuses an empty length.
  explicit OwnPages(size_t bytes) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_ = (bytes + page - 1) / page * page;
    data_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data_ == MAP_FAILED) throw common::Exception("cannot map memory for the engine's buffers");
  }
  template <typename T>
  T* as() { return static_cast<T*>(data_); }
  // After this a read or write of the pages raises SIGSEGV, which the parent process reports as a
  // crash.
  void poison() { ::mprotect(data_, size_, PROT_NONE); }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

OwnPages textPages(const std::string& text) {
  // The extra byte holds the terminating null and keeps the size above 0 for an empty text.
  OwnPages pages(text.size() + 1);
  std::memcpy(pages.as<char>(), text.c_str(), text.size() + 1);
  return pages;
}

}  // namespace

EngineUnderCheck::EngineUnderCheck(const std::string& library, Progress progress)
    : progress_(std::move(progress)) {
  // Said before dlopen, because the library's own initialisers run inside it and may crash or
  // hang.
  progress_("loading the library");
  // RTLD_NOW makes an unresolved function fail here and not in the middle of a later call.
  library_ = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw CheckFailure(std::string("cannot load it: ") + ::dlerror());
}

std::vector<std::string> EngineUnderCheck::missingFunctions() const {
  std::vector<std::string> missing;
  for (const char* name : kFunctions)
    if (!::dlsym(library_, name)) missing.push_back(name);
  return missing;
}

std::string EngineUnderCheck::afterPoison() const {
  return poison_ ? ", with the buffers of the earlier calls made inaccessible" : "";
}

template <typename Function>
Function EngineUnderCheck::function(const char* name) const {
  auto found = reinterpret_cast<Function>(::dlsym(library_, name));
  if (!found) throw CheckFailure(std::string(name) + " is not exported");
  return found;
}

int32_t EngineUnderCheck::init() {
  // decltype takes just the signature from the header; the address comes from dlsym, so the
  // program need not be linked with the engine.
  auto init = function<decltype(&Delphi_InitGetPlate)>("Delphi_InitGetPlate");
  OwnPages prefix = textPages(gbk::fromUtf8("粤"));
  progress_("calling Delphi_InitGetPlate");
  const int32_t status = init(prefix.as<char>(), engine::kFrameWidth, engine::kFrameHeight);
  if (poison_) prefix.poison();
  return status;
}

int32_t EngineUnderCheck::free() {
  // The local pointer hides the member of the same name, so the call below enters the engine and
  // does not recurse.
  auto free = function<decltype(&Delphi_FreeGetPlate)>("Delphi_FreeGetPlate");
  progress_(std::string("calling Delphi_FreeGetPlate") + afterPoison());
  return free();
}

CallRecord EngineUnderCheck::recognise(const std::string& call,
                                       const std::function<int32_t(char*, uint16_t*)>& engineCall) {
  OwnPages resultPages(sizeof(GuardedResult)), cellPages(sizeof(GuardedCells));
  auto* result = resultPages.as<GuardedResult>();
  auto* cells = cellPages.as<GuardedCells>();
  *result = freshResult();
  *cells = freshCells();
  progress_("calling " + call + afterPoison());
  CallRecord record{call, {}, {}, 0};
  // The engine gets the address kGuardBytes into the result, so a write shortly before its buffer
  // lands in the guard.
  record.returned = engineCall(reinterpret_cast<char*>(result->data() + kGuardBytes), cells->data());
  // Copied before the poisoning; reading the pages afterwards would fault in the checker itself.
  record.result = *result;
  record.cells = *cells;
  if (poison_) resultPages.poison(), cellPages.poison();
  return record;
}

CallRecord EngineUnderCheck::getPlateCarInfo(const std::string& gbkPath, const std::string& shown,
                                             int32_t modeCode) {
  auto getPlateCarInfo = function<decltype(&Delphi_GetPlateCarInfo)>("Delphi_GetPlateCarInfo");
  OwnPages path = textPages(gbkPath);
  CallRecord record = recognise("Delphi_GetPlateCarInfo on " + shown, [&](char* result, uint16_t* c) {
    return getPlateCarInfo(path.as<char>(), result, c + kTop, c + kLeft, c + kBottom, c + kRight,
                           modeCode);
  });
  // The path has to stay readable until recognise has returned, so it is poisoned here and not
  // inside it.
  if (poison_) path.poison();
  return record;
}

CallRecord EngineUnderCheck::vtGetPlate(const std::string& gbkPath, const std::string& shown) {
  auto vtGetPlate = function<decltype(&Delphi_VTGetPlate)>("Delphi_VTGetPlate");
  OwnPages path = textPages(gbkPath);
  CallRecord record = recognise("Delphi_VTGetPlate on " + shown, [&](char* result, uint16_t* c) {
    return vtGetPlate(path.as<char>(), kHighResSettings[0], kHighResSettings[1],
                      kHighResSettings[2], kHighResSettings[3], result, c + kTop, c + kLeft,
                      c + kBottom, c + kRight);
  });
  if (poison_) path.poison();
  return record;
}

CallRecord EngineUnderCheck::runPlate(const std::vector<unsigned char>& pixels) {
  auto runPlate = function<decltype(&Delphi_RunPlate)>("Delphi_RunPlate");
  OwnPages frame(engine::kPixelBufferSize);
  // Fewer pixels than the buffer holds leave the rest zero, as new anonymous pages are; more are
  // cut off at its size.
  std::memcpy(frame.as<unsigned char>(), pixels.data(),
              std::min(pixels.size(), engine::kPixelBufferSize));
  CallRecord record = recognise("Delphi_RunPlate on the 768 x 288 frame", [&](char* result, uint16_t* c) {
    return runPlate(result, frame.as<unsigned char>(), c + kTop, c + kLeft, c + kBottom, c + kRight);
  });
  if (poison_) frame.poison();
  return record;
}

}  // namespace eval::check
