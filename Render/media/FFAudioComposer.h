#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "media/FFAudioComposerDelegate.h"
#include "media/FFAudioReader.h"

struct AVAudioFifo;
struct AVFilter;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace NQVideoEngine {
namespace Core {

// Mixes several audio files into one stream of fixed-size frames with a filter graph (volume, delay, fades,
// padding, mix) and hands every frame to a delegate.
class FFAudioComposer {
public:
    class AudioTrack {
    public:
        AudioTrack(FFAudioComposer* composer, size_t index, std::unique_ptr<FFAudioReader> reader);
        ~AudioTrack();
        AudioTrack(const AudioTrack&) = delete;
        AudioTrack& operator=(const AudioTrack&) = delete;

        // x is limited to the source duration; without keep the duration shrinks by the shift. The reader
        // seeks to x; its result is returned.
        bool setStartTime(float x, bool keep);
        void setInPoint(float x) { mInPoint = x; }
        void setDuration(float x);
        void setVolume(float x);
        void setFadeinDuration(float x) { mFadeIn = x; }
        void setFadeoutDuration(float x) { mFadeOut = x; }

        float getStartTime() const { return mStartTime; }
        float getInPoint() const { return mInPoint; }
        float getOutPoint() const { return mInPoint + mDuration; }
        float getDuration() const { return mDuration; }
        float getVolume() const { return mVolume; }
        float getFadeinDuration() const { return mFadeIn; }
        float getFadeoutDuration() const { return mFadeOut; }
        FFAudioReader* getReader() const { return mReader.get(); }
        size_t getIndex() const { return mIndex; }
        bool isTrimmed() const;

    private:
        friend class FFAudioComposer;
        void setIndex(size_t index);
        // Arguments of the track's abuffer source.
        std::string sourceArguments() const;
        void releaseSource();

        size_t mIndex;
        std::string mInputLabel;
        std::string mCurrentLabel;
        std::unique_ptr<FFAudioReader> mReader;
        const AVFilter* mBufferFilter = nullptr;
        AVFilterContext* mSource = nullptr;
        float mStartTime = 0;
        float mInPoint = 0;
        float mDuration = 0;
        float mVolume = 1.0f;
        float mSourceDuration = 0;
        float mFadeIn = 0;
        float mFadeOut = 0;
        bool mFinished = false;
        bool mEndSent = false;
        double mFirstFrameTime = -1;
        double mFedSeconds = 0; // source audio put into the graph in this export
        FFAudioComposer* mComposer;
    };

    explicit FFAudioComposer(FFAudioComposerDelegate* delegate);
    ~FFAudioComposer();
    FFAudioComposer(const FFAudioComposer&) = delete;
    FFAudioComposer& operator=(const FFAudioComposer&) = delete;

    // Null when the file has no usable audio.
    AudioTrack* addAudioTrack(std::string path);
    AudioTrack* getAudioTrack(size_t index) const;
    size_t getNumTracks() const { return mTracks.size(); }
    size_t getTrackCount() const { return mTracks.size(); }
    bool removeAudioTrack(AudioTrack* track);
    bool removeAudioTrack(size_t index);

    void setSamplePerFrame(int samples);
    void setSampleRate(int rate);
    void setSampleFormat(AVSampleFormat format);
    void setChannelCount(int count);
    // Export length in seconds; negative derives it from the tracks.
    void setMaxDuration(float seconds) { mMaxDuration = seconds; }

    AVSampleFormat getSampleFormat() const { return mSampleFormat; }
    int getChannelCount() const { return mChannels; }
    int getSampleRate() const { return mSampleRate; }
    int getSamplePerFrame() const { return mSamplesPerFrame; }
    float getCurrentPTS() const { return mCurrentPTS; }
    float getMaxDuration() const { return mMaxDuration; }

    void setTrackStartTime(size_t index, float x, bool keep);
    void setTrackInPoint(size_t index, float x);
    void setTrackDuration(size_t index, float x);
    void setTrackVolume(size_t index, float x);
    float getStartTimeForTrack(size_t index) const;
    float getInPointForTrack(size_t index) const;
    float getOutPointForTrack(size_t index) const;
    float getVolumeForTrack(size_t index) const;
    float getDurationForTrack(size_t index) const;
    bool isTrackTrimmed(size_t index) const;

    // Runs the whole export on the calling thread; true when there was at least one track.
    bool exportAudio();
    // Stops a running export after the frame being delivered.
    void killExport() { mCancel = true; }
    double getPresentationTimeForSample(size_t frame) const { return frame * frameDuration(); }

    // The filter description of the current tracks and settings.
    std::string filterDescription() const;

private:
    float trackValue(size_t index, float (AudioTrack::*getter)() const) const;
    void withTrack(size_t index, void (AudioTrack::*setter)(float), float x);
    double frameDuration() const { return static_cast<double>(mSamplesPerFrame) / mSampleRate; }
    bool prepareForExport();
    bool initFilters(const std::string& description);
    bool exportLoop();
    bool fillAudioFifoBuffer(double t);
    int flushFifoBufferSink(bool final);
    void freeGraph();

    AVFilterGraph* mGraph = nullptr;
    AVFilterContext* mSink = nullptr;
    const AVFilter* mSinkFilter = nullptr;
    AVAudioFifo* mFifo = nullptr;
    int mSamplesPerFrame = 1024;
    int mSampleRate = 44100;
    AVSampleFormat mSampleFormat = AV_SAMPLE_FMT_FLTP;
    int mChannels = 1;
    AVChannelLayout mChannelLayout = AV_CHANNEL_LAYOUT_MONO;
    FFAudioComposerDelegate* mDelegate;
    int mFrameCounter = 0;
    float mMaxDuration = -1;
    float mCurrentPTS = 0;
    AVFrame* mOutputFrame = nullptr;
    AVFrame* mSinkFrame = nullptr;
    std::vector<std::unique_ptr<AudioTrack>> mTracks;
    bool mCancel = false;
    bool mSinkEnded = false;
};

} // namespace Core
} // namespace NQVideoEngine
