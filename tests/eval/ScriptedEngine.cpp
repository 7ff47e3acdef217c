// A test engine for platebench-eval: it answers by the file's name from a
// fixed table, and can crash or hang on chosen files. "echo.*" answers with
// the prefix it was initialised with and the call it was given. "stray.*"
// and "flood.*" write into the worker's socket (descriptor 3) before they
// answer, as does the initialisation with the prefix "stray"; with the
// prefix "fail" the initialisation fails, with "hang" it hangs. "fork.*"
// forks, and both processes return with the answer. "slow-*"
// takes 20 ms and answers with its name; "busy-*" keeps a core busy 10 ms.
// With SCRIPTED_ENGINE_HELPER set, the initialisation starts a helper
// process that outlives the engine's by 10 s, holding the descriptors it
// inherits but for the standard ones.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"

namespace {

struct Answer {
  const char* text;  // UTF-8
  uint16_t top, left, bottom, right;
};

const std::map<std::string, Answer> kAnswers = {
    {"京A12345.jpg", {"京A12345", 10, 20, 40, 120}},
    {"粤B12345.jpg", {"粤B12346", 0, 0, 0, 0}},
    {"沪C12345.jpg", {" 浙C12345\r\n", 0, 0, 0, 0}},
    {"苏D12345.jpg", {"  ", 5, 5, 9, 9}},
    {"car.jpg", {"京A00000", 1, 1, 20, 60}},
    {"two.jpg", {"鲁E22222", 12, 205, 40, 298}},
    {"elsewhere.jpg", {"鲁E33333", 300, 300, 330, 400}},
    {"notapicture.jpg", {"闽A77777", 0, 0, 0, 0}},
    {"stray.jpg", {"闽A55555", 0, 0, 0, 0}},
    {"flood.jpg", {"闽A66666", 0, 0, 0, 0}},
    {"fork.jpg", {"闽A88888", 0, 0, 0, 0}},
};

std::string prefix;

constexpr int kWorkerSocket = 3;

// Five bytes that read as a message of one byte.
void writeStrayBytes() { [[maybe_unused]] auto n = ::write(kWorkerSocket, "\1\0\0\0X", 5); }
// A length of 4 GiB less one.
void writeHugeLength() { [[maybe_unused]] auto n = ::write(kWorkerSocket, "\xff\xff\xff\xff", 4); }

std::string baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return gbk::toUtf8(slash ? slash + 1 : path);
}

void answer(const std::string& utf8, char* result) {
  std::string text = gbk::fromUtf8(utf8);
  std::memcpy(result, text.c_str(), std::min(text.size() + 1, engine::kResultBufferSize));
}

void answerFor(const char* path, const std::string& call, char* result, uint16_t* top,
               uint16_t* left, uint16_t* bottom, uint16_t* right) {
  std::string name = baseName(path);
  if (name == "crash.jpg") std::abort();
  if (name == "hang.jpg") ::sleep(3600);
  if (name == "stray.jpg") writeStrayBytes();
  if (name == "flood.jpg") writeHugeLength();
  if (name == "fork.jpg") ::fork();
  if (name.rfind("busy-", 0) == 0) {  // 10 ms of work for a core
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    volatile unsigned spin = 0;
    while (std::chrono::steady_clock::now() < until) spin = spin + 1;
    return answer(name.substr(0, name.rfind('.')), result);
  }
  if (name.rfind("slow-", 0) == 0) {
    ::usleep(20000);
    return answer(name.substr(0, name.rfind('.')), result);
  }
  if (name.rfind("echo.", 0) == 0) return answer(gbk::toUtf8(prefix) + " " + call, result);
  auto found = kAnswers.find(name);
  if (found == kAnswers.end()) return answer("", result);
  answer(found->second.text, result);
  *top = found->second.top;
  *left = found->second.left;
  *bottom = found->second.bottom;
  *right = found->second.right;
}

}  // namespace

extern "C" {

int32_t Delphi_InitGetPlate(const char* provincePrefix, int32_t width, int32_t height) {
  if (std::getenv("SCRIPTED_ENGINE_HELPER") && ::fork() == 0) {
    for (int fd = 0; fd < 3; ++fd) ::close(fd);
    ::sleep(10);
    ::_exit(0);
  }
  if (std::string(provincePrefix) == "stray") writeStrayBytes();
  if (std::string(provincePrefix) == "hang") ::sleep(3600);
  if (std::string(provincePrefix) == "fail") {
    std::fputs("scripted engine: no licence\n", stderr);
    return -1;
  }
  prefix = std::string(provincePrefix) + " " + std::to_string(width) + "x" +
           std::to_string(height);
  return 0;
}

int32_t Delphi_GetPlateCarInfo(const char* path, char* result, uint16_t* top, uint16_t* left,
                               uint16_t* bottom, uint16_t* right, int32_t modeCode) {
  answerFor(path, "GetPlateCarInfo " + std::to_string(modeCode), result, top, left, bottom,
            right);
  return 0;
}

int32_t Delphi_VTGetPlate(const char* path, int32_t s1, int32_t s2, int32_t s3, int32_t s4,
                          char* result, uint16_t* top, uint16_t* left, uint16_t* bottom,
                          uint16_t* right) {
  answerFor(path,
            "VTGetPlate " + std::to_string(s1) + "," + std::to_string(s2) + "," +
                std::to_string(s3) + "," + std::to_string(s4),
            result, top, left, bottom, right);
  return 0;
}

int32_t Delphi_RunPlate(char* result, unsigned char* pixels, uint16_t*, uint16_t*, uint16_t*,
                        uint16_t*) {
  // The first pixel of the bottom row, blue, green, red.
  answer(gbk::toUtf8(prefix) + " RunPlate " + std::to_string(pixels[0]) + "," +
             std::to_string(pixels[1]) + "," + std::to_string(pixels[2]),
         result);
  return 77;
}

int32_t Delphi_FreeGetPlate(void) { return 0; }

}  // extern "C"
