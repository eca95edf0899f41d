/* The floor for Torvanel's start-up: the same window written in plain C
 * against Win32, with nothing in front of it. The frame, its controls and
 * fonts as the layout file states them (the build turns it into
 * startup_floor_layout.h), and the program's icon (at the sizes the system
 * shows), each created once, in its final place, at the screen's dpi, with
 * the same manifest. startup_measure starts it and Torvanel.exe in turn; no
 * program can open this window sooner. */
#include <windows.h>

#include <commctrl.h>

enum { kLayoutDpi = 96, kNoParent = -1 };

/* How the floor makes each class of the layout file. */
typedef enum { kGroupBox, kEdit, kLabel, kButton } Kind;
static const struct {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
  BOOL size_to_text; /* a label: as large as its caption in its font */
} kKinds[] = {
    [kGroupBox] = {L"Button", BS_GROUPBOX, WS_EX_CONTROLPARENT, FALSE},
    [kEdit] = {L"Edit", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE},
    [kLabel] = {L"Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, TRUE},
    [kButton] = {L"Button", WS_TABSTOP | BS_PUSHBUTTON, 0, FALSE},
};

typedef struct {
  const wchar_t* face;
  int height_96;
} FontRow;

typedef struct {
  Kind kind;
  int parent; /* index of an earlier row, or kNoParent: the main window */
  int left, top, width, height;
  const wchar_t* text;
  int font; /* index in kFonts; the first is the form's */
} ControlRow;

/* The form, its fonts and its controls in Torvanel's order of making, from
 * tests/data/main_form_layout.tsv. */
#include "startup_floor_layout.h"

enum {
  kFontCount = sizeof kFonts / sizeof kFonts[0],
  kControlCount = sizeof kControls / sizeof kControls[0]
};

static const wchar_t kClassName[] = L"TorvanelStartupFloor";
static const DWORD kFormStyle =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

static HWND focused;

static int Scale(int length_96, int dpi) {
  return MulDiv(length_96, dpi, kLayoutDpi);
}

/* MS Sans Serif turns into the scalable face: Torvanel's choice wherever its
 * bitmaps lack a letter of its texts or the size, as under Wine at every
 * dpi. */
static HFONT CreateLaidOutFont(const FontRow* row, int dpi) {
  const wchar_t* face = lstrcmpW(row->face, L"MS Sans Serif") == 0
                            ? L"Microsoft Sans Serif"
                            : row->face;
  return CreateFontW(Scale(row->height_96, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

static SIZE TextSize(HDC dc, HFONT font, const wchar_t* text) {
  RECT extent = {0, 0, 0, 0};
  HGDIOBJ previous = SelectObject(dc, font);
  DrawTextW(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  SIZE size = {extent.right, extent.bottom};
  return size;
}

static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        focused = GetFocus();
      } else if (!HIWORD(wparam)) {
        if (!focused) focused = GetNextDlgTabItem(window, NULL, FALSE);
        SetFocus(focused);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      SetTextColor((HDC)wparam, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor((HDC)wparam, GetSysColor(COLOR_BTNFACE));
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous_instance,
                    PWSTR command_line, int show) {
  (void)previous_instance;
  (void)command_line;
  (void)show; /* shown as Torvanel shows its window */
  const INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);

  HDC screen = GetDC(NULL);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);

  WNDCLASSEXW form_class = {0};
  form_class.cbSize = sizeof form_class;
  form_class.style = CS_DBLCLKS;
  form_class.lpfnWndProc = FormProcedure;
  form_class.hInstance = instance;
  form_class.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  form_class.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  form_class.hIcon = (HICON)LoadImageW(
      instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
  form_class.hIconSm = (HICON)LoadImageW(
      instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
  form_class.lpszClassName = kClassName;
  RegisterClassExW(&form_class);

  HFONT fonts[kFontCount];
  for (int i = 0; i < kFontCount; ++i) {
    fonts[i] = CreateLaidOutFont(&kFonts[i], dpi);
  }

  RECT frame = {0, 0, Scale(kFormWidth96, dpi), Scale(kFormHeight96, dpi)};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) +
                   (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) +
                  (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
  HWND form =
      CreateWindowExW(0, kClassName, FLOOR_CAPTION, kFormStyle, left,
                      top, width, height, NULL, NULL, instance, NULL);
  if (!form) return 1;

  HWND windows[kControlCount];
  for (int i = 0; i < kControlCount; ++i) {
    const ControlRow* row = &kControls[i];
    const DWORD style = kKinds[row->kind].style;
    HFONT font = fonts[row->font];
    SIZE size = {Scale(row->width, dpi), Scale(row->height, dpi)};
    if (kKinds[row->kind].size_to_text) size = TextSize(screen, font, row->text);
    HWND parent = row->parent == kNoParent ? form : windows[row->parent];
    windows[i] = CreateWindowExW(kKinds[row->kind].ex_style,
                                 kKinds[row->kind].window_class, row->text,
                                 WS_CHILD | WS_VISIBLE | style,
                                 Scale(row->left, dpi), Scale(row->top, dpi),
                                 size.cx, size.cy, parent,
                                 (HMENU)(INT_PTR)(100 + i), instance, NULL);
    SendMessageW(windows[i], WM_SETFONT, (WPARAM)font, FALSE);
    if (style & ES_AUTOHSCROLL) {
      SendMessageW(windows[i], EM_SETLIMITTEXT, 0, 0);
    }
  }
  ReleaseDC(NULL, screen);

  ShowWindow(form, SW_SHOWNORMAL);
  UpdateWindow(form);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    if (!IsDialogMessageW(form, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  for (int i = 0; i < kFontCount; ++i) DeleteObject(fonts[i]);
  return 0;
}
