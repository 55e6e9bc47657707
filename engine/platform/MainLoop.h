#pragma once
// The program's frame loop, as the platform runs it.
#include <functional>

namespace engine::MainLoop {

// Calls frame() until it returns false, then returns finish()'s result, the program's exit status.
// frameSeconds() is the least time a frame should take (0: no pacing), asked after each frame.
//
// On a desktop this loops on the calling thread and sleeps out the rest of each frame. In a browser
// the page calls frame() once per display refresh and Run never returns: the caller's stack is left
// as it is, so everything the caller holds stays alive for the frames; when frame() returns false,
// finish() runs and its status ends the program.
int Run(std::function<bool()> frame, std::function<double()> frameSeconds, std::function<int()> finish);

}  // namespace engine::MainLoop
