// One engine library run in a worker process of its own. A worker that
// crashes or passes the time limit is ended and the next image gets a fresh one.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

#include "common/Exception.h"
#include "eval/WorkerProtocol.h"

namespace eval {

// An engine that cannot be loaded or initialised; the message names it.
class EngineStartError : public common::Exception {
 public:
  using common::Exception::Exception;
};

struct EngineSettings {
  std::string workerProgram;  // a program that takes kWorkerFlag
  std::string enginePath;     // the libOutPutDLL.so to load
  int mode = 4;
  std::string prefix;         // GBK, for Delphi_InitGetPlate
  std::chrono::milliseconds timeout{10000};
};

enum class Failure { None, Failed, Crashed, TimedOut };

struct Outcome {
  Failure failure = Failure::None;
  WorkerReply reply;         // reply.error says why, when failure is not None
  bool cold = false;         // the worker had not warmed up before this call
  bool workerEnded = false;  // the call ended the worker
  double peakRssMb = 0;      // the worker's peak memory after the call
};

class EngineProcess {
 public:
  // Starts the first worker; throws EngineStartError when the engine cannot
  // be loaded or initialised.
  explicit EngineProcess(EngineSettings settings);
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // A worker's calls are cold up to and including the first that answers,
  // or that returns on a picture (an engine may load its models only
  // there); a file that is no picture at all may be refused at once.
  Outcome recognise(const std::string& gbkPath, bool picture);

 private:
  Outcome start();
  Outcome awaitReply(const std::string& task);
  Outcome ended(Failure failure, std::string why);
  std::string reap(bool kill);
  void stop();

  EngineSettings settings_;
  pid_t pid_ = -1;
  int socket_ = -1;
  int process_ = -1;         // a pidfd of the worker: tells its end though the
                             // engine's own processes keep the socket open
  bool warm_ = false;        // it has answered, or returned on a picture
  double reapedRssMb_ = 0;   // the peak memory of the worker last reaped
};

}  // namespace eval
