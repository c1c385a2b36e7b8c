#pragma once

#include <functional>
#include <memory>

#include "gl/ColorFormat.h"
#include "media/async/AsyncSourceLoader.h"

namespace NQVideoEngine {
namespace Core {

class BaseVideoSourceProvider;
class VideoSequenceData;

// The loader of every file kind: videos, GIFs and video sequences through a frame provider made on the
// worker thread, images and image sequences through the image loader.
class ShareSourceLoader : public AsyncPixelSourceLoader {
public:
    ShareSourceLoader(
        AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata, bool matting);
    ~ShareSourceLoader() override;

    // Render thread: stores the frame a result carries; a result without one marks its timestamp failed.
    // One finished task either way.
    int handleFrameMessage(const std::shared_ptr<BaseWorkerMessage>& result) override;
    int handleDetachMessage(const std::shared_ptr<BaseWorkerMessage>& result) override;

    // Worker thread.
    std::shared_ptr<BaseWorkerMessage> requestFrame(const std::shared_ptr<BaseWorkerMessage>& request) override;
    std::shared_ptr<BaseWorkerMessage> detachLoader(const std::shared_ptr<BaseWorkerMessage>& message) override;
    std::shared_ptr<BaseWorkerMessage> requestFFVideoFrame(const std::shared_ptr<BaseWorkerMessage>& request);
    std::shared_ptr<BaseWorkerMessage> requestGifFrame(const std::shared_ptr<BaseWorkerMessage>& request);
    std::shared_ptr<BaseWorkerMessage> requestImageSequenceFrame(const std::shared_ptr<BaseWorkerMessage>& request);
    std::shared_ptr<BaseWorkerMessage> requestVideoSequenceFrame(const std::shared_ptr<BaseWorkerMessage>& request);
    std::shared_ptr<BaseWorkerMessage> requestImageDataFrame(const std::shared_ptr<BaseWorkerMessage>& request);
    std::shared_ptr<BaseWorkerMessage> requestImageFileFrame(const std::shared_ptr<BaseWorkerMessage>& request);

    // Set by the centre when it makes the loader; both borrowed from their resources.
    void setImageData(unsigned char* data, unsigned long long size);
    void setVideoSequence(VideoSequenceData* sequence) { mVideoSequence = sequence; }
    unsigned char* imageData() const { return mImageData; }
    unsigned long long imageDataSize() const { return mImageDataSize; }
    VideoSequenceData* videoSequence() const { return mVideoSequence; }

private:
    // Reads the provider's frame at the timestamp into a frame result (empty when nothing was decoded). With
    // decoderSize the frame has the size the provider reports, otherwise the metadata's.
    std::shared_ptr<BaseWorkerMessage> providerFrame(
        const std::shared_ptr<BaseWorkerMessage>& request, bool decoderSize);
    // Decodes one image (the loader fills in its size, colour format and orientation) into a frame result;
    // empty when it gives no pixels.
    using ImageLoad = std::function<unsigned char*(int& width, int& height, ColorFormat& format, bool& flip)>;
    std::shared_ptr<BaseWorkerMessage> imageFrame(
        const std::shared_ptr<BaseWorkerMessage>& request, const ImageLoad& load);
    // Loads an image file (at the centre's resolution) into a frame result; empty for a missing or invalid one.
    std::shared_ptr<BaseWorkerMessage> imageFileFrame(
        const std::shared_ptr<BaseWorkerMessage>& request, FileResource* image);

    std::unique_ptr<BaseVideoSourceProvider> mProvider; // worker thread only
    unsigned char* mImageData = nullptr;
    unsigned long long mImageDataSize = 0;
    VideoSequenceData* mVideoSequence = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
