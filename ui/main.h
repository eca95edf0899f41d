// The main window: two frames of three entry fields, one per sighting, the
// Calculate button and the result line. Components are named by kind and
// number (Label1 names EditX1, the layout table says which label names which
// field), handlers after a component and an event.
#pragma once

#include "platform/gui/forms.h"

namespace ui {

class TMainForm : public gui::TForm {
 public:
  TMainForm();

  gui::TGroupBox GroupBox1;
  gui::TEdit EditX1;
  gui::TLabel Label1;
  gui::TEdit EditZ1;
  gui::TLabel Label2;
  gui::TLabel Label3;
  gui::TEdit EditF1;
  gui::TGroupBox GroupBox2;
  gui::TLabel Label4;
  gui::TLabel Label5;
  gui::TLabel Label6;
  gui::TEdit EditX2;
  gui::TEdit EditZ2;
  gui::TEdit EditF2;
  gui::TButton CalcButton;
  gui::TLabel ResultLabel;

  // Every entry field's OnKeyPress, named after the first field it serves:
  // lets through only what may make a number, by replacing Key. Every
  // handler takes Sender, the component that raised the event; neither
  // handler reads it.
  void EditX1KeyPress(gui::Component* Sender, wchar_t& Key);
  // Calculates from the six fields; shows the point in the result line, or a
  // refusal in the information box. Arithmetic failures are left to the
  // application's error report.
  void CalcButtonClick(gui::Component* Sender);
};

// The one main form, which the program's entry creates.
extern TMainForm* MainForm;

}  // namespace ui
