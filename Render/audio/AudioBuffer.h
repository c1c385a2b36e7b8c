/*
 * Keeps planar audio in memory and tracks whether it is known to be all zero, so that work on
 * silence can be skipped. The sample methods reach the data through mChannels, which points at a
 * table inside the heap block, at the caller's channels listed in mReferred, or at the empty table
 * mNoChannels. setSize lays out and replaces the block, so pointers taken before a size change may
 * dangle after it. The mIsClear mark ties the methods together: clear sets it, writers drop it,
 * and gain, copy and add take a shortcut while it stands. The caller keeps channel and sample
 * indices in range.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

namespace NQVideoEngine {
namespace Audio {

// Planar sample buffer: one heap block holding a null-terminated table of channel pointers followed by the
// channels, each rounded up to a multiple of 4 samples. Allocation failure throws std::bad_alloc.
template <typename Type> class AudioBuffer {
public:
    AudioBuffer() { mChannels = mNoChannels; }
    AudioBuffer(int numChannels, int numSamples)
    {
        // setSize returns at once for a size of 0 by 0, so the table must be valid before the
        // call.
        mChannels = mNoChannels;
        setSize(numChannels, numSamples, false, true, false);
    }
    // Refers to the caller's channels (at most kMaxReferredChannels) without owning or copying them; a later
    // setSize to another size gives the buffer storage of its own.
    static constexpr int kMaxReferredChannels = 8;
    AudioBuffer(Type* const* dataToReferTo, int numChannels, int numSamples)
    {
        // Asking for 12 channels gives a buffer of 8; mReferred has one entry more than the limit
        // to hold the closing null.
        mNumChannels = std::clamp(numChannels, 0, kMaxReferredChannels);
        mSize = std::max(0, numSamples);
        for (int i = 0; i < mNumChannels; ++i) {
            mReferred[i] = dataToReferTo[i];
        }
        mReferred[mNumChannels] = nullptr;
        mChannels = mReferred;
    }
    // Makes a deep copy even when other refers to a caller's channels, because setSize starts from
    // an empty buffer here and allocates. A silent source is reproduced by clearing instead of
    // copying.
    AudioBuffer(const AudioBuffer& other)
    {
        mChannels = mNoChannels;
        setSize(other.mNumChannels, other.mSize, false, false, false);
        if (other.mIsClear.load()) {
            clear();
        } else {
            for (int i = 0; i < mNumChannels; ++i) {
                std::memcpy(mChannels[i], other.mChannels[i], sizeof(Type) * static_cast<size_t>(mSize));
            }
        }
    }
    AudioBuffer& operator=(const AudioBuffer& other)
    {
        if (this != &other) {
            // The copy is made first, so a failed allocation leaves this buffer as it was; the old
            // block is freed when copy goes out of scope.
            AudioBuffer copy(other);
            std::swap(mNumChannels, copy.mNumChannels);
            std::swap(mSize, copy.mSize);
            std::swap(mAllocatedBytes, copy.mAllocatedBytes);
            std::swap(mData, copy.mData);
            std::swap(mChannels, copy.mChannels);
            mIsClear.store(copy.mIsClear.load());
            // An empty copy points at the table inside itself, which dies with it, so the pointer
            // is moved to this object's own table. A table in the heap block needs no such step,
            // as it moves along with mData.
            if (mChannels == copy.mNoChannels) {
                mChannels = mNoChannels;
            }
        }
        return *this;
    }

    int getNumChannels() const { return mNumChannels; }
    int getNumSamples() const { return mSize; }
    size_t getAllocatedBytes() const { return mAllocatedBytes; }

    const Type* getReadPointer(int channel, int sampleIndex = 0) const { return mChannels[channel] + sampleIndex; }
    // Taking a channel for writing clears the "known to be silent" mark.
    Type* getWritePointer(int channel, int sampleIndex = 0)
    {
        // The mark is dropped when the pointer is taken, not when it is written through. After a
        // later clear(), writing through an old pointer needs a new call or setNotClear(), or the
        // new data still counts as silence.
        mIsClear.store(false);
        return mChannels[channel] + sampleIndex;
    }
    Type** getArrayOfWritePointers()
    {
        mIsClear.store(false);
        return mChannels;
    }
    const Type* const* getArrayOfReadPointers() const { return mChannels; }

    bool hasBeenCleared() const { return mIsClear.load(); }
    void setNotClear() { mIsClear.store(false); }

    // With keepExisting the samples common to both sizes survive; without it the contents are
    // unspecified unless the storage is zeroed. Negative sizes count as 0, and an unchanged size
    // returns early without clearing, whatever the flags say.
    void setSize(int newNumChannels, int newNumSamples, bool keepExisting = false, bool clearExtraSpace = false,
        bool avoidReallocating = false)
    {
        newNumChannels = std::max(0, newNumChannels);
        newNumSamples = std::max(0, newNumSamples);
        if (newNumSamples == mSize && newNumChannels == mNumChannels) {
            return;
        }
        // For 2 channels of 513 float samples with 8-byte pointers, 513 rounds up to 516 per
        // channel, the table of 3 pointers takes 24 bytes rounded up to 32, and the total is 2 *
        // 516 * 4 + 32 + 32 = 4192 bytes.
        const size_t samplesPerChannel = (static_cast<size_t>(newNumSamples) + 3) & ~static_cast<size_t>(3);
        const size_t channelListSize
            = (sizeof(Type*) * static_cast<size_t>(newNumChannels + 1) + 15) & ~static_cast<size_t>(15);
        const size_t newTotalBytes
            = static_cast<size_t>(newNumChannels) * samplesPerChannel * sizeof(Type) + channelListSize + 32;
        // The silent mark is kept across a resize, so a marked buffer needs zeros in its new
        // storage even when the caller did not ask for them.
        const bool zeroed = clearExtraSpace || mIsClear.load();
        if (keepExisting) {
            // Only the counts shrink in this case; the channel pointers and their spacing stay,
            // including pointers to a caller's channels.
            if (avoidReallocating && newNumChannels <= mNumChannels && newNumSamples <= mSize) {
                // The block is big enough: keep it and its samples.
            } else {
                std::unique_ptr<char[]> newData(new char[newTotalBytes]);
                if (zeroed) {
                    std::memset(newData.get(), 0, newTotalBytes);
                }
                auto** newChannels = reinterpret_cast<Type**>(newData.get());
                auto* channel = reinterpret_cast<Type*>(newData.get() + channelListSize);
                for (int i = 0; i < newNumChannels; ++i) {
                    newChannels[i] = channel;
                    channel += samplesPerChannel;
                }
                if (!mIsClear.load()) {
                    const int samplesToCopy = std::min(newNumSamples, mSize);
                    for (int i = 0; i < std::min(newNumChannels, mNumChannels); ++i) {
                        std::memcpy(newChannels[i], mChannels[i], sizeof(Type) * static_cast<size_t>(samplesToCopy));
                    }
                }
                // This frees the old block, so it has to come after the copies out of mChannels.
                mData = std::move(newData);
                mAllocatedBytes = newTotalBytes;
                mChannels = newChannels;
            }
        } else {
            // mAllocatedBytes is 0 while the channels are the caller's, so such a buffer allocates
            // here instead of looking for a table in a block it does not have.
            if (avoidReallocating && mAllocatedBytes >= newTotalBytes) {
                if (zeroed) {
                    // Clears the whole block including the table, which is why the channel
                    // pointers are written afterwards.
                    std::memset(mData.get(), 0, mAllocatedBytes);
                }
            } else {
                mData.reset(new char[newTotalBytes]);
                mAllocatedBytes = newTotalBytes;
                if (zeroed) {
                    std::memset(mData.get(), 0, newTotalBytes);
                }
            }
            mChannels = reinterpret_cast<Type**>(mData.get());
            auto* channel = reinterpret_cast<Type*>(mData.get() + channelListSize);
            for (int i = 0; i < newNumChannels; ++i) {
                mChannels[i] = channel;
                channel += samplesPerChannel;
            }
        }
        // When a kept block shrinks from 4 channels to 2, this overwrites the pointer of channel 2
        // and so ends the table there.
        mChannels[newNumChannels] = nullptr;
        mSize = newNumSamples;
        mNumChannels = newNumChannels;
    }

    void clear()
    {
        if (!mIsClear.load()) {
            for (int i = 0; i < mNumChannels; ++i) {
                std::memset(mChannels[i], 0, sizeof(Type) * static_cast<size_t>(mSize));
            }
            mIsClear.store(true);
        }
    }
    void clear(int startSample, int numSamples)
    {
        if (!mIsClear.load() && numSamples > 0) {
            for (int i = 0; i < mNumChannels; ++i) {
                std::memset(mChannels[i] + startSample, 0, sizeof(Type) * static_cast<size_t>(numSamples));
            }
            // Silence is proven by a range that covers the whole buffer; clearing the first 256 of
            // 512 samples leaves the mark off.
            if (startSample == 0 && numSamples >= mSize) {
                mIsClear.store(true);
            }
        }
    }
    // Does not set the mark, as the other channels may still hold sound.
    void clear(int channel, int startSample, int numSamples)
    {
        if (!mIsClear.load() && numSamples > 0) {
            std::memset(mChannels[channel] + startSample, 0, sizeof(Type) * static_cast<size_t>(numSamples));
        }
    }

    void applyGain(int channel, int startSample, int numSamples, Type gain)
    {
        if (gain == Type(1) || mIsClear.load()) {
            return;
        }
        Type* d = mChannels[channel] + startSample;
        // Zeroing instead of multiplying also removes NaN and infinity, which would give NaN when
        // multiplied by 0.
        if (gain == Type(0)) {
            std::memset(d, 0, sizeof(Type) * static_cast<size_t>(std::max(0, numSamples)));
        } else {
            for (int i = 0; i < numSamples; ++i) {
                d[i] *= gain;
            }
        }
    }
    void applyGain(int startSample, int numSamples, Type gain)
    {
        for (int i = 0; i < mNumChannels; ++i) {
            applyGain(i, startSample, numSamples, gain);
        }
    }

    void copyFrom(int destChannel, int destStartSample, const Type* source, int numSamples)
    {
        if (numSamples > 0) {
            mIsClear.store(false);
            std::memcpy(
                mChannels[destChannel] + destStartSample, source, sizeof(Type) * static_cast<size_t>(numSamples));
        }
    }
    void copyFrom(int destChannel, int destStartSample, const AudioBuffer& source, int sourceChannel,
        int sourceStartSample, int numSamples)
    {
        if (numSamples <= 0) {
            return;
        }
        // A silent source stands for zeros. A destination that is itself marked silent already
        // holds them, so neither its samples nor its mark change.
        if (source.hasBeenCleared()) {
            if (!mIsClear.load()) {
                std::memset(
                    mChannels[destChannel] + destStartSample, 0, sizeof(Type) * static_cast<size_t>(numSamples));
            }
            return;
        }
        copyFrom(destChannel, destStartSample, source.getReadPointer(sourceChannel, sourceStartSample), numSamples);
    }
    void addFrom(int destChannel, int destStartSample, const Type* source, int numSamples)
    {
        if (numSamples <= 0) {
            return;
        }
        // Adding to silence is a plain copy, and copyFrom drops the mark for the samples now
        // written.
        if (mIsClear.load()) {
            copyFrom(destChannel, destStartSample, source, numSamples);
            return;
        }
        Type* d = mChannels[destChannel] + destStartSample;
        for (int i = 0; i < numSamples; ++i) {
            d[i] += source[i];
        }
    }

private:
    int mNumChannels = 0;
    int mSize = 0;
    size_t mAllocatedBytes = 0;
    Type** mChannels = nullptr;
    std::unique_ptr<char[]> mData;
    // A single null entry, so that an empty buffer still hands out a valid null-terminated table.
    Type* mNoChannels[1] = {nullptr};
    Type* mReferred[kMaxReferredChannels + 1] = {};
    // True means the samples are known to be zero; false means unknown, not that there is sound.
    // An atomic cannot be copied, which is why the copy operations load and store it by hand.
    std::atomic<bool> mIsClear{false};
};

} // namespace Audio
} // namespace NQVideoEngine
