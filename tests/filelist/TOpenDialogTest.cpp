#include "platform/filelist/TOpenDialog.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the dialog: records what it was opened with and answers
// from a script.
class OpenDialog : public testing::Test {
 protected:
  void SetUp() override {
    platform::TOpenDialog::standIn = [this](const std::string& filter,
                                            const std::string& fileName) {
      opened.push_back({filter, fileName});
      return answer;
    };
  }
  void TearDown() override { platform::TOpenDialog::standIn = nullptr; }

  struct Opening {
    std::string filter, fileName;
    bool operator==(const Opening&) const = default;
  };
  std::vector<Opening> opened;
  std::optional<std::string> answer;
  platform::TOpenDialog dialog{nullptr};
};

TEST_F(OpenDialog, OpensWithTheMaskAndTheLastChosenName) {
  dialog.SetFilter("*.jpg");
  answer = "/images/\xB3\xB5\xC5\xC6.jpg";
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/images/\xB3\xB5\xC5\xC6.jpg");
  dialog.SetFilter("*.*");
  answer = std::nullopt;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/images/\xB3\xB5\xC5\xC6.jpg");  // kept on cancel
  EXPECT_EQ(opened, (std::vector<Opening>{{"*.jpg", ""},
                                          {"*.*", "/images/\xB3\xB5\xC5\xC6.jpg"}}));
}

}  // namespace
