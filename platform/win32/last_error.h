// The calling thread's last-error code, as GetLastError reports it.
#pragma once

#include <windows.h>

namespace plat {

// Like the platform's SetLastError: a failing call records why, a successful one leaves it.
void SetLastErrorCode(DWORD code);

}  // namespace plat
