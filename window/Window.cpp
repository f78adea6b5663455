#include "window/Window.h"

namespace {

// Shared by every Create call: fixed fields here, the rest filled on the first call.
WNDCLASSEXA g_class = {sizeof(WNDCLASSEXA),
                       CS_VREDRAW | CS_HREDRAW | CS_OWNDC,
                       WndProc,
                       0,
                       0,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};
bool g_class_filled = false;

}  // namespace

void Window::Create(const char* title, unsigned width, unsigned height, bool windowed) {
  this->width = width;
  this->height = height;

  const DWORD style = windowed ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  const DWORD exStyle = windowed ? WS_EX_APPWINDOW | WS_EX_WINDOWEDGE : WS_EX_APPWINDOW;

  if (!g_class_filled) {
    g_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    g_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    g_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    g_class.lpszMenuName = nullptr;
    g_class.lpszClassName = title;
    g_class.hIconSm = nullptr;
    g_class_filled = true;
  }

  // Grow the client rectangle by the frame so the client area gets exactly the asked size.
  RECT rect;
  SetRect(&rect, 0, 0, static_cast<int>(width), static_cast<int>(height));
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  const int outerWidth = rect.right - rect.left;
  const int outerHeight = rect.bottom - rect.top;

  g_class.hInstance = GetModuleHandleA(nullptr);
  if (!RegisterClassExA(&g_class)) return;

  hwnd = CreateWindowExA(exStyle, title, title, style, 0, 0, outerWidth, outerHeight, nullptr,
                         nullptr, g_class.hInstance, nullptr);
  if (!hwnd) return;

  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  if (!windowed) ShowCursor(FALSE);
}

bool Window::PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
    case WM_CLOSE:
      // Not passed on: the default handling of WM_CLOSE would destroy the window.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      break;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MONITORPOWER:
        case SC_SCREENSAVE:
          return 0;  // no screen saver, no monitor power-off while the program runs
      }
      break;
    case WM_IME_SETCONTEXT:
      lParam &= ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW | ISC_SHOWUIGUIDELINE |
                                     ISC_SHOWUIALLCANDIDATEWINDOW);
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
