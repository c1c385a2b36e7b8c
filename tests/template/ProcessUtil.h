#pragma once

#include "support/ProgramRun.h"

#include <string>

namespace nqtest {

// A small video of the given length written with the ffmpeg command-line tool; false when it failed.
inline bool makeTestVideo(const std::string& path, double seconds)
{
    const ProgramRun run = runProgram("ffmpeg",
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
            "testsrc=size=32x32:rate=25:duration=" + std::to_string(seconds), "-c:v", "mpeg4", path});
    return run.status == 0;
}

} // namespace nqtest
