/*
 * Carries replies over a socket as length-prefixed messages. encodeReply flattens a reply and
 * sendMessage puts the length in front; at the other end receiveMessage takes length and body
 * through readFully, and decodeReply rebuilds the reply with a Reader. The field order is written
 * out once for each direction, so a field added to one must go into the other at the same place.
 * Numbers travel as their bytes in memory, so both ends must share byte order and type sizes.
 */
#include "eval/WorkerProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>


namespace eval {
namespace {

template <typename T>
void put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putText(std::string& out, const std::string& text) {
  put(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// Reads fields in order; once one runs past the end, every later read
// gives zeros and ok() is false.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  template <typename T>
  T get() {
    T value{};
    if (const char* p = take(sizeof value)) std::memcpy(&value, p, sizeof value);
    return value;
  }
  std::string getText() {
    auto n = get<uint32_t>();
    // A length cut short leaves n at 0 and take returns null; an empty text in a whole message
    // gets a pointer. Both give "", and ok() tells them apart.
    const char* p = take(n);
    return p ? std::string(p, n) : std::string();
  }
  bool ok() const { return !short_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  const char* take(size_t n) {
    // Compares with what remains instead of adding n to at_, so a huge length cannot wrap round.
    // With 10 bytes and at_ at 6, a request for 4 succeeds and one for 5 sets short_.
    if (short_ || bytes_.size() - at_ < n) {
      short_ = true;
      return nullptr;
    }
    const char* p = bytes_.data() + at_;
    at_ += n;
    return p;
  }
  const std::string& bytes_;
  size_t at_ = 0;
  bool short_ = false;
};

// Reads exactly n bytes; false on close or deadline (status says which).
bool readFully(int fd, char* data, size_t n, ReceiveStatus& status,
               std::optional<std::chrono::steady_clock::time_point> deadline,
               int peerProcess) {
  while (n > 0) {
    int wait = -1;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      // A deadline already past gives 0, which still takes bytes that are waiting; without a
      // deadline, -1 blocks.
      wait = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd p[] = {{fd, POLLIN, 0}, {peerProcess, POLLIN, 0}};  // poll skips a -1
    int ready = ::poll(p, 2, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return status = ReceiveStatus::TimedOut, false;
    // Only the process descriptor is ready here: the peer has ended and the socket holds nothing
    // more to read.
    if (ready > 0 && p[0].revents == 0) return status = ReceiveStatus::Closed, false;
    ssize_t got = ::read(fd, data, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return status = ReceiveStatus::Closed, false;
    data += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

std::string encodeReply(const WorkerReply& reply) {
  std::string out;
  put(out, static_cast<uint8_t>(reply.ok));
  put(out, static_cast<uint8_t>(reply.returned));
  for (uint16_t cell : reply.cells) put(out, cell);
  put(out, reply.confidence);
  put(out, reply.ms);
  putText(out, reply.text);
  putText(out, reply.error);
  return out;
}

std::optional<WorkerReply> decodeReply(const std::string& bytes) {
  Reader in(bytes);
  WorkerReply reply;
  uint8_t ok = in.get<uint8_t>();
  reply.ok = ok == 1;
  uint8_t returned = in.get<uint8_t>();
  reply.returned = returned == 1;
  for (uint16_t& cell : reply.cells) cell = in.get<uint16_t>();
  reply.confidence = in.get<int32_t>();
  reply.ms = in.get<double>();
  reply.text = in.getText();
  reply.error = in.getText();
  // The flags are kept as raw bytes until here, since a 2 would otherwise pass as false.
  if (!in.ok() || !in.atEnd() || ok > 1 || returned > 1) return std::nullopt;
  return reply;
}

bool sendMessage(int fd, const std::string& bytes) {
  std::string framed;
  put(framed, static_cast<uint32_t>(bytes.size()));
  framed += bytes;
  const char* data = framed.data();
  size_t left = framed.size();
  while (left > 0) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end this
    // process.
    ssize_t sent = ::send(fd, data, left, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    left -= static_cast<size_t>(sent);
  }
  return true;
}

ReceiveStatus receiveMessage(int fd, std::string& bytes,
                             std::optional<std::chrono::steady_clock::time_point> deadline,
                             int peerProcess) {
  ReceiveStatus status = ReceiveStatus::Received;
  uint32_t length = 0;
  if (!readFully(fd, reinterpret_cast<char*>(&length), sizeof length, status, deadline,
                 peerProcess))
    return status;
  // Comes before the assign, so that a length the peer merely claims cannot decide how much is
  // allocated.
  if (length > kMaxMessageBytes) return ReceiveStatus::Oversized;
  bytes.assign(length, '\0');
  if (!readFully(fd, bytes.data(), length, status, deadline, peerProcess)) return status;
  return ReceiveStatus::Received;
}

}  // namespace eval
