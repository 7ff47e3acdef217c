#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/PictureLimits.h"
#include "eval/CsvReport.h"
#include "eval/HtmlReport.h"
#include "eval/ProgressBar.h"
#include "eval/ReportFile.h"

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

// The most memory the process has held since the last reset, in bytes.
size_t peakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(HtmlReport, LeavesOutAThumbnailOfAPictureOverTheSizeLimit) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/html-report-test-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path big = root / "big.jpg";  // sparse: no disk space taken
  std::ofstream(big).close();
  fs::resize_file(big, common::kPictureLimits.maxBytes + 1);
  ImageResult r = image("big.jpg", "", false, false);
  r.diskPath = big.string();
  resetPeakMemory();
  const size_t before = peakMemory();
  writeHtmlReport({EngineRun{"e", {r}, {}}}, (root / "report").string());
  EXPECT_LT(peakMemory(), before + (size_t{64} << 20));
  std::ifstream index(root / "report/index.html");
  std::string html((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("no picture"), std::string::npos);
  fs::remove_all(root);
}

// A legacy GBK folder name is no name Qt can open.
TEST(HtmlReport, WritesThumbnailsIntoAFolderWithALegacyGbkName) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/html-report-test-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(QString::fromStdString((root / "car.png").string()), "PNG"));
  ImageResult r = image("car.png", "", false, false);
  r.diskPath = (root / "car.png").string();
  const fs::path report = root / "report\xBE\xA9";  // GBK for U+4EAC, not UTF-8
  EXPECT_NO_THROW(writeHtmlReport({EngineRun{"e", {r}, {}}}, report.string()));
  EXPECT_TRUE(fs::is_regular_file(report / "thumbnails/0001.jpg"));
  fs::remove_all(root);
}

// An engine's text of 500 letters, or a long error, stays inside its card
// rather than running over the cards beside it.
TEST(HtmlReport, BreaksLongWordsInsideTheirCard) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/html-report-test-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  ImageResult r = image("a.jpg", "", false, false);
  r.text = std::string(500, 'A');
  writeHtmlReport({EngineRun{"e", {r}, {}}}, (root / "report").string());
  std::ifstream index(root / "report/index.html");
  std::string html((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
  const size_t card = html.find(".card {");
  ASSERT_NE(card, std::string::npos);
  const std::string rule = html.substr(card, html.find('}', card) - card);
  EXPECT_NE(rule.find("overflow-wrap: anywhere"), std::string::npos) << rule;
  fs::remove_all(root);
}

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A report named by a link is written to the file the link leads to, and
// one named by a pipe (as /dev/stdout may be) into the pipe: neither is
// renamed over.
TEST(ReportFile, WritesThroughALinkAndIntoAPipe) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/report-file-test-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  fs::create_directory(root / "kept");
  std::ofstream(root / "kept/scores.json") << "old";
  fs::create_symlink(root / "kept/scores.json", root / "scores.json");
  writeReportFile((root / "scores.json").string(), "new");
  EXPECT_TRUE(fs::is_symlink(root / "scores.json"));
  EXPECT_EQ(contentsOf(root / "kept/scores.json"), "new");

  // Opened for reading first, so that the writer need not wait for a reader.
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  const int pipe = ::open((root / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  EXPECT_NO_THROW(writeReportFile((root / "pipe").string(), "through the pipe"));
  char read[64] = {};
  EXPECT_EQ(::read(pipe, read, sizeof read - 1), 16);
  ::close(pipe);
  EXPECT_STREQ(read, "through the pipe");
  EXPECT_EQ(fs::status(root / "pipe").type(), fs::file_type::fifo);

  try {
    writeReportFile((root / "kept").string(), "x");
    ADD_FAILURE() << "a folder was written";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + (root / "kept").string() + ": Is a directory");
  }
  // No temporary file is left beside any of them.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);
  fs::remove_all(root);
}

TEST(CsvReport, QuotesFieldsThatNeedIt) {
  ImageResult r = image("a,\"b\".jpg", "", false, false);
  r.error = "crashed";
  std::string csv = toCsv({EngineRun{"e", {r}, {}}});
  EXPECT_NE(csv.find("\r\ne,\"a,\"\"b\"\".jpg\",,,0,0,0,0,,0,0,n/a,n/a,n/a,n/a,crashed,n/a\r\n"), std::string::npos)
      << csv;
}

TEST(ProgressBar, ShowsCountRateAndTimeLeft) {
  EXPECT_EQ(ProgressBar::line(10, 10, 40, 5.0),
            "[#######.......................] 10/40  2.0 images/s  0:15 left");
  // 50 taken from a journal at once: the rate is of the 10 run.
  EXPECT_EQ(ProgressBar::line(60, 10, 100, 5.0),
            "[##################............] 60/100  2.0 images/s  0:20 left");
}

}  // namespace
}  // namespace eval
