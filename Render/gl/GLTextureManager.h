#pragma once

#include <cstdint>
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
// expires: 17 frames without mipmaps, 5 with (update halves each countdown). The textures the pool holds, in use
// and free, and the GL memory held outside it that its users count in (depth and stencil buffers of compositions
// and layers) stay within a budget of bytes: free textures are deleted to make room, a texture that would still
// not fit is handed out at 1 x 1 instead and memory to hold outside is refused (logged once a frame). Render
// thread only.
class GLTextureManager {
public:
    static constexpr int64_t kDefaultBudget = 512ll << 20;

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

    // Values not above 0 leave the budget unchanged.
    void setBudget(int64_t bytes);
    int64_t budget() const { return mBudget; }
    int64_t bytesInUse() const { return mInUseBytes; }
    int64_t bytesFree() const { return mFreeBytes; }
    // GL memory held outside the pool and counted in its budget.
    int64_t bytesHeld() const { return mHeldBytes; }
    // The most bytes held at once: the pool's textures, in use and free, and the memory held outside it.
    int64_t peakBytes() const { return mPeakBytes; }

    // Counts bytes of GL memory that what (a name for the log line) of width x height pixels is about to hold
    // outside the pool, deleting free textures to make room; false, logged once a frame, when they do not fit.
    bool hold(int64_t bytes, const char* what, int width, int height);
    // Gives back what hold counted.
    void release(int64_t bytes);
    // The bytes still to be had: the budget less what is in use and held (free textures can be deleted).
    int64_t bytesAvailable() const;
    // Textures handed out at 1 x 1 because they did not fit.
    size_t refusedCount() const { return mRefused; }

    // The bytes a pool texture of that size and format takes (0 for sizes not above 0).
    static int64_t bytesOf(int64_t width, int64_t height, ColorFormat format);
    // Why one RGBA texture of width x height does not fit in budget bytes, naming what and name; empty when it
    // fits.
    static std::string budgetRefusal(
        int64_t width, int64_t height, int64_t budget, const char* what, const std::string& name);
    // True when one RGBA texture of width x height fits in budget bytes; logs budgetRefusal otherwise.
    static bool fitsBudget(int64_t width, int64_t height, int64_t budget, const char* what, const std::string& name);

private:
    // Deletes free textures, oldest keys first, until bytes more fit in the budget or none is left.
    void makeRoom(int64_t bytes);
    // Logs the first refusal of a frame.
    void logRefusal(const char* what, int width, int height, const char* outcome);
    void notePeak();

    int mLifetime;
    int mMipmapLifetime;
    std::map<std::string, std::deque<GLTexture>> mFree;
    std::map<std::string, std::list<GLTexture>> mInUse;
    std::map<std::string, std::list<int>> mCountdowns;
    int64_t mBudget = kDefaultBudget;
    int64_t mInUseBytes = 0;
    int64_t mFreeBytes = 0;
    int64_t mHeldBytes = 0;
    int64_t mPeakBytes = 0;
    size_t mRefused = 0;
    bool mRefusalLogged = false;
    // Expires with the pool, so that records which outlive it do not call back into it.
    std::shared_ptr<int> mAlive;
};

} // namespace Core
} // namespace NQVideoEngine
