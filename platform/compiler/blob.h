// The ID3DBlob object of the compiler: a reference-counted block of bytes.
#pragma once

#include <d3dcommon.h>

#include <cstddef>

namespace plat {

// A new blob holding a copy of `size` bytes at `data` (zeros when `data` is null), with one
// reference; null when the memory cannot be had.
ID3DBlob* MakeBlob(const void* data, size_t size);

}  // namespace plat
