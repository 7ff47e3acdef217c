#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "eval/PictureFile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(PictureFile, TellsAPictureByItsFirstBytes) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    bool picture;
  } cases[] = {
      {"a.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), true},
      {"a.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0D", 12), true},
      {"a.bmp", std::string("BM\x36\0\0\0\0\0", 8), true},
      {"text.jpg", "not a picture", false},
      {"short.jpg", "\xFF\xD8", false},
      {"empty.jpg", "", false},
      {"png-as-text.png", "\x89PNG\n\r\x1A\n", false},
  };
  for (const auto& c : cases) {
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.bytes;
    EXPECT_EQ(eval::startsLikeAPicture((dir.path() / c.name).string()), c.picture) << c.name;
  }
  // None of these is read, and a FIFO does not wait for a writer.
  fs::create_directory(dir.path() / "folder.jpg");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.jpg").c_str(), 0600), 0);
  for (const char* name : {"folder.jpg", "fifo.jpg", "missing.jpg"})
    EXPECT_FALSE(eval::startsLikeAPicture((dir.path() / name).string())) << name;
}

}  // namespace
