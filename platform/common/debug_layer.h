// The layer's debug mode: while it is on, every call the layer refuses says on standard error
// which argument broke which rule, and OpenGL's own debug output is printed the same way.
//
// It is on while BOXFIELD_DEBUG_LAYER=1 is in the environment (read once), or while a device
// created with D3D11_CREATE_DEVICE_DEBUG is alive. Standard output is never written.
#pragma once

#include <windows.h>

namespace plat {

bool DebugLayerOn();
// A device created with the debug flag counts +1 while it lives.
void CountDebugDevice(int delta);

// Returns `hr`; in debug mode first prints "call: why" as one line on standard error.
HRESULT Refuse(HRESULT hr, const char* call, const char* why, ...)
    __attribute__((format(printf, 3, 4)));
// The same line for a call that returns nothing and so refuses by doing nothing.
void Ignore(const char* call, const char* why, ...) __attribute__((format(printf, 2, 3)));

}  // namespace plat
