// The renderer's start-up transcript as regular expressions: the DXGI lines, the first reload's
// banner and the handle report it prints twice. `hex` is what a pointer's digits look like on
// the platform under test (8 on a 32-bit build, up to 16 on a 64-bit one).
#pragma once

#include <string>

namespace test_support {

inline const char kAnyPointer[] = "[0-9A-F]{8,16}";
inline const char kInputReady[] = "Input::Init S_OK intiialize \n";

// The DXGI objects' three lines and the banner of the first reload.
inline std::string DxgiLinesPattern(const std::string& hex) {
  return "dxgi       :" + hex + "\nadapter    :" + hex + "\ndxgiFactory:" + hex +
         "\n\\[Render::ResetShader\\]\n";
}

// One handle report, every handle in the order printed; no capturing groups.
inline std::string ReportPattern(const std::string& hex) {
  static const char* const kLabels[] = {"dev",    "ctx",      "chain",   "RTV",     "DTex",   "DSS",
                                        "DSV",    "IL",       "VS",      "PS",      "GS",     "BS",
                                        "SState", "VInstBuf", "BackTex", "BackRTV", "BackSRV"};
  const std::string rule = "======================================================\n";
  std::string report = rule;
  for (const std::string label : kLabels)
    report += label + std::string(13 - label.size(), ' ') + "= 0x" + hex + "\n";
  return report + "MSAA.Count   = 1\nMSAA.Quality = 0\n" + rule + "\n";
}

// The whole start-up up to the input's line: groups 1 and 2 are the two reports.
inline std::string StartUpPattern(const std::string& hex) {
  return DxgiLinesPattern(hex) + "(" + ReportPattern(hex) + ")(" + ReportPattern(hex) + ")";
}

}  // namespace test_support
