// The calling thread's queue of posted messages.
#pragma once

#include <windows.h>

namespace plat {

// Appends a message, stamped with the time of posting, to the calling thread's queue.
void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Removes every posted message of a window that is being destroyed.
void DropWindowMessages(HWND hwnd);

}  // namespace plat
