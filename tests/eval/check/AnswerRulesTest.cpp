// The rules an answer is held to, on the guarded buffers a call leaves.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/check/AnswerRules.h"

namespace {

using namespace eval::check;

struct TextCase {
  std::string name;
  std::string bytes;   // written at the buffer's start
  int offset = 0;      // where, from the buffer's start (negative: before it)
  std::string problem; // a part of the problem, empty for none
};

class ResultRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResultRule, FindsTheProblem) {
  const TextCase& c = GetParam();
  GuardedResult result = freshResult();
  std::memcpy(result.data() + kGuardBytes + c.offset, c.bytes.data(), c.bytes.size());
  auto problem = resultProblem(result);
  if (c.problem.empty()) {
    EXPECT_FALSE(problem) << *problem;
  } else {
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

const std::string kPlate = "\xd4\xc1" "B12345";  // 粤B12345

INSTANTIATE_TEST_SUITE_P(
    Texts, ResultRule,
    ::testing::Values(
        TextCase{"Empty", "", 0, ""},
        TextCase{"Plate", kPlate, 0, ""},
        TextCase{"PlateAmongBlanks", " \r\n" + kPlate + "\t ", 0, ""},
        TextCase{"OnlyBlanks", "  \r\n", 0, ""},
        TextCase{"PlateAmongDeletes", "\x7f" + kPlate + "\x7f", 0, ""},
        TextCase{"AsciiStart", "AB12345", 0, "does not begin with a two-byte"},
        TextCase{"ProvinceLast", "B12345\xd4\xc1", 0, "does not begin with a two-byte"},
        TextCase{"ArmedPolice", "WJ\xd4\xc1" "12345", 0, ""},
        TextCase{"LoneLeadByte", kPlate + "\xd4", 0, "not GBK: byte 0xD4 at offset 8"},
        TextCase{"ByteFF", "\xff" "B12345", 0, "not GBK: byte 0xFF at offset 0"},
        TextCase{"NoNul", std::string(500, 'A'), 0, "no NUL within its 500 bytes"},
        TextCase{"NulInLastByte", kPlate + std::string(491, 'A') + '\0', 0, ""},
        TextCase{"PastTheEnd", "x", 500, "wrote past the 500-byte result buffer (byte 500"},
        TextCase{"BeforeTheStart", "x", -1, "wrote before the result buffer"}),
    [](const auto& p) { return p.param.name; });

TEST(CellsRule, AGuardChangedIsAWideWrite) {
  GuardedCells cells = freshCells();
  EXPECT_FALSE(cellsProblem(cells));
  cells[kBottom + 1] = 0;  // the upper half of a 32-bit write through bottom
  EXPECT_EQ(*cellsProblem(cells), "wrote more than 16 bits through the bottom cell");
  cells = freshCells();
  cells[0] = 0;
  EXPECT_EQ(*cellsProblem(cells), "wrote before the top cell");
}

TEST(RectangleRule, InsideOutAndOutsideThePicture) {
  GuardedCells cells = freshCells();
  auto set = [&](uint16_t top, uint16_t left, uint16_t bottom, uint16_t right) {
    cells[kTop] = top, cells[kLeft] = left, cells[kBottom] = bottom, cells[kRight] = right;
  };
  set(10, 20, 40, 120);
  EXPECT_FALSE(rectangleProblem(cells, 1280, 720));
  set(0, 0, 720, 1280);  // the whole picture
  EXPECT_FALSE(rectangleProblem(cells, 1280, 720));
  set(40, 20, 10, 120);
  EXPECT_NE(rectangleProblem(cells, 1280, 720)->find("inside out"), std::string::npos);
  set(10, 20, 40, 1281);
  EXPECT_NE(rectangleProblem(cells, 1280, 720)->find("outside the 1280 x 720"), std::string::npos);
  EXPECT_FALSE(rectangleProblem(cells, 0, 0));  // a size not known
}

}  // namespace
