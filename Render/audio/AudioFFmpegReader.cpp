/*
 * Serves samples from any position out of an AudioDecoder that delivers blocks of varying size.
 * The constructor opens the decoder, places the sound relative to the clip's start and works out
 * the length. readSamples seeks only when the requested start differs from mCurrentPosition, then
 * drains the block held in mLeft and mRight, calling decodeNextBlock whenever that block is used
 * up. Position, block and decoder advance together without a lock here, so calls on one instance
 * must not overlap.
 */
#include "audio/AudioFFmpegReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/AudioDecoder.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
// Counts only decode calls that deliver nothing; frames dropped while skipping to a position do
// not use up tries.
constexpr int kMaxDecodeTries = 60;
} // namespace

// Walks the file from header to header without decoding. Data that is not a clean chain of frames,
// such as a leading tag or a partial header at the end, gives 0, and the constructor then falls
// back to the container's duration.
int64_t AudioFFmpegReader::countAdtsFrames(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    int64_t frames = 0;
    uint8_t header[7];
    for (;;) {
        const size_t got = std::fread(header, 1, sizeof(header), file);
        if (got == 0) {
            break;
        }
        // The mask 0xF6 checks the last four sync bits and the two layer bits, which must be zero,
        // and ignores the version and CRC flag bits, so 0xF1 and 0xF9 both pass.
        if (got < sizeof(header) || header[0] != 0xFF || (header[1] & 0xF6) != 0xF0) {
            frames = 0;
            break;
        }
        const bool crc = (header[1] & 0x01) == 0;
        // The 13-bit length is spread over three bytes and includes the header. With low bits 0,
        // then 0x2E and 0xFF, it is 0 + 368 + 7 = 375 bytes.
        const int length = ((header[3] & 0x03) << 11) | (header[4] << 3) | (header[5] >> 5);
        // A length shorter than its own header (7 bytes, 9 with CRC) is rejected; it would move
        // the file position backwards and could loop forever.
        if (length < 7 || (crc && length < 9)) {
            frames = 0;
            break;
        }
        ++frames;
        // The 7 header bytes are already read, so a 375-byte frame needs a skip of 368 to reach
        // the next header.
        if (std::fseek(file, length - static_cast<long>(sizeof(header)), SEEK_CUR) != 0) {
            frames = 0;
            break;
        }
    }
    std::fclose(file);
    return frames;
}

AudioFFmpegReader::AudioFFmpegReader(const char* path)
    : mPath(path != nullptr ? path : "")
    , mDecoder(std::make_unique<AudioDecoder>())
{
    // Returning here leaves mIsValid false, so readSamples only clears its output and never
    // touches the decoder.
    if (mPath.empty() || !mDecoder->open(mPath, true)) {
        return;
    }
    AVFormatContext* format = mDecoder->format();
    AVStream* stream = mDecoder->stream();
    const AVCodecContext* codec = mDecoder->codec();
    const int rate = stream->codecpar->sample_rate;

    // Timed from the clip's start (its first video frame): a sound that starts later is preceded by silence,
    // and what it holds before that start (a codec's priming) is dropped.
    const int64_t origin = mDecoder->originInStreamUnits();
    mStreamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : origin;
    // Converts the gap to samples: 45000 ticks of 1/90000 s at 48000 Hz give 24000 samples of
    // silence. Sound starting before the clip gives 0 here and is trimmed through mSkipUntil
    // instead.
    mLeadingSilence = std::max<int64_t>(
        0, av_rescale_q(mStreamStart - origin, stream->time_base, AVRational{1, std::max(1, rate)}));
    // Position 0 is the first one wanted, so the first decoded frames lose whatever lies before
    // it, even without a seek.
    mSkipUntil = 0;

    mSampleRate = rate;
    mBitsPerSample = static_cast<unsigned>(8 * std::max(0, av_get_bytes_per_sample(codec->sample_fmt)));
    mNumChannels = static_cast<unsigned>(stream->codecpar->ch_layout.nb_channels);
    mUsesFloatingPointData = true;

    const int frameSize = stream->codecpar->frame_size;
    // Only a starting size, used when the codec has no fixed frame size; decodeNextBlock enlarges
    // it when a frame is longer.
    mDecodeCapacity = frameSize >= 1 ? frameSize : 32768;
    mLeft.assign(static_cast<size_t>(mDecodeCapacity), 0.0f);
    mRight.assign(static_cast<size_t>(mDecodeCapacity), 0.0f);

    bool lengthKnown = false;
    // A file with a single AAC stream may be raw ADTS, where counting frames gives an exact
    // length: 100 frames of 1024 make 102400 samples. Other containers fail the header check and
    // take the duration path.
    if (format->nb_streams == 1 && stream->codecpar->codec_id == AV_CODEC_ID_AAC) {
        const int64_t frames = countAdtsFrames(mPath);
        if (frames > 0) {
            mLengthInSamples = frames * (frameSize >= 1 ? frameSize : 1024);
            lengthKnown = true;
        }
    }
    if (!lengthKnown) {
        int64_t duration = format->duration != AV_NOPTS_VALUE ? format->duration : 0;
        // A duration FFmpeg estimated from the time stamps already spans from the first to the last one.
        const bool subtractStart = format->start_time != AV_NOPTS_VALUE
            && std::strcmp(format->iformat->name, "mpegts") != 0
            && format->duration_estimation_method != AVFMT_DURATION_FROM_PTS;
        if (subtractStart) {
            duration -= format->start_time;
        }
        // A clip lasts from its start, not from a sound stream's earlier first packet.
        const int64_t counted = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        duration -= std::max<int64_t>(0, av_rescale_q(origin, stream->time_base, AV_TIME_BASE_Q) - counted);
        // The duration is in microseconds: 2500000 at 44100 Hz gives 110250 samples.
        mLengthInSamples = static_cast<int64_t>(static_cast<double>(duration) * rate / 1000000.0);
        // An MP3's duration comes from its header; a truncated file holds no more than its bytes at the
        // header's bit rate.
        const int64_t bytes = format->pb != nullptr ? avio_size(format->pb) : -1;
        if (std::strcmp(format->iformat->name, "mp3") == 0 && stream->codecpar->bit_rate > 0 && bytes > 0) {
            // For example, 160000 bytes at 128000 bit/s last 10 s, so at 44100 Hz the length is
            // capped at 441000 samples.
            const int64_t supported = av_rescale(bytes * 8, rate, stream->codecpar->bit_rate);
            mLengthInSamples = std::min(mLengthInSamples, supported);
        }
    }
    mIsValid = mDecodeCapacity > 0 && mLengthInSamples > 0;
    if (!mIsValid) {
        JXLogError("audio of '%s' has no length", mPath.c_str());
    }
}

AudioFFmpegReader::~AudioFFmpegReader() = default;

bool AudioFFmpegReader::isAudioValid(const std::string& path)
{
    return AudioDecoder::hasDecodableAudio(path);
}

// Presents a full block of zeros as if it had been decoded, so the copy loop in readSamples needs
// no special case for the end of the stream or a failed seek.
void AudioFFmpegReader::fillSilence()
{
    std::fill(mLeft.begin(), mLeft.end(), 0.0f);
    std::fill(mRight.begin(), mRight.end(), 0.0f);
    mDecodedIndex = 0;
    mDecodedCount = mDecodeCapacity;
}

// Drops the buffered block first, since its samples belong to the old position. The decoder has
// nothing before mLeadingSilence, so it is never sent earlier, while mCurrentPosition keeps the
// requested sample. With 24000 leading samples, a seek to 10000 puts the decoder at 24000 and
// readSamples first writes 14000 zeros.
void AudioFFmpegReader::seekTo(int64_t sample)
{
    mDecodedIndex = mDecodedCount = 0;
    if (!mDecoder->seekToSample(std::max(sample, mLeadingSilence))) {
        JXLogError("audio seek to sample %lld of '%s' failed", static_cast<long long>(sample), mPath.c_str());
        mCurrentPosition = -1;
        fillSilence();
        return;
    }
    mCurrentPosition = sample;
    mSkipUntil = std::max(sample, mLeadingSilence);
}

// Refills the block and returns true when there are samples to copy, including silence at the end.
// On false, failed tells a decoder error from running out of tries.
bool AudioFFmpegReader::decodeNextBlock(bool& failed)
{
    failed = false;
    for (int tries = 0; tries < kMaxDecodeTries;) {
        int count = 0;
        const AudioDecoder::Result result = mDecoder->decode(mLeft, mRight, count);
        if (result == AudioDecoder::Result::Error) {
            failed = true;
            return false;
        }
        if (result == AudioDecoder::Result::End) {
            fillSilence();
            return true;
        }
        if (result == AudioDecoder::Result::Nothing) {
            ++tries;
            continue;
        }
        // The buffers grow to each frame's sample count.
        mDecodeCapacity = std::max(mDecodeCapacity, count);
        if (static_cast<int>(mLeft.size()) < mDecodeCapacity) {
            mLeft.resize(static_cast<size_t>(mDecodeCapacity));
        }
        if (static_cast<int>(mRight.size()) < mDecodeCapacity) {
            mRight.resize(static_cast<size_t>(mDecodeCapacity));
        }
        mDecodedIndex = 0;
        mDecodedCount = count;
        if (mSkipUntil != INT64_MIN) {
            const int64_t frameStart = mDecoder->lastFrameStart();
            // A seek may land on a frame that begins before the target. With the target at 48000
            // and a 1024-sample frame at 47616, the first 384 are skipped and 640 remain; a frame
            // wholly before the target is passed over.
            if (mDecoder->lastFrameStart() != INT64_MIN && frameStart < mSkipUntil) {
                const int64_t drop = mSkipUntil - frameStart;
                if (drop >= count) {
                    continue;
                }
                mDecodedIndex = static_cast<int>(drop);
            }
            // Trimming ends with the first frame that reaches the target; later frames are
            // delivered whole.
            mSkipUntil = INT64_MIN;
        }
        return true;
    }
    return false;
}

bool AudioFFmpegReader::readSamples(
    int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile, int numSamples)
{
    const auto clearRest = [&](int offset, int count) {
        for (int ch = 0; ch < numDestChannels; ++ch) {
            if (destChannels[ch] != nullptr && count > 0) {
                std::memset(destChannels[ch] + offset, 0, sizeof(int) * static_cast<size_t>(count));
            }
        }
    };
    if (!mIsValid) {
        clearRest(startOffsetInDestBuffer, numSamples);
        return false;
    }
    // Consecutive reads continue from the current block without a seek. This comes before the
    // count check, so a read of zero samples still moves the position.
    if (startSampleInFile != mCurrentPosition) {
        seekTo(startSampleInFile);
    }
    if (numSamples <= 0) {
        return true;
    }
    int offset = startOffsetInDestBuffer;
    int count = numSamples;
    while (count > 0) {
        // Leading silence is written without using up decoded samples. The test for >= 0 keeps the
        // -1 set by a failed seek out of this branch.
        if (mCurrentPosition >= 0 && mCurrentPosition < mLeadingSilence) {
            const int k = static_cast<int>(std::min<int64_t>(count, mLeadingSilence - mCurrentPosition));
            clearRest(offset, k);
            offset += k;
            count -= k;
            mCurrentPosition += k;
            continue;
        }
        if (mDecodedIndex >= mDecodedCount) {
            bool failed = false;
            if (!decodeNextBlock(failed)) {
                if (!failed) {
                    JXLogError("no audio decoded from '%s' after %d tries", mPath.c_str(), kMaxDecodeTries);
                }
                // The rest is zeroed and the position still advances, so the caller gets no stale
                // data and the next consecutive read tries to decode again without seeking.
                clearRest(offset, count);
                mCurrentPosition += count;
                return false;
            }
        }
        // A request may span several blocks: with 640 samples left, a read of 1000 takes 640 now
        // and 360 after the next decode.
        const int k = std::min(count, mDecodedCount - mDecodedIndex);
        const bool stereo = mNumChannels > 1;
        for (int ch = 0; ch < numDestChannels; ++ch) {
            if (destChannels[ch] == nullptr) {
                continue;
            }
            // The int pointers only carry 32-bit slots; the bits written are floats, as
            // mUsesFloatingPointData announces.
            auto* dest = reinterpret_cast<float*>(destChannels[ch]) + offset;
            if (ch == 0) {
                std::copy_n(mLeft.data() + mDecodedIndex, k, dest);
            } else if (ch == 1) {
                // A mono file feeds its one channel to both sides. Channels from the third on have
                // no decoded data and get zeros.
                std::copy_n((stereo ? mRight : mLeft).data() + mDecodedIndex, k, dest);
            } else {
                std::fill_n(dest, k, 0.0f);
            }
        }
        mDecodedIndex += k;
        offset += k;
        count -= k;
        mCurrentPosition += k;
    }
    return true;
}

} // namespace Audio
} // namespace NQVideoEngine
