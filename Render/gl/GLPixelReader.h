#pragma once

#include <vector>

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

// Read-backs into a ring of pixel-pack buffers, so that a frame's copy need not be waited for before the next
// frame is drawn: start(slot) queues the read of the framebuffer bound for reading, map(slot) waits for it and
// gives its rows (as GLReadPixels lays them out) until unmap(slot). A mapped slot's memory may be read on any
// thread; every call needs the context the ring was used in. release() unmaps and deletes the buffers; the
// destructor does not.
class GLPixelPackRing {
public:
    explicit GLPixelPackRing(int count);
    GLPixelPackRing(const GLPixelPackRing&) = delete;
    GLPixelPackRing& operator=(const GLPixelPackRing&) = delete;

    int count() const { return static_cast<int>(mSlots.size()); }
    // False when the slot is mapped or out of range.
    bool start(int slot, int width, int height, bool rgba);
    // Null when the slot holds no read or the buffer cannot be mapped; the same pointer again while mapped.
    const unsigned char* map(int slot);
    void unmap(int slot);
    bool mapped(int slot) const;
    void release();

private:
    struct Slot {
        unsigned int buffer = 0;
        long long size = 0;
        long long bytes = 0; // of the last read; 0 before one
        const unsigned char* mapped = nullptr;
    };
    std::vector<Slot> mSlots;
};

} // namespace Core
} // namespace NQVideoEngine
