// The most memory a piece of work takes: it runs in a child process, and the
// child's peak resident size is compared with that of a child doing nothing.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

// Peak resident MiB the work adds; whatever it throws is ignored. -1 when
// the child could not be started or did not end normally.
inline long PeakMiBOf(const std::function<void()>& work) {
  const auto peakKiB = [](const std::function<void()>& run) -> long {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      try {
        run();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
  };
  const long idle = peakKiB([] {});
  const long busy = peakKiB(work);
  if (idle < 0 || busy < 0) return -1;
  return (busy - idle) / 1024;
}

// The same, measured in this process: for work that uses Qt's image threads,
// which a forked child does not have. The kernel's peak resident size is
// reset first (/proc/self/clear_refs); -1 when it cannot be.
inline long PeakMiBInProcessOf(const std::function<void()>& work) {
  const auto statusKiB = [](const std::string& field) -> long {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
  };
  {
    std::ofstream clear("/proc/self/clear_refs");
    if (!(clear << "5" << std::flush)) return -1;
  }
  const long before = statusKiB("VmRSS");
  try {
    work();
  } catch (...) {
  }
  const long peak = statusKiB("VmHWM");
  if (before < 0 || peak < 0) return -1;
  return (peak - before) / 1024;
}
