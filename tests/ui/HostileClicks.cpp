// Clicks through a folder of hostile picture files in the real window with
// the default engine, in the modes that read pictures by extension, by the
// PNG route and as raw bitmap pixels, and prints each click's time (the
// click and the paint after it), the time of one more paint of the picture
// area, and the process's peak memory. Run it under /usr/bin/time -v for the
// whole peak.
#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/gbk/Gbk.h"
#include "platform/ErrorReport.h"
#include "platform/Graphics.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDir.h"
#include "ui/TForm1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  platform::RegisterFontSubstitutes();
  int reports = 0;
  platform::SetErrorReportHandler([&](const std::string&, const std::string& message) {
    ++reports;
    std::printf("    report: %s\n", gbk::toUtf8(message).c_str());
  });
  TempDir dir;
  const auto files = hostile::allFiles();
  for (const hostile::File& file : files) dir.write(file.name, file.bytes);

  TForm1 window;
  window.DoCreate();
  window.show();
  long slowestMs = 0, slowestRepaintMs = 0;
  for (const int button : {1, 7, 3}) {
    window.ModeButton(button)->SetChecked(true);
    for (const hostile::File& file : files) {
      QElapsedTimer timer;
      timer.start();
      window.FileListBox1->ApplyFilePath(gbk::fromDiskName(dir.path().string()));
      window.FileListBox1->Clear();
      window.FileListBox1->AddItem(file.name);
      window.FileListBox1->SetItemIndex(0);
      window.FileListBox1->OnClick();
      QApplication::processEvents();  // the picture's paint
      const long ms = static_cast<long>(timer.elapsed());
      slowestMs = std::max(slowestMs, ms);
      timer.restart();
      window.Image1->repaint();
      const long repaintMs = static_cast<long>(timer.elapsed());
      slowestRepaintMs = std::max(slowestRepaintMs, repaintMs);
      QApplication::processEvents();  // a report of the repaint, if any
      std::printf("mode %d %-22s %5ld ms, repaint %4ld ms\n", button, file.name.c_str(), ms,
                  repaintMs);
    }
  }
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%zu files x 3 modes, %d reports, slowest click %ld ms, slowest repaint %ld ms, peak %ld MiB\n",
      files.size(), reports, slowestMs, slowestRepaintMs, usage.ru_maxrss / 1024);
  return 0;
}
