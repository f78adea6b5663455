// The Linux layer's debug mode on the program as it ships: the demo makes no call the layer
// refuses and causes no OpenGL error or warning, so standard error stays empty, and standard
// output is the transcript of a run without the mode.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::XServer;

const char kFrameLine[] = "Debug : vRectBatch -> 18769\n";
const char kStartUpEnd[] = "Input::Init S_OK intiialize \n";
using e2e::kSlow;

// The start-up transcript with the pointers, which differ from run to run, masked.
std::string StartUp(const std::string& out) {
  const std::string head = out.substr(0, out.find(kStartUpEnd));
  return std::regex_replace(head, std::regex("[0-9A-F]{8,16}"), "#");
}

TEST(DebugMode, TheProgramIsRefusedNothingAndPrintsWhatItPrintsWithout) {
  XServer x;
  Program plain(x.display(), Program::ProjectShaders());
  Program debug(x.display(), Program::ProjectShaders(), {{"BOXFIELD_DEBUG_LAYER", "1"}});
  ASSERT_TRUE(debug.WaitForOutput(kFrameLine, kSlow, 3)) << debug.Output() << debug.Errors();
  ASSERT_TRUE(plain.WaitForOutput(kFrameLine, kSlow, 3)) << plain.Output() << plain.Errors();
  EXPECT_EQ(debug.Errors(), "");
  ASSERT_NE(debug.Output().find(kStartUpEnd), std::string::npos) << debug.Output();
  EXPECT_EQ(StartUp(debug.Output()), StartUp(plain.Output()));
}

}  // namespace
