// Messages between the evaluator and an engine worker over a socket: the
// evaluator sends a GBK path, the worker replies with the engine's answer.
// Each message is a 32-bit length and that many bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "eval/Scoring.h"

namespace eval {

struct WorkerReply {
  bool ok = false;
  std::string text;       // the engine's text as written, GBK
  PlateCells cells{};     // top, left, bottom, right
  int32_t confidence = 0; // Delphi_RunPlate's result, else 0
  double ms = 0;          // the engine call alone
  std::string error;      // GBK, when not ok
};

std::string encodeReply(const WorkerReply& reply);
WorkerReply decodeReply(const std::string& bytes);  // throws on a short message

// Returns false when the peer has gone.
bool sendMessage(int fd, const std::string& bytes);

enum class ReceiveStatus { Received, Closed, TimedOut };
// Blocks until a whole message arrives, the peer closes, or the deadline.
ReceiveStatus receiveMessage(int fd, std::string& bytes,
                             std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace eval
