/*
 * Serves one engine library to a parent process over a socket. runEngineWorker first ties this
 * process's life to the parent, then loads and initialises the library and sends one reply that
 * says whether that worked. After that each path received gets one reply, until receiving or
 * sending fails. An exception during a recognition becomes a reply with its message and the loop
 * goes on, while a crash inside the engine ends just this process.
 */
#include "eval/EngineWorker.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <exception>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "eval/Modes.h"
#include "eval/WorkerProtocol.h"
#include "recognition/PixelFrame.h"

namespace eval {
namespace {

struct EngineFunctions {
  decltype(&Delphi_InitGetPlate) init = nullptr;
  decltype(&Delphi_GetPlateCarInfo) getPlateCarInfo = nullptr;
  decltype(&Delphi_VTGetPlate) vtGetPlate = nullptr;
  decltype(&Delphi_RunPlate) runPlate = nullptr;
  decltype(&Delphi_FreeGetPlate) free = nullptr;
};

template <typename Function>
void bind(void* library, const char* name, Function& function) {
  // Function is deduced from the field passed in, so the cast gives the symbol the signature
  // declared in OutPutDLL.h.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (!function)
    throw common::Exception(std::string("it has no function ") + name);
}

EngineFunctions load(const std::string& enginePath) {
  // RTLD_NOW makes unresolved functions fail here, not in the middle of a later call. The handle
  // is not kept or closed, because the pointers in EngineFunctions need the library mapped until
  // the process ends.
  void* library = ::dlopen(enginePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library)
    throw common::Exception(gbk::fromDiskName(::dlerror()));
  EngineFunctions f;
  bind(library, "Delphi_InitGetPlate", f.init);
  bind(library, "Delphi_GetPlateCarInfo", f.getPlateCarInfo);
  bind(library, "Delphi_VTGetPlate", f.vtGetPlate);
  bind(library, "Delphi_RunPlate", f.runPlate);
  bind(library, "Delphi_FreeGetPlate", f.free);
  return f;
}

// One recognition, as the window makes it in this mode.
WorkerReply recognise(const EngineFunctions& engine, const RecognitionMode& mode, const std::string& path) {
  WorkerReply reply;
  char result[engine::kResultBufferSize] = {};
  uint16_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<unsigned char> pixels;
  // Read before the clock starts, so that ms covers the engine's call alone.
  if (mode.call == EngineCall::RunPlate) pixels = recognition::ReadPixelBuffer(path);
  auto start = std::chrono::steady_clock::now();
  switch (mode.call) {
    case EngineCall::GetPlateCarInfo:
      engine.getPlateCarInfo(path.c_str(), result, &top, &left, &bottom, &right, mode.EngineModeCode);
      break;
    case EngineCall::VTGetPlate:
      engine.vtGetPlate(path.c_str(), kHighResSettings[0], kHighResSettings[1],
                        kHighResSettings[2], kHighResSettings[3], result, &top, &left,
                        &bottom, &right);
      break;
    case EngineCall::RunPlate:
      reply.confidence = engine.runPlate(result, pixels.data(), &top, &left, &bottom, &right);
      break;
    case EngineCall::None:
      break;
  }
  reply.returned = mode.call != EngineCall::None;
  reply.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
  // The buffer starts zeroed, so an engine that writes nothing gives length 0, which is an ok
  // reply with empty text. A buffer filled without a NUL gives length == sizeof result: its text
  // is still passed on, but ok stays false.
  size_t length = ::strnlen(result, sizeof result);
  reply.text.assign(result, length);
  reply.cells = {top, left, bottom, right};
  reply.ok = length < sizeof result;
  if (!reply.ok) reply.error = "the engine's text has no NUL within its 500 bytes";
  return reply;
}

// Has the worker asked to be killed with the evaluator, which made the
// socket, and is the evaluator still its parent? If it ended before the
// request, the worker is an orphan already.
bool diesWithEvaluator(int socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 ||
      ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return ::getppid() == peer.pid;
}

// An engine that forks in a call returns in two processes; the copy must
// not answer on the worker's socket, nor read the evaluator's next request.
void endIfAForkedCopy(pid_t worker) {
  // _exit skips the exit handlers and the flushing of stdio buffers, both of which the copy
  // inherited from the worker.
  if (::getpid() != worker) ::_exit(0);
}

WorkerReply failure(const std::exception& e) {
  WorkerReply reply;
  reply.error = e.what();
  return reply;
}

}  // namespace

int runEngineWorker(int socket, const std::string& enginePath, int mode,
                    const std::string& prefix) {
  if (!diesWithEvaluator(socket)) return 1;
  const pid_t worker = ::getpid();
  EngineFunctions engine;
  const RecognitionMode* chosen = nullptr;
  try {
    chosen = &modeByNumber(mode);
    engine = load(enginePath);
    int32_t initialised = engine.init(prefix.c_str(), engine::kFrameWidth, engine::kFrameHeight);
    // Must come before any reply to the initialisation, or both processes would send one.
    endIfAForkedCopy(worker);
    // Engines differ in what they return; a negative number is a failure.
    if (initialised < 0)
      throw common::Exception("Delphi_InitGetPlate returned " + std::to_string(initialised) +
                              " (what the engine wrote to standard error may say why)");
  } catch (const std::exception& e) {
    sendMessage(socket, encodeReply(failure(e)));
    return 1;
  }
  WorkerReply ready;
  ready.ok = true;
  if (!sendMessage(socket, encodeReply(ready))) return 1;
  std::string path;
  while (receiveMessage(socket, path, std::nullopt) == ReceiveStatus::Received) {
    WorkerReply reply;
    try {
      reply = recognise(engine, *chosen, path);
    } catch (const std::exception& e) {
      reply = failure(e);
    }
    // Placed after the catch, so a copy that came back by an exception is ended as well.
    endIfAForkedCopy(worker);
    if (!sendMessage(socket, encodeReply(reply))) break;
  }
  engine.free();
  return 0;
}

}  // namespace eval
