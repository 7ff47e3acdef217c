// platebench-eval run as a user runs it, on fixture folders, with the
// scripted engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/gbk/Gbk.h"
#include "tests/support/BmpFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds what one run left behind. A status of -1 means the shell did not exit normally, so there
// is no exit code to compare. The report stays null when the run wrote none, and tests of refused
// input check for that.
struct ProgramRun {
  int status = -1;
  std::string out, err;
  json report;
};

// A path that cannot be opened gives an empty string and no error, so a missing output file shows
// up later as a failed search in its text.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the program under test is started. An existing file is replaced, and the parent folder
// has to exist already.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a new temporary root. The images sit in a subfolder of it, so that the journals,
// reports and captured output kept in the root are not themselves listed as input.
class EvalProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/eval-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directory(folder());
  }
  // Links are removed and not followed, and FIFOs are removed without being opened, so the tests
  // that leave such files in the folder need no clean-up of their own.
  void TearDown() override { fs::remove_all(root_); }

  fs::path folder() const { return root_ / "images"; }

  // Runs the program in workDir_ (else the fixture's root) with --json;
  // args are quoted. A run that hangs is killed after five minutes.
  ProgramRun run(std::vector<std::string> args) {
    // The paths in the command are absolute, because the command first changes directory and
    // workDir_ may differ from the root. The quoting is plain single quotes, so no argument may
    // contain one itself.
    const std::string root = root_.string();
    std::string command = "cd '" + (workDir_.empty() ? root_ : workDir_).string() +
                          "' && timeout -s KILL " + std::to_string(timeoutSeconds_) +
                          " '" EVAL_PROGRAM "'";
    // The condition serves as an offset of 0 or 1. For {"merge", "a.jsonl"} the option goes in at
    // 1, giving merge --json ... a.jsonl, so that the subcommand stays first; for other arguments
    // it goes in front. An empty list is tested before args[0] is touched.
    args.insert(args.begin() + (!args.empty() && args[0] == "merge"),
                {"--json", root + "/report.json"});
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " > '" + root + "/out.txt' 2> '" + root + "/err.txt'";
    ProgramRun r;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked before it is
    // compared with the codes the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(root_ / "out.txt");
    r.err = slurp(root_ / "err.txt");
    // A run that is refused writes no report, and parsing an empty text would throw, so the file
    // is looked for first.
    if (fs::exists(root_ / "report.json")) r.report = json::parse(slurp(root_ / "report.json"));
    // Many tests call run several times in one root. A report left here would be taken for the
    // result of a later run that wrote none.
    fs::remove(root_ / "report.json");
    return r;
  }

  // The single echo.jpg image's text under the given options.
  std::string echo(std::vector<std::string> args) {
    // The caller's folder must hold no other image, since the result is read from index 0. Writing
    // the file again on a second call is harmless, so one test can compare several options.
    write(folder() / "echo.jpg", "x");
    args.insert(args.begin(), {"--engine", SCRIPTED_ENGINE});
    args.push_back(folder().string());
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.report["engines"][0]["images"][0]["text"];
  }

  fs::path root_, workDir_;
  // Tests with FIFOs lower this, because a program that blocks on opening one would otherwise hold
  // the test for the full five minutes.
  int timeoutSeconds_ = 300;
};

// An uncompressed bottom-up BMP of 24 or 32 bits whose bottom-left pixel is
// blue 1, green 2, red 3 and the rest grey.
std::string bmp(int width, int height, int bits = 24) {
  fixture::Bmp image;
  image.width = width;
  image.height = height;
  image.bitCount = static_cast<std::uint16_t>(bits);
  // BMP rows are padded to a multiple of four bytes. A 24-bit row of 3 pixels has 9 bytes and
  // takes 12, as (9 + 3) / 4 * 4; a row of 768 pixels has 2304 and needs no padding.
  const int rowBytes = (width * bits / 8 + 3) / 4 * 4;
  image.pixels.assign(static_cast<size_t>(rowBytes * height), 0x80);
  // A bottom-up bitmap stores its lowest row first and each pixel as blue, green, red, so the
  // first three bytes are the bottom-left pixel. That one marked pixel lets a test tell which part
  // of the bitmap reached the engine, and which way up.
  image.pixels[0] = 1, image.pixels[1] = 2, image.pixels[2] = 3;
  const fixture::Bytes file = fixture::encode(image);
  return std::string(file.begin(), file.end());
}

// A report without what differs from run to run: the times, which calls
// were cold, the memory.
json withoutTimes(json report) {
  // The report is taken by value, so the caller's copy keeps its times. Everything not erased here
  // is still compared, including the crash and restart counts.
  for (json& engine : report["engines"]) {
    // The number of cold calls depends on how many workers were started, so it differs between
    // runs with other --jobs values or with a resume, even when every answer is the same.
    for (const char* key :
         {"median_ms", "p95_ms", "cold_ms", "cold_calls", "peak_rss_mb", "latency_histogram"})
      engine["summary"].erase(key);
    for (json& image : engine["images"]) image.erase("ms"), image.erase("cold");
  }
  return report;
}

// The cells of a row of the summary table, spaces trimmed.
std::string tableRow(const std::string& table, const std::string& label) {
  // The label has to stand at the start of the line with two spaces after it, which keeps a label
  // from matching a longer one that begins with the same word. Padding up to the first cell is
  // skipped.
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(label + "  ", 0) == 0) return line.substr(line.find_first_not_of(' ', label.size()));
  // This text equals no expected cell, so the comparison in the test fails and its message names
  // the row that was missing.
  return "no row " + label;
}

json imageNamed(const json& engine, const std::string& file) {
  for (const json& image : engine["images"])
    if (image["file"] == file) return image;
  // The failure is recorded without ending the test, and null is returned so that the caller's
  // plain comparisons can still run and report.
  ADD_FAILURE() << "no image " << file;
  return {};
}

TEST_F(EvalProgram, ScoresEachKindOfAnswerAndSurvivesACrashAndAHang) {
  // The files hold no picture data: the answers expected below follow from the file names alone.
  // Three kinds of label meet here, namely the plate in the file name, a row in labels.tsv, and
  // none at all as for car.jpg.
  for (const char* name : {"京A12345.jpg", "粤B12345.jpg", "沪C12345.jpg", "苏D12345.jpg",
                           "car.jpg", "two.jpg", "elsewhere.jpg", "crash.jpg", "hang.jpg",
                           "notapicture.jpg", ".hidden.jpg"})
    write(folder() / name, "not a picture");
  fs::permissions(folder() / "京A12345.jpg", fs::perms::owner_read);  // read-only is listed too
  write(folder() / "labels.tsv",
        "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
        "two.jpg\t鲁E11111\tblue\t10\t10\t110\t40\t0\n"
        "two.jpg\t鲁E22222\tblue\t200\t10\t300\t40\t0\n"
        "elsewhere.jpg\t鲁E33333\tblue\t10\t10\t110\t40\t0\n"
        "broken.jpg\t鲁E44444\tblue\t10\tten\t110\t40\t0\n"
        "notapicture.jpg\t闽A77777\n"
        "crash.jpg\t浙A11111\n"
        "hang.jpg\t浙A22222\n"
        "gone.jpg\t浙A33333\n");

  // The timeout bounds the engine's start too: long enough for a sanitizer
  // build on a busy machine, short enough to wait out the hang. Two workers,
  // not one per core: with a worker per image every call would be cold.
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--timeout", "2", "--jobs", "2",
                      folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("labels.tsv:5: 'ten' is not a whole number"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("labelled image gone.jpg is not in the folder"), std::string::npos);
  const json& engine = r.report["engines"][0];
  EXPECT_EQ(engine["engine"], SCRIPTED_ENGINE);

  // The last four fields are json and not bool because they have three states: true, false, and
  // null where the figure does not apply to the image.
  struct Expected {
    const char* file;
    const char* text;
    json located, exact, withinOne, chineseCorrect;
  };
  const json null = nullptr;
  // A null in the first result column means that no rectangle was labelled, and a whole row of
  // nulls that no plate was. A crash or a hang on a labelled image counts as a wrong answer, so it
  // gives false and not null.
  const Expected table[] = {
      {"京A12345.jpg", "京A12345", null, true, true, true},  // labelled by its name
      {"粤B12345.jpg", "粤B12346", null, false, true, true},
      {"沪C12345.jpg", "浙C12345", null, false, true, false},
      {"苏D12345.jpg", "", null, false, false, false},       // blanks only: no answer
      {"car.jpg", "京A00000", null, null, null, null},       // unlabelled
      {"two.jpg", "鲁E22222", true, true, true, true},       // the second of two plates
      {"elsewhere.jpg", "鲁E33333", false, true, true, true},
      {"notapicture.jpg", "闽A77777", null, true, true, true},
      {"crash.jpg", "", null, false, false, false},
      {"hang.jpg", "", null, false, false, false},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.file);
    json image = imageNamed(engine, e.file);
    EXPECT_EQ(image["text"], e.text);
    EXPECT_EQ(image["located"], e.located);
    EXPECT_EQ(image["exact"], e.exact);
    EXPECT_EQ(image["within_one"], e.withinOne);
    EXPECT_EQ(image["chinese_correct"], e.chineseCorrect);
    // A time and an error exclude each other here: the two images that lost their worker have an
    // error and no time, all the others a time and no error. A blank answer, as for 苏D12345.jpg,
    // is not an error.
    bool failed = std::string(e.file) == "crash.jpg" || std::string(e.file) == "hang.jpg";
    EXPECT_EQ(image["error"].is_null(), !failed) << image["error"];
    EXPECT_EQ(image["ms"].is_null(), failed);
  }
  EXPECT_EQ(imageNamed(engine, "two.jpg")["truth"], json({"鲁E11111", "鲁E22222"}));
  // The order is top, left, bottom, right, unlike the columns of the labels file. Compare the
  // second labelled plate, with left 200, top 10, right 300 and bottom 40: the engine's 205 to 298
  // and 12 to 40 lie within it.
  EXPECT_EQ(imageNamed(engine, "two.jpg")["rect"], json({12, 205, 40, 298}));
  // Signal 6 is SIGABRT on Linux. The hang below must instead quote the time limit that was given,
  // here 2 s.
  EXPECT_NE(imageNamed(engine, "crash.jpg")["error"].get<std::string>().find("signal 6"),
            std::string::npos);
  EXPECT_NE(imageNamed(engine, "hang.jpg")["error"].get<std::string>().find("2 s"),
            std::string::npos);

  const json& s = engine["summary"];
  // Eleven files were written, but the hidden one is not listed. Without the unlabelled car.jpg
  // nine are scored. Seven images have a text, yet answered is 6, because car.jpg is left out of
  // that figure too.
  EXPECT_EQ(s["images"], 10);
  EXPECT_EQ(s["scored"], 9);
  EXPECT_EQ(s["answered"], 6);
  EXPECT_EQ(s["located"], 1);
  // The four are 京A12345, two, elsewhere and notapicture. The answers for 粤B12345 and 沪C12345 are
  // each one character off, which makes six within one. Of those six, 沪 read as 浙 has the wrong
  // Chinese character, which leaves five.
  EXPECT_EQ(s["exact"], 4);
  EXPECT_EQ(s["within_one"], 6);
  EXPECT_EQ(s["chinese_correct"], 5);
  EXPECT_EQ(s["crashed"], 1);
  EXPECT_EQ(s["timed_out"], 1);
  EXPECT_EQ(s["restarts"], 2);  // after the crash and the hang
  EXPECT_TRUE(s["cold_ms"].is_number());
  EXPECT_TRUE(s["median_ms"].is_number());
  EXPECT_NE(r.out.find("exact"), std::string::npos) << r.out;
}

TEST_F(EvalProgram, MakesTheCallOfEachMode) {
  // The scripted engine answers an echo image with the call it received, so the text shows which
  // function and argument each mode leads to. Mode 3 takes pixel buffers and has its own test;
  // mode 8 is refused and is covered with the bad input.
  const std::pair<const char*, const char*> modes[] = {
      {"1", "GetPlateCarInfo 108"}, {"2", "GetPlateCarInfo 11"},
      {"4", "GetPlateCarInfo 4"},   {"5", "GetPlateCarInfo 5"},
      {"6", "GetPlateCarInfo 107"}, {"7", "GetPlateCarInfo 12"},
      {"9", "GetPlateCarInfo 100"}, {"10", "VTGetPlate 918,1100,1600,1330"},
  };
  for (auto [mode, call] : modes) {
    // Mode 7 lists *.png only.
    std::string name = std::string(mode) == "7" ? "echo.png" : "echo.jpg";
    // The folder is emptied for each mode because the image's name changes with mode 7, and an
    // echo.jpg left from an earlier mode would disturb the count of listed files.
    fs::remove_all(folder());
    fs::create_directory(folder());
    write(folder() / name, "x");
    // This second file shows which modes list bitmaps too: modes 1 and 4 must report two images,
    // the rest one.
    write(folder() / "other.bmp", "x");
    ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--mode", mode, folder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json& images = r.report["engines"][0]["images"];
    size_t listed = std::string(mode) == "1" || std::string(mode) == "4" ? 2 : 1;
    ASSERT_EQ(images.size(), listed) << "mode " << mode;
    // The text starts with the province prefix and the frame size, here the defaults, since
    // neither an option nor a settings file gives a prefix.
    EXPECT_EQ(imageNamed(r.report["engines"][0], name)["text"],
              std::string("粤 768x288 ") + call)
        << "mode " << mode;
  }
}

TEST_F(EvalProgram, DecodesEachBitmapIntoAPixelBufferInMode3) {
  // The six bitmaps cover both accepted depths, a size above 768 x 288, one too narrow, one too
  // short and one that is no bitmap. The .jpg must not add a seventh image.
  write(folder() / "echo.bmp", bmp(768, 288));
  write(folder() / "large.bmp", bmp(800, 300));  // the top left 768 x 288 are used
  write(folder() / "echo.32-bit.bmp", bmp(768, 288, 32));
  write(folder() / "narrow.bmp", bmp(100, 300));
  write(folder() / "short.bmp", bmp(768, 200));
  write(folder() / "text.bmp", "not a bitmap");
  write(folder() / "echo.jpg", "not listed in mode 3");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--mode", "3", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  ASSERT_EQ(engine["images"].size(), 6u);
  // The frame's first pixel is the bitmap's bottom-left one.
  EXPECT_EQ(imageNamed(engine, "echo.bmp")["text"], "粤 768x288 RunPlate 1,2,3");
  EXPECT_EQ(imageNamed(engine, "echo.32-bit.bmp")["text"], "粤 768x288 RunPlate 1,2,3");
  // Of 300 rows the top 288 are used, so the lowest 12 are cut off and the marked bottom-left
  // pixel with them. The frame then begins with plain grey, and 0x80 is 128.
  EXPECT_EQ(imageNamed(engine, "large.bmp")["text"], "粤 768x288 RunPlate 128,128,128");
  // A bitmap that cannot be decoded is an error of that image alone. The run still ends with 0,
  // and the crash count at the end shows that no worker was lost over it.
  EXPECT_EQ(imageNamed(engine, "narrow.bmp")["error"],
            "Bitmap is 100 pixels wide; the recognition needs 768");
  EXPECT_EQ(imageNamed(engine, "short.bmp")["error"], "Scan line index out of range");
  EXPECT_EQ(imageNamed(engine, "text.bmp")["error"], "Bitmap image is not valid");
  EXPECT_EQ(engine["summary"]["crashed"], 0);
}

TEST_F(EvalProgram, TakesThePrefixFromTheOptionElseTheSettingsFile) {
  EXPECT_EQ(echo({"--prefix", "京"}), "京 768x288 GetPlateCarInfo 4");
  // run starts the program in the fixture's root, so this file lies in its working directory. The
  // value is written in quotes, which must not become part of the prefix.
  write(root_ / "SetInfo.Ini", "[System]\nhphm1 = \"苏\"\n");
  EXPECT_EQ(echo({}), "苏 768x288 GetPlateCarInfo 4");
  // Only a regular file is a settings file: a FIFO is not waited on.
  fs::remove(root_ / "SetInfo.Ini");
  ASSERT_EQ(::mkfifo((root_ / "SetInfo.Ini").c_str(), 0600), 0);
  // Opening a FIFO for reading blocks until somebody writes to it. Nobody does here, so a program
  // that tried would be killed after 30 seconds, and the exit status check in echo would fail.
  timeoutSeconds_ = 30;
  EXPECT_EQ(echo({}), "粤 768x288 GetPlateCarInfo 4");
}

TEST_F(EvalProgram, ListsAndScoresALegacyGbkFileName) {
  QImage picture(100, 50, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  // Qt is given a plain ASCII path to save to, and the file is renamed afterwards. The raw GBK
  // bytes of the final name are not valid UTF-8 and would not survive the trip through a QString.
  ASSERT_TRUE(picture.save(QString::fromStdString((root_ / "picture.jpg").string())));
  fs::rename(root_ / "picture.jpg", folder() / gbk::fromUtf8("粤B12345.jpg"));
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--html", (root_ / "report").string(),
                      folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  json image = r.report["engines"][0]["images"][0];
  // The report must show the name in UTF-8, and the plate for scoring must come from that decoded
  // name: the answer 粤B12346 is within one of 粤B12345. The thumbnail proves that the picture was
  // still opened under its raw name.
  EXPECT_EQ(image["file"], "粤B12345.jpg");
  EXPECT_EQ(image["text"], "粤B12346");
  EXPECT_EQ(image["within_one"], true);
  EXPECT_TRUE(fs::exists(root_ / "report/thumbnails/0001.jpg"));
}

TEST_F(EvalProgram, ReportsBadInputByNameAndReason) {
  // The defaults fit the commonest case, a bad file or folder: status 2 and no usage text. A
  // mistake in the options themselves sets usage, because the help is then printed as well.
  struct Case {
    std::vector<std::string> args;
    std::string message;
    int status = 2;
    bool usage = false;
  };
  const std::string none = (root_ / "none.so").string();
  const std::string fifo = (root_ / "journal.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  timeoutSeconds_ = 60;  // each case ends at once: one that waits has hung
  // Status 4 marks an engine that does not start. libz.so.1 loads but lacks the engine's function,
  // which tells that case from a missing file. The prefixes stray, fail and hang make the scripted
  // engine misbehave while starting. The part.jsonl of the merge cases is never created, so an
  // option that does not belong must be refused before the journal is opened.
  const Case cases[] = {
      {{(root_ / "missing").string()}, "cannot read the folder " + (root_ / "missing").string()},
      {{"--engine", none, folder().string()},
       "cannot start the engine " + none + ": " + none + ": cannot open shared object file", 4},
      {{"--engine", "libz.so.1", folder().string()},
       "cannot start the engine libz.so.1: it has no function Delphi_InitGetPlate", 4},
      {{"--engine", SCRIPTED_ENGINE, "--prefix", "stray", folder().string()},
       "cannot start the engine " SCRIPTED_ENGINE ": the engine's worker sent a malformed reply",
       4},
      {{"--engine", SCRIPTED_ENGINE, "--prefix", "fail", folder().string()},
       "cannot start the engine " SCRIPTED_ENGINE ": Delphi_InitGetPlate returned -1", 4},
      {{"--engine", SCRIPTED_ENGINE, "--prefix", "hang", "--timeout", "0.5", folder().string()},
       "cannot start the engine " SCRIPTED_ENGINE ": the engine did not initialise within 0.5 s",
       4},
      {{"--mode", "8", folder().string()}, "mode 8 makes no engine call", 2, true},
      {{"--mode", "11", folder().string()}, "--mode takes a number from 1 to 10", 2, true},
      {{"--labels", (root_ / "none.tsv").string(), folder().string()},
       "cannot read the labels file"},
      {{"--labels", root_.string(), folder().string()},
       "cannot read the labels file " + root_.string() + ": Is a directory"},
      {{"--timeout", "soon", folder().string()}, "--timeout needs a number, not 'soon'", 2, true},
      {{"--timeout", "1e300", folder().string()}, "--timeout must be at most 86400 seconds", 2,
       true},
      // Options that would change nothing are refused, not ignored.
      {{"--max-drop", "2", folder().string()}, "--max-drop needs the --baseline", 2, true},
      {{"merge", "part.jsonl", "--labels", "new.tsv"}, "merge takes no --labels", 2, true},
      {{"merge", "part.jsonl", "--shard", "0/2"}, "merge takes no --shard", 2, true},
      {{"merge", "part.jsonl", "--engine", SCRIPTED_ENGINE}, "merge takes no --engine", 2, true},
      {{"merge", root_.string()}, "cannot read the journal " + root_.string() + ": Is a directory"},
      {{"--baseline", root_.string(), folder().string()},
       "cannot read the baseline " + root_.string() + ": Is a directory"},
      // A journal is written again and renamed over: a FIFO cannot be one.
      {{"--journal", root_.string(), "--resume", folder().string()},
       "cannot resume the journal " + root_.string() + ": not a regular file"},
      {{"--journal", fifo, "--resume", folder().string()},
       "cannot resume the journal " + fifo + ": not a regular file"},
  };
  for (const Case& c : cases) {
    ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // This compares in both directions: the usage text must appear for a wrong option and must
    // stay away for a bad file, where it would bury the reason.
    EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usage) << r.err;
  }
}

// The folder's own labels.tsv must be a regular file: a FIFO there held the
// run for good. A pipe named by --labels is read once, and the journal's
// hash is of what was read, as for the same labels in a file.
TEST_F(EvalProgram, ReadsTheLabelsFileOnceAndTheFoldersOwnOnlyWhenRegular) {
  write(folder() / "京A12345.jpg", "x");
  const fs::path own = folder() / "labels.tsv";
  timeoutSeconds_ = 30;
  // Expects a refusal that names the folder's own labels file and the reason, then removes that
  // file so that the next kind of file can be put in its place.
  auto expectRefused = [&](const std::string& why) {
    ProgramRun refused = run({"--engine", SCRIPTED_ENGINE, folder().string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cannot read the labels file " + own.string() + ": " + why),
              std::string::npos)
        << refused.err;
    fs::remove(own);
  };
  ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
  expectRefused("not a regular file");
  // A link that leads nowhere is a labels file that cannot be read, not none.
  fs::create_symlink(root_ / "unmounted" / "labels.tsv", own);
  expectRefused("No such file or directory");

  // The label differs from the plate in the file's name on purpose. The engine answers 京A12345, so
  // an exact count of 0 shows that the labels file was used; scoring by the file name would give
  // 1.
  const std::string labels = "file\tplate\n京A12345.jpg\t京A11111\n";
  auto labelsHashOfARunWith = [&](const fs::path& labelsPath) {
    const fs::path journal = root_ / "journal.jsonl";
    // A journal from the previous call is removed, so each call starts a new one and the header
    // read below belongs to the labels just given.
    fs::remove(journal);
    ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--labels", labelsPath.string(), "--journal",
                        journal.string(), folder().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.report["engines"][0]["summary"]["exact"], 0);  // scored by the labels
    std::ifstream in(journal);
    std::string header;
    // The first line of a journal is its header, and the lines after it are results. The stream
    // can be read at once because the program has already ended.
    std::getline(in, header);
    return json::parse(header)["labels_sha256"];
  };
  write(root_ / "labels-file.tsv", labels);
  const json fromFile = labelsHashOfARunWith(root_ / "labels-file.tsv");
  const fs::path pipe = root_ / "labels-pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of its
  // own while the program runs. The content is written once, so a program that opened the pipe a
  // second time would find no labels there.
  std::thread writer([&] { std::ofstream(pipe) << labels; });
  const json fromPipe = labelsHashOfARunWith(pipe);
  // Should the run not have opened the pipe, a reader lets the writer finish.
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // The reader opened above has to stay open until the thread has ended. Closing it earlier could
  // make the write fail with a broken pipe.
  writer.join();
  ::close(reader);
  // Two absent hashes would also compare equal, so it is checked first that there is one.
  EXPECT_TRUE(fromFile.is_string());
  EXPECT_EQ(fromPipe, fromFile);
}

TEST_F(EvalProgram, AReplyTheEngineSpoilsCostsThatImageOnly) {
  // One engine writes bytes into the worker's reply, the other sends far too many. The plain third
  // image shows that what either left behind does not reach the answer of another image.
  for (const char* name : {"stray.jpg", "flood.jpg", "京A12345.jpg"}) write(folder() / name, "x");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  EXPECT_NE(imageNamed(engine, "stray.jpg")["error"].get<std::string>().find("malformed reply"),
            std::string::npos);
  // A reply has an upper length, so an endless one ends as an error of its image and does not fill
  // the memory of the evaluator.
  EXPECT_NE(imageNamed(engine, "flood.jpg")["error"].get<std::string>().find("longer than 65536"),
            std::string::npos);
  EXPECT_EQ(imageNamed(engine, "京A12345.jpg")["text"], "京A12345");  // in a fresh worker
  EXPECT_EQ(imageNamed(engine, "京A12345.jpg")["error"], nullptr);
}

// A process the engine started holds a copy of the worker's socket, so the
// socket stays open when the worker crashes: the crash is still a crash.
TEST_F(EvalProgram, ACrashIsToldAtOnceThoughTheEnginesHelperHoldsTheSocket) {
  // With a single worker the second image needs a new one after the crash, so its answer also
  // shows that the run went on.
  for (const char* name : {"crash.jpg", "京A12345.jpg"}) write(folder() / name, "x");
  ::setenv("SCRIPTED_ENGINE_HELPER", "1", 1);
  // The helper outlives the worker by 10 s, longer than the time limit.
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--jobs", "1", "--timeout", "5",
                      folder().string()});
  ::unsetenv("SCRIPTED_ENGINE_HELPER");
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  EXPECT_NE(imageNamed(engine, "crash.jpg")["error"].get<std::string>().find("signal 6"),
            std::string::npos) << imageNamed(engine, "crash.jpg")["error"];
  // Were the crash noticed by the end of the socket alone, nothing would arrive for 10 s and the
  // limit of 5 s would strike first. The image would then be counted under timed_out and not under
  // crashed.
  EXPECT_EQ(engine["summary"]["crashed"], 1);
  EXPECT_EQ(engine["summary"]["timed_out"], 0);
  EXPECT_EQ(imageNamed(engine, "京A12345.jpg")["text"], "京A12345");
}

// A copy of the worker made by an engine's fork would answer too, and every
// later image would take the answer before its own.
TEST_F(EvalProgram, AnEngineThatForksInACallKeepsEachAnswerWithItsImage) {
  // In name order fork.jpg comes second, with two images after it in the same worker. One answer
  // too many would shift both of theirs, and all four texts differ, so a shift cannot go
  // unnoticed.
  for (const char* name : {"car.jpg", "fork.jpg", "two.jpg", "京A12345.jpg"})
    write(folder() / name, "x");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--jobs", "1", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  // The first element is spelled out as a pair to fix the type of the list; the bare braces after
  // it are converted to that type.
  for (auto [name, text] : {std::pair{"car.jpg", "京A00000"}, {"fork.jpg", "闽A88888"},
                            {"two.jpg", "鲁E22222"}, {"京A12345.jpg", "京A12345"}})
    EXPECT_EQ(imageNamed(engine, name)["text"], text) << name;
}

TEST_F(EvalProgram, WritesTheOtherReportsWhenOneCannotBeWritten) {
  write(folder() / "car.jpg", "x");
  // The folder missing is never created, so opening the file fails. Status 1 stands for a report
  // that could not be written, and the JSON report must be complete all the same.
  std::string csv = (root_ / "missing/report.csv").string();
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--csv", csv, folder().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write " + csv + ": No such file or directory"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.report["engines"][0]["images"][0]["text"], "京A00000");
  fs::create_directories(root_ / "html");
  // A plain file takes the name the thumbnail folder needs, which is a different failure from a
  // missing parent folder and has a message of its own.
  write(root_ / "html/thumbnails", "a file where the thumbnails go");
  r = run({"--engine", SCRIPTED_ENGINE, "--html", (root_ / "html").string(), folder().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot make the folder " + (root_ / "html/thumbnails").string() +
                       ": a file of that name is there"),
            std::string::npos)
      << r.err;
}

TEST_F(EvalProgram, ScoresTwoEnginesSideBySideWithAnHtmlReport) {
  // Two real pictures and one file that is none. The last must get the words "no picture" in the
  // HTML report and must not stop it from being written.
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "京A12345.jpg").string())));
  ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "plain.jpg").string())));
  write(folder() / "粤B12345.jpg", "not a picture");
  std::string html = (root_ / "report").string();
  // The default engine's models load slowly on a busy machine.
  ProgramRun r = run({"--engine", DEFAULT_ENGINE, "--engine", SCRIPTED_ENGINE, "--timeout", "120",
                      "--html", html, "--csv", (root_ / "report.csv").string(),
                      folder().string()});
  // The default engine reads nothing on these: named, with the reports written.
  ASSERT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("the engine " DEFAULT_ENGINE " answered none of the 3 images"),
            std::string::npos)
      << r.err;
  ASSERT_EQ(r.report["engines"].size(), 2u);
  EXPECT_EQ(r.report["engines"][0]["summary"]["exact"], 0);
  EXPECT_EQ(r.report["engines"][1]["summary"]["exact"], 1);

  std::string index = slurp(fs::path(html) / "index.html");
  // Where the engines differ comes first, the unscored image both agree on last.
  size_t first = index.find("京A12345.jpg"), second = index.find("粤B12345.jpg"),
         last = index.find("plain.jpg");
  EXPECT_LT(first, last);
  EXPECT_LT(second, last);
  EXPECT_NE(index.find("no picture"), std::string::npos);
  // The picture is 400 pixels wide, so the thumbnail was scaled down and not copied.
  EXPECT_EQ(QImage(QString::fromStdString(html + "/thumbnails/0002.jpg")).width(), 360);

  std::string csv = slurp(root_ / "report.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);  // a header, 3 images x 2 engines
  const json& comparison = r.report["comparisons"][0];
  EXPECT_EQ(comparison["exact_first_only"], 0);
  // Only 京A12345.jpg separates the engines: 粤B12345.jpg is read wrongly by both, and plain.jpg has
  // no label. With a single differing image the two-sided binomial probability is 2 x 0.5 = 1.0,
  // so the comparison must claim no difference.
  EXPECT_EQ(comparison["exact_second_only"], 1);
  EXPECT_EQ(comparison["mcnemar_p"], 1.0);
  EXPECT_NE(index.find("McNemar"), std::string::npos);
}

TEST_F(EvalProgram, TellsAnEngineThatAnsweredNothing) {
  for (const char* name : {"京B11111.jpg", "京B22222.jpg", "京B33333.jpg"})
    write(folder() / name, "x");
  // The name given here replaces the engine's path as its label, both in the message and in the
  // report. Status 4 is expected although each image was run, since an engine with no answer at
  // all points to a faulty set-up.
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--name", "foreign", folder().string()});
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.err.find("the engine foreign answered none of the 3 images; the engine is handed "
                       "GBK paths"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.report["engines"][0]["engine"], "foreign");
}

TEST_F(EvalProgram, CountsFalseAnswersOnPlateFreePictures) {
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "car.jpg").string())));
  write(folder() / "empty.jpg", "x");
  write(folder() / "京A12345.jpg", "x");
  // A row with an empty plate says that the picture shows none, which differs from having no row.
  // Both spellings are used: one stops after the first tab, the other has all the columns blank.
  write(folder() / "labels.tsv",
        "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
        "car.jpg\t\nempty.jpg\t\t\t\t\t\t\t\n");
  std::string html = (root_ / "report").string();
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--html", html, folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  // The engine reads 京A00000 on car.jpg, which has no plate, so that answer is false. No answer on
  // empty.jpg is right. For an image with a plate the question does not arise, hence null.
  EXPECT_EQ(imageNamed(engine, "car.jpg")["false_answer"], true);
  EXPECT_EQ(imageNamed(engine, "empty.jpg")["false_answer"], false);
  EXPECT_EQ(imageNamed(engine, "京A12345.jpg")["false_answer"], nullptr);
  const json& s = engine["summary"];
  // Images without a plate stay out of the scored count, so they cannot raise or lower the share
  // of exact readings. Here two are plate-free, one with a false answer and one without.
  EXPECT_EQ(s["scored"], 1);
  EXPECT_EQ(s["plate_free"], 2);
  EXPECT_EQ(s["false_answers"], 1);
  EXPECT_EQ(s["clean"], 1);
  std::string index = slurp(fs::path(html) / "index.html");
  EXPECT_LT(index.find("false answer"), index.find("京A12345.jpg"));  // shown among the misses
}

TEST_F(EvalProgram, FailsTheGateWhenAFigureFallsTooFar) {
  write(folder() / "粤B12345.jpg", "x");  // read as 粤B12346: one off, not exact
  // A baseline needs no more than the engine's label and these counts. One exact of one scored is
  // 100 %, from which the run below falls to 0 %.
  write(root_ / "old.json",
        R"({"engines": [{"engine": "s", "summary": {"scored": 1, "exact": 1, "within_one": 1,)"
        R"( "located": 0, "plate_free": 0, "false_answers": 0}}]})");
  std::vector<std::string> args = {"--engine", SCRIPTED_ENGINE, "--name", "s", "--baseline",
                                   (root_ / "old.json").string(), "--max-drop", "5",
                                   folder().string()};
  ProgramRun r = run(args);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("regression: exact of s fell from 100.0 % to 0.0 %, more than the 5.0 "
                       "points allowed\n"),
            std::string::npos)
      << r.err;
  // Index 7 is the value after --max-drop, so entries must not be added in front of it. The fall
  // is exactly 100 points, and a fall equal to the limit still passes.
  args[7] = "100";
  EXPECT_EQ(run(args).status, 0);
}

// The baseline is read before any engine runs: a report written over it is
// still gated against the old figures, and a bad one fails at once.
TEST_F(EvalProgram, ReadsTheBaselineBeforeTheRun) {
  write(folder() / "粤B12345.jpg", "x");  // read as 粤B12346: not exact
  const std::string old = (root_ / "old.json").string();
  // These are the counts a summary needs besides exact, which each use adds for itself. That way a
  // case can give exact the wrong type while the rest stays valid.
  const std::string counts = R"("scored": 1, "within_one": 1, "plate_free": 0, "false_answers": 0)";
  write(old, R"({"engines": [{"engine": "s", "summary": {"exact": 1, )" + counts + "}}]}");
  // The same file is baseline and output. Read after the run, it would show the new figures
  // compared with themselves, and the status would be 0. No --max-drop is given, so the default
  // limit must catch the fall too.
  ProgramRun replaced = run({"--engine", SCRIPTED_ENGINE, "--name", "s", "--baseline", old,
                             "--json", old, folder().string()});
  EXPECT_EQ(replaced.status, 3) << replaced.err;
  EXPECT_NE(replaced.err.find("exact of s fell from 100.0 % to 0.0 %"), std::string::npos)
      << replaced.err;
  // The file must hold the new report by now, which proves that it really was overwritten in the
  // run that failed the gate.
  EXPECT_EQ(json::parse(slurp(old))["engines"][0]["summary"]["exact"], 0);

  const std::string shown = "the baseline " + old + " is no report of platebench-eval: ";
  // Each case gets a little further into the structure before something is missing or of the wrong
  // type. An empty text is not written at all and stands for a file that does not exist.
  const std::pair<std::string, std::string> bad[] = {
      {"not json", shown + "[json.exception.parse_error"},
      {R"({"engines": {}})", shown + "it has no list of engines"},
      {R"({"engines": [1]})", shown + "an engine has no label"},
      {R"({"engines": [{"engine": "s"}]})", shown + "the engine s has no summary"},
      {R"({"engines": [{"engine": "s", "summary": {}}]})",
       shown + "the summary of s has no number 'scored'"},
      {R"({"engines": [{"engine": "s", "summary": {"exact": "1", )" + counts + "}}]}",
       shown + "the summary of s has no number 'exact'"},
      {R"({"engines": [{"engine": "s", "summary": {"exact": 1, "scored": 1}}]})",
       shown + "the summary of s has no number 'within_one'"},
      {"", "cannot read the baseline " + old + ": No such file or directory"},
  };
  const fs::path journal = root_ / "journal.jsonl";
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    fs::remove(old);
    if (!text.empty()) write(old, text);
    // The journal does not exist in either form. A merge must therefore complain of the baseline
    // before it looks for the journal, and a run must do so before it creates one.
    for (bool merge : {false, true}) {
      ProgramRun r = merge ? run({"merge", "--baseline", old, journal.string()})
                           : run({"--engine", SCRIPTED_ENGINE, "--name", "s", "--baseline", old,
                                  "--journal", journal.string(), folder().string()});
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(journal));  // no engine ran
    }
  }
}

TEST_F(EvalProgram, KeepsColdCallsAfterARestartOutOfTheMedian) {
  // In name order the worker gets car, crash, two and 京A12345, the last two after the restart. The
  // checks on cold below depend on that order and on the single worker.
  for (const char* name : {"crash.jpg", "car.jpg", "京A12345.jpg", "two.jpg"})
    write(folder() / name, "x");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--jobs", "1", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  // car.jpg is the first call of the first worker, crash.jpg ends it.
  EXPECT_EQ(imageNamed(engine, "car.jpg")["cold"], true);
  EXPECT_EQ(imageNamed(engine, "crash.jpg")["cold"], false);
  EXPECT_EQ(imageNamed(engine, "two.jpg")["cold"], true);  // in the fresh worker
  EXPECT_EQ(imageNamed(engine, "京A12345.jpg")["cold"], false);
  const json& s = engine["summary"];
  EXPECT_EQ(s["restarts"], 1);
  EXPECT_EQ(s["cold_calls"], 2);
  // crash.jpg has no time and two calls are cold, so one timed warm call remains and the median
  // has to be exactly its time.
  EXPECT_EQ(s["median_ms"], imageNamed(engine, "京A12345.jpg")["ms"]);
  // A running process takes more than one megabyte, so a smaller figure would mean that nothing
  // was measured or that the unit is wrong.
  EXPECT_GT(s["peak_rss_mb"].get<double>(), 1.0);
}

// An engine may load its models at the first picture it is given: that call
// is cold whether it finds a plate or not, and the calls after it are timed.
TEST_F(EvalProgram, TheFirstPictureEndsTheColdCallsWithOrWithoutAnAnswer) {
  write(folder() / "a-broken.jpg", "x");  // no picture: may be refused at once
  // The leading letters fix the order of the calls. The bitmaps get no answer from the engine, so
  // b.bmp must end the cold calls by being a picture, and the median is taken from c.bmp and
  // d.bmp.
  for (const char* name : {"b.bmp", "c.bmp", "d.bmp"}) write(folder() / name, bmp(64, 32));
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--jobs", "1", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  for (auto [name, cold] : {std::pair{"a-broken.jpg", true}, {"b.bmp", true}, {"c.bmp", false},
                            {"d.bmp", false}})
    EXPECT_EQ(imageNamed(engine, name)["cold"], cold) << name;
  const json& s = engine["summary"];
  EXPECT_EQ(s["answered"], 0);
  EXPECT_EQ(s["cold_calls"], 2);
  EXPECT_TRUE(s["median_ms"].is_number()) << s;
}

// In mode 3 a bitmap the reader refuses never reaches the engine, so the
// engine's first call is still to come.
TEST_F(EvalProgram, ABitmapTheReaderRefusesLeavesTheNextCallCold) {
  // At 100 pixels this bitmap is narrower than the 768 needed, and its name puts it first. Were it
  // taken for the engine's first call, b.bmp would be counted as warm.
  write(folder() / "a-narrow.bmp", bmp(100, 300));
  for (const char* name : {"b.bmp", "c.bmp"}) write(folder() / name, bmp(768, 288));
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--mode", "3", "--jobs", "1", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  EXPECT_EQ(imageNamed(engine, "b.bmp")["cold"], true);
  EXPECT_EQ(imageNamed(engine, "c.bmp")["cold"], false);
  // The refused bitmap counts as neither a cold nor a warm call, so b.bmp is the one cold call.
  EXPECT_EQ(engine["summary"]["cold_calls"], 1);
}

// A folder of slow images and some labelled ones, for runs in parts.
void writeSlowFolder(const fs::path& folder, int slow) {
  // The folder ends up with slow + 4 images. crash.jpg is among them so that runs in parts, in
  // parallel or resumed also have to get over the loss of a worker, and 粤B12345.jpg so that their
  // figures include a wrong reading.
  for (int i = 0; i < slow; ++i) write(folder / ("slow-" + std::to_string(i) + ".jpg"), "x");
  for (const char* name : {"京A12345.jpg", "two.jpg", "crash.jpg", "粤B12345.jpg"})
    write(folder / name, "x");
  write(folder / "labels.tsv",
        "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
        "two.jpg\t鲁E22222\tyellow\t200\t10\t300\t40\t0\n");
}

TEST_F(EvalProgram, ScoresInParallelAsInOneWorker) {
  writeSlowFolder(folder(), 8);
  ProgramRun one = run({"--engine", SCRIPTED_ENGINE, "--jobs", "1", folder().string()});
  ProgramRun three = run({"--engine", SCRIPTED_ENGINE, "--jobs", "3", folder().string()});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(three.status, 0) << three.err;
  // Three workers finish the images in another order than one does, so equality also means that
  // the report's order does not depend on which result came first.
  EXPECT_EQ(withoutTimes(three.report), withoutTimes(one.report));
  EXPECT_EQ(one.report["engines"][0]["images"].size(), 12u);
}

TEST_F(EvalProgram, ARunKilledAtAnyPointResumesToTheSameReport) {
  writeSlowFolder(folder(), 14);
  ProgramRun whole = run({"--engine", SCRIPTED_ENGINE, "--jobs", "2", folder().string()});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const fs::path journal = root_ / "journal.jsonl";
  // The seed is fixed, so the delays are the same each time the test is run, though where in its
  // work the program is hit still depends on the machine.
  std::mt19937 random(13);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(journal);
    // The kills of a round pile up on one journal. The first start already has --resume without a
    // journal to resume, which must count as a new run.
    for (int kill = 0; kill < 4; ++kill) {
      // Killed after 0 to 250 ms: at start-up, mid-image, mid-line or mid-report.
      std::string report = (root_ / "killed.json").string();
      // The program is started directly and not through run, because the signal must reach the
      // evaluator itself and not a shell around it. Its report gets a name of its own, so that
      // half a file cannot be taken for the report of the resumed run.
      std::vector<std::string> args = {EVAL_PROGRAM, "--engine", SCRIPTED_ENGINE, "--jobs", "2",
                                       "--journal", journal.string(), "--resume", "--json",
                                       report, folder().string()};
      // The pointers lead into the strings of args, so args may not change from here until the
      // program is started. The list must end with a null pointer.
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      ASSERT_EQ(::posix_spawn(&pid, EVAL_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
      ::kill(pid, SIGKILL);
      // Waiting makes sure the killed program is gone before the next one opens the same journal.
      // If it had already finished by itself, the signal did nothing, and the wait collects it
      // just the same.
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    ProgramRun resumed = run({"--engine", SCRIPTED_ENGINE, "--jobs", "2", "--journal",
                              journal.string(), "--resume", folder().string()});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(withoutTimes(resumed.report), withoutTimes(whole.report));
  }
}

// A run killed after creating its journal but before writing the header
// leaves an empty file, or one with part of the header line.
TEST_F(EvalProgram, AJournalKilledBeforeItsHeaderResumesAsANewRun) {
  writeSlowFolder(folder(), 2);
  ProgramRun whole = run({"--engine", SCRIPTED_ENGINE, folder().string()});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const fs::path journal = root_ / "journal.jsonl";
  // The second text is cut off in the middle and has no line break, so it can be told from a
  // damaged but complete header.
  for (const char* left : {"", "{\"format\":"}) {
    SCOPED_TRACE(left);
    write(journal, left);
    ProgramRun resumed = run({"--engine", SCRIPTED_ENGINE, "--journal", journal.string(),
                              "--resume", folder().string()});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(withoutTimes(resumed.report), withoutTimes(whole.report));
  }
}

TEST_F(EvalProgram, MergesShardsIntoTheWholeRun) {
  writeSlowFolder(folder(), 6);
  // The label is part of the report and of each journal, so the whole run and the parts must be
  // given the same one.
  ProgramRun whole = run({"--engine", SCRIPTED_ENGINE, "--name", "scripted", folder().string()});
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::string> merge = {"merge"};
  size_t scored = 0;
  for (int k = 0; k < 3; ++k) {
    std::string journal = (root_ / ("shard-" + std::to_string(k) + ".jsonl")).string();
    ProgramRun part = run({"--engine", SCRIPTED_ENGINE, "--name", "scripted", "--shard",
                           std::to_string(k) + "/3", "--journal", journal, folder().string()});
    ASSERT_EQ(part.status, 0) << part.err;
    // The parts must add up to the 6 slow images and the 4 others. Together with the equal reports
    // below this shows that each image falls into exactly one part.
    scored += part.report["engines"][0]["images"].size();
    merge.push_back(journal);
  }
  EXPECT_EQ(scored, 10u);
  ProgramRun merged = run(merge);
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(withoutTimes(merged.report), withoutTimes(whole.report));
}

TEST_F(EvalProgram, AnImageWhosePathGbkCannotGiveIsAnErrorOutsideTheFigures) {
  // Legacy GBK bytes that are valid UTF-8 too are read as UTF-8: U+0400,
  // which GBK cannot hold.
  for (const char* name : {"car😀.jpg", "차.jpg", "legacy\xD0\x80.jpg", "京A12345.jpg"})
    write(folder() / name, "x");
  // This image has a label, yet it may not be scored, because the engine never gets to see it.
  // That keeps a name the engine cannot be handed from counting as a wrong reading.
  write(folder() / "labels.tsv", "file\tplate\ncar😀.jpg\t粤B12345\n");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& engine = r.report["engines"][0];
  ASSERT_EQ(engine["images"].size(), 4u);
  // The report shows one question mark for each character that GBK lacks. The messages on the
  // error output keep the names as they are, so that the files can be found.
  for (const char* shown : {"car?.jpg", "?.jpg", "legacy?.jpg"}) {
    SCOPED_TRACE(shown);
    json image = imageNamed(engine, shown);
    EXPECT_EQ(image["error"], "name not representable in GBK");
    EXPECT_EQ(image["exact"], nullptr);
  }
  for (const char* name : {"car😀.jpg", "차.jpg", "legacy\xD0\x80.jpg"})
    EXPECT_NE(r.err.find(std::string(name) + ": name not representable in GBK"),
              std::string::npos)
        << r.err;
  const json& s = engine["summary"];
  EXPECT_EQ(s["images"], 4);
  EXPECT_EQ(s["not_run"], 3);
  EXPECT_EQ(s["scored"], 1);
  EXPECT_EQ(s["exact"], 1);
  // The share is one of one scored image. Counting the three that were not run would give 25 %.
  EXPECT_EQ(tableRow(r.out, "exact"), "1 (100.0%)") << r.out;
  EXPECT_EQ(tableRow(r.out, "not run"), "3") << r.out;
}

// When the folder's own path has no GBK form, no image in it can be run,
// whatever its name: the message names the folder, not each file.
TEST_F(EvalProgram, AFolderWhosePathGbkCannotGiveIsNamedAsTheCause) {
  const fs::path plates = root_ / "plates😀";
  fs::create_directory(plates);
  // The second name can be written in GBK and the first is plain ASCII, so the folder alone keeps
  // both from being run.
  for (const char* name : {"car.jpg", "京A12345.jpg"}) write(plates / name, "x");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, plates.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.report["engines"][0]["summary"]["not_run"], 2);
  EXPECT_NE(r.err.find(plates.string() + ": path not representable in GBK"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("car.jpg: name not representable"), std::string::npos) << r.err;
}

// A legacy GBK folder inside a UTF-8 one: each part of the labels file's
// path is shown in its own encoding.
TEST_F(EvalProgram, NamesALabelsFileInAFolderOfMixedEncodingsPartByPart) {
  const fs::path plates = root_ / "数据" / "\xB3\xB5";  // GBK for 车, not UTF-8
  fs::create_directories(plates);
  write(plates / "car.jpg", "x");
  // The value 'ten' is wrong on purpose: the warning about it is what makes the program print the
  // path of the labels file.
  write(plates / "labels.tsv", "file\tplate\tcolour\tleft\ntwo.jpg\t鲁E11111\tblue\tten\n");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, plates.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Converting the whole path at once would fail either way: read as GBK it garbles 数据, and read
  // as UTF-8 it cannot show the inner folder.
  EXPECT_NE(r.err.find((root_ / "数据" / "车" / "labels.tsv").string() + ":2:"), std::string::npos)
      << r.err;
}

TEST_F(EvalProgram, ShowsThatLocatedDoesNotApplyWithoutLabelledRectangles) {
  write(folder() / "京A12345.jpg", "x");
  // The relative CSV path is resolved in the program's working directory, which is the fixture's
  // root.
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--csv", "report.csv", folder().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tableRow(r.out, "located"), "n/a") << r.out;
  const json& s = r.report["engines"][0]["summary"];
  // A 0 would read as a rectangle missed each time. As nothing was labelled, the figure is null in
  // the JSON, also within the group of images without a labelled colour, and n/a in the table and
  // the CSV.
  EXPECT_EQ(s["located"], nullptr);
  EXPECT_EQ(s["by_colour"]["none"]["located"], nullptr);
  EXPECT_EQ(s["exact"], 1);
  std::string csv = slurp(root_ / "report.csv");
  EXPECT_NE(csv.find(",0,n/a,1,1,1,,n/a\r\n"), std::string::npos) << csv;
}

TEST_F(EvalProgram, TheGateComparesEnginesByLabelOnly) {
  write(folder() / "粤B12345.jpg", "x");
  // The old figures are all zero, so nothing can have fallen below them, and status 3 can come
  // from the missing label alone. Comparing by position would pair the two engines and pass.
  write(root_ / "old.json",
        R"({"engines": [{"engine": "old", "summary": {"scored": 1, "exact": 0, "within_one": 0,)"
        R"( "located": 0, "plate_free": 0, "false_answers": 0}}]})");
  ProgramRun r = run({"--engine", SCRIPTED_ENGINE, "--name", "new", "--baseline",
                      (root_ / "old.json").string(), folder().string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("regression: the baseline has no engine labelled new\n"),
            std::string::npos)
      << r.err;
}

// How often the journal holds a result for the named image.
size_t linesFor(const fs::path& journal, const std::string& file) {
  std::ifstream in(journal);
  size_t count = 0;
  for (std::string line; std::getline(in, line);)
    count += line.find("\"file\":\"" + file + "\"") != std::string::npos;
  return count;
}

TEST_F(EvalProgram, AResumeKeepsEachResultWithItsImageWhenTheFolderChanged) {
  for (const char* name : {"elsewhere.jpg", "two.jpg", "京A12345.jpg", "粤B12345.jpg"})
    write(folder() / name, "x");
  const fs::path journal = root_ / "journal.jsonl";
  std::vector<std::string> args = {"--engine", SCRIPTED_ENGINE, "--journal", journal.string(),
                                   folder().string()};
  ASSERT_EQ(run(args).status, 0);
  // The folder is the last argument, so the option goes in just before it. The same list then
  // serves for each later resume.
  args.insert(args.end() - 1, "--resume");

  // The new image moves all the others one place down, so a result found again by its position
  // would land on the wrong image.
  write(folder() / "car.jpg", "x");  // sorts before every other name
  ProgramRun whole = run({"--engine", SCRIPTED_ENGINE, folder().string()});
  ProgramRun resumed = run(args);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(withoutTimes(resumed.report), withoutTimes(whole.report));
  EXPECT_EQ(linesFor(journal, "car.jpg"), 1u);
  EXPECT_EQ(linesFor(journal, "two.jpg"), 1u);

  // The engine goes by the name, so the text stays the same and the report must still equal the
  // earlier one. What must change is the journal, which has to hold the new result in place of the
  // old.
  write(folder() / "two.jpg", "changed");  // another size: run again
  resumed = run(args);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(withoutTimes(resumed.report), withoutTimes(whole.report));
  EXPECT_EQ(linesFor(journal, "two.jpg"), 1u);  // the old result is not kept
  EXPECT_EQ(linesFor(journal, "car.jpg"), 1u);

  // A merge of the journal reports the folder as the resumed run found it,
  // without the images removed or renamed since.
  fs::remove(folder() / "elsewhere.jpg");
  // A renamed file counts as one image gone and one new. The folder now holds two, van, 京A12345
  // and 粤B12345, the four that the merge must report.
  fs::rename(folder() / "car.jpg", folder() / "van.jpg");
  resumed = run(args);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(linesFor(journal, "elsewhere.jpg"), 0u);
  EXPECT_EQ(linesFor(journal, "car.jpg"), 0u);
  ProgramRun merged = run({"merge", journal.string()});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(withoutTimes(merged.report), withoutTimes(resumed.report));
  EXPECT_EQ(merged.report["engines"][0]["summary"]["images"], 4);
}

TEST_F(EvalProgram, RefusesToResumeAJournalOfAnotherRun) {
  writeSlowFolder(folder(), 1);
  fs::create_directory(root_ / "other");
  const std::string journal = (root_ / "journal.jsonl").string();
  std::vector<std::string> first = {"--engine", SCRIPTED_ENGINE, "--name", "s", "--journal",
                                    journal, folder().string()};
  ASSERT_EQ(run(first).status, 0);
  // The original labels are kept because each case writes the file again; otherwise the changed
  // labels of one case would still be there in the next.
  const std::string labels = slurp(folder() / "labels.tsv");
  struct Case {
    std::vector<std::string> options;
    std::string difference;
    std::string labels;
  };
  // Each case departs from the first run in one respect and must be told that very difference,
  // with both values. For the labels the text is matched just up to the bracket.
  const Case cases[] = {
      {{"--mode", "1"}, "the mode (4 in the journal, 1 here)"},
      {{"--prefix", "京"}, "the province prefix (粤 in the journal, 京 here)"},
      {{"--name", "t"}, "the engines (s in the journal, t here)"},
      {{"--shard", "0/2"}, "the part (all in the journal, 0/2 here)"},
      {{}, "the folder (" + folder().string() + " in the journal, " + (root_ / "other").string() +
               " here)"},
      {{}, "the labels (", labels + "a.jpg\tA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difference);
    write(folder() / "labels.tsv", c.labels.empty() ? labels : c.labels);
    std::vector<std::string> args = {"--engine", SCRIPTED_ENGINE};
    // The first run was named s, so the name is repeated unless the case is about the name.
    // Without it the label would differ too and could be reported in place of the intended
    // difference.
    if (c.options.empty() || c.options[0] != "--name") args.insert(args.end(), {"--name", "s"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The folder is no option and cannot be put into the case, so that case is recognised by its
    // expected message. The other folder has no labels file either, yet the folder must be the
    // difference named.
    bool otherFolder = c.difference.rfind("the folder", 0) == 0;
    args.insert(args.end(),
                {"--journal", journal, "--resume",
                 otherFolder ? (root_ / "other").string() : folder().string()});
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the journal " + journal + " is of another run: " + c.difference),
              std::string::npos)
        << r.err;
  }
}

TEST_F(EvalProgram, MergeRefusesJournalsOfOtherRunsAndImagesClaimedTwice) {
  writeSlowFolder(folder(), 2);
  auto part = [&](const std::string& journal, std::vector<std::string> options) {
    std::vector<std::string> args = {"--engine", SCRIPTED_ENGINE, "--journal",
                                     (root_ / journal).string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(folder().string());
    // ASSERT_EQ returns from the function it stands in, here the lambda, which therefore may not
    // return a value. A failure ends this part and is recorded, but the test itself goes on.
    ASSERT_EQ(run(args).status, 0);
  };
  part("a.jsonl", {"--shard", "0/2"});
  part("again.jsonl", {"--shard", "0/2"});
  // This is the other half of the run in a.jsonl, so the two would make a complete set. The mode
  // is the one thing that keeps them from being merged.
  part("mode1.jsonl", {"--shard", "1/2", "--mode", "1"});
  ProgramRun twice = run({"merge", (root_ / "a.jsonl").string(), (root_ / "again.jsonl").string()});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("the journals " + (root_ / "a.jsonl").string() + " and " +
                           (root_ / "again.jsonl").string() + " both hold "),
            std::string::npos)
      << twice.err;
  ProgramRun other = run({"merge", (root_ / "a.jsonl").string(), (root_ / "mode1.jsonl").string()});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("the journal " + (root_ / "mode1.jsonl").string() +
                           " is of another run than " + (root_ / "a.jsonl").string() +
                           ": the mode (4 in " + (root_ / "a.jsonl").string() + ", 1 in " +
                           (root_ / "mode1.jsonl").string() + ")"),
            std::string::npos)
      << other.err;
}

TEST_F(EvalProgram, MergeRefusesAnIncompleteSetOfParts) {
  writeSlowFolder(folder(), 2);
  auto journal = [&](const std::string& name, const std::string& part) {
    std::string path = (root_ / name).string();
    std::vector<std::string> args = {"--engine", SCRIPTED_ENGINE, "--journal", path};
    if (!part.empty()) args.insert(args.end(), {"--shard", part});
    args.push_back(folder().string());
    // An ASSERT is not possible in a lambda that returns a path, so a failed run is recorded and
    // the path returned anyway.
    EXPECT_EQ(run(args).status, 0);
    return path;
  };
  const std::string p0 = journal("p0.jsonl", "0/3"), p1 = journal("p1.jsonl", "1/3"),
                    p2 = journal("p2.jsonl", "2/3"), half = journal("half.jsonl", "1/2"),
                    whole = journal("whole.jsonl", "");
  // The first journal named sets the number of parts the others are measured by. The cases are a
  // gap of one part, a gap of two, a part given twice, a part of another division, and a part next
  // to a whole run.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{p0, p2}, "the journals lack the part 1/3; merge every part of the run"},
      {{p1}, "the journals lack the parts 0/3, 2/3; merge every part of the run"},
      {{p0, p1, p2, p1}, "the journals " + p1 + " and " + p1 + " both hold the part 1/3"},
      {{p0, p1, half}, "the journal " + half + " holds the part 1/2, " + p0 + " the part 0/3"},
      {{whole, p0}, "the journal " + p0 + " holds the part 0/3, " + whole + " the part all"},
  };
  for (const auto& [journals, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), journals.begin(), journals.end());
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // A refused merge must leave no report behind, since one made from some of the parts would
    // look like that of a smaller folder.
    EXPECT_TRUE(r.report.is_null());
  }
  // The parts are named out of order on purpose: the merged report may not depend on the order of
  // the arguments.
  ProgramRun all = run({"merge", p2, p0, p1});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(withoutTimes(all.report), withoutTimes(run({"merge", whole}).report));
}

// A journal names its images as the folder was given, relative here: a
// resume or a merge in another directory still finds the pictures.
TEST_F(EvalProgram, AJournalKeepsItsPicturesForAReportMadeElsewhere) {
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "京A12345.jpg").string())));
  const std::string journal = (root_ / "journal.jsonl").string();
  // The folder is given relative to the root, where run starts the program, so the bare name
  // images is what the journal's paths are based on.
  ASSERT_EQ(run({"--engine", SCRIPTED_ENGINE, "--journal", journal, "images"}).status, 0);
  // From here on run starts the program in this empty folder, where images leads nowhere. The
  // resume names the same folder by its absolute path and must be recognised as the same run.
  fs::create_directory(workDir_ = root_ / "elsewhere");
  const std::vector<std::string> resume = {"--engine", SCRIPTED_ENGINE, "--journal", journal,
                                           "--resume", folder().string()};
  for (std::vector<std::string> args : {std::vector<std::string>{"merge", journal}, resume}) {
    SCOPED_TRACE(args[0]);
    const std::string html = (root_ / "report").string();
    fs::remove_all(html);
    // A merge takes the option at the end, while a resume takes it just before the folder, which
    // is its last argument. The offset is 0 or 1 accordingly.
    args.insert(args.end() - (args[0] != "merge"), {"--html", html});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(html + "/thumbnails/0001.jpg"));
  }
  EXPECT_EQ(linesFor(journal, "京A12345.jpg"), 1u);  // the resume ran nothing again
}

// The evaluator's child processes, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  // The kernel lists children under the thread that started them, so the lists of all threads are
  // read. Reading the main thread's alone could miss workers started from another.
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(parent) + "/task")) {
    std::ifstream in(task.path() / "children");
    for (pid_t pid; in >> pid;) children.push_back(pid);
  }
  return children;
}

// Only the evaluator is signalled, as a CI time-out or a supervisor does: its
// workers, one stuck in an engine call and one idle, end with it.
TEST_F(EvalProgram, WorkersEndWithTheEvaluator) {
  for (const char* name : {"hang.jpg", "京A12345.jpg"}) write(folder() / name, "x");
  // Orphans come to this process, so that it can see them end.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The limit of 600 s is far longer than the waits below, so the stuck worker cannot be ended by
  // the time-out and must go because the evaluator went.
  std::vector<std::string> args = {EVAL_PROGRAM, "--engine", SCRIPTED_ENGINE, "--timeout", "600",
                                   "--jobs", "2", folder().string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t evaluator = 0;
  ASSERT_EQ(::posix_spawn(&evaluator, EVAL_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
  std::vector<pid_t> workers;
  // The workers appear a little after the start, so the list is read every 10 ms, at most 6000
  // times.
  for (int wait = 0; wait < 6000 && workers.size() < 2; ++wait) {  // up to a minute
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    workers = childrenOf(evaluator);
  }
  EXPECT_EQ(workers.size(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the engine call, likely
  ::kill(evaluator, SIGTERM);
  int status = 0;
  // Once the evaluator is gone, its remaining workers become children of this process, which is
  // what allows waiting for them below.
  ASSERT_EQ(::waitpid(evaluator, &status, 0), evaluator);
  for (pid_t worker : workers) {
    pid_t ended = 0;
    for (int wait = 0; wait < 6000 && ended == 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // WNOHANG gives 0 while the worker is still running, so the loop goes on. It gives the
      // worker's own number once it has ended, and -1 on an error, which leaves the loop and fails
      // the check.
      ended = ::waitpid(worker, &status, WNOHANG);
    }
    EXPECT_EQ(ended, worker) << "the worker " << worker << " outlived the evaluator";
    // A worker that stayed alive has failed the test already. It is killed and collected here so
    // that it does not run on after the test.
    if (ended == 0) ::kill(worker, SIGKILL), ::waitpid(worker, &status, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
