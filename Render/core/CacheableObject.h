#pragma once

namespace NQVideoEngine {
namespace Core {

// Root of geometry that keeps derived data, rebuilt lazily through cache() when dirty.
class CacheableObject {
public:
    CacheableObject() = default;
    CacheableObject(const CacheableObject&) = default;
    CacheableObject& operator=(const CacheableObject&) = default;
    virtual ~CacheableObject() = default;

    void markDirty() { mDirty = true; }
    void markDirty(bool dirty) { mDirty = dirty; }
    bool isDirty() const { return mDirty; }

    // Rebuilds when dirty; returns whether it was dirty on entry.
    bool updateCache()
    {
        const bool wasDirty = mDirty;
        if (wasDirty) {
            cache();
            mDirty = false;
        }
        return wasDirty;
    }

protected:
    virtual void cache() {}

private:
    bool mDirty = true;
};

} // namespace Core
} // namespace NQVideoEngine
