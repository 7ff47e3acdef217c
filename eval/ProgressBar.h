// A one-line progress bar on a terminal: images done, rate and time left.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace eval {

class ProgressBar {
 public:
  // Draws nothing unless the stream is a terminal.
  ProgressBar(std::FILE* stream, size_t total);
  // done images of the total, of which run were run (the rest were taken
  // from a journal, at once): the rate counts only those.
  void update(size_t done, size_t run);
  void finish();

  // The line for done of total, run of them in elapsed seconds.
  static std::string line(size_t done, size_t run, size_t total, double elapsedSeconds);

 private:
  std::FILE* stream_;
  size_t total_;
  bool enabled_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace eval
