// The program's entry.
#include <windows.h>

#include "platform/gui/application.h"
#include "ui/main.h"

using gui::Application;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Application.Initialize();
  Application.CreateForm(MainForm);
  Application.Run();
  return 0;
}
