#include <gtest/gtest.h>

#include "eval/CsvReport.h"
#include "eval/HtmlReport.h"
#include "eval/ProgressBar.h"

namespace eval {
namespace {

ImageResult image(const char* file, const char* text, bool scored, bool exact) {
  ImageResult r;
  r.file = file;
  r.text = text;
  if (scored) r.truth = {{"x", std::nullopt}};
  if (scored) r.score.exact = exact;
  return r;
}

TEST(HtmlReport, PutsDifferencesFirstThenMisses) {
  EngineRun a{"a", {image("0", "x", true, true), image("1", "", true, false),
                    image("2", "y", false, false), image("3", "x", true, true)}, {}};
  EngineRun b = a;
  b.images[3].text = "z";
  EXPECT_EQ(reportOrder({a}), (std::vector<size_t>{1, 0, 2, 3}));
  EXPECT_EQ(reportOrder({a, b}), (std::vector<size_t>{3, 1, 0, 2}));
}

TEST(CsvReport, QuotesFieldsThatNeedIt) {
  ImageResult r = image("a,\"b\".jpg", "", false, false);
  r.error = "crashed";
  std::string csv = toCsv({EngineRun{"e", {r}, {}}});
  EXPECT_NE(csv.find("\r\ne,\"a,\"\"b\"\".jpg\",,,0,0,0,0,,0,0,,,,,crashed,\r\n"), std::string::npos)
      << csv;
}

TEST(ProgressBar, ShowsCountRateAndTimeLeft) {
  EXPECT_EQ(ProgressBar::line(10, 40, 5.0),
            "[#######.......................] 10/40  2.0 images/s  0:15 left");
}

}  // namespace
}  // namespace eval
