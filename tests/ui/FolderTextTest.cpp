/*
 * Checks that FolderText turns a chosen path into its folder with one trailing slash: a path that
 * already ends in a slash stays as it is, and a bare file name gives "/".
 */
#include "ui/FolderText.h"

#include <gtest/gtest.h>

#include "tests/support/TestName.h"

namespace {

struct FolderCase {
  std::string chosen, folder;
};

class Folder : public testing::TestWithParam<FolderCase> {};

TEST_P(Folder, EndsInExactlyOneSlash) {
  EXPECT_EQ(FolderText(GetParam().chosen), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, Folder, testing::Values(
    FolderCase{"/a.jpg", "/"},
    FolderCase{"/home/op/pics/a.jpg", "/home/op/pics/"},
    FolderCase{"/home/op/pics/", "/home/op/pics/"},
    FolderCase{"/x/\xB3\xB5\\:/b.jpg", "/x/\xB3\xB5\\:/"},  // backslash and colon are name bytes
    FolderCase{"a.jpg", "/"}),
    fixture::NamedBy<&FolderCase::chosen>());

}  // namespace
