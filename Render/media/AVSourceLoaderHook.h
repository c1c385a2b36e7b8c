#pragma once

#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class GLTexture;

// A decoded frame handed to a media source by its frame preloader.
class AVSourceFrame {
public:
    virtual ~AVSourceFrame() = default;
    // Presentation time of the frame in microseconds of media time.
    virtual long long timestampMicros() const = 0;
    // Uploads the frame into the texture, creating it when the pointer is empty; false when nothing was uploaded.
    virtual bool generateTexture(std::shared_ptr<GLTexture>& texture) = 0;
};

// What a media source asks of the render manager's frame preloader. All calls come from the render thread.
// Without one (the render manager holds none) a source decodes through its own provider while drawing.
class AVSourceLoaderHook {
public:
    virtual ~AVSourceLoaderHook() = default;
    // The source's information is loaded (or matting was switched on): attach the loaders it needs.
    virtual void addLoaderFromAVSource(AVSource* source) = 0;
    // The frame decoded for the source at a position (media seconds for videos and GIFs, the image index for
    // image sequences, 0 for images); null when it is not ready.
    virtual std::shared_ptr<AVSourceFrame> getDataFromManager(const std::string& key, double position) = 0;
    // The source under the key goes away: drop its loaders.
    virtual void unloadAVSourceRelatedLoader(const std::string& key) = 0;
};

} // namespace Core
} // namespace NQVideoEngine
