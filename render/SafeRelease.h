// Releases one reference of a platform object through the address of its handle.
#pragma once

// The handle keeps its value: owners release each handle once, in reverse order of creation.
template <class T>
void SafeRelease(T** handle) {
  if (*handle) (*handle)->Release();
}
