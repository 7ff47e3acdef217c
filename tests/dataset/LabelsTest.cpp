#include <array>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "dataset/LabelsFile.h"
#include "dataset/PlateFromFileName.h"
#include "tests/support/TempDir.h"

namespace dataset {
namespace {

std::string g(const char* utf8) { return gbk::fromUtf8(utf8); }

TEST(PlateFromFileName, TakesThePlateFromTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"京A88731.jpg", "京A88731"}, {"粤BD12345.jpg", "粤BD12345"},  // six after the letter
      {"辽A1234学.JPG", "辽A1234学"}, {"川A095Q5", "川A095Q5"},
      {"京A8873.jpg", nullptr},      {"京A887311X.jpg", nullptr},    // too short, too long
      {"京a88731.jpg", nullptr},     {"A88731.jpg", nullptr},        // lower case, no province
      {"哈A88731.jpg", nullptr},     {"京A88-31.jpg", nullptr},
      {"car.jpg", nullptr},
  };
  for (auto [name, plate] : cases) {
    auto found = plateFromFileName(g(name));
    if (plate) EXPECT_EQ(found, g(plate)) << name;
    else EXPECT_EQ(found, std::nullopt) << name;
  }
}

// The labels of a labels file holding text.
Labels readLabelsOf(const std::string& text) {
  char path[] = "/tmp/eval-labels-XXXXXX";
  int fd = ::mkstemp(path);
  ::close(fd);
  std::ofstream(path) << text;
  Labels labels = readLabels(path);
  ::unlink(path);
  return labels;
}

TEST(LabelsFile, ReadsLabelsAndSkipsMalformedRowsByLineNumber) {
  Labels labels = readLabelsOf("file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\r\n"
                               "a.jpg\t京A11111\tblue\t1\t2\t30\t40\t0\r\n"
                               "a.jpg\t京A22222\tblue\t50\t2\t90\t40\t-1\r\n"
                               "b.jpg\n"
                               "c.jpg\t沪B33333\tyellow\t1\t2\t3\n"
                               "d.jpg\t沪B44444\tyellow\t9\t2\t3\t40\t0\n"
                               "\n"
                               "e.jpg\t沪B55555\n"
                               "f.jpg\t沪B66666\tblue\t100\t50\t120\t110\t-90\n"
                               "g.jpg\t沪B77777\tblue\t1\t2\t30\t40\tten\n");

  ASSERT_EQ(labels.byFile.size(), 3u);
  const auto& a = labels.byFile.at("a.jpg");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].text, g("京A22222"));
  ASSERT_TRUE(a[1].rect);
  EXPECT_EQ(a[1].rect->left, 50);
  EXPECT_EQ(a[1].rect->bottom, 40);
  EXPECT_FALSE(labels.byFile.at("e.jpg")[0].rect);
  // 20 x 60 along a plate turned by -90 degrees: 60 x 20 in the picture.
  ASSERT_TRUE(labels.byFile.at("f.jpg")[0].rect);
  const Rect& turned = *labels.byFile.at("f.jpg")[0].rect;
  EXPECT_EQ((std::array{turned.left, turned.top, turned.right, turned.bottom}),
            (std::array{80, 70, 140, 90}));
  ASSERT_EQ(labels.warnings.size(), 4u);
  EXPECT_NE(labels.warnings[0].find(":4: expected at least file and plate"), std::string::npos);
  EXPECT_NE(labels.warnings[1].find(":5: the rectangle needs"), std::string::npos);
  EXPECT_NE(labels.warnings[2].find(":6: the rectangle is empty"), std::string::npos);
  EXPECT_NE(labels.warnings[3].find(":10: the rotation 'ten' is not a whole number"),
            std::string::npos);
}

TEST(LabelsFile, KeepsEachNameAsGivenAndSkipsAnotherOfTheSameGbkName) {
  Labels labels = readLabelsOf("file\tplate\n"
                               "car-😀1.jpg\t京A11111\n"
                               "car-🚗1.jpg\t京A22222\n"
                               "京A33333.jpg\t京A33333\n");

  const std::map<std::string, std::string> names{{"car-?1.jpg", "car-😀1.jpg"},
                                                 {g("京A33333.jpg"), "京A33333.jpg"}};
  EXPECT_EQ(labels.utf8Names, names);
  ASSERT_EQ(labels.byFile.at("car-?1.jpg").size(), 1u);
  EXPECT_EQ(labels.byFile.at("car-?1.jpg")[0].text, g("京A11111"));
  ASSERT_EQ(labels.warnings.size(), 1u);
  EXPECT_NE(labels.warnings[0].find(":3: the name is the same in GBK as an earlier row's"),
            std::string::npos);
}

// Lines may end in CR alone (old Mac editors), and the plate is compared
// with the engine's trimmed text, so blanks around it are dropped.
TEST(LabelsFile, TakesEveryLineEndAndDropsBlanksAroundThePlate) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string e = end;
    Labels labels = readLabelsOf("file\tplate\tcolour" + e + "a.jpg\t 京A11111 \tblue\t" + e +
                                 "b.jpg\t京A22222\r" + e + e + "c.jpg\t\t" + e);
    SCOPED_TRACE(testing::PrintToString(e));
    ASSERT_EQ(labels.files, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(labels.byFile.at("a.jpg")[0].text, g("京A11111"));
    EXPECT_EQ(labels.byFile.at("a.jpg")[0].colour, "blue");
    EXPECT_EQ(labels.byFile.at("b.jpg")[0].text, g("京A22222"));
    EXPECT_EQ(labels.byFile.at("c.jpg")[0].text, "");
    EXPECT_TRUE(labels.warnings.empty());
  }
}

// Coordinates far outside any picture would overflow the rectangle's
// arithmetic; they are refused, not wrapped round.
TEST(LabelsFile, SkipsACoordinateOutsideAnyPicture) {
  Labels labels = readLabelsOf("file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
                               "a.jpg\t京A1\t\t-2147483648\t0\t2147483647\t10\t0\n"
                               "b.jpg\t京A2\t\t0\t0\t65536\t10\t30\n"
                               "c.jpg\t京A3\t\t-65535\t0\t65535\t10\t0\n");
  ASSERT_EQ(labels.files, std::vector<std::string>{"c.jpg"});
  ASSERT_EQ(labels.warnings.size(), 2u);
  EXPECT_NE(labels.warnings[0].find(":2: '-2147483648' lies outside any picture"),
            std::string::npos);
  EXPECT_NE(labels.warnings[1].find(":3: '65536' lies outside any picture"), std::string::npos);
}

// Read up to its limit, as a pipe is too: an endless stream is refused by
// name, not read until the memory runs out.
TEST(LabelsFile, RefusesAFileLargerThanItsLimitByName) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  TempDir temp;
  const std::string atLimit = temp.write("at-limit.tsv", std::string(kLimit, 'x')).string();
  EXPECT_EQ(readLabelsFile(atLimit, kLimit).size(), kLimit);
  const std::string pastLimit = temp.write("past-limit.tsv", std::string(kLimit + 1, 'x')).string();
  for (const std::string& path : {pastLimit, std::string("/dev/zero")}) {
    try {
      readLabelsFile(path, kLimit);
      ADD_FAILURE() << path << " was read";
    } catch (const common::Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "cannot read the labels file " + path + ": it is larger than 1 MiB");
    }
  }
}

// A legacy GBK-named folder inside a UTF-8 one: warnings and errors show
// each part of the path in GBK, as the folder list does.
TEST(LabelsFile, NamesAPathOfMixedEncodingsPartByPart) {
  TempDir temp;
  const std::string folder = temp.path().string() + "/数据/\xB3\xB5";
  temp.write("数据/\xB3\xB5/labels.tsv", "file\tplate\na.jpg\n");
  const std::string shown = temp.path().string() + "/" + g("数据") + "/\xB3\xB5";
  const Labels labels = readLabels(folder + "/labels.tsv");
  ASSERT_EQ(labels.warnings.size(), 1u);
  EXPECT_EQ(labels.warnings[0].substr(0, labels.warnings[0].find(':')), shown + "/labels.tsv");
  try {
    readLabels(folder + "/none.tsv");
    ADD_FAILURE() << "read";
  } catch (const common::Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read the labels file " + shown + "/none.tsv: No such file or directory");
  }
}

}  // namespace
}  // namespace dataset
