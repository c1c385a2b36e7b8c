#include "gl/GLTextureManager.h"

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

GLTextureManager::GLTextureManager()
    : mLifetime(65536)
    , mMipmapLifetime(16)
    , mAlive(std::make_shared<int>(0))
{
}

GLTextureManager::~GLTextureManager()
{
    mAlive.reset();
    for (auto& entry : mInUse) {
        for (GLTexture& texture : entry.second) {
            DeleteTexture(texture);
        }
    }
    for (auto& entry : mFree) {
        for (GLTexture& texture : entry.second) {
            DeleteTexture(texture);
        }
    }
}

std::string GLTextureManager::key(int width, int height, ColorFormat format)
{
    return std::to_string(width) + "_" + std::to_string(height) + "_" + std::to_string(static_cast<int>(format));
}

std::shared_ptr<GLTexture> GLTextureManager::generateTexture(int width, int height, ColorFormat format)
{
    const std::string k = key(width, height, format);
    GLTexture texture;
    bool reused = false;
    auto queue = mFree.find(k);
    if (queue != mFree.end() && !queue->second.empty()) {
        texture = queue->second.front();
        queue->second.pop_front();
        auto countdowns = mCountdowns.find(k);
        if (countdowns != mCountdowns.end() && !countdowns->second.empty()) {
            countdowns->second.pop_back();
        }
        if (texture.id != 0) {
            reused = true;
            if (texture.mipmap != 0) {
                texture.enableMipmap(false, false, false);
            }
        }
    }
    if (!reused) {
        switch (format) {
        case ColorFormatR8:
            texture = CreateTextureR8(width, height);
            break;
        case ColorFormatDepth32F:
            texture = CreateTextureDepth32(width, height);
            break;
        case ColorFormatR32F:
            texture = CreateTextureR32(width, height);
            break;
        default:
            texture = CreateTexture(width, height, true, nullptr);
            break;
        }
    }
    mInUse[k].push_front(texture);

    auto handed = std::make_shared<GLTexture>(texture);
    handed->flipped = false;
    handed->mPool = this;
    handed->mPoolAlive = mAlive;
    return handed;
}

void GLTextureManager::restoreTexture(const GLTexture& texture)
{
    std::shared_ptr<GLTexture> copy = std::make_shared<GLTexture>(texture);
    restoreTexture(copy);
}

void GLTextureManager::restoreTexture(std::shared_ptr<GLTexture>& texture)
{
    if (!texture) {
        return;
    }
    GLTexture record(*texture);
    const std::string k = key(record.width, record.height, record.format);

    // The in-use record normally sits under the same key; a texture re-uploaded at another size or asked
    // for with a format code it is not recorded with sits under its original key.
    auto removeInUse = [&](std::list<GLTexture>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == record.id) {
                list.erase(it);
                return true;
            }
        }
        return false;
    };
    auto own = mInUse.find(k);
    if (own == mInUse.end() || !removeInUse(own->second)) {
        for (auto& entry : mInUse) {
            if (removeInUse(entry.second)) {
                break;
            }
        }
    }

    const int start = record.mipmap > 0 ? mMipmapLifetime : mLifetime;
    auto queue = mFree.find(k);
    if (queue != mFree.end()) {
        queue->second.push_back(record);
        std::list<int>& countdowns = mCountdowns[k];
        if (countdowns.size() >= queue->second.size()) {
            countdowns.back() = start;
        } else {
            countdowns.push_back(start);
        }
    } else {
        mFree[k].push_back(record);
        mCountdowns[k] = std::list<int>{start};
    }

    texture->mPool = nullptr;
    texture->mPoolAlive.reset();
    texture.reset();
}

void GLTextureManager::update(bool force)
{
    for (auto entry = mCountdowns.begin(); entry != mCountdowns.end();) {
        std::deque<GLTexture>& queue = mFree[entry->first];
        std::list<int>& countdowns = entry->second;
        for (auto it = countdowns.begin(); it != countdowns.end();) {
            if (force || *it <= 1) {
                if (!queue.empty()) {
                    DeleteTexture(queue.front());
                    queue.pop_front();
                }
                it = countdowns.erase(it);
            } else {
                *it >>= 1;
                ++it;
            }
        }
        if (countdowns.empty() && queue.empty()) {
            mFree.erase(entry->first);
            entry = mCountdowns.erase(entry);
        } else {
            ++entry;
        }
    }
}

size_t GLTextureManager::freeCount() const
{
    size_t count = 0;
    for (const auto& entry : mFree) {
        count += entry.second.size();
    }
    return count;
}

size_t GLTextureManager::inUseCount() const
{
    size_t count = 0;
    for (const auto& entry : mInUse) {
        count += entry.second.size();
    }
    return count;
}

} // namespace Core
} // namespace NQVideoEngine
