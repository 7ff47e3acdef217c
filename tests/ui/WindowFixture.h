// A window on the recording engine, created in a fresh current directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/recording-engine/RecordingEngine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TempDir.h"
#include "ui/TForm1.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { recording::reset(); }

  TForm1& createWindow() {
    form = std::make_unique<TForm1>();
    form->DoCreate();
    return *form;
  }

  TempDir dir;
  CurrentDirectory inDir{dir.path()};
  ReportRecorder errors;
  std::unique_ptr<TForm1> form;
};
