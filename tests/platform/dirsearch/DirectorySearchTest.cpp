/*
 * Checks folder searches by pattern and attribute set against real folders. Some tests list names
 * through FindFileNames, others step a DirectorySearch with FindFirst and FindNext to see
 * attributes, failures and descriptor use. Patterns and results are GBK while the fixtures write
 * UTF-8 or raw bytes to disk, so the name tests cover the conversion too. The current directory,
 * user rights and descriptors belong to the whole process, so tests that touch them restore them,
 * compare counts or work in a child.
 */
#include "platform/dirsearch/DirectorySearch.h"

#include "common/gbk/Gbk.h"
#include "platform/dirsearch/FileNameOrder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using platform::FindFileNames;
using Names = std::vector<std::string>;

Names sortedSearch(const std::string& pattern, int attributes) {
  Names names = FindFileNames(pattern, attributes);
  platform::SortFileNames(names);
  return names;
}

// One folder with an entry of every kind.
class Attributes : public testing::Test {
 protected:
  void SetUp() override {
    dir.file("a.bmp");
    dir.file("B.BMP");
    dir.file("readonly.bmp", 0444);
    dir.file(".hidden.bmp");
    dir.file("notes.txt");
    dir.folder("folder.bmp");
    dir.folder("sub");
    ::mkfifo((dir / "fifo.bmp").c_str(), 0644);
    ::symlink("nowhere", (dir / "dangling.bmp").c_str());
  }
  // Steps through the folder until the name turns up. ADD_FAILURE only records the failure and
  // does not leave the function, hence the return of -1 after it.
  int attributesOf(const std::string& name) {
    platform::DirectorySearch search;
    platform::TSearchRec found;
    for (bool more = search.FindFirst(dir.path() + "/*.*", platform::faAnyFile, found); more;
         more = search.FindNext(found))
      if (found.Name == name) return found.Attr;
    ADD_FAILURE() << name << " not found";
    return -1;
  }
  fixture::TempFolder dir;
};

// The read-only, hidden, folder, fifo and dangling entries all match "*.bmp" too, so only their
// kind can keep them out; notes.txt and sub already fail the mask.
TEST_F(Attributes, OrdinaryFilesOnlyLeaveOutFoldersHiddenReadOnlyAndSystemEntries) {
  EXPECT_EQ(sortedSearch(dir.path() + "/*.bmp", platform::faNormal), (Names{"a.bmp", "B.BMP"}));
}

TEST_F(Attributes, EachAttributeAdmitsItsEntries) {
  // Ordinary files stay in each of these lists: an attribute adds its kind of entry and does not
  // narrow the search to it.
  EXPECT_EQ(sortedSearch(dir.path() + "/*.bmp", platform::faReadOnly),
            (Names{"a.bmp", "B.BMP", "readonly.bmp"}));
  EXPECT_EQ(sortedSearch(dir.path() + "/*.bmp", platform::faHidden),
            (Names{".hidden.bmp", "a.bmp", "B.BMP"}));
  EXPECT_EQ(sortedSearch(dir.path() + "/*.bmp", platform::faDirectory),
            (Names{"a.bmp", "B.BMP", "folder.bmp"}));
  EXPECT_EQ(sortedSearch(dir.path() + "/*.bmp", platform::faSysFile),
            (Names{"a.bmp", "B.BMP", "dangling.bmp", "fifo.bmp"}));
}

TEST_F(Attributes, AnyFileAdmitsEveryEntryDotAndDotDotIncluded) {
  EXPECT_EQ(sortedSearch(dir.path() + "/*.*", platform::faAnyFile),
            (Names{".", "..", ".hidden.bmp", "a.bmp", "B.BMP", "dangling.bmp", "fifo.bmp",
                   "folder.bmp", "notes.txt", "readonly.bmp", "sub"}));
}

TEST_F(Attributes, AreReportedWithEachEntry) {
  EXPECT_EQ(attributesOf("."), platform::faDirectory);
  EXPECT_EQ(attributesOf(".."), platform::faDirectory);
  EXPECT_EQ(attributesOf("a.bmp"), platform::faNormal);
  // faAnyFile admits the file whatever its mode, and it comes back as faNormal although a search
  // for faNormal leaves it out.
  EXPECT_EQ(attributesOf("readonly.bmp"), platform::faNormal);  // not looked up
  EXPECT_EQ(attributesOf(".hidden.bmp"), platform::faHidden);
  EXPECT_EQ(attributesOf("folder.bmp"), platform::faDirectory);
  EXPECT_EQ(attributesOf("fifo.bmp"), platform::faSysFile);
  EXPECT_EQ(attributesOf("dangling.bmp"), platform::faSysFile);
}

TEST_F(Attributes, PatternWithoutFolderSearchesTheCurrentDirectory) {
  std::string previous = std::filesystem::current_path();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  Names names = sortedSearch("*.BMP", platform::faNormal);
  // Gone back before the comparison, since the current directory belongs to the whole process and
  // the temporary folder goes with this test.
  ASSERT_EQ(::chdir(previous.c_str()), 0);
  EXPECT_EQ(names, (Names{"a.bmp", "B.BMP"}));
}

TEST(DirectorySearch, RootListsNoDotEntries) {
  Names names = FindFileNames("/*.*", platform::faAnyFile);
  EXPECT_NE(std::find(names.begin(), names.end(), "tmp"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "."), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), ".."), names.end());
}

bool opens(const std::string& gbkPath) {
  int fd = ::open(gbk::toDiskPath(gbkPath).c_str(), O_RDONLY);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

TEST(DirectorySearchNames, Utf8NameListsAsGbkAndItsPathOpens) {
  fixture::TempFolder dir;
  dir.file("车牌.jpg");
  EXPECT_EQ(FindFileNames(dir.path() + "/*.jpg", platform::faAnyFile),
            Names{"\xB3\xB5\xC5\xC6.jpg"});
  // The GBK path has to lead back to the UTF-8 name on disk, whose bytes differ.
  EXPECT_TRUE(opens(dir.path() + "/\xB3\xB5\xC5\xC6.jpg"));
}

TEST(DirectorySearchNames, NameThatIsNotUtf8ListsAsItsBytesAndOpens) {
  fixture::TempFolder dir;
  // B3 cannot start a UTF-8 character, so these bytes are no UTF-8 name and must come through
  // unchanged.
  dir.file("\xB3\xB5\xC5\xC6.jpg");
  EXPECT_EQ(FindFileNames(dir.path() + "/*.jpg", platform::faAnyFile),
            Names{"\xB3\xB5\xC5\xC6.jpg"});
  EXPECT_TRUE(opens(dir.path() + "/\xB3\xB5\xC5\xC6.jpg"));
}

TEST(DirectorySearchNames, CharacterGbkCannotHoldListsAsQuestionMark) {
  fixture::TempFolder dir;
  dir.file("\xEA\xB0\x80.jpg");  // a Hangul syllable
  EXPECT_EQ(FindFileNames(dir.path() + "/*.jpg", platform::faAnyFile), Names{"?.jpg"});
}

TEST(DirectorySearchNames, FolderGivenInGbkIsFound) {
  fixture::TempFolder dir;
  dir.folder("图片");
  std::ofstream(dir / "图片/a.jpg") << "x";
  EXPECT_EQ(FindFileNames(dir.path() + "/\xCD\xBC\xC6\xAC/*.jpg", platform::faAnyFile),
            Names{"a.jpg"});
}

// A folder that cannot be searched gives no entries and throws nothing.
TEST(DirectorySearchFailures, GiveNoEntries) {
  fixture::TempFolder dir;
  dir.file("file.jpg");
  dir.folder("gone");
  std::filesystem::remove(dir / "gone");
  // In order: a folder that never existed, one removed again, a plain file in the folder's place,
  // and a real folder with an empty mask, which matches no name.
  for (const std::string& pattern :
       {dir / "missing/*.*", dir / "gone/*.*", dir / "file.jpg/*.*", dir.path() + "/"}) {
    platform::DirectorySearch search;
    platform::TSearchRec found;
    EXPECT_NO_THROW(EXPECT_FALSE(search.FindFirst(pattern, platform::faAnyFile, found)))
        << pattern;
    EXPECT_FALSE(search.FindNext(found)) << pattern;
  }
}

// Root reads every folder, so as root the search runs in a child process
// that has given up its rights.
TEST(DirectorySearchFailures, UnreadableFolderGivesNoEntries) {
  // The outer folder is opened to everyone, so that a child running as another user is stopped by
  // "locked" itself and not on the way to it.
  fixture::TempFolder dir;
  ::chmod(dir.path().c_str(), 0755);
  dir.folder("locked");
  dir.file("locked/a.jpg");
  ::chmod((dir / "locked").c_str(), 0);
  auto searchFindsNothing = [&] {
    return FindFileNames(dir / "locked/*.*", platform::faAnyFile).empty();
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(searchFindsNothing());
    return;
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const uid_t nobody = 65534;
    // The group has to go first: once setuid has given up root, the process may no longer change
    // its group.
    bool dropped = ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
    // Proves that the folder really is closed to the child, or an empty result would mean nothing.
    // The child then leaves by _exit, which runs no destructors or exit handlers, so clean-up and
    // reporting stay with the parent.
    bool locked = ::access((dir / "locked").c_str(), R_OK) != 0;
    ::_exit(!dropped || !locked ? 2 : searchFindsNothing() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: entries found, 2: could not give up root";
}

TEST(DirectorySearchFailures, FolderVanishingDuringTheSearchEndsIt) {
  fixture::TempFolder dir;
  dir.folder("going");
  platform::DirectorySearch search;
  platform::TSearchRec found;
  ASSERT_TRUE(search.FindFirst(dir / "going/*.*", platform::faAnyFile, found));
  std::filesystem::remove(dir / "going");
  // The limit of 10 turns a search that never ends into a failed check instead of a hang.
  int more = 0;
  while (search.FindNext(found) && more < 10) ++more;
  EXPECT_LE(more, 1);  // at most the other dot entry read before the removal
}

// Reading /proc/self/fd itself takes a descriptor, which is counted too. Both calls include it, so
// it cancels out when two counts are compared.
int openDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

TEST(DirectorySearch, ClosesTheFolderOnEveryWayOut) {
  fixture::TempFolder dir;
  dir.file("a.jpg");
  dir.file("b.jpg");
  int before = openDescriptors();
  for (int i = 0; i < 5; ++i) {
    platform::DirectorySearch search;
    platform::TSearchRec found;
    ASSERT_TRUE(search.FindFirst(dir.path() + "/*.jpg", platform::faAnyFile, found));
    // Restarts a search that still has a file to give. A folder left open by the restart or by the
    // destructor would raise the count by one in each round.
    ASSERT_TRUE(search.FindFirst(dir.path() + "/*.jpg", platform::faAnyFile, found));
  }  // abandoned in the middle, restarted: each is closed
  FindFileNames(dir.path() + "/*.jpg", platform::faAnyFile);
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
