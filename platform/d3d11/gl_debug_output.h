// OpenGL's debug output (KHR_debug) for the device's context: on in debug mode, where every
// error or driver warning is printed as one line on standard error, and in the tests, which
// keep the errors (platform_testing::KeepGlErrors) and fail on any.
#pragma once

namespace plat {

// Whether the next context should be created with GL's debug flag.
bool WantGlDebugContext();
// Turns the output on for the current context when debug mode or the tests ask for it.
void StartGlDebugOutput();

}  // namespace plat
