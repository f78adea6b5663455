// Reading a program's console output in tests.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// How many times `needle` occurs in `text`, each occurrence starting after the previous one
// ends: what a reader counting the lines or messages would see.
inline size_t Count(const std::string& text, const std::string& needle) {
  if (needle.empty()) return 0;
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace test_support
