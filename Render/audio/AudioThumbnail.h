#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBuffer.h"
#include "audio/AudioLocks.h"
#include "audio/AudioReader.h"
#include "audio/AudioThread.h"
#include "audio/MemoryBlock.h"

namespace NQVideoEngine {
namespace Audio {

class AudioThumbnail;
class AudioThumbnailCache;
class InputStream;
class OutputStream;

// h = h * 101 + c over the text's bytes as signed chars (64-bit wrap-around); 0 for an empty text.
int64_t HashCode(const std::string& text);

// One thumbnail sample of one channel: the block's minimum and maximum as signed bytes (x 127).
struct MinMaxValue {
    int8_t minValue = 0;
    int8_t maxValue = 0;

    MinMaxValue() = default;
    // Rounded and clamped to [-128, 127]; equal values are drawn one step apart.
    explicit MinMaxValue(const Range<float>& range);
    bool operator==(const MinMaxValue& other) const { return minValue == other.minValue && maxValue == other.maxValue; }
};

// The thumbnail samples of one channel.
class ThumbData {
public:
    int getSize() const { return static_cast<int>(mData.size()); }
    MinMaxValue getData(int index) const { return mData[static_cast<size_t>(index)]; }
    MinMaxValue* data() { return mData.data(); }
    void ensureSize(int size);
    void write(const MinMaxValue* values, int index, int count);
    // Over [start, min(end, size - 1)]: the smallest minimum and largest maximum, or (1, 0) for an empty range.
    void getMinMax(int start, int end, MinMaxValue& result) const;
    // The largest absolute value (-128 counting as 128), cached until the data changes.
    int getPeak();
    void resetPeak() { mPeakLevel = -1; }

private:
    std::vector<MinMaxValue> mData;
    int mPeakLevel = -1;
};

// Fills a thumbnail from a reader on the cache's "thumb cache" thread, at most 256 thumbnail samples a slice.
class LevelDataSource : public TimeSliceClient {
public:
    // The reader is owned.
    LevelDataSource(AudioThumbnail& owner, AudioReader* reader, int64_t hash);
    ~LevelDataSource() override;

    // Takes the reader's format and the samples already done; true when the rest still has to be read (the
    // reader is deleted otherwise).
    bool initialise(int64_t numSamplesFinished);
    // Registers with the cache's thread, first call at once.
    void startFilling();
    void getLevels(int64_t startSample, int numSamples, std::vector<Range<float>>& ranges);
    void releaseResources();
    int useTimeSlice() override;

    int64_t lengthInSamples = 0;
    int64_t numSamplesFinished = 0;
    double sampleRate = 0;
    int numChannels = 0;
    int64_t hashCode = 0;

private:
    // Reads the next piece into the owner; true once the whole file is done.
    bool readNextBlock();

    AudioThumbnail& mOwner;
    std::unique_ptr<AudioReader> mReader;
    CriticalSection mLock;
    std::atomic<int64_t> mLastReaderUseTime{0};
};

// Per channel one (min, max) pair of signed bytes for every samplesPerThumbSample source samples, filled in
// the background and kept by the cache in the "jatm" form.
class AudioThumbnail {
public:
    AudioThumbnail(int samplesPerThumbSample, AudioThumbnailCache& cache);
    virtual ~AudioThumbnail();
    AudioThumbnail(const AudioThumbnail&) = delete;
    AudioThumbnail& operator=(const AudioThumbnail&) = delete;

    virtual void clear();
    // The reader is owned; a finished thumbnail of the hash in the cache is taken without reading it. True
    // when the thumbnail has a length and a rate.
    virtual bool setReader(AudioReader* reader, int64_t hash);
    bool setDataSource(LevelDataSource* source);
    void reset(int numChannels, double sampleRate, int64_t totalSamples);
    // False, and nothing changed, unless the data is a whole "jatm" thumbnail.
    virtual bool loadFrom(InputStream& input);
    virtual void saveTo(OutputStream& output);
    void setLevels(const MinMaxValue* const* values, int thumbIndex, int numChans, int numValues);
    void addBlock(int64_t startSample, const AudioBuffer<float>& buffer, int startOffset, int numSamples);

    virtual int getNumChannels() const { return mNumChannels; }
    virtual double getTotalLength() const;
    virtual bool isFullyLoaded() const;
    double getProportionComplete() const;
    virtual int64_t getNumSamplesFinished() const { return mNumSamplesFinished.load(); }
    virtual float getApproximatePeak();
    virtual void getApproximateMinMax(
        double startTime, double endTime, int channel, float& minValue, float& maxValue) const;
    virtual int64_t getHashCode() const;
    int getSamplesPerThumbSample() const { return mSamplesPerThumbSample; }
    int64_t getTotalSamples() const { return mTotalSamples.load(); }
    double getSampleRate() const { return mSampleRate; }
    // The pair of thumbnail sample `index` of a channel; (0, 0) outside the data.
    MinMaxValue getValue(int channel, int index) const;
    int getNumThumbSamples(int channel) const;
    void setChangeListener(std::function<void(AudioThumbnail&)> listener) { mListener = std::move(listener); }
    AudioThumbnailCache& cache() { return mCache; }

private:
    void createChannels(int length);
    void sendChange();

    AudioThumbnailCache& mCache;
    std::unique_ptr<LevelDataSource> mSource;
    std::vector<std::unique_ptr<ThumbData>> mChannels;
    int mSamplesPerThumbSample;
    std::atomic<int64_t> mTotalSamples{0};
    // Written under the lock by the thumbnail thread, read without it by the other threads.
    std::atomic<int64_t> mNumSamplesFinished{0};
    int mNumChannels = 0;
    double mSampleRate = 0;
    CriticalSection mLock;
    std::function<void(AudioThumbnail&)> mListener;
};

// Finished thumbnails in memory in the "jatm" form, keyed by hash; the least recently used entry is replaced
// when full. Thumbnails using the cache must be destroyed before it.
class AudioThumbnailCache {
public:
    explicit AudioThumbnailCache(int maxNumThumbsToStore);
    virtual ~AudioThumbnailCache();
    AudioThumbnailCache(const AudioThumbnailCache&) = delete;
    AudioThumbnailCache& operator=(const AudioThumbnailCache&) = delete;

    bool loadThumb(AudioThumbnail& thumb, int64_t hash);
    void storeThumb(AudioThumbnail& thumb, int64_t hash);
    bool contains(int64_t hash) const;
    void removeThumb(int64_t hash);
    void clear();
    int getNumThumbs() const;
    TimeSliceThread& getTimeSliceThread() { return mThread; }

protected:
    // Hooks for a persistent store.
    virtual void saveNewlyFinishedThumbnail(const AudioThumbnail&, int64_t) { }
    virtual bool loadNewThumb(AudioThumbnail&, int64_t) { return false; }

private:
    struct ThumbnailCacheEntry {
        int64_t hash = 0;
        int64_t lastUsed = 0;
        MemoryBlock data;
    };
    ThumbnailCacheEntry* findThumbFor(int64_t hash) const;
    int findOldestThumb() const;

    TimeSliceThread mThread{"thumb cache"};
    std::vector<std::unique_ptr<ThumbnailCacheEntry>> mEntries;
    CriticalSection mLock;
    int mMaxNumThumbsToStore;
};

} // namespace Audio
} // namespace NQVideoEngine
