// Reading the HLSL source file that D3DCompileFromFile is given.
#pragma once

#include <windows.h>

#include <string>

namespace plat {

// The UTF-8 spelling of a wide file name (UTF-32 on Linux); false when a code point has none.
bool WideToUtf8(const WCHAR* wide, std::string* out);

struct SourceFile {
  HRESULT result = S_OK;
  std::string text;
  // Why the file could not be read, for the message blob; empty when the platform gives no
  // message (a missing file or path).
  std::string problem;
};

// Reads `path` (relative names against the current directory). Only regular files of at most
// kMaxSourceBytes are read, so that a device, a pipe or a huge file cannot stall the compile.
constexpr size_t kMaxSourceBytes = 16u << 20;
SourceFile ReadSourceFile(const std::string& path);

}  // namespace plat
