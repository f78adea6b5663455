// Implements GetModuleHandleA, LoadIconA, LoadCursorA and GetStockObject: the program's module
// and the few system resources a window class names. The handles are tokens; nothing draws
// with them.
#include <windows.h>

#include "win32/last_error.h"

namespace {

HINSTANCE__ g_module;
HICON__ g_application_icon;
HICON__ g_arrow_cursor;
HBRUSH__ g_black_brush;

// Only the system's own resources (no module given) are known.
bool IsSystemResource(HINSTANCE instance, LPCSTR name, LPCSTR wanted) {
  if (instance == nullptr && name == wanted) return true;
  plat::SetLastErrorCode(ERROR_RESOURCE_NAME_NOT_FOUND);
  return false;
}

}  // namespace

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return &g_module;
  plat::SetLastErrorCode(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

extern "C" HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return IsSystemResource(hInstance, lpIconName, IDI_APPLICATION) ? &g_application_icon : nullptr;
}

extern "C" HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return IsSystemResource(hInstance, lpCursorName, IDC_ARROW) ? &g_arrow_cursor : nullptr;
}

extern "C" HGDIOBJ WINAPI GetStockObject(int i) {
  if (i == BLACK_BRUSH) return &g_black_brush;
  plat::SetLastErrorCode(ERROR_INVALID_PARAMETER);
  return nullptr;
}
