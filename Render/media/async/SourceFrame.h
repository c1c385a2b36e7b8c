#pragma once

#include <cstdint>
#include <memory>

#include "gl/ColorFormat.h"
#include "media/async/ByteSize.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;

// Kind of storage of a decoded frame.
enum SourceFrameDataType {
    SourceFrameDataTypeNone = 0,
    SourceFrameDataTypeCPU = 1,
};

// A decoded picture of a media file at one timestamp, counted against the preloader's memory budget.
class SourceFrame {
public:
    SourceFrame(long long timestamp, unsigned long long size, SourceFrameDataType dataType);
    virtual ~SourceFrame();
    SourceFrame(const SourceFrame&) = delete;
    SourceFrame& operator=(const SourceFrame&) = delete;

    virtual bool contentLoaded() = 0;
    // Takes ownership of the content (freeing what was held); true when it is not null.
    virtual bool loadContent(void* content) = 0;
    // True when there was content to free.
    virtual bool freeContent() = 0;

    long long timestamp() const { return mTimestamp; }
    const ByteSize& size() const { return mSize; }
    SourceFrameDataType dataType() const { return mDataType; }

protected:
    long long mTimestamp; // microseconds of media time; 0 for images
    ByteSize mSize;
    SourceFrameDataType mDataType;
};

class PixelSourceFrame : public SourceFrame {
public:
    PixelSourceFrame(int width, int height, unsigned long long size, bool flip, ColorFormat format,
        long long timestamp, SourceFrameDataType dataType);

    // Uploads the frame into the texture, making one when the pointer is empty.
    virtual bool generateTexture(std::shared_ptr<GLTexture>& texture) = 0;

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool flip() const { return mFlip; }
    ColorFormat format() const { return mFormat; }

protected:
    int mWidth;
    int mHeight;
    bool mFlip; // a texture made from the frame gets the negated flag
    ColorFormat mFormat;
};

// Tightly packed pixels in malloc'd memory, owned by the frame: images and image sequences (BGRA or RGB).
class CPUImageSourceFrame : public PixelSourceFrame {
public:
    CPUImageSourceFrame(int width, int height, unsigned long size, bool flip, ColorFormat format, long long timestamp);
    ~CPUImageSourceFrame() override;

    bool contentLoaded() override;
    bool loadContent(void* content) override;
    bool freeContent() override;
    bool generateTexture(std::shared_ptr<GLTexture>& texture) override;
    // Uploads the given pixels in the frame's size and layout; needs a current GL context.
    virtual bool generateTextureWithData(GLTexture& texture, unsigned char* pixels);

    unsigned char* pixels() const { return mPixels; }

protected:
    // Uploads pixels of the given layout (see WriteTexturePixels) into the texture, in place when its storage
    // matches.
    bool upload(GLTexture& texture, unsigned char* pixels, ColorFormat layout);

    unsigned char* mPixels = nullptr;
};

// Video, GIF and video-sequence frames (RGBA, RGB or RGBA 16-bit).
class CPUVideoSourceFrame : public CPUImageSourceFrame {
public:
    CPUVideoSourceFrame(int width, int height, unsigned long size, bool flip, ColorFormat format, long long timestamp);

    // Always uploads the frame's own pixels.
    bool generateTextureWithData(GLTexture& texture, unsigned char* pixels) override;
};

} // namespace Core
} // namespace NQVideoEngine
