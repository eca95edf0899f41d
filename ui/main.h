// The main window: two frames of three entry fields, one per sighting, the
// Calculate button and the result line.
#pragma once

#include "platform/forms.h"

class TMainForm : public platform::TForm {
 public:
  TMainForm();

  platform::TGroupBox GroupBox1;
  platform::TEdit EditX1;
  platform::TLabel Label1;
  platform::TEdit EditZ1;
  platform::TLabel Label2;
  platform::TLabel Label3;
  platform::TEdit EditF1;
  platform::TGroupBox GroupBox2;
  platform::TLabel Label4;
  platform::TLabel Label5;
  platform::TLabel Label6;
  platform::TEdit EditX2;
  platform::TEdit EditZ2;
  platform::TEdit EditF2;
  platform::TButton CalcButton;
  platform::TLabel ResultLabel;

  // Every entry field's OnKeyPress: lets through only what may make a number.
  void EditX1KeyPress(platform::TObject* Sender, wchar_t& Key);
  // Calculates from the six fields; shows the point in the result line, or a
  // refusal in the information box. Arithmetic failures are left to the
  // application's error report.
  void CalcButtonClick(platform::TObject* Sender);
};

extern TMainForm* MainForm;
