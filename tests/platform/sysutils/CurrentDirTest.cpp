/*
 * Moves the process into temporary folders and checks how the current directory is read as GBK and
 * how relative names are completed with it. GetCurrentDir and ExpandFileName throw when the folder
 * is gone or has no GBK name, while FileInCurrentDir then hands back the bare name.
 */
#include "platform/sysutils/SysUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Exception.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CurrentDir, IsTheProcessesFolderInGbk) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "车牌");
  CurrentDirectory inDir(dir.path() / "车牌");
  // The temporary folder's own path is compared unconverted, so it must read the same in GBK, as
  // plain ASCII does.
  EXPECT_EQ(platform::GetCurrentDir(), dir.path().string() + "/\xB3\xB5\xC5\xC6");
  EXPECT_EQ(platform::ExpandFileName("SetInfo.Ini"),
            dir.path().string() + "/\xB3\xB5\xC5\xC6/SetInfo.Ini");
  EXPECT_EQ(platform::ExpandFileName("/etc/x"), "/etc/x");
  EXPECT_EQ(platform::FileInCurrentDir("SetInfo.Ini"),
            dir.path().string() + "/\xB3\xB5\xC5\xC6/SetInfo.Ini");
}

// A removed current directory is a failure that names itself, never "" (which
// would complete "SetInfo.Ini" to "/SetInfo.Ini").
TEST(CurrentDir, RemovedFolderIsAClearFailure) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "gone");
  CurrentDirectory inDir(dir.path() / "gone");
  // Linux allows removing a folder that is still a process's current directory; getcwd then fails
  // with ENOENT, whose text ends the expected message.
  std::filesystem::remove(dir.path() / "gone");
  const std::string failure = "Cannot read the current directory: No such file or directory";
  EXPECT_THAT([] { platform::GetCurrentDir(); },
              testing::ThrowsMessage<common::Exception>(failure));
  EXPECT_THAT([] { platform::ExpandFileName("SetInfo.Ini"); },
              testing::ThrowsMessage<common::Exception>(failure));
  // An absolute name needs no current directory, so it still succeeds here.
  EXPECT_EQ(platform::ExpandFileName("/etc/x"), "/etc/x");
  EXPECT_EQ(platform::FileInCurrentDir("SetInfo.Ini"), "SetInfo.Ini");
}

TEST(CurrentDir, FolderGbkCannotNameIsAClearFailure) {
  TempDir dir;
  // The two bytes are one UTF-8 letter, hence a single "?" in the message.
  std::filesystem::create_directory(dir.path() / "K\xC3\xB6ln");
  CurrentDirectory inDir(dir.path() / "K\xC3\xB6ln");
  const std::string failure = "Cannot name the current directory \"" + dir.path().string() +
                              "/K?ln\": name not representable in GBK";
  EXPECT_THAT([] { platform::GetCurrentDir(); },
              testing::ThrowsMessage<common::Exception>(failure));
  EXPECT_THAT([] { platform::ExpandFileName("SetInfo.Ini"); },
              testing::ThrowsMessage<common::Exception>(failure));
  EXPECT_EQ(platform::FileInCurrentDir("SetInfo.Ini"), "SetInfo.Ini");
}

}  // namespace
