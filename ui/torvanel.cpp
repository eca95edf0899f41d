// The program's entry: the application started, the main form (ui/main.h)
// created, the message loop run.
#include <windows.h>

#include "platform/gui/application.h"
#include "ui/main.h"

using gui::Application;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Application.Initialize();
  Application.CreateForm(ui::MainForm);
  Application.Run();
  return 0;
}
