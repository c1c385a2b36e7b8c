// Helpers of the benchmarks that time the engine against the ffmpeg command line.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace mediabench {

constexpr int kFrames = 150;

// A scratch folder for this run, made on first use.
inline const std::string& workDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/nq-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            throw std::runtime_error("no scratch folder");
        }
        return std::string(made);
    }();
    return dir;
}

// Seconds a shell command takes; throws when it fails.
inline double runTimed(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// kFrames of 1080p30 H.264 (GOP 30), made once.
inline const std::string& decodeFixture()
{
    static const std::string path = [] {
        const std::string p = workDir() + "/1080p.mp4";
        runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30 -frames:v "
            + std::to_string(kFrames) + " -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p " + p);
        return p;
    }();
    return path;
}

inline void removeWorkDir()
{
    std::system(("rm -rf " + workDir()).c_str());
}

} // namespace mediabench
