/*
 * Reduces audio to one signed-byte minimum and maximum per block of samples and keeps finished
 * results in memory for reuse. setReader wraps a reader in a LevelDataSource; a complete entry
 * found in the cache by hash is loaded, otherwise the cache's thread calls useTimeSlice until the
 * source is read. Each slice goes from readNextBlock through setLevels into the ThumbData
 * channels, and the finished thumbnail is serialised by storeThumb. Source, thumbnail and cache
 * have a lock each: the cache locks the thumbnail while holding its own, so nothing here calls the
 * cache with the thumbnail's lock held.
 */
#include "audio/AudioThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/ByteStreams.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {

constexpr char kMagic[4] = {'j', 'a', 't', 'm'};
// Bytes before the first pair: 4 for the magic, 4 + 8 + 8 + 4 + 4 + 4 for the fields and 16 unused
// ones, 52 in all. loadFrom and saveTo must change together with it.
constexpr int kHeaderSize = 52;
// Applied when channels are created as well as when data is loaded, so loadFrom does not reject a
// thumbnail saved here for its channel count.
constexpr int kMaxChannels = 64;
constexpr int kBlocksPerSlice = 256;
constexpr int kReaderKeepMs = 3000;
constexpr int kIdleMs = 200;

// Full scale maps 1.0 to 127 and -1.0 to -127; 0.5 gives 63.5, which lround takes away from zero
// to 64. The clamp keeps louder input from wrapping in the cast.
int8_t toByte(float value)
{
    const long v = std::lround(static_cast<double>(value) * 127.0);
    return static_cast<int8_t>(std::clamp<long>(v, -128, 127));
}

} // namespace

int64_t HashCode(const std::string& text)
{
    // Unsigned, because signed overflow would be undefined. "ab" gives 97 * 101 + 98 = 9895.
    uint64_t h = 0;
    for (const char c : text) {
        // The step through signed char gives bytes above 127 the same hash whether plain char is
        // signed or not on the platform.
        h = h * 101u + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    }
    return static_cast<int64_t>(h);
}

MinMaxValue::MinMaxValue(const Range<float>& range)
    : minValue(toByte(range.start))
    , maxValue(toByte(range.end))
{
    // getApproximateMinMax takes a pair with equal values as no data, so a flat block has to be
    // widened. Silence becomes (0, 1); at 127 there is no room above, so the pair becomes (126,
    // 127).
    if (maxValue == minValue) {
        if (maxValue == 127) {
            --minValue;
        } else {
            ++maxValue;
        }
    }
}

// ---- ThumbData ----

void ThumbData::ensureSize(int size)
{
    // Never shrinks. Added pairs are (0, 0), which is also what a write beyond the end leaves in
    // the gap before it.
    if (size > getSize()) {
        mData.resize(static_cast<size_t>(size));
    }
}

void ThumbData::write(const MinMaxValue* values, int index, int count)
{
    if (index < 0 || count <= 0) {
        return;
    }
    // Without this getPeak would go on returning the peak of the old values. Code writing through
    // data() has to see to it itself; loadFrom does not need to, as it fills newly created
    // channels.
    resetPeak();
    ensureSize(index + count);
    std::copy(values, values + count, mData.begin() + index);
}

void ThumbData::getMinMax(int start, int end, MinMaxValue& result) const
{
    end = std::min(end, getSize() - 1);
    if (start < 0 || start > end) {
        result.minValue = 1;
        result.maxValue = 0;
        return;
    }
    int8_t lo = 127;
    int8_t hi = -128;
    for (int i = start; i <= end; ++i) {
        lo = std::min(lo, mData[static_cast<size_t>(i)].minValue);
        hi = std::max(hi, mData[static_cast<size_t>(i)].maxValue);
    }
    result.minValue = lo;
    result.maxValue = hi;
}

int ThumbData::getPeak()
{
    // A negative level means not yet computed. The result is stored in the object, so the caller
    // must hold the thumbnail's lock even though this looks like a plain read.
    if (mPeakLevel < 0) {
        int peak = 0;
        for (const MinMaxValue& v : mData) {
            peak = std::max({peak, std::abs(static_cast<int>(v.minValue)), std::abs(static_cast<int>(v.maxValue))});
        }
        mPeakLevel = peak;
    }
    return mPeakLevel;
}

// ---- LevelDataSource ----

LevelDataSource::LevelDataSource(AudioThumbnail& owner, AudioReader* reader, int64_t hash)
    : hashCode(hash)
    , mOwner(owner)
    , mReader(reader)
{
}

LevelDataSource::~LevelDataSource()
{
    // Unregistering comes first and without mLock, since useTimeSlice takes that lock on the
    // cache's thread. The reader goes once the thread has no more business with this object.
    mOwner.cache().getTimeSliceThread().removeTimeSliceClient(this);
    ScopedLock lock(mLock);
    mReader.reset();
}

bool LevelDataSource::initialise(int64_t finished)
{
    ScopedLock lock(mLock);
    numSamplesFinished = finished;
    // Without a reader the format fields keep their zeros, which makes setDataSource return false.
    if (mReader) {
        lengthInSamples = mReader->lengthInSamples();
        numChannels = static_cast<int>(mReader->numChannels());
        sampleRate = mReader->sampleRate();
        if (lengthInSamples > 0 && numSamplesFinished < lengthInSamples) {
            return true;
        }
        mReader.reset();
    }
    return false;
}

void LevelDataSource::startFilling()
{
    mOwner.cache().getTimeSliceThread().addTimeSliceClient(this, 0);
}

void LevelDataSource::getLevels(int64_t startSample, int numSamples, std::vector<Range<float>>& ranges)
{
    ScopedLock lock(mLock);
    // Once useTimeSlice or releaseResources has dropped the reader, ranges is left as the caller
    // passed it.
    if (mReader) {
        ranges.resize(mReader->numChannels());
        mReader->readMaxLevels(startSample, numSamples, ranges.data(), static_cast<int>(ranges.size()));
        // Each use postpones the moment at which useTimeSlice lets the reader go.
        mLastReaderUseTime = TimeSliceThread::nowMs();
    }
}

void LevelDataSource::releaseResources()
{
    ScopedLock lock(mLock);
    mReader.reset();
}

// Returns 0 while blocks are left to read, 200 ms when there is nothing to do for now, and -1 once
// the source is finished and its reader gone. The lock covers just the state test, because
// readNextBlock takes it itself and must call the owner without it.
int LevelDataSource::useTimeSlice()
{
    {
        ScopedLock lock(mLock);
        if (numSamplesFinished >= lengthInSamples) {
            if (!mReader) {
                return -1;
            }
            // A finished source keeps its reader until 3000 ms have passed since the last use, so
            // that getLevels can still read from it in the meantime.
            if (TimeSliceThread::nowMs() - mLastReaderUseTime.load() < kReaderKeepMs) {
                return kIdleMs;
            }
            mReader.reset();
            return -1;
        }
        if (!mReader) {
            return kIdleMs;
        }
    }
    if (!readNextBlock()) {
        return 0;
    }
    // Reached once per source: from the next call on, the finished branch above returns first.
    mOwner.cache().storeThumb(mOwner, hashCode);
    return kIdleMs;
}

// Works in three steps: measure under the lock, hand the values to the owner without it, then
// record the progress under the lock again. The middle step runs the owner's change listener,
// which is therefore free to call back into this source.
bool LevelDataSource::readNextBlock()
{
    const int n = mOwner.getSamplesPerThumbSample();
    std::vector<std::vector<MinMaxValue>> values;
    int firstIndex = 0;
    int count = 0;
    int64_t done = 0;
    {
        ScopedLock lock(mLock);
        if (!mReader) {
            return false;
        }
        const int64_t k = std::min<int64_t>(lengthInSamples - numSamplesFinished, int64_t(kBlocksPerSlice) * n);
        firstIndex = static_cast<int>(numSamplesFinished / n);
        // Rounds down, so just whole blocks are measured. With n = 512 and 200000 samples, the
        // first slice covers 131072 samples as blocks 0 to 255, the second blocks 256 to 389; the
        // last 320 samples get no value.
        const int lastIndex = static_cast<int>((numSamplesFinished + k) / n);
        const int channels = static_cast<int>(mReader->numChannels());
        values.assign(static_cast<size_t>(channels), std::vector<MinMaxValue>());
        std::vector<Range<float>> ranges(static_cast<size_t>(channels));
        for (int index = firstIndex; index < lastIndex; ++index) {
            mReader->readMaxLevels(int64_t(index) * n, n, ranges.data(), channels);
            for (int ch = 0; ch < channels; ++ch) {
                values[static_cast<size_t>(ch)].push_back(MinMaxValue(ranges[static_cast<size_t>(ch)]));
            }
            ++count;
        }
        done = numSamplesFinished + k;
    }
    std::vector<const MinMaxValue*> pointers;
    for (const auto& channel : values) {
        pointers.push_back(channel.data());
    }
    // A rest shorter than one block yields no values; the source still counts as finished below.
    if (count > 0) {
        mOwner.setLevels(pointers.data(), firstIndex, static_cast<int>(pointers.size()), count);
    }
    ScopedLock lock(mLock);
    // Recorded after the owner has the values, so the source never reports itself finished while
    // the last ones are still on their way.
    numSamplesFinished = done;
    mLastReaderUseTime = TimeSliceThread::nowMs();
    return numSamplesFinished >= lengthInSamples;
}

// ---- AudioThumbnail ----

AudioThumbnail::AudioThumbnail(int samplesPerThumbSample, AudioThumbnailCache& cache)
    : mCache(cache)
    , mSamplesPerThumbSample(std::max(1, samplesPerThumbSample))
{
}

AudioThumbnail::~AudioThumbnail()
{
    // clear ends with a change notification; without the listener it cannot hand out a thumbnail
    // that is being destroyed.
    mListener = nullptr;
    clear();
}

void AudioThumbnail::sendChange()
{
    // Runs on the thread that made the change, which is the cache's thread while a source is
    // filling. Callers have released mLock by then, so the listener can query the thumbnail.
    if (mListener) {
        mListener(*this);
    }
}

void AudioThumbnail::clear()
{
    // The source goes before the channels and outside mLock, because its thread writes through
    // setLevels, which takes that lock.
    mSource.reset();
    {
        ScopedLock lock(mLock);
        mChannels.clear();
        mNumSamplesFinished = 0;
        mTotalSamples = 0;
        mNumChannels = 0;
        mSampleRate = 0;
    }
    sendChange();
}

void AudioThumbnail::createChannels(int length)
{
    // The caller holds mLock and has set mNumChannels. The old channels are replaced rather than
    // resized, so values and cached peaks start afresh.
    mChannels.clear();
    for (int ch = 0; ch < mNumChannels; ++ch) {
        mChannels.push_back(std::make_unique<ThumbData>());
        mChannels.back()->ensureSize(length);
    }
}

bool AudioThumbnail::setReader(AudioReader* reader, int64_t hash)
{
    clear();
    // A null reader thus just empties the thumbnail.
    if (reader == nullptr) {
        return false;
    }
    return setDataSource(new LevelDataSource(*this, reader, hash));
}

bool AudioThumbnail::setDataSource(LevelDataSource* source)
{
    std::unique_ptr<LevelDataSource> owned(source);
    {
        ScopedLock lock(mLock);
        mNumSamplesFinished = 0;
    }
    // loadThumb has to be tested first: an emptied thumbnail, with 0 of 0 samples finished, passes
    // isFullyLoaded by itself.
    if (mCache.loadThumb(*this, owned->hashCode) && isFullyLoaded()) {
        mSource = std::move(owned);
        // initialise is skipped on this path, so the source's fields are copied from the loaded
        // thumbnail. The source is not registered with the thread; it stays for its hash and for
        // getLevels.
        mSource->lengthInSamples = mTotalSamples;
        mSource->sampleRate = mSampleRate;
        mSource->numChannels = mNumChannels;
        mSource->numSamplesFinished = mNumSamplesFinished.load();
        sendChange();
    } else {
        mSource = std::move(owned);
        const bool fill = mSource->initialise(mNumSamplesFinished.load());
        {
            ScopedLock lock(mLock);
            mTotalSamples = mSource->lengthInSamples;
            mSampleRate = mSource->sampleRate;
            mNumChannels = std::clamp(mSource->numChannels, 0, kMaxChannels);
            // One pair per whole block and one for the tail: 200000 / 512 + 1 = 391. A reader-fed
            // thumbnail leaves the tail pair at (0, 0), since readNextBlock stops at whole blocks.
            createChannels(static_cast<int>(mTotalSamples / mSamplesPerThumbSample + 1));
        }
        // Filling starts only once the channels exist, outside the thumbnail's lock.
        if (fill) {
            mSource->startFilling();
        }
    }
    return mSampleRate > 0 && mTotalSamples > 0;
}

void AudioThumbnail::reset(int numChannels, double sampleRate, int64_t totalSamples)
{
    // Must come before the lock is taken, as it notifies the listener. The channels created
    // afterwards cause no notification of their own.
    clear();
    ScopedLock lock(mLock);
    mNumChannels = std::clamp(numChannels, 0, kMaxChannels);
    mSampleRate = sampleRate;
    mTotalSamples = std::max<int64_t>(0, totalSamples);
    createChannels(static_cast<int>(mTotalSamples / mSamplesPerThumbSample + 1));
}

void AudioThumbnail::setLevels(const MinMaxValue* const* values, int thumbIndex, int numChans, int numValues)
{
    {
        ScopedLock lock(mLock);
        const int channels = std::min(numChans, static_cast<int>(mChannels.size()));
        for (int ch = 0; ch < channels; ++ch) {
            mChannels[static_cast<size_t>(ch)]->write(values[ch], thumbIndex, numValues);
        }
        const int64_t n = mSamplesPerThumbSample;
        const int64_t start = int64_t(thumbIndex) * n;
        const int64_t end = int64_t(thumbIndex + numValues) * n;
        const int64_t finished = mNumSamplesFinished.load();
        // Progress moves on when the written run covers the current position; a run written
        // further ahead is kept but not counted. With n = 512 and 1024 finished, 4 values at index
        // 2 span 1024 to 3072 and raise it to 3072.
        if (finished >= start && finished < end) {
            mNumSamplesFinished = end;
        }
        // Blocks count in full, so the end may pass the announced total: 3000 samples become 3072
        // in the example above.
        mTotalSamples = std::max(mTotalSamples.load(), mNumSamplesFinished.load());
    }
    sendChange();
}

void AudioThumbnail::addBlock(int64_t startSample, const AudioBuffer<float>& buffer, int startOffset, int numSamples)
{
    const int n = mSamplesPerThumbSample;
    const int first = static_cast<int>(startSample / n);
    // Rounds up so that a partial last block gets a value too. For 1000 samples from 0 with n =
    // 512, last is 1511 / 512 = 2, and the second value covers samples 512 to 999.
    const int last = static_cast<int>((startSample + numSamples + n - 1) / n);
    const int count = last - first;
    if (count <= 0) {
        return;
    }
    const int channels = std::min(getNumChannels(), buffer.getNumChannels());
    std::vector<std::vector<MinMaxValue>> values(static_cast<size_t>(std::max(0, channels)));
    std::vector<const MinMaxValue*> pointers;
    for (int ch = 0; ch < channels; ++ch) {
        const float* data = buffer.getReadPointer(ch) + startOffset;
        auto& out = values[static_cast<size_t>(ch)];
        for (int i = 0; i < count; ++i) {
            const int from = i * n;
            const int to = std::min(numSamples, from + n);
            Range<float> range;
            if (from < to) {
                const auto mm = std::minmax_element(data + from, data + to);
                range.start = *mm.first;
                range.end = *mm.second;
            }
            out.push_back(MinMaxValue(range));
        }
        pointers.push_back(out.data());
    }
    setLevels(pointers.data(), first, channels, count);
}

double AudioThumbnail::getTotalLength() const
{
    return mSampleRate > 0 ? static_cast<double>(mTotalSamples.load()) / mSampleRate : 0.0;
}

bool AudioThumbnail::isFullyLoaded() const
{
    // The allowance of one block is needed because readNextBlock leaves out the tail. With 1000
    // samples and n = 512 the thumbnail stops at 512 finished, which passes as 512 >= 488.
    return mNumSamplesFinished.load() >= mTotalSamples.load() - mSamplesPerThumbSample;
}

double AudioThumbnail::getProportionComplete() const
{
    // At least 1, so an empty thumbnail gives 0 instead of a division by zero.
    const double total = static_cast<double>(std::max<int64_t>(1, mTotalSamples.load()));
    return std::clamp(static_cast<double>(mNumSamplesFinished.load()) / total, 0.0, 1.0);
}

float AudioThumbnail::getApproximatePeak()
{
    ScopedLock lock(mLock);
    int peak = 0;
    for (const auto& channel : mChannels) {
        peak = std::max(peak, channel->getPeak());
    }
    // The clamp turns a peak of 128, from a stored -128, into exactly 1.0.
    return static_cast<float>(std::clamp(peak, 0, 127)) / 127.0f;
}

namespace {

// The index value truncates to, kept within [low, high] (low for NaN): times far outside the data give no
// out-of-range conversion.
int clampedIndex(double value, int low, int high)
{
    if (!(value > low)) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    return static_cast<int>(value);
}

} // namespace

void AudioThumbnail::getApproximateMinMax(
    double startTime, double endTime, int channel, float& minValue, float& maxValue) const
{
    ScopedLock lock(mLock);
    minValue = 0;
    maxValue = 0;
    if (channel < 0 || channel >= static_cast<int>(mChannels.size()) || mSampleRate <= 0) {
        return;
    }
    const ThumbData& data = *mChannels[static_cast<size_t>(channel)];
    const int n = mSamplesPerThumbSample;
    // The start rounds down and the end up, so partly covered blocks count. At 44100 Hz with n =
    // 512, 1 s to 2 s gives blocks 86 to 173. The limits differ on purpose: a start past the data
    // becomes size and an end before it -1, so both leave first > last.
    const int first = clampedIndex(startTime * mSampleRate / n, 0, data.getSize());
    const int last = clampedIndex((endTime * mSampleRate + n - 1) / n, -1, data.getSize() - 1);
    MinMaxValue result;
    data.getMinMax(first, last, result);
    // No data is reported as a minimum above the maximum, unlike the (0, 0) for an unknown channel
    // or a missing rate.
    if (first > last || result.minValue >= result.maxValue) {
        minValue = 1.0f / 128;
        maxValue = 0;
        return;
    }
    // Dividing by 128 keeps the results in [-1, 1): -128 gives -1 and 127 about 0.992.
    minValue = result.minValue / 128.0f;
    maxValue = result.maxValue / 128.0f;
}

int64_t AudioThumbnail::getHashCode() const
{
    return mSource ? mSource->hashCode : 0;
}

MinMaxValue AudioThumbnail::getValue(int channel, int index) const
{
    ScopedLock lock(mLock);
    if (channel < 0 || channel >= static_cast<int>(mChannels.size()) || index < 0
        || index >= mChannels[static_cast<size_t>(channel)]->getSize()) {
        return MinMaxValue();
    }
    return mChannels[static_cast<size_t>(channel)]->getData(index);
}

int AudioThumbnail::getNumThumbSamples(int channel) const
{
    ScopedLock lock(mLock);
    return channel >= 0 && channel < static_cast<int>(mChannels.size())
        ? mChannels[static_cast<size_t>(channel)]->getSize()
        : 0;
}

bool AudioThumbnail::loadFrom(InputStream& rawInput)
{
    BufferedInputStream input(&rawInput, 4096, false);
    char magic[4] = {};
    if (input.read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) {
        JXLogError("Not an audio thumbnail: bad magic");
        return false;
    }
    const int32_t perSample = input.readInt();
    const int64_t total = input.readInt64();
    const int64_t finished = input.readInt64();
    const int32_t count = input.readInt();
    const int32_t channels = input.readInt();
    const int32_t rate = input.readInt();
    input.skipNextBytes(16);
    // The length is that of the whole stream, so the thumbnail is taken to begin at the stream's
    // start.
    const int64_t length = rawInput.getTotalLength();
    if (length >= 0 && length < kHeaderSize) {
        JXLogError("Audio thumbnail header is truncated");
        return false;
    }
    const int64_t remaining = length >= 0 ? length - kHeaderSize : -1;
    // Checked before the allocation and in 64 bits, so large counts cannot overflow: 1000 pairs in
    // 2 channels need 4000 bytes after the header. A stream of unknown length skips the size test,
    // and a short one is caught by readFully.
    if (perSample <= 0 || total < 0 || finished < 0 || count < 0 || channels < 0 || channels > kMaxChannels
        || (remaining >= 0 && int64_t(2) * count * channels > remaining)) {
        JXLogError("Audio thumbnail data does not fit: %d samples per thumbnail sample, %d x %d values",
            static_cast<int>(perSample), static_cast<int>(count), static_cast<int>(channels));
        return false;
    }
    std::vector<int8_t> bytes(static_cast<size_t>(2) * count * channels);
    if (!bytes.empty() && input.readFully(bytes.data(), static_cast<int64_t>(bytes.size())) != int64_t(bytes.size())) {
        JXLogError("Audio thumbnail data is truncated");
        return false;
    }
    {
        ScopedLock lock(mLock);
        mChannels.clear();
        // The stored block size replaces the constructor's, so that later index calculations match
        // the loaded pairs.
        mSamplesPerThumbSample = perSample;
        mNumSamplesFinished = finished;
        mTotalSamples = total;
        mNumChannels = channels;
        mSampleRate = rate;
        createChannels(count);
        for (int i = 0; i < count; ++i) {
            for (int ch = 0; ch < channels; ++ch) {
                MinMaxValue& v = mChannels[static_cast<size_t>(ch)]->data()[i];
                // Pairs are interleaved by channel: pair 3 of channel 1 in stereo starts at byte
                // (3 * 2 + 1) * 2 = 14.
                const size_t at = (static_cast<size_t>(i) * channels + ch) * 2;
                v.minValue = bytes[at];
                v.maxValue = bytes[at + 1];
            }
        }
    }
    sendChange();
    return true;
}

void AudioThumbnail::saveTo(OutputStream& output)
{
    ScopedLock lock(mLock);
    // The first channel sets the count; a shorter channel is padded with (0, 0) below, so each row
    // has the same number of bytes.
    const int count = mChannels.empty() ? 0 : mChannels.front()->getSize();
    output.write(kMagic, 4);
    output.writeInt(mSamplesPerThumbSample);
    output.writeInt64(mTotalSamples.load());
    output.writeInt64(mNumSamplesFinished);
    output.writeInt(count);
    output.writeInt(mNumChannels);
    // The format holds whole Hertz, so a fraction of the rate is lost.
    output.writeInt(static_cast<int32_t>(mSampleRate));
    output.writeInt64(0);
    output.writeInt64(0);
    for (int i = 0; i < count; ++i) {
        for (const auto& channel : mChannels) {
            const MinMaxValue v = i < channel->getSize() ? channel->getData(i) : MinMaxValue();
            output.writeByte(static_cast<char>(v.minValue));
            output.writeByte(static_cast<char>(v.maxValue));
        }
    }
}

// ---- AudioThumbnailCache ----

AudioThumbnailCache::AudioThumbnailCache(int maxNumThumbsToStore)
    : mMaxNumThumbsToStore(std::max(1, maxNumThumbsToStore))
{
    mThread.startThread(0);
}

AudioThumbnailCache::~AudioThumbnailCache()
{
    // The thread goes first, since its sources store into the entries.
    mThread.stopThread(-1);
    clear();
}

// The caller holds mLock, and the pointer is good only while it does. storeThumb adds an entry
// only after this search has failed, so a hash occurs once.
AudioThumbnailCache::ThumbnailCacheEntry* AudioThumbnailCache::findThumbFor(int64_t hash) const
{
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
        if ((*it)->hash == hash) {
            return it->get();
        }
    }
    return nullptr;
}

int AudioThumbnailCache::findOldestThumb() const
{
    int oldest = 0;
    for (int i = 1; i < static_cast<int>(mEntries.size()); ++i) {
        // Needs at least one entry, which the minimum capacity of 1 ensures when storeThumb calls
        // it on a full cache. On equal times the later entry is chosen.
        if (mEntries[static_cast<size_t>(i)]->lastUsed <= mEntries[static_cast<size_t>(oldest)]->lastUsed) {
            oldest = i;
        }
    }
    return oldest;
}

bool AudioThumbnailCache::loadThumb(AudioThumbnail& thumb, int64_t hash)
{
    {
        ScopedLock lock(mLock);
        if (ThumbnailCacheEntry* entry = findThumbFor(hash)) {
            entry->lastUsed = TimeSliceThread::nowMs();
            MemoryInputStream input(entry->data, false);
            // An entry in memory decides the result: if its data does not load, loadNewThumb is
            // not tried.
            return thumb.loadFrom(input);
        }
    }
    // Called without the lock, like saveNewlyFinishedThumbnail in storeThumb, so an override can
    // take its time without blocking other users of the cache.
    return loadNewThumb(thumb, hash);
}

void AudioThumbnailCache::storeThumb(AudioThumbnail& thumb, int64_t hash)
{
    {
        ScopedLock lock(mLock);
        ThumbnailCacheEntry* entry = findThumbFor(hash);
        if (entry == nullptr) {
            auto fresh = std::make_unique<ThumbnailCacheEntry>();
            fresh->hash = hash;
            fresh->lastUsed = TimeSliceThread::nowMs();
            entry = fresh.get();
            if (static_cast<int>(mEntries.size()) < mMaxNumThumbsToStore) {
                mEntries.push_back(std::move(fresh));
            } else {
                mEntries[static_cast<size_t>(findOldestThumb())] = std::move(fresh);
            }
        }
        MemoryOutputStream output(entry->data, false);
        thumb.saveTo(output);
        output.flush();
    }
    saveNewlyFinishedThumbnail(thumb, hash);
}

bool AudioThumbnailCache::contains(int64_t hash) const
{
    ScopedLock lock(mLock);
    return findThumbFor(hash) != nullptr;
}

void AudioThumbnailCache::removeThumb(int64_t hash)
{
    ScopedLock lock(mLock);
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), [hash](const auto& e) { return e->hash == hash; }),
        mEntries.end());
}

void AudioThumbnailCache::clear()
{
    ScopedLock lock(mLock);
    mEntries.clear();
}

int AudioThumbnailCache::getNumThumbs() const
{
    ScopedLock lock(mLock);
    return static_cast<int>(mEntries.size());
}

} // namespace Audio
} // namespace NQVideoEngine
