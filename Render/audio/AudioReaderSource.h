#pragma once

#include "audio/AudioSource.h"

namespace NQVideoEngine {
namespace Audio {

class AudioReader;

// Plays a reader, optionally looping it.
class AudioReaderSource : public PositionableAudioSource {
public:
    AudioReaderSource(AudioReader* reader, bool ownsReader);
    ~AudioReaderSource() override;

    void prepareToPlay(int, double) override { }
    void releaseResources() override { }
    // Looping fills the whole region, wrapping as often as needed however short the reader; without looping
    // the part past the reader's end is zero-filled and the position still advances by the region's length.
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;
    void setNextReadPosition(int64_t newPosition) override { mNextReadPosition = newPosition; }
    // Modulo the reader's length while looping.
    int64_t getNextReadPosition() const override;
    int64_t getTotalLength() const override;
    bool isLooping() const override { return mLooping; }
    void setLooping(bool shouldLoop) override { mLooping = shouldLoop; }
    AudioReader* reader() const { return mReader; }

private:
    AudioReader* mReader;
    bool mOwnsReader;
    int64_t mNextReadPosition = 0;
    bool mLooping = false;
};

} // namespace Audio
} // namespace NQVideoEngine
