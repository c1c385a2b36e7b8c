#pragma once

namespace NQVideoEngine {
namespace Core {

// Change flags at the root of every object that is re-evaluated per frame. Bit 1 means "changed".
class ChangeMarker {
public:
    static constexpr int kChanged = 1;

    ChangeMarker() : mFlags(kChanged) {}
    ChangeMarker(const ChangeMarker& other) : mFlags(other.mFlags | kChanged) {}
    ChangeMarker& operator=(const ChangeMarker& other)
    {
        mFlags = other.mFlags | kChanged;
        return *this;
    }
    virtual ~ChangeMarker() = default;

    void markChanged() { mFlags |= kChanged; }
    void markChanged(int bits) { mFlags |= bits; }
    void removeChanged(int bits) { mFlags &= ~bits; }
    void removeChanged() { mFlags = 0; }
    bool stateChanged(int bits) const { return (mFlags & bits) != 0; }
    int changeFlags() const { return mFlags; }

    virtual bool stateChanged() const { return mFlags != 0; }
    virtual void handleChanged() { mFlags = 0; }

private:
    int mFlags;
};

} // namespace Core
} // namespace NQVideoEngine
