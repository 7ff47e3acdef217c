// The program: initialise the application, create the window, run the loop.
#include <cstdio>
#include <stdexcept>

#include "app/ProgramIcon.h"
#include "common/gbk/Gbk.h"
#include "platform/Application.h"
#include "ui/TForm1.h"

int main(int argc, char** argv) {
  try {
    gbk::requireConverters();  // without them every name and text would be garbled
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "platebench: cannot start: %s\n", e.what());
    return 1;
  }
  platform::TApplication application(argc, argv);
  application.SetIcon(ProgramIcon());
  application.CreateForm(Form1);
  return application.Run();
}
