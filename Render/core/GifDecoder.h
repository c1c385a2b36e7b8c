#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Timing of one frame as its graphic control extension gives it; the defaults for an image without one.
struct GifFrameInfo {
    int disposal = 0; // 0..7
    int delay = 10; // hundredths of a second: below 2 becomes 10, at most 65535
};

// Composites the frames of an animated GIF into a 32-bit canvas (bytes red, green, blue, alpha; not
// premultiplied; rows top to bottom), following the disposal rules. Images are decoded lazily as frames are
// asked for; the canvas after every 20th frame is cached so that seeking rarely redraws from the first frame.
// The frame count is clamped to the images whose data the file holds; an image that fails to decode later
// stops drawing at the last good canvas.
class GifDecoder {
public:
    static constexpr uint32_t kNoRestore = 0xFFFFFFFFu;
    static constexpr int kCacheInterval = 20;

    GifDecoder(const char* path, bool decodeFirst);
    virtual ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Decodes records until the image of that index is held; true on success, also at the trailer when at
    // least one image was read.
    bool Slurp(GifFileType* gif, int frame);
    // Composites frame into a canvas whose stride is the screen width; lastDrawn is the frame now on the
    // canvas (-1: none). False when frame is out of range or could not be decoded (the canvas then shows the
    // last frame that could).
    bool drawFrame(int frame, uint32_t* canvas, int lastDrawn);
    // The same with an explicit stride in pixels.
    bool drawFrame(int frame, uint32_t* canvas, int stride, int lastDrawn);
    void savePreserveBuffer(uint32_t* canvas, int stride, int frame);
    // Copies the preserve buffer back, or fills the canvas with the background when there is none.
    void restorePreserveBuffer(uint32_t* canvas, int stride);
    void saveCacheBuffer(uint32_t* canvas, int stride, int frame);
    void restoreCacheBuffer(uint32_t* canvas, int stride, int frame);

    // Null when opening the file or reading its timing failed.
    GifFileType* gifFile() const { return mGif; }
    int getFrameCount() const { return mFrameCount; }
    int getLoopCount() const { return mLoopCount; }
    // Milliseconds.
    int getDelay(int frame) const;
    int getWidth() const;
    int getHeight() const;
    uint32_t getBackground() const { return mBackground; }
    // Frames whose image has been decoded so far.
    int decodedImages() const { return mDecodedImages; }
    const std::vector<uint32_t>& restoreIndexes() const { return mRestoreIndex; }

private:
    // Scans the file's bytes for the loop count and the timing of every image whose data is complete; counts
    // the timing blocks.
    bool readTiming(const char* path, std::vector<GifFrameInfo>& frames, int& controls);
    bool failDecoding(const char* what);
    void fillCanvas(uint32_t* canvas, int stride, uint32_t color) const;
    void copyCanvas(uint32_t* target, int targetStride, const uint32_t* source, int sourceStride) const;
    void drawImage(int index, uint32_t* canvas, int stride) const;
    void clearRect(const GifImageDesc& rect, uint32_t* canvas, int stride) const;

    GifFileType* mGif = nullptr;
    int mFrameCount = 0;
    int mLoopCount = 0;
    uint32_t mBackground = 0;
    std::vector<int> mDelays;
    std::vector<uint8_t> mPreserve;
    std::vector<uint32_t> mRestoreIndex;
    int mPreservedFrame = -1;
    std::unique_ptr<uint32_t[]> mPreserveBuffer;
    std::map<int, std::unique_ptr<uint32_t[]>> mCache;
    int mDecodedImages = 0;
    // Set after a read failure or the trailer: nothing more can be read.
    bool mInputDone = false;
    bool mDecodeFailed = false;
};
