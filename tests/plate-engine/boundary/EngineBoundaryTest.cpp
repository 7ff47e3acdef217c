// The default engine's five functions when something inside goes wrong: a
// models folder that cannot be loaded, and a throw from each stage. The
// library's functions are built into this test, with the linker's --wrap
// putting the wrappers below between them and the stages (CMakeLists.txt).
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "platform/gbk/Gbk.h"
#include "tests/support/TempDir.h"

#include "CharacterClassifier.h"
#include "Picture.h"
#include "PlateLocator.h"
#include "PlateSegmenter.h"
#include "SequenceReader.h"
#include "tests/plate-engine/RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string modelFolder = PLATE_MODELS;

// The stage that throws, and what it throws; empty: none.
std::string throwingStage;
std::function<void()> throwIt;
int throwsDone = 0;
// While set, the sequence reader reads nothing, so that the cut characters
// are read.
bool sequenceReaderSilent = false;

void maybeThrow(const std::string& stage) {
  if (stage != throwingStage) return;
  ++throwsDone;
  throwIt();
}

}  // namespace

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

std::string __wrap__ZN5plate11modelFolderB5cxx11Ev() { return modelFolder; }

plate::Picture __real__ZN5plate11loadPictureESt17basic_string_viewIcSt11char_traitsIcEE(
    std::string_view);
plate::Picture __wrap__ZN5plate11loadPictureESt17basic_string_viewIcSt11char_traitsIcEE(
    std::string_view path) {
  maybeThrow("picture loading");
  return __real__ZN5plate11loadPictureESt17basic_string_viewIcSt11char_traitsIcEE(path);
}

// A member function: the object comes first.
std::vector<plate::PlateCandidate> __real__ZN5plate11PlateSearch8byColourEv(
    plate::PlateSearch*);
std::vector<plate::PlateCandidate> __wrap__ZN5plate11PlateSearch8byColourEv(
    plate::PlateSearch* self) {
  maybeThrow("locator");
  return __real__ZN5plate11PlateSearch8byColourEv(self);
}

std::vector<plate::SegmentedPlate>
__real__ZN5plate12segmentPlateERKN2cv3MatERKNS_14PlateCandidateE(const cv::Mat&,
                                                                const plate::PlateCandidate&);
std::vector<plate::SegmentedPlate>
__wrap__ZN5plate12segmentPlateERKN2cv3MatERKNS_14PlateCandidateE(
    const cv::Mat& bgr, const plate::PlateCandidate& candidate) {
  maybeThrow("segmenter");
  return __real__ZN5plate12segmentPlateERKN2cv3MatERKNS_14PlateCandidateE(bgr, candidate);
}

// A member function: the object comes first.
plate::CharacterGuess __real__ZNK5plate19CharacterClassifier8classifyERKN2cv3MatENS_4SlotE(
    const plate::CharacterClassifier*, const cv::Mat&, plate::Slot);
plate::CharacterGuess __wrap__ZNK5plate19CharacterClassifier8classifyERKN2cv3MatENS_4SlotE(
    const plate::CharacterClassifier* self, const cv::Mat& character, plate::Slot slot) {
  maybeThrow("classifier");
  return __real__ZNK5plate19CharacterClassifier8classifyERKN2cv3MatENS_4SlotE(self, character,
                                                                              slot);
}

// A member function: the object comes first.
std::vector<std::vector<plate::CharacterGuess>>
__real__ZNK5plate14SequenceReader4readEmRKSt6vectorIN2cv3MatESaIS3_EE(
    const plate::SequenceReader*, std::size_t, const std::vector<cv::Mat>&);
std::vector<std::vector<plate::CharacterGuess>>
__wrap__ZNK5plate14SequenceReader4readEmRKSt6vectorIN2cv3MatESaIS3_EE(
    const plate::SequenceReader* self, std::size_t network, const std::vector<cv::Mat>& crops) {
  maybeThrow("sequence reader");
  if (sequenceReaderSilent) return {};
  return __real__ZNK5plate14SequenceReader4readEmRKSt6vectorIN2cv3MatESaIS3_EE(self, network,
                                                                               crops);
}

}  // extern "C"

namespace {

using plate_test::kData;
using plate_test::samples;

struct Answer {
  std::string text;
  int32_t returned = 0;
};

Answer readFile(const std::string& path) {
  std::vector<char> result(engine::kResultBufferSize, 'x');
  uint16_t top = 0, left = 0, bottom = 0, right = 0;
  const int32_t returned =
      Delphi_GetPlateCarInfo(path.c_str(), result.data(), &top, &left, &bottom, &right, 4);
  return {gbk::toUtf8(result.data()), returned};
}

Answer readInRegion(const std::string& path) {
  std::vector<char> result(engine::kResultBufferSize, 'x');
  uint16_t top = 0, left = 0, bottom = 0, right = 0;
  const int32_t returned = Delphi_VTGetPlate(path.c_str(), 0, 0, 4000, 4000, result.data(),
                                             &top, &left, &bottom, &right);
  return {gbk::toUtf8(result.data()), returned};
}

Answer readFrame() {
  std::vector<unsigned char> frame(engine::kPixelBufferSize, 90);
  std::vector<char> result(engine::kResultBufferSize, 'x');
  uint16_t top = 0, left = 0, bottom = 0, right = 0;
  const int32_t returned =
      Delphi_RunPlate(result.data(), frame.data(), &top, &left, &bottom, &right);
  return {gbk::toUtf8(result.data()), returned};
}

// Counts how often the text occurs on standard error during the calls.
int timesSaid(const std::string& text, const std::function<void()>& calls) {
  testing::internal::CaptureStderr();
  calls();
  const std::string said = testing::internal::GetCapturedStderr();
  int count = 0;
  for (auto at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
    ++count;
  return count;
}

class EngineBoundary : public ::testing::Test {
 protected:
  void TearDown() override {
    Delphi_FreeGetPlate();
    modelFolder = PLATE_MODELS;
    throwingStage.clear();
    sequenceReaderSilent = false;
  }
  const std::string picture = kData + "/" + samples().front().file;
};

TEST_F(EngineBoundary, ModelsThatCannotBeLoadedAreNamedOnceWithTheReason) {
  TempDir dir;
  dir.write("damaged/province.yml.gz", std::string("\x1f\x8b not really gzip"));
  dir.write("damaged/character.yml.gz", std::string("%YAML:1.0\n"));
  struct Case {
    std::string folder, said;
  };
  const std::vector<Case> cases = {
      {(dir.path() / "missing").string(),
       (dir.path() / "missing/province.yml.gz").string() + ": No such file or directory"},
      {(dir.path() / "damaged").string(),
       (dir.path() / "damaged/province.yml.gz").string() + ": not a character model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    modelFolder = c.folder;
    const int said = timesSaid(c.said, [&] {
      EXPECT_EQ(Delphi_InitGetPlate("", engine::kFrameWidth, engine::kFrameHeight), 0);
      EXPECT_EQ(readFile(picture).text, "");
      EXPECT_EQ(readFrame().text, "");
    });
    EXPECT_EQ(said, 1);
    Delphi_FreeGetPlate();
  }
}

TEST_F(EngineBoundary, AThrowInAnyStageGivesAnEmptyText) {
  ASSERT_EQ(Delphi_InitGetPlate(gbk::fromUtf8("粤").c_str(), engine::kFrameWidth,
                                engine::kFrameHeight),
            1);
  ASSERT_EQ(readFile(picture).text, samples().front().text);
  struct Case {
    std::string stage;
    std::function<void()> thrower;
    bool onlyCutCharacters = false;  // reached only where the sequence reader is unsure
  };
  const std::vector<Case> cases = {
      {"picture loading", [] { throw std::bad_alloc(); }},
      {"locator", [] { cv::error(cv::Error::StsNoMem, "no memory", "locator", "", 0); }},
      {"sequence reader", [] { throw std::runtime_error("sequence reader"); }},
      {"segmenter", [] { throw std::runtime_error("segmenter"); }, true},
      {"classifier", [] { throw 42; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    throwingStage = c.stage;
    throwIt = c.thrower;
    sequenceReaderSilent = c.onlyCutCharacters;
    throwsDone = 0;
    const Answer file = readFile(picture);
    EXPECT_EQ(file.text, "");
    EXPECT_EQ(file.returned, 0);
    const Answer region = readInRegion(picture);
    EXPECT_EQ(region.text, "");
    EXPECT_EQ(region.returned, 0);
    EXPECT_GE(throwsDone, 2) << "the stage was not reached";
  }
  throwingStage = "locator";
  throwIt = [] { throw std::bad_alloc(); };
  EXPECT_EQ(readFrame().returned, 0);
  // The engine reads on once nothing throws.
  throwingStage.clear();
  sequenceReaderSilent = false;
  EXPECT_EQ(readFile(picture).text, samples().front().text);
}

}  // namespace
