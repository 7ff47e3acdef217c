#include "platform/dirsearch/FileNameOrder.h"

#include <gtest/gtest.h>

#include "tests/support/TestName.h"

#include <algorithm>

namespace {

struct OrderCase {
  const char* before;  // GBK
  const char* after;
};

class Order : public testing::TestWithParam<OrderCase> {};

TEST_P(Order, PutsFirstBeforeSecond) {
  EXPECT_TRUE(platform::FileNameLess(GetParam().before, GetParam().after));
  EXPECT_FALSE(platform::FileNameLess(GetParam().after, GetParam().before));
}

INSTANTIATE_TEST_SUITE_P(Names, Order, testing::Values(
    OrderCase{"a.jpg", "B.jpg"},
    OrderCase{"B.jpg", "c.jpg"},
    OrderCase{"A.jpg", "a.jpg"},          // equal but for case: by bytes
    OrderCase{"ab", "abc"},
    OrderCase{"IMG10.jpg", "img2.jpg"},   // by bytes, not by number
    OrderCase{"_x", "ax"},
    OrderCase{"Z.jpg", "\xB0\xA1.jpg"},   // ASCII before Chinese
    OrderCase{"\xB0\xA1", "\xB3\xB5"},    // "啊" before "车": pinyin a, che
    OrderCase{"\xB3\xB5", "\xD4\xC1"},    // "车" before "粤": che, yue
    OrderCase{"\xB0\x41", "\xB0\x61"}),  // trail bytes are not folded
    [](const auto& test) {
      return fixture::TestName(test.param.before) + "_before_" + fixture::TestName(test.param.after);
    });

TEST(Order, IsIrreflexive) {
  EXPECT_FALSE(platform::FileNameLess("a.jpg", "a.jpg"));
}

TEST(Order, SortedListDoesNotDependOnArrivalOrder) {
  std::vector<std::string> arrival = {
      "b.bmp", "a.jpg", "\xB0\x61", "\xB3\xB5\xC5\xC6.jpg", "..", "A.JPG", "\xB0\x41"};
  std::sort(arrival.begin(), arrival.end());
  do {
    std::vector<std::string> names = arrival;
    platform::SortFileNames(names);
    ASSERT_EQ(names, (std::vector<std::string>{"..", "A.JPG", "a.jpg", "b.bmp", "\xB0\x41",
                                               "\xB0\x61", "\xB3\xB5\xC5\xC6.jpg"}));
    ASSERT_TRUE(std::is_sorted(names.begin(), names.end(), platform::FileNameLess));
  } while (std::next_permutation(arrival.begin(), arrival.end()));
}

// Names alike in their first sixteen bytes are ordered by the rest, and
// names equal but for case by their bytes.
TEST(Order, LongNamesAlikeAtTheStartSortByTheRest) {
  const std::vector<std::string> sorted = {
      "plate-2026-12-1", "plate-2026-12-16", "PLATE-2026-12-16-a.jpg",
      "Plate-2026-12-16-a.jpg", "plate-2026-12-16-a.jpg", "plate-2026-12-16-B.jpg",
      "plate-2026-12-16-\xB3\xB5.jpg"};
  std::vector<std::string> names(sorted.rbegin(), sorted.rend());
  platform::SortFileNames(names);
  EXPECT_EQ(names, sorted);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), platform::FileNameLess));
}

}  // namespace
