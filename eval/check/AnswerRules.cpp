/*
 * Prepares the memory for a recognition call and judges what the call left there. The fresh
 * functions lay known patterns around zeroed space; after the call the problem functions compare
 * the patterns and then read the content, each returning the first broken rule as a sentence, or
 * nothing. resultProblem looks at the guards before the text.
 */
#include "eval/check/AnswerRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/TrimBlanks.h"
#include "common/gbk/Gbk.h"

namespace eval::check {
namespace {

// In the order of kTop to kRight, because cellsProblem works out the index from a guard's
// position.
constexpr const char* kCellNames[] = {"top", "left", "bottom", "right"};

// Spaces and every control byte, DEL among them.
std::string trimmed(const std::string& text) {
  // Bytes are compared unsigned, so GBK lead bytes do not count as blanks. A GBK trail byte is at
  // least 0x40 and not 0x7F, so trimming the end cannot split a character.
  return std::string(common::TrimBytes(
      text, [](unsigned char byte) { return byte <= ' ' || byte == 0x7F; }));
}

std::string hexByte(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

}  // namespace

GuardedResult freshResult() {
  GuardedResult result;
  result.fill(kGuardByte);
  std::fill_n(result.begin() + kGuardBytes, engine::kResultBufferSize, 0);
  return result;
}

GuardedCells freshCells() {
  GuardedCells cells;
  cells.fill(kGuardCell);
  for (size_t cell : {kTop, kLeft, kBottom, kRight}) cells[cell] = 0;
  return cells;
}

std::string resultText(const GuardedResult& result) {
  const char* text = reinterpret_cast<const char*>(result.data() + kGuardBytes);
  return std::string(text, strnlen(text, engine::kResultBufferSize));
}

bool noPlate(const std::string& text) { return trimmed(text).empty(); }

std::optional<std::string> resultProblem(const GuardedResult& result) {
  // Runs from the outermost byte inwards and so reports the farthest change: i = 0 is 64 bytes
  // before the start, i = 63 is 1.
  for (size_t i = 0; i < kGuardBytes; ++i)
    if (result[i] != kGuardByte)
      return "wrote before the result buffer (" + std::to_string(kGuardBytes - i) +
             " bytes before its start)";
  for (size_t i = kGuardBytes + engine::kResultBufferSize; i < result.size(); ++i)
    if (result[i] != kGuardByte)
      return "wrote past the 500-byte result buffer (byte " +
             std::to_string(i - kGuardBytes) + " changed)";
  const std::string text = resultText(result);
  if (text.size() == engine::kResultBufferSize) return "the result has no NUL within its 500 bytes";
  if (auto at = gbk::firstNonGbkByte(text))
    return "the result is not GBK: byte " + hexByte(static_cast<unsigned char>(text[*at])) +
           " at offset " + std::to_string(*at);
  const std::string plate = trimmed(text);
  // The window shows the first two bytes after the rest: the province, or
  // the WJ of an armed police plate.
  if (!plate.empty() && gbk::characterLength(plate, 0) != 2 && !plate.starts_with("WJ"))
    return "the result \"" + gbk::toUtf8(plate) +
           "\" does not begin with a two-byte GBK character (nor WJ)";
  return std::nullopt;
}

std::optional<std::string> cellsProblem(const GuardedCells& cells) {
  // Guards sit at the even indexes, and a changed one is put down to the cell before it: i = 2
  // names top, i = 8 names right.
  for (size_t i = 0; i < cells.size(); i += 2)
    if (cells[i] != kGuardCell)
      return i == 0 ? std::string("wrote before the top cell")
                    : std::string("wrote more than 16 bits through the ") + kCellNames[i / 2 - 1] +
                          " cell";
  return std::nullopt;
}

std::optional<std::string> rectangleProblem(const GuardedCells& cells, int width, int height) {
  const int top = cells[kTop], left = cells[kLeft], bottom = cells[kBottom], right = cells[kRight];
  const std::string rect = "top " + std::to_string(top) + ", left " + std::to_string(left) +
                           ", bottom " + std::to_string(bottom) + ", right " + std::to_string(right);
  if (top > bottom || left > right) return "the rectangle (" + rect + ") is inside out";
  // The far edges may equal the size: a picture 768 wide accepts right = 768 and refuses 769. One
  // unknown dimension turns off both bounds.
  if (width > 0 && height > 0 && (right > width || bottom > height))
    return "the rectangle (" + rect + ") lies outside the " + std::to_string(width) + " x " +
           std::to_string(height) + " picture";
  return std::nullopt;
}

}  // namespace eval::check
