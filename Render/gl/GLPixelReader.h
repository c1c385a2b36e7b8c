#pragma once

namespace NQVideoEngine {
namespace Core {

// Reads the framebuffer bound for reading into memory at once: 8-bit RGBA (or BGRA), rows of width * 4 bytes,
// bottom row first; memory holds width * height * 4 bytes.
void GLReadPixels(int width, int height, bool rgba, void* memory);

// The same read through a pixel-pack buffer kept between reads (reallocated when the size changes). The buffer
// needs the context it was made in: release() deletes it; the destructor does not.
class GLPixelReader {
public:
    GLPixelReader() = default;
    GLPixelReader(const GLPixelReader&) = delete;
    GLPixelReader& operator=(const GLPixelReader&) = delete;

    // False, memory untouched, when the buffer cannot be mapped.
    bool read(int width, int height, bool rgba, void* memory);
    // Deletes the buffer (needs its context current); the next read makes a new one.
    void release();
    unsigned int buffer() const { return mBuffer; }

private:
    unsigned int mBuffer = 0;
    long long mSize = 0;
};

} // namespace Core
} // namespace NQVideoEngine
