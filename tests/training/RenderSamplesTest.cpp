// plate-render-samples fails naming a picture or list it cannot write.
#include "tests/support/TempDir.h"
#include "tests/training/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RenderSamples, AFileItCannotWriteIsNamedAndTheRunFails) {
  TempDir dir;
  for (const std::string name : {"plate-1.jpg", "samples.txt", "no-plate.jpg", "kinds.txt"}) {
    SCOPED_TRACE(name);
    const fs::path folder = dir.path() / ("without-" + name);
    fs::create_directories(folder / name);  // a folder where the file goes
    const ToolRun run = runTool(dir, "'" PLATE_RENDER_SAMPLES "' '" + folder.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((folder / name).string() + ": cannot write"), std::string::npos)
        << run.err;
  }
}

}  // namespace
