#include "eval/ProgressBar.h"

#include <unistd.h>

namespace eval {

ProgressBar::ProgressBar(std::FILE* stream, size_t total)
    : stream_(stream), total_(total), enabled_(::isatty(::fileno(stream)) != 0) {}

std::string ProgressBar::line(size_t done, size_t run, size_t total, double elapsedSeconds) {
  constexpr size_t kWidth = 30;
  size_t filled = total ? done * kWidth / total : kWidth;
  double rate = elapsedSeconds > 0 ? static_cast<double>(run) / elapsedSeconds : 0.0;
  auto left = static_cast<long>(rate > 0 ? static_cast<double>(total - done) / rate + 0.5 : 0);
  char text[160];
  std::snprintf(text, sizeof text, "[%s%s] %zu/%zu  %.1f images/s  %ld:%02ld left",
                std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(),
                done, total, rate, left / 60, left % 60);
  return text;
}

void ProgressBar::update(size_t done, size_t run) {
  if (!enabled_) return;
  double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(stream_, "\r%s\033[K", line(done, run, total_, elapsed).c_str());
  std::fflush(stream_);
}

void ProgressBar::finish() {
  if (enabled_) std::fprintf(stream_, "\r\033[K");
}

}  // namespace eval
