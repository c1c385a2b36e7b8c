/*
 * Wraps one FFVideoReader: the read calls move the reader, and the texture, size and copy calls
 * then work on the frame it currently holds. Those three share one check that the converted
 * picture exists and has the delivered format, and hand out nothing otherwise. Opacity is
 * remembered from the last texture update, so it has to be asked for after that update.
 */
#include "media/VideoSourceProvider.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdlib>
#include <cstring>

#include "core/corelog.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureUpload.h"
#include "media/FFVideoReader.h"

namespace NQVideoEngine {
namespace Core {

struct VideoSourceProviderPrivate {
    std::unique_ptr<FFVideoReader> reader;
    bool matting = false;
    bool opaque = false; // of the frame last put into a texture
};

namespace {

// The reader's converted frame when it really holds pixels of the delivered format, else null.
AVFrame* convertedFrame(FFVideoReader& reader, ColorFormat format)
{
    if (!reader.getDecodeFrameContext()->hasFrame) {
        return nullptr;
    }
    AVFrame* frame = reader.getColorConvertedFrame();
    if (frame == nullptr || frame->data[0] == nullptr || frame->linesize[0] <= 0 || frame->width <= 0
        || frame->height <= 0) {
        return nullptr;
    }
    // A failed conversion hands out the decoder's own picture, which has another layout.
    if (frame->format != FFVideoReader::AVPixelFormatFromAVSourceColorFormat(format)) {
        return nullptr;
    }
    return frame;
}

} // namespace

VideoSourceProvider::VideoSourceProvider(const std::string& path, void*, int threads)
    : d(new VideoSourceProviderPrivate)
{
    d->reader.reset(new FFVideoReader(path, ColorFormatRGBA, threads));
    // This is a copy taken once. outputColorFormat reads the copy, while getCurrentTimeStamp
    // reads, and may complete, the reader's own metadata.
    mMetadata = *d->reader->getMetadata();
}

// Defaulted here because unique_ptr needs the complete VideoSourceProviderPrivate to delete it,
// and the header only declares that type.
VideoSourceProvider::~VideoSourceProvider() = default;

FFVideoReader* VideoSourceProvider::reader() const
{
    return d->reader.get();
}

bool VideoSourceProvider::isValid()
{
    return d->reader->validForDecode();
}

int VideoSourceProvider::openError()
{
    return d->reader->openError();
}

std::string VideoSourceProvider::getFilePath()
{
    return d->reader->getFilePath();
}

bool VideoSourceProvider::readNextFrame(RenderManager*)
{
    return isValid() && d->reader->readNextFrame();
}

bool VideoSourceProvider::readFrame(RenderManager*, const TimeUnit& time)
{
    return d->reader->readFrame(time);
}

bool VideoSourceProvider::updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>& texture)
{
    // Cleared first, so each early return below leaves the frame reported as not opaque.
    d->opaque = false;
    if (!isValid()) {
        return false;
    }
    const ColorFormat format = outputColorFormat();
    AVFrame* frame = convertedFrame(*d->reader, format);
    if (frame == nullptr) {
        return false;
    }
    // The caller's texture is not resized: a 1280x720 frame offered to a 1920x1080 texture is
    // logged and refused before any pixel is written.
    if (texture && (texture->width != frame->width || texture->height != frame->height)) {
        JXLogError("frame of %dx%d does not fit the %dx%d texture", frame->width, frame->height, texture->width,
            texture->height);
        return false;
    }
    const bool wide = format == ColorFormatRGBA16LE;
    const ColorFormat layout = wide ? ColorFormatRGBA16LE : ColorFormatRGBA;
    {
        // The row length is given in pixels, not bytes, so padding at the row ends is accounted
        // for: a linesize of 7744 at 4 bytes per pixel gives 1936 for a frame 1920 wide. RGBA16LE
        // takes 8 bytes per pixel. The object lives to the end of this block, spanning all the
        // uploads.
        const GLUnpackRows rows(frame->linesize[0] / (wide ? 8 : 4));
        if (texture) {
            WriteTexturePixels(*texture, frame->width, frame->height, layout, frame->data[0]);
            if (texture->mipmap & 1) {
                texture->enableMipmap(true, (texture->mipmap & 2) != 0, true);
            }
        } else if (wide) {
            // A wide texture is created without pixels and then filled by the same write as an
            // existing one; the 8-bit branch passes its pixels at creation.
            texture = std::make_shared<GLTexture>(CreateTextureFloat(frame->width, frame->height, true, nullptr));
            WriteTexturePixels(*texture, frame->width, frame->height, layout, frame->data[0]);
        } else {
            texture = std::make_shared<GLTexture>(CreateTexture(frame->width, frame->height, true, frame->data[0]));
        }
    }
    // Frames are stored top row first.
    texture->flipped = true;
    d->opaque = d->reader->convertedFrameOpaque();
    return true;
}

bool VideoSourceProvider::currentFrameOpaque()
{
    return d->opaque;
}

int64_t VideoSourceProvider::getCurrentFrameSize()
{
    if (!isValid()) {
        return 0;
    }
    AVFrame* frame = convertedFrame(*d->reader, outputColorFormat());
    // Counts the row padding, as the copy in getCurrentFrameData does: 7744 bytes by 1080 rows
    // gives 8363520.
    return frame == nullptr ? 0 : static_cast<int64_t>(frame->linesize[0]) * frame->height;
}

unsigned char* VideoSourceProvider::getCurrentFrameData(unsigned long& lineSize, int& width, int& height)
{
    // Zeroed before any return, so a null result comes with zero sizes.
    lineSize = 0;
    width = 0;
    height = 0;
    AVFrame* frame = isValid() ? convertedFrame(*d->reader, outputColorFormat()) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    const size_t size = static_cast<size_t>(frame->linesize[0]) * static_cast<size_t>(frame->height);
    // The caller owns this block and must release it with free. Padding is copied too, so rows
    // have to be stepped by lineSize, not by width times pixel size.
    auto* copy = static_cast<unsigned char*>(malloc(size));
    if (copy == nullptr) {
        return nullptr;
    }
    memcpy(copy, frame->data[0], size);
    lineSize = static_cast<unsigned long>(frame->linesize[0]);
    width = frame->width;
    height = frame->height;
    return copy;
}

unsigned char* VideoSourceProvider::getCurrentFrameData(unsigned long& lineSize)
{
    int width = 0;
    int height = 0;
    return getCurrentFrameData(lineSize, width, height);
}

TimeUnit VideoSourceProvider::getCurrentTimeStamp()
{
    if (!isValid() || !d->reader->getDecodeFrameContext()->hasFrame) {
        return TimeUnit();
    }
    VideoSourceMetadata* metadata = d->reader->getMetadata();
    // Derives a missing rate from the totals, 300 frames over 10 seconds giving 30, and stores it
    // in the reader's metadata for later calls.
    if (metadata->fps == 0 && metadata->duration > 0) {
        metadata->fps = static_cast<double>(metadata->frameCount) / metadata->duration;
    }
    return TimeUnit(d->reader->getDecodeFrameContext()->time, metadata->fps);
}

ColorFormat VideoSourceProvider::outputColorFormat()
{
    return isValid() ? static_cast<ColorFormat>(mMetadata.format) : ColorFormatNative;
}

void VideoSourceProvider::setMattingEnable(bool enable)
{
    d->matting = enable;
}

bool VideoSourceProvider::mattingEnabled() const
{
    return d->matting;
}

void VideoSourceProvider::matting(unsigned char*, int) { }

} // namespace Core
} // namespace NQVideoEngine
