// The real library with a model folder that is not whole: a copy of
// libOutPutDLL.so, loaded beside a plate-models/ folder with one file
// missing or damaged, refuses to initialise and says which file and why.
#include "engine/EngineLimits.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using Init = int32_t (*)(const char*, int32_t, int32_t);
using Read = int32_t (*)(const char*, char*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t);
using Free = int32_t (*)();

// What a call printed on standard error.
std::string stderrOf(const std::function<void()>& call) {
  std::fflush(stderr);
  char name[] = "/tmp/platebench-stderr-XXXXXX";
  const int file = ::mkstemp(name);
  const int saved = ::dup(2);
  ::dup2(file, 2);
  call();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(file);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(name);
  return text.str();
}

// How a model file is damaged: removed, written over, or made a folder.
using Damage = void (*)(const fs::path& file);

void removed(const fs::path& file) { fs::remove(file); }
void notANetwork(const fs::path& file) { std::ofstream(file, std::ios::binary) << "not a network"; }
void twoCharacters(const fs::path& file) { std::ofstream(file, std::ios::binary) << "A\nB\n"; }
void aReader(const fs::path& file) {
  fs::copy_file(file.parent_path() / "reader.onnx", file, fs::copy_options::overwrite_existing);
}
void aFolder(const fs::path& file) {
  fs::remove(file);
  fs::create_directory(file);
}

struct Case {
  const char* name;
  const char* file;  // in plate-models/
  Damage damage;
  const char* reason;  // in the message
};

class DamagedModels : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedModels, InitialisationFailsNamingTheFile) {
  const Case& c = GetParam();
  TempDir dir;
  const fs::path models = dir.path() / "plate-models";
  fs::copy(PLATE_MODELS, models, fs::copy_options::recursive);
  fs::copy_file(OUTPUT_DLL, dir.path() / "libOutPutDLL.so");
  c.damage(models / c.file);

  void* library = ::dlopen((dir.path() / "libOutPutDLL.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  const auto init = reinterpret_cast<Init>(::dlsym(library, "Delphi_InitGetPlate"));
  const auto read = reinterpret_cast<Read>(::dlsym(library, "Delphi_GetPlateCarInfo"));
  const auto release = reinterpret_cast<Free>(::dlsym(library, "Delphi_FreeGetPlate"));
  int32_t initialised = -1;
  const std::string said = stderrOf([&] { initialised = init("", 768, 288); });
  EXPECT_EQ(initialised, 0);
  EXPECT_NE(said.find((models / c.file).string()), std::string::npos) << said;
  EXPECT_NE(said.find(c.reason), std::string::npos) << said;

  char result[engine::kResultBufferSize] = "x";
  uint16_t cells[4] = {};
  EXPECT_EQ(read(PLATE_SAMPLE, result, &cells[0], &cells[1], &cells[2], &cells[3], 4), 0);
  EXPECT_STREQ(result, "");
  release();
  ::dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(
    ModelLoading, DamagedModels,
    ::testing::Values(
        Case{"DetectorMissing", "detector.onnx", removed, "No such file"},
        Case{"DetectorDamaged", "detector.onnx", notANetwork, "not a network OpenCV can read"},
        Case{"DetectorIsAReader", "detector.onnx", aReader, "not 10 channels of cells"},
        Case{"ReaderMissing", "reader.onnx", removed, "No such file"},
        Case{"SecondReaderMissing", "second-reader.onnx", removed, "No such file"},
        Case{"AlphabetMissing", "reader-alphabet.txt", removed, "No such file"},
        Case{"AlphabetIsAFolder", "reader-alphabet.txt", aFolder, "not a regular file"},
        Case{"AlphabetOfAnotherReader", "reader-alphabet.txt", twoCharacters, "classes"}),
    [](const auto& test) { return std::string(test.param.name); });

// A host that opens the library by a relative path and then changes its
// working directory still has the models beside the library, also when
// it loads them again after freeing them.
TEST(ModelLoading, ModelsBesideALibraryOpenedByARelativePathOutlastAChangeOfDirectory) {
  TempDir dir, elsewhere;
  fs::copy(PLATE_MODELS, dir.path() / "plate-models", fs::copy_options::recursive);
  fs::copy_file(OUTPUT_DLL, dir.path() / "libOutPutDLL.so");
  const struct BackTo {
    fs::path folder;
    ~BackTo() { fs::current_path(folder); }
  } backTo{fs::current_path()};
  fs::current_path(dir.path());
  void* library = ::dlopen("./libOutPutDLL.so", RTLD_NOW | RTLD_LOCAL);
  fs::current_path(elsewhere.path());
  ASSERT_NE(library, nullptr) << ::dlerror();
  const auto init = reinterpret_cast<Init>(::dlsym(library, "Delphi_InitGetPlate"));
  const auto release = reinterpret_cast<Free>(::dlsym(library, "Delphi_FreeGetPlate"));
  EXPECT_EQ(init("", 768, 288), 1);
  release();
  EXPECT_EQ(init("", 768, 288), 1);
  release();
  ::dlclose(library);
}

}  // namespace
