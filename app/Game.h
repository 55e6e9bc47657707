#pragma once
// Starts the game with parsed options and runs it until it quits; returns the process exit status.
#include "app/Options.h"

namespace florimo::app {

int RunGame(const Options& options);

}  // namespace florimo::app
