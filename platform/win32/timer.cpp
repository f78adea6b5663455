// Implements timeGetTime and Sleep on the monotonic clock.
#include <mmsystem.h>
#include <windows.h>

#include <chrono>
#include <thread>

extern "C" DWORD WINAPI timeGetTime(void) {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count();
  // Wraps every 2^32 ms, as on Windows; callers compare differences only.
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

extern "C" void WINAPI Sleep(DWORD dwMilliseconds) {
  // Sleep(0) only gives up the rest of the time slice.
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
