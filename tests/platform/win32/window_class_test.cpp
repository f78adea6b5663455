// RegisterClassExA and UnregisterClassA, and the module and system resources a class names.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "win32/last_error.h"

namespace {

LRESULT CALLBACK NoProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The class record the program registers.
WNDCLASSEXA ProgramClass(const char* name) {
  return {sizeof(WNDCLASSEXA),
          CS_VREDRAW | CS_HREDRAW | CS_OWNDC,
          NoProcedure,
          0,
          0,
          GetModuleHandleA(nullptr),
          LoadIconA(nullptr, IDI_APPLICATION),
          LoadCursorA(nullptr, IDC_ARROW),
          static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
          nullptr,
          name,
          nullptr};
}

struct RefusalCase {
  const char* name;
  std::function<void(WNDCLASSEXA*)> spoil;
  DWORD error;
};

const RefusalCase kRefusals[] = {
    {"size zero", [](WNDCLASSEXA* wc) { wc->cbSize = 0; }, ERROR_INVALID_PARAMETER},
    {"size of a shorter record", [](WNDCLASSEXA* wc) { wc->cbSize = sizeof(WNDCLASSEXA) - 4; },
     ERROR_INVALID_PARAMETER},
    {"null procedure", [](WNDCLASSEXA* wc) { wc->lpfnWndProc = nullptr; }, ERROR_INVALID_PARAMETER},
    {"null name", [](WNDCLASSEXA* wc) { wc->lpszClassName = nullptr; }, ERROR_INVALID_PARAMETER},
    {"empty name", [](WNDCLASSEXA* wc) { wc->lpszClassName = ""; }, ERROR_INVALID_PARAMETER},
    {"negative extra bytes", [](WNDCLASSEXA* wc) { wc->cbWndExtra = -1; }, ERROR_INVALID_PARAMETER},
    {"a menu", [](WNDCLASSEXA* wc) { wc->lpszMenuName = "menu"; }, ERROR_NOT_SUPPORTED},
    {"double clicks", [](WNDCLASSEXA* wc) { wc->style |= 0x0008; }, ERROR_NOT_SUPPORTED},
};

TEST(RegisterClassExA, RefusesMalformedRecords) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    WNDCLASSEXA wc = ProgramClass("refused-class");
    c.spoil(&wc);
    plat::SetLastErrorCode(0);
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), c.error);
    // Nothing was registered under the name.
    EXPECT_FALSE(UnregisterClassA("refused-class", nullptr));
  }
}

TEST(RegisterClassExA, RefusesASecondClassOfTheSameNameInAnyCase) {
  WNDCLASSEXA wc = ProgramClass("aaaaaa");
  const ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  for (const char* name : {"aaaaaa", "AAAaaa"}) {
    SCOPED_TRACE(name);
    wc.lpszClassName = name;
    plat::SetLastErrorCode(0);
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  }
  EXPECT_TRUE(UnregisterClassA("AAAAAA", nullptr));
  wc.lpszClassName = "aaaaaa";
  const ATOM again = RegisterClassExA(&wc);
  EXPECT_NE(again, 0);
  EXPECT_NE(again, atom);
  EXPECT_TRUE(UnregisterClassA("aaaaaa", nullptr));
}

TEST(UnregisterClassA, RefusesUnknownClassesAndClassesWithWindows) {
  plat::SetLastErrorCode(0);
  EXPECT_FALSE(UnregisterClassA("never-registered", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

  WNDCLASSEXA wc = ProgramClass("busy-class");
  const ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  // The atom names the class as well as its name does.
  HWND hwnd = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)), "busy",
                              WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr) << GetLastError();
  EXPECT_FALSE(UnregisterClassA("busy-class", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(UnregisterClassA("busy-class", nullptr));
}

struct ResourceCase {
  const char* name;
  std::function<const void*()> load;
  bool found;
};

const ResourceCase kResources[] = {
    {"the program's module", [] { return GetModuleHandleA(nullptr); }, true},
    {"another module", [] { return GetModuleHandleA("user32.dll"); }, false},
    {"application icon", [] { return LoadIconA(nullptr, IDI_APPLICATION); }, true},
    {"application icon from the program",
     [] { return LoadIconA(GetModuleHandleA(nullptr), IDI_APPLICATION); }, false},
    {"hand icon", [] { return LoadIconA(nullptr, MAKEINTRESOURCEA(32513)); }, false},
    {"arrow cursor", [] { return LoadCursorA(nullptr, IDC_ARROW); }, true},
    {"text cursor", [] { return LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)); }, false},
    {"black brush", [] { return GetStockObject(BLACK_BRUSH); }, true},
    {"white brush", [] { return GetStockObject(0); }, false},
};

TEST(ModuleResources, KnownResourcesHaveStableHandlesOthersNone) {
  for (const ResourceCase& c : kResources) {
    SCOPED_TRACE(c.name);
    const void* first = c.load();
    EXPECT_EQ(first != nullptr, c.found);
    EXPECT_EQ(c.load(), first);
  }
}

}  // namespace
