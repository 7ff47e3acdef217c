/*
 * Runs a check in a child process and turns whatever becomes of that process into a CheckResult.
 * runCheck forks and re-executes the worker program, collects its report from a pipe under a
 * deadline, reaps it and weighs its end against the report. runCheckWorker is the other side: it
 * loads the engine, runs the named check and writes steps and a verdict through say, which parse
 * reads back. The steps are what lets a crash or a hang be placed.
 */
#include "eval/check/CheckRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "common/gbk/Gbk.h"

namespace eval::check {
namespace {

constexpr int kReportFd = 3;

// The worker's report: lines "step TEXT", then "pass NOTE" or "fail REASON".
void say(int fd, const std::string& kind, std::string text) {
  // A line break inside the text would end the record early and leave its rest to be parsed as
  // another line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  const std::string line = kind + " " + text + "\n";
  [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
}

struct Report {
  std::string lastStep, verdict, detail;
};

// Later lines replace earlier ones, so the last step and the last verdict count. A final line
// without its newline, as from a process killed while writing, is dropped.
Report parse(const std::string& bytes) {
  Report report;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) break;
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    const size_t space = line.find(' ');
    const std::string kind = line.substr(0, space), text = space == std::string::npos ? "" : line.substr(space + 1);
    if (kind == "step") report.lastStep = text;
    if (kind == "pass" || kind == "fail") report.verdict = kind, report.detail = text;
  }
  return report;
}

std::string signalName(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

std::string seconds(std::chrono::milliseconds ms) {
  char text[32];
  // %g drops trailing zeros: 30000 ms gives "30 s", 1500 ms gives "1.5 s".
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(ms.count()) / 1000);
  return text;
}

}  // namespace

CheckResult runCheck(const Check& check, const CheckTarget& target, const CheckLimits& limits) {
  CheckResult result{check.name, check.what, false, "", 0, 0};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.reason = std::string("cannot start its process: ") + std::strerror(errno);
    return result;
  }
  // The strings and argv are built before the fork, because the child may not allocate memory
  // before it executes the program.
  const std::string fd = std::to_string(kReportFd);
  const char* argv[] = {target.workerProgram.c_str(), kCheckWorkerFlag, check.name.c_str(),
                        target.library.c_str(), target.folder.c_str(), fd.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {  // only async-signal-safe calls until exec
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(fds[1], kReportFd);
    ::execv(argv[0], const_cast<char**>(argv));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has given up its write end by now; otherwise the read below would never see the end
  // of the pipe.
  if (pid < 0) {
    ::close(fds[0]);
    result.reason = std::string("cannot start its process: ") + std::strerror(errno);
    return result;
  }

  std::string bytes;
  bool timedOut = false, reaped = false;
  int status = 0;
  rusage usage{};
  const auto deadline = start + limits.timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The deadline binds only until the process is reaped. timedOut therefore implies an unreaped
    // child, and the kill further down cannot hit a process id that has been reused.
    if (!reaped && left.count() <= 0) {
      timedOut = true;
      break;
    }
    // A process the engine started may hold the pipe open after the check's
    // own has ended: look for its end every 50 ms, then take what is left.
    pollfd poller{fds[0], POLLIN, 0};
    const int ready =
        ::poll(&poller, 1, reaped ? 0 : static_cast<int>(std::min<long>(left.count(), 50)));
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0) {
      // Reaped and nothing waiting: the report is complete, even if another process still holds
      // the pipe.
      if (reaped) break;
      reaped = ::wait4(pid, &status, WNOHANG, &usage) == pid;
      continue;
    }
    if (ready < 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    // Past 1 MiB the bytes are read but no longer stored, so that a full pipe does not hold up the
    // worker.
    if (n > 0 && bytes.size() < 1 << 20) bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  while (!reaped && ::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in kilobytes.
  result.peakMemoryMb = static_cast<double>(usage.ru_maxrss) / 1024;

  const Report report = parse(bytes);
  const std::string where = report.lastStep.empty() ? "" : " while " + report.lastStep;
  // The order matters. A timed-out process was killed here and would otherwise be reported as a
  // crash, and a crash after "pass" was written still fails the check.
  if (timedOut) {
    result.reason = "no answer within " + seconds(limits.timeout) + where;
  } else if (WIFSIGNALED(status)) {
    result.reason = "crashed (" + signalName(WTERMSIG(status)) + ")" + where;
  } else if (report.verdict.empty()) {
    // A failed exec also ends up here, with status 127.
    result.reason = "its process ended with status " + std::to_string(WEXITSTATUS(status)) +
                    " before the check was done" + where;
  } else if (result.peakMemoryMb > limits.maxMemoryMb) {
    // The peak is known only once the process has ended, so this bound judges the check afterwards
    // and does not stop it. It outranks either verdict.
    char text[128];
    std::snprintf(text, sizeof text, "held %.0f MB, above the bound of %.0f MB",
                  result.peakMemoryMb, limits.maxMemoryMb);
    result.reason = text;
  } else {
    result.passed = report.verdict == "pass";
    result.reason = report.detail;
  }
  return result;
}

int runCheckWorker(const std::string& checkName, const std::string& library,
                   const std::string& folder, int fd) {
  const Check* check = findCheck(checkName);
  if (!check) {
    say(fd, "fail", "no such check: " + checkName);
    return 2;
  }
  try {
    // Built inside the try, because a library that cannot be loaded throws CheckFailure and must
    // become a "fail" line.
    EngineUnderCheck engine(library, [fd](const std::string& step) { say(fd, "step", step); });
    CheckContext context{engine, gbk::fromDiskPath(folder)};
    say(fd, "pass", check->run(context, check->input));
  } catch (const CheckFailure& e) {
    say(fd, "fail", e.what());
  } catch (const std::exception& e) {  // the system's own failures, in GBK
    say(fd, "fail", gbk::toUtf8(e.what()));
  }
  // A failed check also returns 0: the verdict travels over the pipe, and the exit status matters
  // only when no verdict arrived.
  return 0;
}

}  // namespace eval::check
