#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

// Per-template pool of render-target textures, keyed by exact width, height and format ("1920_1080_2").
// A released texture waits in the free queue of its key until it is handed out again or its countdown
// expires: 17 frames without mipmaps, 5 with (update halves each countdown). Render thread only.
class GLTextureManager {
public:
    GLTextureManager();
    // Deletes the GL textures of every record, in use and free.
    ~GLTextureManager();
    GLTextureManager(const GLTextureManager&) = delete;
    GLTextureManager& operator=(const GLTextureManager&) = delete;

    // A texture of that size linked to this pool; never empty.
    std::shared_ptr<GLTexture> generateTexture(int width, int height, ColorFormat format = ColorFormatRGBA);
    // Takes a texture back; the pointer is emptied.
    void restoreTexture(std::shared_ptr<GLTexture>& texture);
    void restoreTexture(const GLTexture& texture);
    // Ages the free textures and deletes the expired ones; force deletes every free texture.
    void update(bool force);

    static std::string key(int width, int height, ColorFormat format);
    size_t freeCount() const;
    size_t inUseCount() const;

private:
    int mLifetime;
    int mMipmapLifetime;
    std::map<std::string, std::deque<GLTexture>> mFree;
    std::map<std::string, std::list<GLTexture>> mInUse;
    std::map<std::string, std::list<int>> mCountdowns;
    // Expires with the pool, so that records which outlive it do not call back into it.
    std::shared_ptr<int> mAlive;
};

} // namespace Core
} // namespace NQVideoEngine
