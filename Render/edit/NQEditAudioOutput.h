#pragma once

#include <cstddef>
#include <vector>

namespace NQEdit {

// The audio output of an edit as the session and its exports use it: a mixer of the edit's audio tracks,
// pulled in blocks of planar float samples.
class NQEditAudioOutput {
public:
    virtual ~NQEditAudioOutput() = default;

    virtual void setSpeed(float speed) = 0;
    virtual void setDuration(double seconds) = 0;
    virtual void seek(double seconds) = 0;
    virtual double currentTime() = 0;
    virtual double outputSampleRate() = 0;
    virtual int outputChannelCount() = 0;
    virtual void start(int blockSize) = 0;
    // True once the mix has reached the duration.
    virtual bool isStreamFinished() = 0;
    virtual void stop() = 0;
    virtual size_t trackCount() = 0;
    // One newly malloc'ed buffer of n floats per channel; the caller frees them.
    virtual std::vector<float*> getNextBlock(size_t n) = 0;
    // The same into the caller's buffers, exactly one per channel: 0, or -1 when they do not fit.
    virtual int getNextBlock(size_t n, std::vector<float*>& planes) = 0;
};

// An audio output without tracks: its mix is silence of the edit's duration.
class NQSilentAudioOutput : public NQEditAudioOutput {
public:
    NQSilentAudioOutput(double sampleRate, int channels);

    void setSpeed(float speed) override;
    void setDuration(double seconds) override;
    void seek(double seconds) override;
    double currentTime() override;
    double outputSampleRate() override { return mRate; }
    int outputChannelCount() override { return mChannels; }
    void start(int blockSize) override;
    bool isStreamFinished() override;
    void stop() override;
    size_t trackCount() override { return 0; }
    std::vector<float*> getNextBlock(size_t n) override;
    int getNextBlock(size_t n, std::vector<float*>& planes) override;

protected:
    // Fills n samples per plane starting at the output's position (silence here).
    virtual void mix(unsigned long n, const std::vector<float*>& planes);
    long long position() const { return mPosition; }

private:
    double mRate;
    int mChannels;
    float mSpeed = 1.0f;
    double mDuration = 0.0;
    long long mPosition = 0;
    bool mStarted = false;
};

} // namespace NQEdit
