// The default engine, libOutPutDLL.so with its trained models, through its
// five functions on pictures the project renders (data/, made by
// plate-render-samples; samples.txt lists each picture's text and plate;
// no-plate.jpg shows a car whose plate is covered).
#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "tests/plate-engine/RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <future>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using plate_test::kData;
using plate_test::Sample;
using plate_test::samples;

struct Outcome {
  std::string text;  // UTF-8
  std::array<uint16_t, 4> cells{};  // top, left, bottom, right
  int32_t returned = 0;
  bool untouchedTail = true;  // nothing written after the NUL

  cv::Point centre() const {
    return {(cells[1] + cells[3]) / 2, (cells[0] + cells[2]) / 2};
  }
};

constexpr uint16_t kUntouched = 0xBEEF;

template <typename Call>
Outcome run(Call call) {
  std::vector<char> buffer(engine::kResultBufferSize, 'x');
  Outcome outcome;
  outcome.cells.fill(kUntouched);
  outcome.returned = call(buffer.data(), &outcome.cells[0], &outcome.cells[1],
                          &outcome.cells[2], &outcome.cells[3]);
  const auto end = std::find(buffer.begin(), buffer.end(), '\0');
  EXPECT_NE(end, buffer.end()) << "no NUL inside the result buffer";
  outcome.text = gbk::toUtf8(std::string(buffer.begin(), end));
  if (end != buffer.end())
    outcome.untouchedTail = std::all_of(end + 1, buffer.end(), [](char c) { return c == 'x'; });
  return outcome;
}

Outcome readFile(const std::string& utf8Path, int32_t mode) {
  const std::string path = gbk::fromUtf8(utf8Path);
  return run([&](char* r, uint16_t* t, uint16_t* l, uint16_t* b, uint16_t* rt) {
    return Delphi_GetPlateCarInfo(path.c_str(), r, t, l, b, rt, mode);
  });
}

class PlateEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Delphi_InitGetPlate(gbk::fromUtf8("粤").c_str(), engine::kFrameWidth,
                        engine::kFrameHeight);
  }
  static void TearDownTestSuite() { Delphi_FreeGetPlate(); }

  fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() /
                         ("plate-engine-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }
  void TearDown() override {
    fs::remove_all(fs::temp_directory_path() /
                   ("plate-engine-" + std::to_string(::getpid())));
  }
};

TEST_F(PlateEngine, ReadsEachRenderedPlateWhereItLies) {
  const auto all = samples();
  ASSERT_FALSE(all.empty());
  for (const Sample& s : all) {
    SCOPED_TRACE(s.file);
    const Outcome o = readFile(kData + "/" + s.file, 4);
    EXPECT_EQ(o.text, s.text);
    EXPECT_TRUE(s.plate.contains(o.centre()));
    EXPECT_GE(o.cells[2] - o.cells[0], s.plate.height / 2);
    EXPECT_GE(o.cells[3] - o.cells[1], s.plate.width / 2);
    EXPECT_TRUE(o.untouchedTail);
  }
}

// The engine's networks serve one call at a time: calls from several
// threads at once give what the same calls give one after another.
TEST_F(PlateEngine, CallsFromSeveralThreadsAtOnceReadAsCallsInTurn) {
  const auto all = samples();
  std::vector<Outcome> inTurn;
  for (const Sample& s : all) inTurn.push_back(readFile(kData + "/" + s.file, 4));
  std::vector<std::future<std::vector<Outcome>>> threads;
  for (int t = 0; t < 4; ++t)
    threads.push_back(std::async(std::launch::async, [&] {
      std::vector<Outcome> outcomes;
      for (const Sample& s : all) outcomes.push_back(readFile(kData + "/" + s.file, 4));
      return outcomes;
    }));
  for (auto& thread : threads) {
    const std::vector<Outcome> outcomes = thread.get();
    for (std::size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(all[i].file);
      EXPECT_EQ(outcomes[i].text, inTurn[i].text);
      EXPECT_EQ(outcomes[i].cells, inTurn[i].cells);
    }
  }
}

// Every kind is read where it lies. The armed police plate's small
// province character is read unsurely by the shipped reader, so that
// picture may give no text, but never a wrong one.
TEST_F(PlateEngine, ReadsTheRenderedPlateOfEveryKind) {
  const std::set<std::string> mayGiveNoText = {"armed-police"};
  const auto all = plate_test::kindSamples();
  ASSERT_FALSE(all.empty());
  for (const Sample& s : all) {
    SCOPED_TRACE(s.kind);
    const Outcome o = readFile(kData + "/" + s.file, 4);
    if (o.text.empty() && mayGiveNoText.count(s.kind)) continue;
    EXPECT_EQ(o.text, s.text);
    EXPECT_TRUE(s.plate.contains(o.centre()));
  }
}

// A black plate on a pale car, its box taking in some of the car around it:
// the plate's own ground is dark, so its embassy text is taken. The picture
// is cut from embassy-31.jpg of plate-render-set's default seed.
TEST_F(PlateEngine, ReadsAnEmbassyPlateOnAPaleCar) {
  const Outcome o = readFile(kData + "/embassy-on-a-pale-car.jpg", 4);
  EXPECT_EQ(o.text, "使506839");
  EXPECT_TRUE(cv::Rect(100, 64, 169, 57).contains(o.centre()));
}

TEST_F(PlateEngine, OpensAGbkPathByItsUtf8NameOnDisk) {
  const Sample s = samples().front();
  const fs::path copy = scratch() / (s.text + ".jpg");
  fs::copy_file(kData + "/" + s.file, copy);
  EXPECT_EQ(readFile(copy.string(), 4).text, s.text);
}

TEST_F(PlateEngine, RunPlateReadsTheBottomUpFrameWithAConfidence) {
  const Sample s = samples().front();
  const cv::Mat picture = cv::imread(kData + "/" + s.file);
  ASSERT_FALSE(picture.empty());
  // The plate's rows of the picture, set into a 768 x 288 frame.
  cv::Mat frame(engine::kFrameHeight, engine::kFrameWidth, CV_8UC3, cv::Scalar::all(90));
  const int top = std::clamp(s.plate.y + s.plate.height / 2 - engine::kFrameHeight / 2, 0,
                             picture.rows - engine::kFrameHeight);
  picture(cv::Rect(0, top, picture.cols, engine::kFrameHeight))
      .copyTo(frame(cv::Rect(0, 0, picture.cols, engine::kFrameHeight)));
  cv::Mat bottomUp;
  cv::flip(frame, bottomUp, 0);
  std::vector<unsigned char> pixels(bottomUp.data, bottomUp.data + engine::kPixelBufferSize);

  const Outcome o = run([&](char* r, uint16_t* t, uint16_t* l, uint16_t* b, uint16_t* rt) {
    return Delphi_RunPlate(r, pixels.data(), t, l, b, rt);
  });
  EXPECT_EQ(o.text, s.text);
  EXPECT_GT(o.returned, 0);
  EXPECT_LE(o.returned, 100);
  EXPECT_TRUE((s.plate - cv::Point(0, top)).contains(o.centre()));
}

TEST_F(PlateEngine, TwoFieldModesFindThePlateInEitherHalf) {
  const Sample s = samples().back();
  const cv::Mat picture = cv::imread(kData + "/" + s.file);
  // The picture as one field (half height) in the lower half of a frame.
  cv::Mat field, frame(picture.rows, picture.cols, CV_8UC3, cv::Scalar::all(100));
  cv::resize(picture, field, cv::Size(picture.cols, picture.rows / 2), 0, 0, cv::INTER_AREA);
  field.copyTo(frame(cv::Rect(0, picture.rows / 2, picture.cols, field.rows)));
  const fs::path path = scratch() / "fields.png";
  ASSERT_TRUE(cv::imwrite(path.string(), frame));

  for (const int32_t mode : {5, 11, 12}) {
    SCOPED_TRACE(mode);
    const Outcome o = readFile(path.string(), mode);
    EXPECT_EQ(o.text, s.text);
    EXPECT_GE(o.cells[0], picture.rows / 2);
  }
}

TEST_F(PlateEngine, HighResolutionCallSearchesItsRegionThenTheWholePicture) {
  const Sample s = samples()[1];
  const std::string path = gbk::fromUtf8(kData + "/" + s.file);
  const auto readIn = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return run([&](char* r, uint16_t* t, uint16_t* l, uint16_t* b, uint16_t* rt) {
      return Delphi_VTGetPlate(path.c_str(), left, top, right, bottom, r, t, l, b, rt);
    });
  };
  // The bench's own settings lie outside this small picture.
  EXPECT_EQ(readIn(918, 1100, 1600, 1330).text, s.text);
  // So do settings at the ends of their range, or given the wrong way round.
  constexpr int32_t kLeast = INT32_MIN, kMost = INT32_MAX;
  EXPECT_EQ(readIn(kLeast, kLeast, kMost, kMost).text, s.text);
  EXPECT_EQ(readIn(kMost, kMost, kLeast, kLeast).text, s.text);
  const cv::Rect around(s.plate.x - 40, s.plate.y - 30, s.plate.width + 80, s.plate.height + 60);
  const Outcome o = readIn(around.x, around.y, around.br().x, around.br().y);
  EXPECT_EQ(o.text, s.text);
  EXPECT_TRUE(s.plate.contains(o.centre()));
}

TEST_F(PlateEngine, AnswersEveryBadInputWithAnEmptyText) {
  const fs::path dir = scratch();
  const auto write = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  std::vector<unsigned char> hugePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                        0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20,  // 20000 x 20000
                                        8, 2, 0, 0, 0};
  hugePng.resize(4096, 0);
  std::vector<unsigned char> hugeJpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8,
                                         0x4E, 0x20, 0x4E, 0x20, 1, 1, 0x11, 0};
  hugeJpeg.resize(4096, 0);
  std::vector<unsigned char> onePixel;
  cv::imencode(".png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(200, 50, 10)), onePixel);
  std::ifstream jpeg(kData + "/" + samples().front().file, std::ios::binary);
  std::vector<unsigned char> cutJpeg((std::istreambuf_iterator<char>(jpeg)), {});
  cutJpeg.resize(cutJpeg.size() / 3);

  const std::vector<std::string> paths = {
      write("empty.jpg", {}),
      write("garbage.jpg", std::vector<unsigned char>(3000, 0xA7)),
      write("one-pixel.png", onePixel),
      write("huge.png", hugePng),
      write("huge.jpg", hugeJpeg),
      write("cut.jpg", cutJpeg),
      dir.string(),
      (dir / "missing.jpg").string(),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    for (const int32_t mode : {4, 5, 11, 12, 100, 107, 108}) {
      const Outcome o = readFile(path, mode);
      EXPECT_EQ(o.text, "");
      EXPECT_EQ(o.returned, 0);
      EXPECT_TRUE(o.untouchedTail);
      EXPECT_EQ(o.cells, (std::array<uint16_t, 4>{kUntouched, kUntouched, kUntouched,
                                                  kUntouched}));
    }
    const std::string gbkPath = gbk::fromUtf8(path);
    const Outcome o = run([&](char* r, uint16_t* t, uint16_t* l, uint16_t* b, uint16_t* rt) {
      return Delphi_VTGetPlate(gbkPath.c_str(), 918, 1100, 1600, 1330, r, t, l, b, rt);
    });
    EXPECT_EQ(o.text, "");
  }
  // Missing arguments are no plate either.
  EXPECT_EQ(readFile("", 4).text, "");
  EXPECT_EQ(Delphi_GetPlateCarInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4), 0);
  EXPECT_EQ(Delphi_RunPlate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(PlateEngine, ACarWhosePlateIsCoveredGivesNoText) {
  const Outcome o = readFile(kData + "/no-plate.jpg", 4);
  EXPECT_EQ(o.text, "");
  EXPECT_EQ(o.returned, 0);
}

TEST_F(PlateEngine, AFifoNamedLikeAPictureAnswersAtOnce) {
  const fs::path fifo = scratch() / "camera.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto call = std::async(std::launch::async, [&] { return readFile(fifo.string(), 4); });
  if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Lets a reader blocked in open() go, so that the test ends.
    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "the engine waits for a writer on the FIFO";
  }
  EXPECT_EQ(call.get().text, "");
}

TEST_F(PlateEngine, AFrameWithoutAPlateGivesNoText) {
  std::vector<unsigned char> pixels(engine::kPixelBufferSize);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
  const Outcome o = run([&](char* r, uint16_t* t, uint16_t* l, uint16_t* b, uint16_t* rt) {
    return Delphi_RunPlate(r, pixels.data(), t, l, b, rt);
  });
  EXPECT_EQ(o.text, "");
  EXPECT_EQ(o.returned, 0);
}

}  // namespace
