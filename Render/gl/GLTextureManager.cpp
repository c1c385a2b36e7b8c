/*
 * Hands out GL textures and takes them back for reuse, keeping three byte counters (in use, free,
 * held outside) against one budget. generateTexture moves a record from the free queue of its key,
 * or creates one, into the in-use lists, and restoreTexture moves it back with a countdown.
 * update, called repeatedly, halves the countdowns and deletes a texture for each one that runs
 * out, while makeRoom deletes free textures early when bytes are short. Each queue and its
 * countdown list share a key and are changed together, so the two stay the same length.
 */
#include "gl/GLTextureManager.h"

#include <cstdio>

#include "core/corelog.h"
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
    // Goes first, so that a linked record still held elsewhere finds its weak pointer expired
    // instead of a pool being torn down.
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

// One byte a pixel for R8 and four for every other format: 1920 x 1080 takes 2,073,600 bytes as R8
// and 8,294,400 as RGBA. The 64-bit sides keep the product from overflowing int.
int64_t GLTextureManager::bytesOf(int64_t width, int64_t height, ColorFormat format)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return width * height * (format == ColorFormatR8 ? 1 : 4);
}

std::string GLTextureManager::budgetRefusal(
    int64_t width, int64_t height, int64_t budget, const char* what, const std::string& name)
{
    // Sides clamped to 2^30 keep the product in 64 bits and still far past any budget.
    const int64_t bytes
        = bytesOf(std::min<int64_t>(width, 1ll << 30), std::min<int64_t>(height, 1ll << 30), ColorFormatRGBA);
    if (bytes <= budget) {
        return std::string();
    }
    // The four numbers need at most 20 characters each, so the text fits; the name has no length
    // limit and is joined as a string instead.
    char numbers[160];
    // Need is rounded up and budget down to whole MiB, so one byte over 512 MiB reads as 513
    // against 512, not as two equal numbers.
    std::snprintf(numbers, sizeof(numbers),
        " of %lld x %lld pixels needs %lld MiB of texture, above the budget of %lld MiB", static_cast<long long>(width),
        static_cast<long long>(height), static_cast<long long>((bytes + (1 << 20) - 1) >> 20),
        static_cast<long long>(budget >> 20));
    return std::string(what) + " '" + name + "'" + numbers;
}

bool GLTextureManager::fitsBudget(
    int64_t width, int64_t height, int64_t budget, const char* what, const std::string& name)
{
    const std::string reason = budgetRefusal(width, height, budget, what, name);
    if (!reason.empty()) {
        JXLogError("%s", reason.c_str());
        return false;
    }
    return true;
}

// Lowering the budget deletes nothing at once; the next makeRoom call does.
void GLTextureManager::setBudget(int64_t bytes)
{
    if (bytes > 0) {
        mBudget = bytes;
    }
}

void GLTextureManager::notePeak()
{
    mPeakBytes = std::max(mPeakBytes, mInUseBytes + mFreeBytes + mHeldBytes);
}

// Clamped because a budget lowered below what is in use and held would make the difference
// negative.
int64_t GLTextureManager::bytesAvailable() const
{
    return std::max<int64_t>(0, mBudget - mInUseBytes - mHeldBytes);
}

// Counts every refusal, those of hold included, but logs only the first until update clears the
// flag.
void GLTextureManager::logRefusal(const char* what, int width, int height, const char* outcome)
{
    ++mRefused;
    if (mRefusalLogged) {
        return;
    }
    mRefusalLogged = true;
    JXLogError("%s of %d x %d pixels refused: %lld MiB in use and the budget of %lld MiB; %s", what, width, height,
        static_cast<long long>((mInUseBytes + mHeldBytes) >> 20), static_cast<long long>(mBudget >> 20), outcome);
}

bool GLTextureManager::hold(int64_t bytes, const char* what, int width, int height)
{
    bytes = std::max<int64_t>(0, bytes);
    makeRoom(bytes);
    // Free bytes can be left out here, since makeRoom has deleted as many as needed. With a budget
    // of 512 MiB, 300 in use, 50 held and 100 free, asking for 150 passes (500), while asking for
    // 200 fails (550) after all the free textures are gone.
    if (mInUseBytes + mHeldBytes + bytes > mBudget) {
        logRefusal(what, width, height, "not made");
        return false;
    }
    mHeldBytes += bytes;
    notePeak();
    return true;
}

void GLTextureManager::release(int64_t bytes)
{
    mHeldBytes = std::max<int64_t>(0, mHeldBytes - std::max<int64_t>(0, bytes));
}

void GLTextureManager::makeRoom(int64_t bytes)
{
    const auto over = [&] { return mInUseBytes + mFreeBytes + mHeldBytes + bytes > mBudget; };
    // Keys are visited in string order, and within a queue the texture that has waited longest
    // goes first.
    for (auto entry = mFree.begin(); entry != mFree.end() && over();) {
        std::deque<GLTexture>& queue = entry->second;
        while (!queue.empty() && over()) {
            mFreeBytes -= bytesOf(queue.front().width, queue.front().height, queue.front().format);
            DeleteTexture(queue.front());
            queue.pop_front();
            auto countdowns = mCountdowns.find(entry->first);
            if (countdowns != mCountdowns.end() && !countdowns->second.empty()) {
                countdowns->second.pop_front();
            }
        }
        if (queue.empty()) {
            // The countdowns go before the queue, because the key is read from the entry that the
            // next line destroys.
            mCountdowns.erase(entry->first);
            entry = mFree.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::shared_ptr<GLTexture> GLTextureManager::generateTexture(int width, int height, ColorFormat format)
{
    std::string k = key(width, height, format);
    GLTexture texture;
    bool reused = false;
    auto queue = mFree.find(k);
    if (queue != mFree.end() && !queue->second.empty()) {
        texture = queue->second.front();
        queue->second.pop_front();
        auto countdowns = mCountdowns.find(k);
        if (countdowns != mCountdowns.end() && !countdowns->second.empty()) {
            // The longest-waiting texture leaves but the newest countdown is dropped, so those
            // left keep the older ones: with 4 and 65536 waiting, the remaining texture has 4.
            countdowns->second.pop_back();
        }
        if (texture.id != 0) {
            reused = true;
            if (texture.mipmap != 0) {
                texture.enableMipmap(false, false, false);
            }
        }
    }
    if (reused) {
        // Moving bytes from free to in use leaves the total unchanged, so reuse needs no budget
        // check.
        const int64_t bytes = bytesOf(texture.width, texture.height, texture.format);
        mFreeBytes -= bytes;
        mInUseBytes += bytes;
    } else {
        int64_t bytes = bytesOf(width, height, format);
        makeRoom(bytes);
        if (mInUseBytes + mHeldBytes + bytes > mBudget) {
            logRefusal("texture", width, height, "drawn at 1 x 1");
            width = 1;
            height = 1;
            // The key must follow the size really created, so that the record is filed where
            // restoreTexture looks first.
            k = key(width, height, format);
            bytes = bytesOf(width, height, format);
        }
        mInUseBytes += bytes;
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
    notePeak();

    // The list keeps an unlinked record; only the handed copy gets the link, set by hand because
    // copying never carries it.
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
    // An unlinked copy, still usable after the caller's pointer is emptied below.
    GLTexture record(*texture);
    const std::string k = key(record.width, record.height, record.format);

    if (record.id == 0) {
        texture->mPool = nullptr;
        texture->mPoolAlive.reset();
        texture.reset();
        return;
    }
    // The in-use record normally sits under the same key; a texture re-uploaded at another size or asked
    // for with a format code it is not recorded with sits under its original key.
    auto removeInUse = [&](std::list<GLTexture>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == record.id) {
                // Subtracts the size recorded at hand-out, not the present one. A texture taken at
                // 100 x 100 RGBA and re-uploaded at 200 x 100 takes 40,000 bytes off in use and
                // adds 80,000 to free.
                mInUseBytes -= bytesOf(it->width, it->height, it->format);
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
    mFreeBytes += bytesOf(record.width, record.height, record.format);
    notePeak();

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

    // The link is cut before the pointer is dropped; otherwise destroying the last owner would
    // return the same texture again.
    texture->mPool = nullptr;
    texture->mPoolAlive.reset();
    texture.reset();
}

void GLTextureManager::update(bool force)
{
    mRefusalLogged = false;
    for (auto entry = mCountdowns.begin(); entry != mCountdowns.end();) {
        std::deque<GLTexture>& queue = mFree[entry->first];
        std::list<int>& countdowns = entry->second;
        for (auto it = countdowns.begin(); it != countdowns.end();) {
            // A countdown of 16 goes 8, 4, 2, 1 and expires on the fifth call. Whichever countdown
            // runs out, the front texture of the queue is the one deleted.
            if (force || *it <= 1) {
                if (!queue.empty()) {
                    mFreeBytes -= bytesOf(queue.front().width, queue.front().height, queue.front().format);
                    DeleteTexture(queue.front());
                    queue.pop_front();
                }
                it = countdowns.erase(it);
            } else {
                *it >>= 1;
                ++it;
            }
        }
        // Also clears keys whose last free texture was handed out, which generateTexture leaves
        // behind with both containers empty.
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

// Counts the pool's own records, including 1 x 1 textures, not the shared pointers to them.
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
