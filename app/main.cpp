// The program: initialise the application, create the window, run the loop.
#include "app/ProgramIcon.h"
#include "platform/Application.h"
#include "ui/TForm1.h"

int main(int argc, char** argv) {
  platform::TApplication application(argc, argv);
  application.SetIcon(ProgramIcon());
  application.CreateForm(Form1);
  return application.Run();
}
