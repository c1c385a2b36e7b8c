// The green-screen frame and the 3-D LUT file shared by the keying benchmarks.
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace keyingbench {

// A green screen with a red disc and a ramp of other colours across it, RGBA.
inline std::vector<unsigned char> frame(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            const bool disc = std::hypot(x - width / 2.0, y - height / 2.0) < height / 3.0;
            p[0] = static_cast<unsigned char>(disc ? 200 : (x * 3) % 64);
            p[1] = static_cast<unsigned char>(disc ? (y % 128) : 220);
            p[2] = static_cast<unsigned char>(disc ? (x % 256) : 30);
            p[3] = 255;
        }
    }
    return pixels;
}

// A cube of size points per side that is not the identity (so nothing can skip the lookup), red varying
// fastest, written as folder/grade.cube (the folder is made when missing).
inline std::string writeLutFile(const std::string& folder, int size)
{
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/grade.cube";
    std::ofstream out(path, std::ios::trunc);
    out << "LUT_3D_SIZE " << size << "\n";
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const float fr = r / float(size - 1);
                const float fg = g / float(size - 1);
                const float fb = b / float(size - 1);
                out << std::sqrt(fr) << " " << fg * fg << " " << (fr + fb) / 2 << "\n";
            }
        }
    }
    return path;
}

} // namespace keyingbench
