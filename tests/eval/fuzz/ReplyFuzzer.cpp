// The evaluator's side of the worker socket: whatever bytes a worker (or an
// engine writing into its socket) sends, framing and decoding never read out
// of bounds, never take more than the cap, and a reply that decodes encodes
// back to the same bytes.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eval/WorkerProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  if (::write(ends[1], data, size) != static_cast<ssize_t>(size)) {
    ::close(ends[0]), ::close(ends[1]);
    return 0;
  }
  ::close(ends[1]);
  std::string bytes;
  auto deadline = std::chrono::steady_clock::now();
  while (eval::receiveMessage(ends[0], bytes, deadline) == eval::ReceiveStatus::Received) {
    if (bytes.size() > eval::kMaxMessageBytes) std::abort();
    if (auto reply = eval::decodeReply(bytes))
      if (eval::encodeReply(*reply) != bytes) std::abort();
  }
  ::close(ends[0]);
  return 0;
}
