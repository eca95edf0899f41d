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
  // A start that could not make the window has said why in the error box,
  // where there was a screen to show it on; whoever started the program
  // learns it from the exit code.
  return ui::MainForm ? 0 : 1;
}
