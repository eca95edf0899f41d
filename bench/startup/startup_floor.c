/* The floor for Torvanel's start-up: the same window written in plain C
 * against Win32, with nothing in front of it. The frame, two group boxes, six
 * labels, six fields, the button and the result line, two fonts and the
 * program's icon (at the sizes the system shows), each created once, in its
 * final place, at the screen's dpi, with the same manifest. startup_measure
 * starts it and Torvanel.exe in turn; no program can open this window
 * sooner. */
#include <windows.h>

#include <commctrl.h>

enum { kDesignDpi = 96, kNoParent = -1 };

typedef struct {
  const wchar_t* window_class;
  int parent; /* index of a group box, or kNoParent: the main window */
  int left, top, width, height;
  const wchar_t* text;
  DWORD style;
  DWORD ex_style;
  BOOL result_font;
  BOOL size_to_text; /* a label: as large as its caption in its font */
} ControlRow;

/* In creation order: each label right above the field it names, the tab
 * stops in tab order. */
/* clang-format off */
static const ControlRow kControls[] = {
    {L"Button", kNoParent, 8, 8, 169, 105, L"Первое око края", BS_GROUPBOX, WS_EX_CONTROLPARENT, FALSE, FALSE},
    {L"Static", 0, 16, 32, 7, 13, L"X", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 0, 32, 24, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Static", 0, 16, 56, 7, 13, L"Z", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 0, 32, 48, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Static", 0, 16, 80, 6, 13, L"F", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 0, 32, 72, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Button", kNoParent, 184, 8, 169, 105, L"Второе око края", BS_GROUPBOX, WS_EX_CONTROLPARENT, FALSE, FALSE},
    {L"Static", 7, 16, 32, 7, 13, L"X", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 7, 32, 24, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Static", 7, 16, 56, 7, 13, L"Z", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 7, 32, 48, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Static", 7, 16, 80, 6, 13, L"F", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, FALSE, TRUE},
    {L"Edit", 7, 32, 72, 121, 21, L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FALSE, FALSE},
    {L"Button", kNoParent, 8, 120, 75, 25, L"Посчитать", WS_TABSTOP | BS_PUSHBUTTON, 0, FALSE, FALSE},
    {L"Static", kNoParent, 96, 120, 98, 24, L"Результат:", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, TRUE, TRUE},
};
/* clang-format on */
enum { kControlCount = sizeof kControls / sizeof kControls[0] };

static const wchar_t kClassName[] = L"TorvanelStartupFloor";
static const DWORD kFormStyle =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

static HWND focused;

static int Scale(int length_96, int dpi) {
  return MulDiv(length_96, dpi, kDesignDpi);
}

/* The scalable face: Torvanel's choice wherever MS Sans Serif's bitmaps lack
 * a letter of its texts or the size, as under Wine at every dpi. */
static HFONT CreateFontOfHeight(int height) {
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, L"Microsoft Sans Serif");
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

  HFONT form_font = CreateFontOfHeight(Scale(-11, dpi));
  HFONT result_font = CreateFontOfHeight(Scale(-19, dpi));

  RECT frame = {0, 0, Scale(362, dpi), Scale(155, dpi)};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) +
                   (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) +
                  (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
  HWND form =
      CreateWindowExW(0, kClassName, L"Torvanel by Pellixo", kFormStyle, left,
                      top, width, height, NULL, NULL, instance, NULL);
  if (!form) return 1;

  HWND windows[kControlCount];
  for (int i = 0; i < kControlCount; ++i) {
    const ControlRow* row = &kControls[i];
    HFONT font = row->result_font ? result_font : form_font;
    SIZE size = {Scale(row->width, dpi), Scale(row->height, dpi)};
    if (row->size_to_text) size = TextSize(screen, font, row->text);
    HWND parent = row->parent == kNoParent ? form : windows[row->parent];
    windows[i] = CreateWindowExW(row->ex_style, row->window_class, row->text,
                                 WS_CHILD | WS_VISIBLE | row->style,
                                 Scale(row->left, dpi), Scale(row->top, dpi),
                                 size.cx, size.cy, parent,
                                 (HMENU)(INT_PTR)(100 + i), instance, NULL);
    SendMessageW(windows[i], WM_SETFONT, (WPARAM)font, FALSE);
    if (row->style & ES_AUTOHSCROLL) {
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
  DeleteObject(result_font);
  DeleteObject(form_font);
  return 0;
}
