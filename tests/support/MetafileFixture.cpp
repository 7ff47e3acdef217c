#include "tests/support/MetafileFixture.h"

#include <cstdint>
#include <initializer_list>

namespace fixture {
namespace {

class Writer {
 public:
  void u16(std::uint16_t v) {
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void words(std::initializer_list<std::uint16_t> values) {
    for (auto v : values) u16(v);
  }
  void dwords(std::initializer_list<std::uint32_t> values) {
    for (auto v : values) u32(v);
  }
  void patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] =
        static_cast<unsigned char>(v >> (8 * i));
  }
  std::vector<unsigned char> bytes;
};

constexpr std::uint32_t kRed = 0x000000FF;  // a COLORREF: 0x00BBGGRR

}  // namespace

std::vector<unsigned char> MakeRedWmf() {
  Writer w;
  // Placeable header: key, handle, bounds (0, 0, 100, 50), 72 units an inch.
  w.u32(0x9AC6CDD7);
  w.words({0, 0, 0, 100, 50, 72});
  w.u32(0);
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2)
    checksum ^= static_cast<std::uint16_t>(w.bytes[i] | w.bytes[i + 1] << 8);
  w.u16(checksum);

  const std::size_t header = w.bytes.size();
  w.words({1, 9, 0x0300});
  w.u32(0);  // size in words, patched below
  w.u16(1);  // objects
  w.u32(7);  // largest record in words
  w.u16(0);

  w.u32(5), w.words({0x020B, 0, 0});       // SetWindowOrg
  w.u32(5), w.words({0x020C, 50, 100});    // SetWindowExt (y, x)
  w.u32(7), w.words({0x02FC, 0});          // CreateBrushIndirect: solid
  w.u32(kRed), w.u16(0);
  w.u32(4), w.words({0x012D, 0});          // SelectObject
  w.u32(7), w.words({0x041B, 50, 100, 0, 0});  // Rectangle (bottom, right, top, left)
  w.u32(3), w.u16(0);                      // EOF
  w.patch32(header + 6, static_cast<std::uint32_t>((w.bytes.size() - header) / 2));
  return std::move(w.bytes);
}

std::vector<unsigned char> MakeRedEmf() {
  Writer w;
  w.dwords({1, 108});              // header record
  w.dwords({0, 0, 99, 49});        // bounds in device pixels
  w.dwords({0, 0, 2646, 1323});    // frame in 0.01 mm (96 pixels an inch)
  w.dwords({0x464D4520, 0x10000}); // " EMF", version
  w.dwords({0, 5});                // bytes (patched below), records
  w.words({2, 0});                 // handles, reserved
  w.dwords({0, 0, 0});             // description, palette
  w.dwords({1024, 768, 271, 203}); // device in pixels and millimetres
  w.dwords({0, 0, 0});             // pixel format, OpenGL
  w.dwords({270933, 203200});      // device in micrometres

  w.dwords({39, 24, 1, 0, kRed, 0});  // CreateBrushIndirect: solid red
  w.dwords({37, 12, 1});              // SelectObject
  w.dwords({43, 24, 0, 0, 99, 49});   // Rectangle
  w.dwords({14, 20, 0, 16, 20});      // EOF
  w.patch32(48, static_cast<std::uint32_t>(w.bytes.size()));
  return std::move(w.bytes);
}

}  // namespace fixture
