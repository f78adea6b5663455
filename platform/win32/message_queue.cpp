// Implements PeekMessageA, PostMessageA, PostQuitMessage and TranslateMessage over a queue of
// posted messages per thread, fed from SDL's events on every peek.
#include "win32/message_queue.h"

#include <algorithm>
#include <deque>

#include "win32/last_error.h"
#include "win32/sdl_events.h"
#include "win32/window_records.h"

namespace {

// PeekMessageA's window filter for "thread messages only".
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(-1);
// PM_NOYIELD only matters to 16-bit Windows; the PM_QS_* selections are not supported.
constexpr UINT kSupportedPeekFlags = PM_REMOVE | 0x0002;

struct MessageQueue {
  std::deque<MSG> posted;
  // PostQuitMessage only raises a flag: WM_QUIT is made when nothing else is waiting.
  bool quit = false;
  int exit_code = 0;
};

thread_local MessageQueue t_queue;

bool MatchesFilter(const MSG& msg, HWND hwnd, UINT first, UINT last) {
  if (hwnd == kThreadMessagesOnly) {
    if (msg.hwnd != nullptr) return false;
  } else if (hwnd != nullptr && msg.hwnd != hwnd) {
    return false;
  }
  return (first == 0 && last == 0) || (first <= msg.message && msg.message <= last);
}

bool TakePosted(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
  auto& posted = t_queue.posted;
  auto it = std::find_if(posted.begin(), posted.end(),
                         [&](const MSG& m) { return MatchesFilter(m, hwnd, first, last); });
  if (it == posted.end()) return false;
  *out = *it;
  if (remove) posted.erase(it);
  return true;
}

bool TakeQuit(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
  if (!t_queue.quit) return false;
  MSG quit = {nullptr, WM_QUIT, static_cast<WPARAM>(t_queue.exit_code), 0, timeGetTime(), {}};
  if (!MatchesFilter(quit, hwnd, first, last)) return false;
  *out = quit;
  if (remove) t_queue.quit = false;
  return true;
}

bool ValidPeek(LPMSG msg, HWND hwnd, UINT flags) {
  if (!msg) {
    plat::SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (flags & ~kSupportedPeekFlags) {
    plat::SetLastErrorCode(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (hwnd != nullptr && hwnd != kThreadMessagesOnly && !plat::FindWindowRecord(hwnd)) {
    plat::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

}  // namespace

namespace plat {

void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  t_queue.posted.push_back({hwnd, message, wParam, lParam, timeGetTime(), {}});
}

void DropWindowMessages(HWND hwnd) {
  auto& posted = t_queue.posted;
  posted.erase(
      std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
      posted.end());
}

}  // namespace plat

extern "C" BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                    UINT wRemoveMsg) {
  if (!ValidPeek(lpMsg, hWnd, wRemoveMsg)) return FALSE;
  plat::PumpSdlEvents();
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  return TakePosted(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ||
         TakeQuit(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove);
}

extern "C" BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A null window makes a thread message; WM_QUIT posted this way is an ordinary message.
  if (hWnd != nullptr && !plat::FindWindowRecord(hWnd)) {
    plat::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  plat::PostToQueue(hWnd, Msg, wParam, lParam);
  return TRUE;
}

extern "C" void WINAPI PostQuitMessage(int nExitCode) {
  t_queue.quit = true;
  t_queue.exit_code = nExitCode;
}

// Character messages are not generated: nothing in the program reads WM_CHAR. The result is
// still the platform's, nonzero for every key message.
extern "C" BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  switch (lpMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return TRUE;
  }
  return FALSE;
}
