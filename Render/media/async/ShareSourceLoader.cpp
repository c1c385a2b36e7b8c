/*
 * Answers each request for a timestamp with a result that carries a decoded CPU frame, or a null
 * frame on failure. Videos, GIFs and video sequences are read through one provider, made at the
 * first request and kept; still images are decoded anew for each request. The result travels to
 * handleFrameMessage, which takes the frame out of the message and stores it or records the
 * failure. The message holds the frame as a raw pointer, so the receiver has to take it over.
 */
#include "media/async/ShareSourceLoader.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ImageLoader.h"
#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "media/FFVideoReader.h"
#include "media/FileResource.h"
#include "media/GifSourceProvider.h"
#include "media/ImageSequenceResource.h"
#include "media/VideoSequenceProvider.h"
#include "media/VideoSourceProvider.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/SourceFrame.h"
#include "media/async/WorkerMessage.h"

namespace NQVideoEngine {
namespace Core {

namespace {

using FrameResult = WorkerMessage<PixelSourceFrame*>;

// The timestamp a request asks for.
long long requestedTimestamp(const std::shared_ptr<BaseWorkerMessage>& request)
{
    // The static cast checks nothing: the request must really have been built with a long long
    // payload.
    return std::static_pointer_cast<WorkerMessage<long long>>(request)->payload;
}

std::shared_ptr<BaseWorkerMessage> result(const std::shared_ptr<BaseWorkerMessage>& request, PixelSourceFrame* frame)
{
    // Results without a frame also carry the timestamp, so that the render thread knows which one failed.
    return std::make_shared<FrameResult>(request->type, request->loaderId, requestedTimestamp(request), frame);
}

// Formats not listed, the native one included, count as 4 bytes. The result sizes the frames, so a
// new format with another pixel size needs its own case.
int bytesPerPixel(int format)
{
    switch (format) {
    case ColorFormatRGB:
        return 3;
    case ColorFormatRGBA16LE:
        return 8;
    default:
        return 4;
    }
}

} // namespace

ShareSourceLoader::ShareSourceLoader(
    AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata, bool matting)
    : AsyncPixelSourceLoader(center, resource, metadata, matting)
{
}

ShareSourceLoader::~ShareSourceLoader() = default;

void ShareSourceLoader::setImageData(unsigned char* data, unsigned long long size)
{
    // The bytes are not copied and have to stay valid as long as requests may decode them.
    mImageData = data;
    mImageDataSize = size;
}

int ShareSourceLoader::handleFrameMessage(const std::shared_ptr<BaseWorkerMessage>& message)
{
    // A null message still counts as one finished task.
    if (!message) {
        return 1;
    }
    auto frameResult = std::static_pointer_cast<FrameResult>(message);
    PixelSourceFrame* frame = frameResult->payload;
    // Cleared because the frame is handed over or deleted below, and the message must not keep
    // pointing to it.
    frameResult->payload = nullptr;
    if (frame != nullptr && frame->contentLoaded()) {
        // Filed under the requested timestamp, not under the time of the picture that was decoded.
        addFrame(message->timestamp, frame);
    } else {
        delete frame;
        markFailed(message->timestamp);
    }
    return 1;
}

// Has nothing to release, as detachLoader has already dropped the provider on the worker thread;
// it only reports one finished task.
int ShareSourceLoader::handleDetachMessage(const std::shared_ptr<BaseWorkerMessage>&)
{
    return 1;
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestFrame(const std::shared_ptr<BaseWorkerMessage>& request)
{
    switch (sourceType()) {
    case AVFileTypeVideo:
        return requestFFVideoFrame(request);
    case AVFileTypeImage:
        // Image data in memory takes precedence over the file.
        return mImageData != nullptr ? requestImageDataFrame(request) : requestImageFileFrame(request);
    case AVFileTypeImageSequence:
        return requestImageSequenceFrame(request);
    case AVFileTypeGIF:
        return requestGifFrame(request);
    case AVFileTypeVideoSequence:
        return requestVideoSequenceFrame(request);
    default:
        return result(request, nullptr);
    }
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::detachLoader(const std::shared_ptr<BaseWorkerMessage>& message)
{
    // Destroyed on the worker thread, the one that uses it. A later request for a video or GIF
    // would open a new provider.
    mProvider.reset();
    mImageData = nullptr;
    mImageDataSize = 0;
    return std::make_shared<WorkerMessage<long long>>(message->type, message->loaderId, 0, 1);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestFFVideoFrame(
    const std::shared_ptr<BaseWorkerMessage>& request)
{
    if (!mProvider) {
        const std::string path = mCenter->pathWithResolution(mResource->filePath());
        try {
            auto* provider = new VideoSourceProvider(path, nullptr, 4);
            // Set before the provider is stored, and so before its first frame is read.
            provider->setMattingEnable(matting());
            mProvider.reset(provider);
        } catch (const std::bad_alloc&) {
            // No provider has been stored at this point, so the next request tries to open the
            // file again.
            FFVideoReader::logOutOfMemory(path, AVERROR(ENOMEM));
            return result(request, nullptr);
        }
    }
    return providerFrame(request, true);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestGifFrame(const std::shared_ptr<BaseWorkerMessage>& request)
{
    if (!mProvider) {
        mProvider.reset(new GifSourceProvider(mCenter->pathWithResolution(mResource->filePath()), true));
    }
    // The frame takes its width and height from the metadata, which providerFrame checks against
    // the provider's byte count.
    return providerFrame(request, false);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestVideoSequenceFrame(
    const std::shared_ptr<BaseWorkerMessage>& request)
{
    if (!mProvider) {
        // The sequence is dereferenced below, so a loader without one answers with a failure.
        if (mVideoSequence == nullptr) {
            return result(request, nullptr);
        }
        mProvider.reset(new VideoSequenceProvider(*mVideoSequence, nullptr));
    }
    // The items' decoders round their width down to a multiple of 8: the frame has the decoder's size.
    return providerFrame(request, true);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::providerFrame(
    const std::shared_ptr<BaseWorkerMessage>& request, bool decoderSize)
{
    const long long timestamp = requestedTimestamp(request);
    if (!mProvider->isValid()) {
        // After any other error the invalid provider is kept, so later requests fail here at once
        // without opening the file again.
        if (FFVideoReader::isOutOfMemory(mProvider->openError())) {
            // Tried again at a later request, when there may be room.
            FFVideoReader::logOutOfMemory(mProvider->getFilePath(), mProvider->openError());
            mProvider.reset();
        }
        return result(request, nullptr);
    }
    // Timestamps count microseconds: 1500000 on a scale of 1000000 is 1.5 seconds.
    mProvider->readFrame(nullptr, TimeUnit(timestamp, 1000000.0));
    unsigned long lineSize = 0;
    int width = mMetadata.width;
    int height = mMetadata.height;
    // The buffer is this method's to release from here on: it is freed on a mismatch or handed to
    // the frame.
    unsigned char* data = decoderSize ? mProvider->getCurrentFrameData(lineSize, width, height)
                                      : mProvider->getCurrentFrameData(lineSize);
    if (data == nullptr) {
        return result(request, nullptr);
    }
    // The provider's own format wins; the metadata's is used only when the provider reports the
    // native one.
    const int format
        = mProvider->outputColorFormat() != ColorFormatNative ? mProvider->outputColorFormat() : mMetadata.format;
    const unsigned long rowBytes = static_cast<unsigned long>(width) * bytesPerPixel(format);
    // With the decoder's size this equals the product tested below, so only the metadata's size is
    // compared with a separate byte count.
    const long long available
        = decoderSize ? static_cast<long long>(lineSize) * height : mProvider->getCurrentFrameSize();
    // A row may be longer than its pixels but not shorter. For 100x50 RGBA a row needs 400 bytes;
    // a line size of 416 passes if 20800 bytes are available.
    if (width <= 0 || height <= 0 || lineSize < rowBytes || static_cast<long long>(lineSize) * height > available) {
        JXLogError("frame of %s does not match its size %dx%d", mResource->filePath().c_str(), width, height);
        free(data);
        return result(request, nullptr);
    }
    if (lineSize != rowBytes) {
        // Rows are kept tightly packed for the upload.
        for (int row = 1; row < height; ++row) {
            // With rows of 400 bytes and a line size of 416, row 1 moves from offset 416 to 400,
            // while row 0 is already in place. Going from top to bottom never overwrites a row
            // still to be moved, and memmove is needed because source and target can overlap.
            memmove(data + row * rowBytes, data + row * lineSize, rowBytes);
        }
    }
    // The picture's own time, which can differ from the requested timestamp that the result
    // carries.
    const long long pictureTime = JxSeconds2Micro(mProvider->getCurrentTimeStamp().seconds());
    auto* frame = new CPUVideoSourceFrame(width, height, rowBytes * static_cast<unsigned long>(height), mMetadata.flip,
        static_cast<ColorFormat>(format), pictureTime);
    frame->loadContent(data);
    return result(request, frame);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::imageFrame(
    const std::shared_ptr<BaseWorkerMessage>& request, const ImageLoad& load)
{
    int width = 0;
    int height = 0;
    ColorFormat format = ColorFormatNative;
    bool flip = false;
    // Fills in the four variables by reference, so the size can be worked out only after this
    // call.
    unsigned char* pixels = load(width, height, format, flip);
    if (pixels == nullptr) {
        return result(request, nullptr);
    }
    // Widened before multiplying, so the product is not computed in int. 1920x1080 with 4 bytes
    // per pixel gives 8294400.
    const unsigned long size = static_cast<unsigned long>(bytesPerPixel(format)) * static_cast<unsigned long>(width)
        * static_cast<unsigned long>(height);
    auto* frame = new CPUImageSourceFrame(width, height, size, flip, format, 0);
    frame->loadContent(pixels);
    return result(request, frame);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestImageSequenceFrame(
    const std::shared_ptr<BaseWorkerMessage>& request)
{
    // Each image covers one second: 2500000 gives index 2, the third image.
    const long long index = requestedTimestamp(request) / 1000000;
    auto* sequence = dynamic_cast<ImageSequenceResource*>(mResource);
    // The cast yields null when the resource is not an image sequence; that and an index past the
    // end are answered as failures.
    if (sequence == nullptr || index < 0 || index >= static_cast<long long>(sequence->resources.size())) {
        return result(request, nullptr);
    }
    return imageFileFrame(request, sequence->resources[static_cast<size_t>(index)]);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestImageDataFrame(
    const std::shared_ptr<BaseWorkerMessage>& request)
{
    // The image loader is given the size as an unsigned int, so a larger one is refused instead of
    // being cut short by the cast below.
    if (mImageData == nullptr || mImageDataSize == 0 || mImageDataSize > 0xFFFFFFFFull) {
        return result(request, nullptr);
    }
    // Called before imageFrame returns, so capturing this and using the references is enough.
    return imageFrame(request, [this](int& width, int& height, ColorFormat& format, bool& flip) {
        return ImageLoader::instance()->load(
            mImageData, static_cast<unsigned int>(mImageDataSize), width, height, format, flip);
    });
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::requestImageFileFrame(
    const std::shared_ptr<BaseWorkerMessage>& request)
{
    return imageFileFrame(request, mResource);
}

std::shared_ptr<BaseWorkerMessage> ShareSourceLoader::imageFileFrame(
    const std::shared_ptr<BaseWorkerMessage>& request, FileResource* image)
{
    // Serves both the loader's own resource and an entry of a sequence, so a bad entry fails only
    // its own timestamp.
    if (image == nullptr || !image->isValid()) {
        return result(request, nullptr);
    }
    // The path is asked for at each load and follows the centre's current answer, whereas a kept
    // provider stays with the file it opened.
    return imageFrame(request, [this, image](int& width, int& height, ColorFormat& format, bool& flip) {
        return ImageLoader::instance()->load(
            mCenter->pathWithResolution(image->filePath()), width, height, format, flip, matting());
    });
}

} // namespace Core
} // namespace NQVideoEngine
