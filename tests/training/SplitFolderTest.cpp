// plate-split's plate-free copies: two pictures that would share a copy's
// name are refused before anything is written, a picture whose plates are
// not all known is left out, a name GBK cannot hold is copied as any other.
// Its links: rows of any line end are read, a name in a subfolder is linked
// in that subfolder, a name outside the folder or a missing file is not
// linked. A message names a path in UTF-8. An option it does not know is
// refused.
#include "dataset/FolderPart.h"
#include "tests/support/TempDir.h"
#include "tests/training/ToolRun.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The options go to the shell as they are, so callers quote their paths. The tool's output is kept
// in dir itself, beside the scenes and out folders, and so never creates out.
ToolRun split(const TempDir& dir, const std::string& options) {
  return runTool(dir, "'" PLATE_SPLIT "' " + options);
}

// A stem whose .jpg and .png fall into one part.
std::string stemSharingAPart() {
  // Tries car0, car1 and so on without a limit. A run handles the one part named by --part, so the
  // two pictures can only clash over a copy's name when both fall into that part.
  for (int i = 0;; ++i) {
    const std::string stem = "car" + std::to_string(i);
    if (dataset::partOf(stem + ".jpg") == dataset::partOf(stem + ".png")) return stem;
  }
}

class SplitFolder : public ::testing::Test {
 protected:
  // Makes three plain grey pictures of 400 x 300 but neither labels.tsv nor out: each test writes
  // its own labels, and finding out afterwards shows that the tool made it.
  void SetUp() override {
    fs::create_directory(folder);
    const cv::Mat scene(300, 400, CV_8UC3, cv::Scalar(120, 120, 120));
    for (const std::string& name : {stem + ".jpg", stem + ".png", stem + "-b.png"})
      ASSERT_TRUE(cv::imwrite((folder / name).string(), scene));
  }
  void label(const std::string& rows) {
    std::ofstream(folder / "labels.tsv", std::ios::binary)
        << "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n"
        << rows;
  }
  // Gives the word --part expects for the part a name falls into, so a test always asks for the
  // part that holds its picture.
  static std::string partOf(const std::string& name) {
    switch (dataset::partOf(name)) {
      case dataset::Part::Train: return "train";
      case dataset::Part::Validation: return "validation";
      case dataset::Part::Test: return "test";
    }
    return "";
  }

  // Members are initialised in the order they are declared, so dir has to stay above the paths
  // built from it.
  TempDir dir;
  const fs::path folder = dir.path() / "scenes", out = dir.path() / "out";
  const std::string stem = stemSharingAPart();
};

TEST_F(SplitFolder, TwoPicturesThatWouldShareACopysNameAreRefusedBeforeAnyIsWritten) {
  // Both rows are good by themselves, with a plate of 100 x 30 and 200 rows of picture above it,
  // so only the shared copy name is left as a reason to refuse.
  label(stem + ".jpg\t京A88731\tblue\t150\t200\t250\t230\t0\n" + stem +
        ".png\t京A88732\tblue\t150\t200\t250\t230\t0\n");
  const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                 "' --part " + partOf(stem + ".jpg") + " --cover");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(stem + ".jpg and " + stem + ".png would both be copied to covered-" +
                         stem + ".jpg"),
            std::string::npos)
      << run.err;
  // Not even the output folder may exist, which shows that the clash was found before the first
  // write.
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(SplitFolder, APictureWithASkippedRowIsLeftOut) {
  const std::string name = stem + "-b.png";
  // Two rows for one picture: the first is usable, the second is skipped for its rotation of
  // -86.5. Covering only the first plate would leave the other showing in a copy meant to be
  // plate-free.
  label(name + "\t京A88731\tblue\t150\t200\t250\t230\t0\n" + name +
        "\t京A88732\tblue\t20\t20\t120\t50\t-86.5\n");
  // Leaving a picture out is a warning, so the run still ends with 0.
  const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                 "' --part " + partOf(name) + " --cover");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("row skipped"), std::string::npos) << run.err;
  EXPECT_NE(
      run.err.find(name + ": a plate of it is not known or has no room to be covered; left out"),
      std::string::npos)
      << run.err;
  // A copy is named .jpg whatever its source was, so the .png has to be looked for under that
  // name.
  EXPECT_FALSE(fs::exists(out / ("covered-" + stem + "-b.jpg")));
}

TEST_F(SplitFolder, ANameInASubfolderIsLinkedInThatSubfolder) {
  fs::create_directory(folder / "x");
  fs::copy_file(folder / (stem + ".jpg"), folder / "x" / "a.jpg");
  label("x/a.jpg\t京A88731\tblue\n");
  // The part is worked out from the name as the labels give it, subfolder included, not from a.jpg
  // alone. Without --cover the pictures are linked rather than copied.
  const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                 "' --part " + partOf("x/a.jpg"));
  EXPECT_EQ(run.status, 0) << run.err;
  // is_symlink looks at the link itself and is_regular_file follows it, so the pair shows that
  // there is a link and that its target is found.
  EXPECT_TRUE(fs::is_symlink(out / "x" / "a.jpg"));
  EXPECT_TRUE(fs::is_regular_file(out / "x" / "a.jpg"));
}

// Lines that end in CR alone are rows, as every reader of labels takes them.
TEST_F(SplitFolder, RowsOfAFileWithCrLineEndsAreLinked) {
  // Written here rather than with label(), whose header ends in LF; in this file CR is the only
  // line end.
  std::ofstream(folder / "labels.tsv", std::ios::binary)
      << "file\tplate\r" << stem << ".jpg\t京A88731\tblue\r";
  const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                 "' --part " + partOf(stem + ".jpg"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.printed.find(": 1 pictures"), std::string::npos) << run.printed;
  EXPECT_TRUE(fs::is_symlink(out / (stem + ".jpg")));
}

TEST_F(SplitFolder, ANameOutsideTheFolderOrAMissingFileIsNeitherLinkedNorCounted) {
  // The outside file really exists, so it is refused for its name and not because it is missing.
  std::ofstream(dir.path() / "x.jpg") << "outside";
  const fs::path deeperOut = dir.path() / "made" / "out";  // ../x.jpg would link to made/x.jpg
  const std::string labelsTsv = (folder / "labels.tsv").string();
  const std::pair<std::string, std::string> cases[] = {
      {(dir.path() / "x.jpg").string(),
       labelsTsv + ":2: '" + (dir.path() / "x.jpg").string() +
           "' is not a name inside the folder; row skipped"},
      {"../x.jpg", labelsTsv + ":2: '../x.jpg' is not a name inside the folder; row skipped"},
      {"gone.jpg", (folder / "gone.jpg").string() + ": no such file; left out"},
  };
  for (const auto& [name, warning] : cases) {
    SCOPED_TRACE(name);
    // Each case starts without the output of the case before, so a link found below was made by
    // this run.
    fs::remove_all(dir.path() / "made");
    label(name + "\t京A88731\tblue\n" + name + "\t京A88732\tblue\n");
    const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" +
                                       deeperOut.string() + "' --part " + partOf(name));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    EXPECT_NE(run.printed.find(": 0 pictures"), std::string::npos) << run.printed;
    // The labels written to the output hold the header alone, so the dropped rows are not carried
    // over either.
    EXPECT_EQ(readFile(deeperOut / "labels.tsv"),
              "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n");
    // Joining a folder with an absolute path gives that absolute path, so a link made for the
    // first case would land on the outside file itself.
    EXPECT_FALSE(fs::is_symlink(dir.path() / "x.jpg"));
    // symlink_status does not follow links, so a dangling link would be noticed too; a plain
    // exists would report it as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "made" / "x.jpg")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(deeperOut / "gone.jpg")));
  }
}

TEST_F(SplitFolder, APictureWhoseNameGbkCannotHoldIsCoveredInItsPart) {
  const std::string name = "car-😀1.jpg";
  // The name holds a character outside GBK, while the content is an ordinary scene with room above
  // the plate, so only the name is put to the test.
  fs::copy_file(folder / (stem + ".jpg"), folder / name);
  label(name + "\t京A88731\tblue\t150\t200\t250\t230\t0\n");
  const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                 "' --part " + partOf(name) + " --cover");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(out / "covered-car-😀1.jpg")) << run.err;
}

// Its messages are UTF-8, as the terminal is, also for a reason the labels
// reader gives.
TEST_F(SplitFolder, AFolderWithoutLabelsIsNamedInUtf8) {
  // The folder exists but has no labels.tsv, so the reason expected at the end of the message is
  // the system's own text for a missing file.
  const fs::path missing = dir.path() / "数据";
  fs::create_directory(missing);
  const ToolRun run = split(dir, "--folder '" + missing.string() + "' --out '" + out.string() +
                                 "' --part test");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot read the labels file " + (missing / "labels.tsv").string() +
                         ": No such file or directory"),
            std::string::npos)
      << run.err;
}

TEST_F(SplitFolder, AnOptionItDoesNotKnowIsRefused) {
  // A readable labels file with no rows, so that the option is the only thing wrong with the run.
  label("");
  // The second text reaches the tool as two arguments, an unknown option and its value, after a
  // correct --part test.
  for (const std::string& misspelt : {std::string("--covr"), std::string("--parts test")}) {
    SCOPED_TRACE(misspelt);
    const ToolRun run = split(dir, "--folder '" + folder.string() + "' --out '" + out.string() +
                                   "' --part test " + misspelt);
    // Wrong usage ends with 2, unlike the 1 of a run that fails over its files.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
