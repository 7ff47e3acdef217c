// Messages between the evaluator and an engine worker over a socket: the
// evaluator sends a GBK path, the worker replies with the engine's answer.
// Each message is a 32-bit length and that many bytes, at most
// kMaxMessageBytes: whatever the engine writes, the evaluator never takes
// more than that on trust.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "eval/Scoring.h"

namespace eval {

// A reply holds a 500-byte text and a message; a request, one path.
inline constexpr uint32_t kMaxMessageBytes = 64 * 1024;

struct WorkerReply {
  bool ok = false;
  bool returned = false;  // the engine's call was made and returned
  std::string text;       // the engine's text as written, GBK
  PlateCells cells{};     // top, left, bottom, right
  int32_t confidence = 0; // Delphi_RunPlate's result, else 0
  double ms = 0;          // the engine call alone
  std::string error;      // GBK, when not ok
};

std::string encodeReply(const WorkerReply& reply);
// Empty when the bytes are not exactly one reply (short, or with bytes over).
std::optional<WorkerReply> decodeReply(const std::string& bytes);

// Returns false when the peer has gone.
bool sendMessage(int fd, const std::string& bytes);

enum class ReceiveStatus { Received, Closed, TimedOut, Oversized };
// Blocks until a whole message arrives, the peer closes, or the deadline.
// A length above kMaxMessageBytes is Oversized and nothing more is read.
// peerProcess, a pidfd or -1, is the peer's process: once it has ended and
// nothing is left to read, the peer has closed, though a process it started
// may still hold the socket open.
ReceiveStatus receiveMessage(int fd, std::string& bytes,
                             std::optional<std::chrono::steady_clock::time_point> deadline,
                             int peerProcess = -1);

}  // namespace eval
