#include "eval/EngineProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "common/Exception.h"
#include "common/TrimBlanks.h"
#include "common/gbk/Gbk.h"
#include "eval/EngineWorker.h"

extern char** environ;

namespace eval {
namespace {

// The first number after the three standard streams. The worker learns it from its arguments, but
// the messages about descriptor 3 below spell it out and must change with it.
constexpr int kWorkerSocket = 3;
constexpr auto kExitGrace = std::chrono::seconds(2);

std::string describeStatus(int status) {
  if (WIFSIGNALED(status))
    return "the engine crashed: signal " + std::to_string(WTERMSIG(status)) + " (" +
           ::strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status))
    return "the engine's process exited with status " + std::to_string(WEXITSTATUS(status));
  return "the engine's process ended";
}

// The peak resident memory of a live process, from /proc; 0 when unknown.
double peakRssMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The offset 6 skips "VmHWM:", and atof passes over the blanks that follow: 204800 kB gives 200.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;  // in kB
  return 0;
}

std::string seconds(std::chrono::milliseconds ms) {
  // to_string writes six decimals: 2500 ms becomes "2.500000" and then "2.5", while 10000 ms
  // becomes "10." and then "10". The point stops the trimming before it reaches the zeros of the
  // whole number.
  std::string s = std::to_string(static_cast<double>(ms.count()) / 1000.0);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s + " s";
}

// Runs task on one thread that lasts as long as the process, and waits for
// it. A worker asks to be killed when the thread that started it ends (the
// parent-death signal follows the thread), and the evaluator's threads
// come and go, so every worker is started from this one.
void onLastingThread(const std::function<void()>& task) {
  struct Queue {
    std::mutex mutex;
    std::condition_variable added;
    std::deque<std::function<void()>> tasks;
  };
  static Queue* queue = [] {
    auto* q = new Queue;  // never freed: its thread waits on it until the process ends
    std::thread([q] {
      for (;;) {
        std::unique_lock<std::mutex> lock(q->mutex);
        q->added.wait(lock, [q] { return !q->tasks.empty(); });
        std::function<void()> next = std::move(q->tasks.front());
        q->tasks.pop_front();
        lock.unlock();
        next();
      }
    }).detach();
    return q;
  }();
  std::promise<void> done;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->tasks.push_back([&] {
      task();
      done.set_value();
    });
  }
  queue->added.notify_one();
  done.get_future().wait();
}

}  // namespace

EngineProcess::EngineProcess(EngineSettings settings) : settings_(std::move(settings)) {
  Outcome first;
  try {
    first = start();
  } catch (...) {
    stop();  // the destructor does not run for a constructor that throws
    throw;
  }
  if (first.failure != Failure::None)
    throw EngineStartError("cannot start the engine " + gbk::fromDiskName(settings_.enginePath) +
                              ": " + first.reply.error);
}

EngineProcess::~EngineProcess() { stop(); }

Outcome EngineProcess::start() {
  warm_ = false;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return ended(Failure::Failed, std::string("cannot make a socket: ") + std::strerror(errno));
  socket_ = ends[0];
  // Above the worker's own number, so that dup2 always makes a new descriptor.
  int child = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerSocket + 1);
  int dupError = errno;
  ::close(ends[1]);
  if (child < 0)
    return ended(Failure::Failed, std::string("cannot pass the socket to the engine's process: ") +
                                      std::strerror(dupError));

  // The engine's input and output are /dev/null; its standard error stays
  // the evaluator's, so that what an engine says about a failure is seen.
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc == 0) {
    rc = posix_spawn_file_actions_adddup2(&actions, child, kWorkerSocket);
    if (rc == 0)
      rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
      rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string mode = std::to_string(settings_.mode);
    std::string socketNumber = std::to_string(kWorkerSocket);
    char* argv[] = {settings_.workerProgram.data(), const_cast<char*>(kWorkerFlag),
                    socketNumber.data(), settings_.enginePath.data(), mode.data(),
                    settings_.prefix.data(), nullptr};
    if (rc == 0)
      onLastingThread([&] {
        rc = ::posix_spawn(&pid_, settings_.workerProgram.c_str(), &actions, nullptr, argv,
                           environ);
      });
    posix_spawn_file_actions_destroy(&actions);
  }
  ::close(child);
  if (rc != 0) {
    pid_ = -1;
    return ended(Failure::Failed, "cannot start " + settings_.workerProgram + ": " +
                                      std::strerror(rc));
  }
  // By the system call: glibc 2.36 declares pidfd_open without C linkage.
  // -1 on a kernel without pidfds: the socket alone tells the worker's end.
  process_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  Outcome ready = awaitReply("initialise");
  if (ready.failure == Failure::None && !ready.reply.ok)
    return ended(Failure::Failed, ready.reply.error);
  return ready;
}

Outcome EngineProcess::recognise(const std::string& gbkPath, bool picture) {
  if (pid_ < 0) {
    Outcome started = start();
    if (started.failure != Failure::None) return started;
  }
  bool cold = !warm_;
  if (!sendMessage(socket_, gbkPath)) return ended(Failure::Crashed, "");
  Outcome outcome = awaitReply("give an answer");
  outcome.cold = cold;
  if (outcome.failure != Failure::None) return outcome;
  if (!outcome.reply.ok) outcome.failure = Failure::Failed;
  // A bitmap the reader refused in mode 3 never reached the engine.
  if ((picture && outcome.reply.returned) || !common::TrimBlanks(outcome.reply.text).empty())
    warm_ = true;
  outcome.peakRssMb = peakRssMb(pid_);
  return outcome;
}

// The worker's next reply. One that is oversized or malformed leaves the
// stream out of step, so the worker is ended.
Outcome EngineProcess::awaitReply(const std::string& task) {
  std::string bytes;
  auto status = receiveMessage(socket_, bytes,
                               std::chrono::steady_clock::now() + settings_.timeout, process_);
  switch (status) {
    case ReceiveStatus::TimedOut:
      return ended(Failure::TimedOut, "the engine did not " + task + " within " +
                                          seconds(settings_.timeout));
    case ReceiveStatus::Closed:
      return ended(Failure::Crashed, "");
    case ReceiveStatus::Oversized:
      return ended(Failure::Failed,
                   "the engine's worker sent a reply longer than " +
                       std::to_string(kMaxMessageBytes) +
                       " bytes (has the engine written to descriptor 3?)");
    case ReceiveStatus::Received:
      break;
  }
  std::optional<WorkerReply> reply = decodeReply(bytes);
  if (!reply)
    return ended(Failure::Failed, "the engine's worker sent a malformed reply of " +
                                      std::to_string(bytes.size()) +
                                      " bytes (has the engine written to descriptor 3?)");
  Outcome outcome;
  outcome.reply = std::move(*reply);
  return outcome;
}

// Ends the worker after a failure; a crash is described by how it ended.
Outcome EngineProcess::ended(Failure failure, std::string why) {
  // A worker that timed out or failed may still be running and is killed at once. After a crash it
  // is given time to finish by itself, so that the status tells of its own end and not of our
  // SIGKILL.
  std::string how = reap(failure == Failure::TimedOut || failure == Failure::Failed);
  Outcome outcome;
  outcome.failure = failure;
  outcome.reply.error = why.empty() ? how : why;
  outcome.workerEnded = true;
  outcome.peakRssMb = reapedRssMb_;
  return outcome;
}

// Closes the socket and waits for the worker; kills it at once, or when it
// does not exit within the grace time.
std::string EngineProcess::reap(bool kill) {
  if (socket_ >= 0) ::close(socket_);
  if (process_ >= 0) ::close(process_);
  socket_ = process_ = -1;
  if (pid_ < 0) return "the engine's process ended";
  if (kill) ::kill(pid_, SIGKILL);
  auto giveUp = std::chrono::steady_clock::now() + kExitGrace;
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid_, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reapedRssMb_ = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  pid_ = -1;
  return describeStatus(status);
}

void EngineProcess::stop() { reap(false); }

}  // namespace eval
