// SDL's events, turned into the messages Windows would deliver.
#pragma once

namespace plat {

// Takes the waiting SDL events without blocking: key presses become posted key messages,
// a close request is sent to the window procedure. Nothing happens before SDL has started.
void PumpSdlEvents();

}  // namespace plat
