/*
 * Holds decoded pictures in malloc'd memory and turns them into GL textures. A frame is built with
 * its dimensions and format first; loadContent then hands it the pixels. generateTexture passes
 * them to the virtual generateTextureWithData, which picks the byte layout, and on to upload,
 * which checks the dimensions and does the GL work. Video frames override just the layout step.
 */
#include "media/async/SourceFrame.h"

#include <cstdlib>

#include "core/corelog.h"
#include "gl/GLLimits.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureUpload.h"

namespace NQVideoEngine {
namespace Core {

SourceFrame::SourceFrame(long long timestamp, unsigned long long size, SourceFrameDataType dataType)
    : mTimestamp(timestamp)
    , mSize(static_cast<long long>(size))
    , mDataType(dataType)
{
}

SourceFrame::~SourceFrame() = default;

PixelSourceFrame::PixelSourceFrame(int width, int height, unsigned long long size, bool flip, ColorFormat format,
    long long timestamp, SourceFrameDataType dataType)
    : SourceFrame(timestamp, size, dataType)
    , mWidth(width)
    , mHeight(height)
    , mFlip(flip)
    , mFormat(format)
{
}

CPUImageSourceFrame::CPUImageSourceFrame(
    int width, int height, unsigned long size, bool flip, ColorFormat format, long long timestamp)
    : PixelSourceFrame(width, height, size, flip, format, timestamp, SourceFrameDataTypeCPU)
{
}

CPUImageSourceFrame::~CPUImageSourceFrame()
{
    free(mPixels);
}

bool CPUImageSourceFrame::contentLoaded()
{
    return mPixels != nullptr;
}

bool CPUImageSourceFrame::loadContent(void* content)
{
    // The old block is released before the new pointer is stored, so content must not be the block
    // already held. It must come from malloc, because free ends its life.
    freeContent();
    mPixels = static_cast<unsigned char*>(content);
    return mPixels != nullptr;
}

bool CPUImageSourceFrame::freeContent()
{
    if (mPixels == nullptr) {
        return false;
    }
    free(mPixels);
    // Clearing the pointer makes a second call return false and leaves the destructor a harmless
    // free of null.
    mPixels = nullptr;
    return true;
}

bool CPUImageSourceFrame::generateTexture(std::shared_ptr<GLTexture>& texture)
{
    if (texture) {
        return generateTextureWithData(*texture, mPixels);
    }
    auto made = std::make_shared<GLTexture>();
    made->format = ColorFormatRGBA;
    const bool result = generateTextureWithData(*made, mPixels);
    // The new texture is handed out even when the upload was refused, so the result, not the
    // pointer, tells whether it succeeded.
    texture = made;
    return result;
}

bool CPUImageSourceFrame::generateTextureWithData(GLTexture& texture, unsigned char* pixels)
{
    if (mFormat == ColorFormatRGB) {
        return upload(texture, pixels, ColorFormatRGB);
    }
    // Any format but RGB is read as BGRA here, whereas the video class falls back to RGBA.
    return upload(texture, pixels, ColorFormatBGRA);
}

bool CPUImageSourceFrame::upload(GLTexture& texture, unsigned char* pixels, ColorFormat layout)
{
    const int limit = GLMaxTextureSide();
    const int pixelBytes = layout == ColorFormatRGB ? 3 : layout == ColorFormatRGBA16LE ? 8 : 4;
    // Widening before the first multiplication keeps the product out of int: 20000 x 30000 x 4 is
    // 2,400,000,000, past the 32-bit limit.
    const long long needed = static_cast<long long>(mWidth) * mHeight * pixelBytes;
    // Null pixels skip just the byte count test; the side limits still apply to them.
    if (mWidth <= 0 || mHeight <= 0 || mWidth > limit || mHeight > limit
        || (pixels != nullptr && mSize.getBytes() < needed)) {
        JXLogError("frame of %dx%d in %lld bytes does not fit a texture (at most %d on a side)", mWidth, mHeight,
            mSize.getBytes(), limit);
        return false;
    }
    // A texture of another size or layout is reallocated rather than written past its storage.
    const bool fits = texture.id != 0 && texture.width == mWidth && texture.height == mHeight
        && texture.format == mFormat;
    UploadFramePixels(texture, fits, mWidth, mHeight, layout, pixels);
    if (fits && (texture.mipmap & 1) != 0) {
        texture.enableMipmap(true, (texture.mipmap & 2) != 0, true);
    }
    // The texture's fields are updated last, because the fits test above needs the values of its
    // previous storage.
    texture.width = mWidth;
    texture.height = mHeight;
    texture.format = mFormat;
    texture.flipped = !mFlip;
    return true;
}

CPUVideoSourceFrame::CPUVideoSourceFrame(
    int width, int height, unsigned long size, bool flip, ColorFormat format, long long timestamp)
    : CPUImageSourceFrame(width, height, size, flip, format, timestamp)
{
}

bool CPUVideoSourceFrame::generateTextureWithData(GLTexture& texture, unsigned char*)
{
    switch (mFormat) {
    case ColorFormatRGB:
        return upload(texture, mPixels, ColorFormatRGB);
    case ColorFormatRGBA16LE:
        return upload(texture, mPixels, ColorFormatRGBA16LE);
    default:
        return upload(texture, mPixels, ColorFormatRGBA);
    }
}

} // namespace Core
} // namespace NQVideoEngine
