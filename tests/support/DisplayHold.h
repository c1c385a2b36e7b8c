#pragma once

#include <string>

namespace nqtest {

// Call before a test program makes its Qt application. Qt's xcb and offscreen platforms end the process with
// abort() when the X server of DISPLAY does not answer, and an X server started without -noreset (as plain
// xvfb-run starts it) resets, refusing connections for a moment, whenever its last client leaves: a test
// starting then would abort without a verdict. This waits until the server accepts a connection and keeps that
// connection open for the rest of the process, so the server cannot reset before Qt has connected too.
// The offscreen platform needs the server only for GL contexts (offscreenGL) and only when DISPLAY is set. True
// at once for a platform that needs no X server. False, with the reason, when DISPLAY is not set for the xcb
// platform or no server answered within NQ_TEST_DISPLAY_WAIT seconds (default 60).
bool holdDisplay(std::string* reason = nullptr, bool offscreenGL = true);

} // namespace nqtest
