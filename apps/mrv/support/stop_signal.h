#pragma once
// The end of a foreground server command (mrv serve, mrv gameserver): Ctrl-C or a termination request.

namespace mrv::app {

// Returns once SIGINT or SIGTERM arrived (the handlers stay installed afterwards).
void WaitForStopSignal();

}  // namespace mrv::app
