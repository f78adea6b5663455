// Multimedia timer as the Linux build sees it.
#pragma once

#include <windows.h>

extern "C" DWORD WINAPI timeGetTime(void);
