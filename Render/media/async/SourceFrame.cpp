#include "media/async/SourceFrame.h"

#include <cstdlib>

#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLTexture.h"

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
    texture = made;
    return result;
}

bool CPUImageSourceFrame::generateTextureWithData(GLTexture& texture, unsigned char* pixels)
{
    if (mFormat == ColorFormatRGB) {
        return upload(texture, pixels, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE);
    }
    return upload(texture, pixels, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE);
}

bool CPUImageSourceFrame::upload(
    GLTexture& texture, unsigned char* pixels, int internalFormat, unsigned format, unsigned type)
{
    OpenGLSuite* gl = Driver::GL();
    GLint limit = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const long long needed
        = static_cast<long long>(mWidth) * mHeight * (format == GL_RGB ? 3 : 4) * (type == GL_UNSIGNED_SHORT ? 2 : 1);
    if (mWidth <= 0 || mHeight <= 0 || mWidth > limit || mHeight > limit
        || (pixels != nullptr && mSize.getBytes() < needed)) {
        JXLogError("frame of %dx%d in %lld bytes does not fit a texture (at most %d on a side)", mWidth, mHeight,
            mSize.getBytes(), limit);
        return false;
    }
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glActiveTexture(GL_TEXTURE0);
    // A texture of another size or layout is reallocated rather than written past its storage.
    const bool fits = texture.id != 0 && texture.width == mWidth && texture.height == mHeight
        && texture.format == mFormat;
    if (fits) {
        gl->glBindTexture(GL_TEXTURE_2D, texture.id);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mWidth, mHeight, format, type, pixels);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        if ((texture.mipmap & 1) != 0) {
            texture.enableMipmap(true, (texture.mipmap & 2) != 0, true);
        }
    } else {
        GLuint id = texture.id;
        if (id == 0) {
            gl->glGenTextures(1, &id);
        }
        gl->glBindTexture(GL_TEXTURE_2D, id);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, mWidth, mHeight, 0, format, type, pixels);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        texture.id = id;
    }
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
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
        return upload(texture, mPixels, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE);
    case ColorFormatRGBA16LE:
        return upload(texture, mPixels, GL_RGBA16F, GL_RGBA, GL_UNSIGNED_SHORT);
    default:
        return upload(texture, mPixels, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    }
}

} // namespace Core
} // namespace NQVideoEngine
