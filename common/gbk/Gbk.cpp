#include "common/gbk/Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace gbk {
namespace {

constexpr const char* kGbk = "CP936";

// An iconv descriptor for one direction. Opening one costs more than
// converting a file name, so each thread keeps one per direction.
class Converter {
 public:
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts with iconv; on a sequence it cannot take, calls onBad with the
// rest of the input and the output so far, and goes on where onBad says.
template <typename OnBad>
std::string convert(std::string_view input, const Converter& converter, OnBad onBad) {
  iconv_t cd = converter.get();
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char buffer[1024];
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      size_t skip = onBad(std::string_view(in, inLeft), out);
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

size_t utf8SequenceLength(std::string_view text) {
  auto b = static_cast<unsigned char>(text[0]);
  size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  size_t i = 1;
  while (i < n && i < text.size() &&
         (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
    ++i;
  return i;
}

// The code point of one valid UTF-8 sequence of n bytes.
char32_t codePointOf(std::string_view sequence) {
  auto lead = static_cast<unsigned char>(sequence[0]);
  char32_t cp = lead & (sequence.size() == 2 ? 0x1F : sequence.size() == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < sequence.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  return cp;
}

std::string fromUtf8ByIconv(std::string_view utf8) {
  thread_local const Converter utf8ToGbk("UTF-8", kGbk);
  return convert(utf8, utf8ToGbk, [](std::string_view rest, std::string& out) {
    out += '?';
    return utf8SequenceLength(rest);
  });
}

// The GBK form of each character of the Basic Multilingual Plane, asked of
// iconv the first time the thread meets the character and kept: a file
// name then costs a table look-up per character in place of an iconv call.
class GbkOfCharacter {
 public:
  void append(std::string_view sequence, std::string& out) {
    char32_t cp = codePointOf(sequence);
    if (cp >= kCharacters) {
      out += fromUtf8ByIconv(sequence);
      return;
    }
    if (known_.empty()) known_.resize(kCharacters);
    uint32_t& entry = known_[cp];
    if (entry == 0) {
      std::string gbk = fromUtf8ByIconv(sequence);
      if (gbk.empty() || gbk.size() > 2) {
        out += gbk;
        return;
      }
      entry = static_cast<uint32_t>(gbk.size()) << 16 |
              static_cast<unsigned char>(gbk[0]) << 8 |
              static_cast<unsigned char>(gbk.size() == 2 ? gbk[1] : 0);
    }
    out += static_cast<char>(entry >> 8 & 0xFF);
    if (entry >> 16 == 2) out += static_cast<char>(entry & 0xFF);
  }

 private:
  static constexpr char32_t kCharacters = 0x10000;
  std::vector<uint32_t> known_;  // 0: not asked yet; else length << 16 | bytes
};

// UTF-8 text already known to be valid.
std::string fromValidUtf8(std::string_view utf8) {
  thread_local GbkOfCharacter gbkOf;
  std::string gbk;
  gbk.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      gbk += utf8[i++];
      continue;
    }
    size_t n = utf8SequenceLength(utf8.substr(i));
    gbkOf.append(utf8.substr(i, n), gbk);
    i += n;
  }
  return gbk;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void requireConverters() {
  for (auto [from, to] : {std::pair{"UTF-8", kGbk}, std::pair{kGbk, "UTF-8"}}) {
    const Converter converter(from, to);
    if (converter.get() == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("no character converter from ") + from + " to " + to +
                               " (iconv_open: " + std::strerror(errno) +
                               "); glibc's gconv modules are missing");
  }
}

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n;
    char32_t cp;
    if (b < 0x80) { ++i; continue; }
    if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; }
    else return false;
    if (i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

std::string fromUtf8(std::string_view utf8) {
  return isValidUtf8(utf8) ? fromValidUtf8(utf8) : fromUtf8ByIconv(utf8);
}

std::string toUtf8(std::string_view gbkText) {
  thread_local const Converter gbkToUtf8(kGbk, "UTF-8");
  return convert(gbkText, gbkToUtf8, [](std::string_view rest, std::string& out) {
    out += "\xEF\xBF\xBD";
    return characterLength(rest, 0);
  });
}

std::optional<size_t> firstNonGbkByte(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80)
      ++i;
    else if (characterLength(text, i) == 2)
      i += 2;
    else
      return i;
  }
  return std::nullopt;
}

std::string fromDiskName(std::string_view diskName) {
  return isValidUtf8(diskName) ? fromValidUtf8(diskName) : std::string(diskName);
}

bool holdsEveryCharacter(std::string_view diskPath) {
  size_t start = 0;
  while (true) {
    size_t slash = diskPath.find('/', start);
    std::string_view part = diskPath.substr(start, slash - start);
    if (isValidUtf8(part) && toUtf8(fromValidUtf8(part)) != part) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string fromDiskPath(std::string_view diskPath) {
  std::string gbkPath;
  size_t start = 0;
  while (true) {
    size_t slash = diskPath.find('/', start);
    gbkPath += fromDiskName(diskPath.substr(start, slash - start));
    if (slash == std::string_view::npos) return gbkPath;
    gbkPath += '/';
    start = slash + 1;
  }
}

namespace {

// The disk form of one GBK component of a path under the disk path
// diskParent: its UTF-8 form where GBK gives that back and it names a file
// (or is the same bytes), else the GBK bytes as they stand.
std::string diskComponent(const std::string& diskParent, std::string_view gbkPart) {
  std::string utf8 = toUtf8(gbkPart);
  bool clean = fromUtf8(utf8) == gbkPart;
  return clean && (utf8 == gbkPart || exists(diskParent + utf8)) ? utf8 : std::string(gbkPart);
}

}  // namespace

std::string toDiskPath(std::string_view gbkPath) {
  std::string disk;
  size_t start = 0;
  while (start <= gbkPath.size()) {
    size_t slash = gbkPath.find('/', start);
    if (slash == std::string_view::npos) slash = gbkPath.size();
    disk += diskComponent(disk, gbkPath.substr(start, slash - start));
    if (slash < gbkPath.size()) disk += '/';
    start = slash + 1;
  }
  return disk;
}

std::optional<std::string> gbkPathOf(std::string_view diskPath) {
  std::string gbkPath, disk;
  size_t start = 0;
  while (start <= diskPath.size()) {
    size_t slash = diskPath.find('/', start);
    if (slash == std::string_view::npos) slash = diskPath.size();
    std::string_view part = diskPath.substr(start, slash - start);
    std::string shown = fromDiskName(part);
    if (diskComponent(disk, shown) != part) return std::nullopt;
    gbkPath += shown;
    disk += part;
    if (slash < diskPath.size()) gbkPath += '/', disk += '/';
    start = slash + 1;
  }
  return gbkPath;
}

}  // namespace gbk
