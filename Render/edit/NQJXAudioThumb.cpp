/*
 * Builds a waveform of minimum and maximum levels for an audio file while the file is still being
 * read. The constructor attaches a reader to a thumbnail that shares one process-wide cache, and
 * the thumbnail reports progress through a single callback to the current listener. getThumbData
 * then adds the part that has arrived since its last call. Two mutexes keep the listener and the
 * level data apart.
 */
#include "edit/include/NQJXAudioThumb.h"

#include <algorithm>
#include <mutex>

#include "audio/AudioFFmpegReader.h"
#include "audio/AudioThumbnail.h"

namespace NQEdit {

using NQVideoEngine::Audio::AudioFFmpegReader;
using NQVideoEngine::Audio::AudioThumbnail;
using NQVideoEngine::Audio::AudioThumbnailCache;
using NQVideoEngine::Audio::MinMaxValue;

namespace {

constexpr int kSamplesPerThumbSample = 512;
constexpr int kCachedThumbnails = 30;

} // namespace

class NQJXAudioThumbPrivate {
public:
    // Made on first use and kept for the life of the process (its "thumb cache" thread reads every file).
    static AudioThumbnailCache& cache()
    {
        static AudioThumbnailCache* instance = new AudioThumbnailCache(kCachedThumbnails);
        return *instance;
    }

    // Runs the listener under the lock, so setListener on another thread, and with it the
    // destructor, waits until the listener returns.
    void notify()
    {
        std::lock_guard<std::recursive_mutex> lock(listenerMutex);
        if (listener) {
            listener();
        }
    }

    std::unique_ptr<AudioThumbnail> thumbnail;
    // Guards done and levels, which the const getThumbData updates.
    mutable std::mutex dataMutex;
    // Where the next getThumbData call resumes, in thumb samples; it may have a fraction.
    mutable double done = 0;
    // Pairs per thumb sample i: the minimum at 2 * i, the maximum at 2 * i + 1.
    mutable std::vector<signed char> levels;
    // Held while the listener runs, so clearing it waits for a call in progress.
    std::recursive_mutex listenerMutex;
    std::function<void()> listener;
};

NQJXAudioThumb::NQJXAudioThumb(const std::string& path)
    : d(std::make_unique<NQJXAudioThumbPrivate>())
{
    d->thumbnail = std::make_unique<AudioThumbnail>(kSamplesPerThumbSample, NQJXAudioThumbPrivate::cache());
    NQJXAudioThumbPrivate* data = d.get();
    // Installed once: changing the thumbnail's callback later would race with the loading thread.
    d->thumbnail->setChangeListener([data](AudioThumbnail&) { data->notify(); });
    auto reader = std::make_unique<AudioFFmpegReader>(path.c_str());
    // A file that cannot be read leaves the thumbnail without a reader and the levels empty; the
    // reader is then freed here.
    if (reader->valid()) {
        d->thumbnail->setReader(reader.release(), NQVideoEngine::Audio::HashCode(path));
        // Sized for the full length at once, so the unread part shows as zeros.
        d->levels.assign(static_cast<size_t>(2 * std::max(0, d->thumbnail->getNumThumbSamples(0))), 0);
    }
}

NQJXAudioThumb::~NQJXAudioThumb()
{
    // Comes first: it waits for a running listener call, and later notifications find no listener.
    setListener(nullptr);
    // Stops the reading before the thumbnail goes, so no loading-thread call meets a half-destroyed handle.
    d->thumbnail->clear();
    d->thumbnail.reset();
}

const std::vector<signed char>& NQJXAudioThumb::getThumbData() const
{
    std::lock_guard<std::mutex> lock(d->dataMutex);
    AudioThumbnail& thumb = *d->thumbnail;
    const int channels = thumb.getNumChannels();
    if (channels <= 0) {
        return d->levels;
    }
    const int size = thumb.getNumThumbSamples(0);
    // The array only grows, so values already written are kept.
    if (static_cast<size_t>(2 * std::max(0, size)) > d->levels.size()) {
        d->levels.resize(static_cast<size_t>(2 * size), 0);
    }
    const double last = thumb.getProportionComplete() * size;
    if (last > d->done) {
        // With size 100 and a quarter read, last is 25: samples 0 to 24 are written and done
        // becomes 24. At one half, the loop runs from 24 to 49.
        for (int i = static_cast<int>(d->done); i < last && i < size; ++i) {
            // Starting both at 0 makes each pair include the zero line, even if all values have
            // one sign.
            int minimum = 0;
            int maximum = 0;
            for (int ch = 0; ch < channels; ++ch) {
                // Takes in the next sample too, so neighbouring pairs overlap.
                for (int k = i; k <= i + 1; ++k) {
                    const MinMaxValue v = thumb.getValue(ch, k);
                    minimum = std::min<int>(minimum, v.minValue);
                    maximum = std::max<int>(maximum, v.maxValue);
                }
            }
            d->levels[static_cast<size_t>(2 * i)] = static_cast<signed char>(minimum);
            d->levels[static_cast<size_t>(2 * i + 1)] = static_cast<signed char>(maximum);
        }
        // Steps back by one because the last pair also looked at sample i + 1, which may not have
        // been read yet. A last of 0.5 gives -0.5, which the cast to int turns into 0.
        d->done = last - 1;
    }
    return d->levels;
}

double NQJXAudioThumb::getProportionComplete() const
{
    // Asks the thumbnail directly, so it can be ahead of what getThumbData last wrote.
    return d->thumbnail->getProportionComplete();
}

bool NQJXAudioThumb::isFullyLoaded() const
{
    return d->thumbnail->isFullyLoaded();
}

void NQJXAudioThumb::setListener(const std::function<void()>& listener)
{
    std::lock_guard<std::recursive_mutex> lock(d->listenerMutex);
    d->listener = listener;
}

} // namespace NQEdit
