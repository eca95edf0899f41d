// A form made from its layout: each window once and in its final state, in
// the order that z-order and Tab need; and a frame's caption where the
// layout puts it, at each dpi.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/dpi.h"
#include "platform/gui/forms.h"
#include "tests/platform/gui/window_place.h"

namespace {

// A small form whose layout lists its components out of order on purpose:
// the button before the frame, the second field before the first, each field
// before the label that names it.
class TTestForm : public gui::TForm {
 public:
  TTestForm();

  gui::TButton Button;
  gui::TGroupBox Frame;
  gui::TEdit Second;
  gui::TLabel SecondLabel;
  gui::TEdit First;
  gui::TLabel FirstLabel;
  gui::TLabel Note;
};

using F = TTestForm;
constexpr gui::FontLayout96 kNoteFont{.name = L"MS Sans Serif",
                                      .height_96 = -19};

// clang-format off
const gui::ComponentLayout kComponents[] = {
  {.name = "Button",      .control = &F::Button,      .bounds_96 = {8, 100, 75, 25}, .caption = L"Go", .tab_order = 1},
  {.name = "Frame",       .control = &F::Frame,       .bounds_96 = {8, 8, 150, 80},  .caption = L"Frame", .tab_order = 0},
  {.name = "Second",      .control = &F::Second,      .parent = &F::Frame, .bounds_96 = {40, 48, 100, 21}, .caption = L"2", .tab_order = 1},
  {.name = "SecondLabel", .control = &F::SecondLabel, .parent = &F::Frame, .bounds_96 = {8, 52, 20, 13},  .caption = L"Two", .focus_control = &F::Second},
  {.name = "First",       .control = &F::First,       .parent = &F::Frame, .bounds_96 = {40, 20, 100, 21}, .caption = L"1", .tab_order = 0},
  {.name = "FirstLabel",  .control = &F::FirstLabel,  .parent = &F::Frame, .bounds_96 = {8, 24, 20, 13},  .caption = L"One", .focus_control = &F::First},
  {.name = "Note",        .control = &F::Note,        .bounds_96 = {96, 100, 50, 24}, .caption = L"Note", .font = &kNoteFont},
};
// clang-format on

const gui::FormLayout kLayout{
    .caption = L"Test form",
    .client_size_96 = {170, 130},
    .font = {.name = L"MS Sans Serif", .height_96 = -11},
    .components = kComponents,
};

TTestForm::TTestForm() : TForm(L"TTestForm") { LoadLayout(kLayout); }

std::vector<HWND> ChildrenFromTop(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// Screen readers name a field after the static control just above it, and
// Tab walks siblings from the top: so each label lies right above its field,
// the tab stops in tab order, and what is neither above them all.
TEST(Form, ZOrderPutsEachLabelAboveItsFieldAndTheStopsInTabOrder) {
  TTestForm form;
  const struct {
    const char* parent_name;
    HWND parent;
    std::vector<HWND> from_top;
  } cases[] = {
      {"the form",
       form.Handle(),
       {form.Note.Handle(), form.Frame.Handle(), form.Button.Handle()}},
      {"the frame",
       form.Frame.Handle(),
       {form.FirstLabel.Handle(), form.First.Handle(),
        form.SecondLabel.Handle(), form.Second.Handle()}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChildrenFromTop(c.parent), c.from_top) << c.parent_name;
  }

  const HWND tab_order[] = {form.First.Handle(), form.Second.Handle(),
                            form.Button.Handle(), form.First.Handle()};
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), nullptr, FALSE), tab_order[0]);
  for (std::size_t i = 0; i + 1 < std::size(tab_order); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), tab_order[i], FALSE),
              tab_order[i + 1])
        << "after stop " << i;
  }
}

// What a window was sent, as a WH_CALLWNDPROC hook sees it.
struct Sent {
  HWND window;
  UINT message;
  UINT position_flags;  // of WM_WINDOWPOSCHANGED
};
std::vector<Sent>* recording = nullptr;

LRESULT CALLBACK RecordSent(int code, WPARAM wparam, LPARAM lparam) {
  const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && recording) {
    recording->push_back(
        {sent.hwnd, sent.message,
         sent.message == WM_WINDOWPOSCHANGED
             ? reinterpret_cast<const WINDOWPOS*>(sent.lParam)->flags
             : 0});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Everything the form's windows are sent while it is made.
std::vector<Sent> SentWhileMaking(std::optional<TTestForm>& form) {
  std::vector<Sent> sent;
  recording = &sent;
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordSent, nullptr,
                                       GetCurrentThreadId());
  EXPECT_NE(hook, nullptr);
  form.emplace();
  UnhookWindowsHookEx(hook);
  recording = nullptr;
  return sent;
}

// Each window is made where it stays, at its size, with its caption, and
// is given its font once: nothing is moved, resized, restacked or
// re-captioned after it was made. (The layout pass is for later changes.)
TEST(Form, EveryWindowIsMadeOnceInItsFinalState) {
  std::optional<TTestForm> form;
  const std::vector<Sent> sent = SentWhileMaking(form);
  const struct {
    const char* name;
    const gui::Control* control;
  } windows[] = {
      {"form", &*form},
      {"Button", &form->Button},
      {"Frame", &form->Frame},
      {"Second", &form->Second},
      {"SecondLabel", &form->SecondLabel},
      {"First", &form->First},
      {"FirstLabel", &form->FirstLabel},
      {"Note", &form->Note},
  };
  constexpr UINT kUnchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    int fonts_given = 0;
    for (const Sent& message : sent) {
      if (message.window != window.control->Handle()) continue;
      if (message.message == WM_WINDOWPOSCHANGED) {
        EXPECT_EQ(message.position_flags & kUnchanged, kUnchanged)
            << "moved, resized or restacked: flags " << std::hex
            << message.position_flags;
      }
      EXPECT_NE(message.message, static_cast<UINT>(WM_SETTEXT));
      if (message.message == WM_SETFONT) ++fonts_given;
    }
    EXPECT_LE(fonts_given, 1) << "fonts given";
  }
}

// A length at 96 dpi at `dpi`, to the nearest pixel, halves away from zero:
// worked out here, not with the product's scaling.
int ScaledHere(int length_96, UINT dpi) {
  return static_cast<int>(std::lround(length_96 * static_cast<double>(dpi) /
                                      96.0));
}

// The client area that a frame of `frame` holds at `dpi`: the frame less the
// non-client edges the system states for that dpi (GetClientRect measures
// them at the screen's dpi only).
SIZE ClientHeldAt(SIZE frame, HWND window, UINT dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"),
                     "AdjustWindowRectExForDpi")));
  if (!adjust) {
    ADD_FAILURE() << "no AdjustWindowRectExForDpi";
    return {};
  }
  RECT edges{};
  adjust(&edges, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
         FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
         dpi);
  return {frame.cx - (edges.right - edges.left),
          frame.cy - (edges.bottom - edges.top)};
}

// Where the system's dpi and the form's own differ, the form is made at its
// own: a frame that holds its client area at that dpi, centred within a
// pixel, and every control and font at that dpi.
TEST(Form, IsMadeAtItsOwnDpiWhereTheSystemsDiffers) {
  struct Dpis {
    UINT system;
    UINT form;
  };
  static Dpis dpis;
  const HDC screen = GetDC(nullptr);
  const auto screen_dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  const Dpis cases[] = {{96, 144}, {144, 96}};
  for (const Dpis& c : cases) {
    SCOPED_TRACE(testing::Message() << "system " << c.system << " dpi, form "
                                    << c.form << " dpi");
    dpis = c;
    gui::SetCreationDpis({.system = [] { return dpis.system; },
                          .window = [](HWND) { return dpis.form; }});
    std::optional<TTestForm> form(std::in_place);
    gui::SetCreationDpis({});

    const HWND window = form->Handle();
    RECT made;
    GetWindowRect(window, &made);
    const SIZE client = ClientHeldAt(
        {made.right - made.left, made.bottom - made.top}, window, c.form);
    // The layout's client area, 170 by 130 at 96 dpi.
    EXPECT_EQ(client.cx, ScaledHere(170, c.form)) << "client area's width";
    EXPECT_EQ(client.cy, ScaledHere(130, c.form)) << "client area's height";
    if (c.form == screen_dpi) {
      RECT measured;
      GetClientRect(window, &measured);
      EXPECT_EQ(measured.right, ScaledHere(170, c.form));
      EXPECT_EQ(measured.bottom, ScaledHere(130, c.form));
    }
    EXPECT_NEAR(made.left + made.right,
                2 * GetSystemMetrics(SM_XVIRTUALSCREEN) +
                    GetSystemMetrics(SM_CXVIRTUALSCREEN),
                1)
        << "not centred across";
    EXPECT_NEAR(made.top + made.bottom,
                2 * GetSystemMetrics(SM_YVIRTUALSCREEN) +
                    GetSystemMetrics(SM_CYVIRTUALSCREEN),
                1)
        << "not centred down";

    // The button and a field in the frame, as their rows place them.
    const std::pair<const gui::Control*, gui::Bounds96> controls[] = {
        {&form->Button, {8, 100, 75, 25}}, {&form->First, {40, 20, 100, 21}}};
    for (const auto& [control, bounds] : controls) {
      const RECT place = PlaceInParent(control->Handle());
      EXPECT_EQ(place.left, ScaledHere(bounds.left, c.form));
      EXPECT_EQ(place.top, ScaledHere(bounds.top, c.form));
      EXPECT_EQ(place.right - place.left, ScaledHere(bounds.width, c.form));
      EXPECT_EQ(place.bottom - place.top, ScaledHere(bounds.height, c.form));
    }
    LOGFONTW font{};
    GetObjectW(form->Button.Font(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, ScaledHere(-11, c.form)) << "form's font";
  }
}

// The width of `text` on one line in `font`.
int TextWidth(HFONT font, const std::wstring& text) {
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                        &extent);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

// A frame's top edge gives way to its caption: the caption stands 8 pixels
// at 96 dpi in from the frame's left edge, and the edge stops 2 such pixels
// short of it on either side.
TEST(Form, FrameCaptionStandsWhereLaidOutAtEachDpi) {
  const struct {
    UINT dpi;
    int caption_left;
    int margin;
  } cases[] = {
      // clang-format off
      // dpi  caption at  margin
      {96,    8,          2},
      {144,   12,         3},
      {192,   16,         4},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
    TTestForm form;
    if (c.dpi != gui::WindowDpi(form.Handle())) {
      RECT place{0, 0, 600, 500};
      SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                   reinterpret_cast<LPARAM>(&place));
    }
    SetWindowPos(form.Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(form.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    const HWND frame = form.Frame.Handle();
    RECT client;
    GetClientRect(frame, &client);
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    const HDC dc = GetDC(frame);
    // The top edge: the first row where the frame's edge runs from its left.
    int row = 0;
    while (row < client.bottom / 2 && GetPixel(dc, 1, row) != edge) ++row;
    // The gap: from where the edge stops to where it goes on again.
    int gap_left = 1;
    while (gap_left < client.right && GetPixel(dc, gap_left, row) == edge) {
      ++gap_left;
    }
    int gap_right = client.right - 2;
    while (gap_right > gap_left && GetPixel(dc, gap_right - 1, row) == edge) {
      --gap_right;
    }
    ReleaseDC(frame, dc);

    const int width = TextWidth(form.Frame.Font(), form.Frame.Text());
    EXPECT_EQ(gap_left, c.caption_left - c.margin);
    EXPECT_EQ(gap_right, c.caption_left + width + c.margin);
  }
}

// Laid out again, the form's font is chosen for the texts its controls show
// now, not for the captions they were made with: a text the bitmap face
// lacks (the rouble sign) takes the whole form to the scalable face.
TEST(Form, FontLaidOutAgainHasEveryTextShownNow) {
  const struct {
    const wchar_t* label_text;
    const wchar_t* face;
  } cases[] = {
      // clang-format off
      // label's text  form's face
      {L"Two",         L"MS Sans Serif"},
      {L"Two \u20BD",  L"Microsoft Sans Serif"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "label showing \"" << c.label_text
                                    << "\"");
    TTestForm form;
    form.SecondLabel.SetText(c.label_text);
    // At 96 dpi, where the bitmap face has the layout's size.
    RECT place{0, 0, 600, 500};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&place));
    LOGFONTW font{};
    GetObjectW(form.Button.Font(), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, c.face);
  }
}

}  // namespace
