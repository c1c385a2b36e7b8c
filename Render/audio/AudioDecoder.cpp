/*
 * Opens a local media file with FFmpeg, decodes its best audio stream step by step and hands out
 * planar float at the wanted rate. After open, callers repeat decode or nextRawFrame, which take a
 * frame from the decoder or, when it has none, feed it a packet. decode copies frames that already
 * fit the output and sends others through a converter made on demand, whose remainder
 * drainConverter flushes at the end. Both stepping methods share the decoder and mDraining, and
 * seekToSample resets these so that decoding can go on after the end.
 */
#include "audio/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "audio/ClipOrigin.h"
#include "audio/Downmix.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {

// Local files only: no network or nesting protocols, no playlist demuxers.
const char* const kFormatWhitelist
    = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,asf,mpegts,mpeg,m4v,rm,ogg,aac,mp3,wav,w64,flac,aiff,caf,amr";

// Turns a path into a file: URL. The prefix keeps FFmpeg from reading a name with a colon, such as
// a:b.wav, as a protocol. With /data as the working directory, clips/a.mp4 becomes
// file:/data/clips/a.mp4.
std::string localURL(const std::string& path)
{
    if (path.compare(0, 5, "file:") == 0) {
        return path;
    }
    if (!path.empty() && path[0] == '/') {
        return "file:" + path;
    }
    char cwd[PATH_MAX];
    // Without a known working directory the path stays relative and is resolved when the file is
    // opened.
    if (getcwd(cwd, sizeof(cwd)) == nullptr) {
        return "file:" + path;
    }
    return std::string("file:") + cwd + "/" + path;
}

// Gives the codec to assume for a codec tag. AV_CODEC_ID_NONE means the tag is not listed, and
// open() then passes the stream over.
AVCodecID mappedCodec(uint32_t tag)
{
    if (tag == MKTAG('f', 'l', '3', '2')) {
        return AV_CODEC_ID_PCM_F32LE;
    }
    if (tag == MKTAG('s', '1', '6', 'b') || tag == MKTAG('s', '1', '6', 'l') || tag == MKTAG('i', 'p', 'c', 'm')) {
        return AV_CODEC_ID_PCM_S16LE;
    }
    if (tag == MKTAG('a', 'd', 'p', 'c')) {
        return AV_CODEC_ID_ADPCM_MS;
    }
    if (tag == MKTAG('d', 'v', 'a', 'd')) {
        return AV_CODEC_ID_ADPCM_IMA_WAV;
    }
    if (tag == MKTAG('s', '1', '6', 'm')) {
        return AV_CODEC_ID_PCM_S16BE;
    }
    return AV_CODEC_ID_NONE;
}

} // namespace

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder()
{
    close();
}

// Works in any state, also after an open() that stopped halfway: the FFmpeg free functions accept
// a null pointer and reset the member to null. mStream belongs to mFormat, so it is merely
// forgotten.
void AudioDecoder::close()
{
    swr_free(&mSwr);
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
    mStream = nullptr;
    mStreamIndex = -1;
}

// On failure the parts opened so far stay in the members until the next open() or the destructor
// closes them, so after a false result the decoder must not be used for decoding.
bool AudioDecoder::open(const std::string& path, bool mapCodecTags)
{
    close();
    mPath = path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    int ret = avformat_open_input(&mFormat, localURL(path).c_str(), nullptr, &options);
    // avformat_open_input leaves the entries it did not use in options, and these are the caller's
    // to free whether or not the file opened.
    av_dict_free(&options);
    if (ret < 0) {
        JXLogError("Could not open audio input file '%s' (error '%d')", path.c_str(), ret);
        return false;
    }
    // Some containers do not state all codec parameters in their header, so packets are probed
    // before a stream is chosen.
    ret = avformat_find_stream_info(mFormat, nullptr);
    if (ret < 0) {
        JXLogError("Could not find stream info (error '%d')", ret);
        return false;
    }
    const AVCodec* decoder = nullptr;
    ret = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // The mapping is tried when there is audio but no decoder for it, so a decodable stream takes
    // precedence over a listed tag. Among several listed tags the first stream wins.
    if (ret == AVERROR_DECODER_NOT_FOUND && mapCodecTags) {
        for (unsigned i = 0; i < mFormat->nb_streams; ++i) {
            AVCodecParameters* parameters = mFormat->streams[i]->codecpar;
            const AVCodecID mapped = mappedCodec(parameters->codec_tag);
            if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && mapped != AV_CODEC_ID_NONE) {
                // Written back to the stream because the decoder context is filled from these
                // parameters further down and has to agree with the decoder.
                parameters->codec_id = mapped;
                decoder = avcodec_find_decoder(mapped);
                ret = static_cast<int>(i);
                std::fprintf(stderr, "检测到不支持的音频，已自动映射。\n");
                break;
            }
        }
    }
    if (ret < 0 || decoder == nullptr) {
        // A file without sound is common (a silent clip); one whose sound cannot be decoded is an error.
        if (ret == AVERROR_STREAM_NOT_FOUND) {
            JXLogInfo("Could not find audio stream (error '%d')", ret);
        } else {
            // A mapped codec without a decoder in this FFmpeg build gives a stream index but no
            // decoder; the log then shows AVERROR_DECODER_NOT_FOUND in place of the index.
            JXLogError("Could not find audio stream (error '%d')", ret < 0 ? ret : AVERROR_DECODER_NOT_FOUND);
        }
        return false;
    }
    mStreamIndex = ret;
    mStream = mFormat->streams[ret];
    // The rate later serves as the denominator of a time base and the channel count sizes the
    // planes, so neither may be 0.
    if (mStream->codecpar->sample_rate <= 0 || mStream->codecpar->ch_layout.nb_channels <= 0) {
        JXLogError("audio stream of '%s' has no sample rate or channels", path.c_str());
        return false;
    }
    if (mStream->codecpar->sample_rate < kMinSampleRate || mStream->codecpar->sample_rate > kMaxSampleRate) {
        JXLogError("audio stream of '%s' has a sample rate of %d Hz, outside %d to %d Hz", path.c_str(),
            mStream->codecpar->sample_rate, kMinSampleRate, kMaxSampleRate);
        return false;
    }
    mCodec = avcodec_alloc_context3(decoder);
    if (mCodec == nullptr) {
        JXLogError("Could not allocate a decoding context");
        return false;
    }
    if (avcodec_parameters_to_context(mCodec, mStream->codecpar) < 0) {
        JXLogError("Could not initialize the stream parameters with demuxer information");
        return false;
    }
    // The decoder needs the unit of the packets' time stamps to shift them correctly when it drops
    // samples at the start of a frame.
    mCodec->pkt_timebase = mStream->time_base;
    ret = avcodec_open2(mCodec, decoder, nullptr);
    if (ret < 0) {
        JXLogError("Could not open input codec (error '%d')", ret);
        return false;
    }
    mPacket = av_packet_alloc();
    mFrame = av_frame_alloc();
    if (mPacket == nullptr || mFrame == nullptr) {
        JXLogError("out of memory opening '%s'", path.c_str());
        return false;
    }
    // decode() subtracts this from time stamps and seekToSample() adds it back, so both count from
    // the same zero.
    mOrigin = ClipOrigin::of(mFormat).in(mStream->time_base);
    mDraining = false;
    // The output starts at the stream's own rate with at most two channels; a caller that wants
    // another form calls setOutput() afterwards.
    return setOutput(mStream->codecpar->sample_rate, std::min(2, mStream->codecpar->ch_layout.nb_channels));
}

// Drops the current converter together with any samples it still holds, so a change in mid-stream
// loses those.
bool AudioDecoder::setOutput(int sampleRate, int channels)
{
    if (mCodec == nullptr || sampleRate <= 0 || channels <= 0) {
        return false;
    }
    mOutRate = sampleRate;
    mOutChannels = std::min(2, channels);
    swr_free(&mSwr);
    mSwrInputFormat = -1;
    // Planar float at the output rate with one or two channels needs no converter, as decode()
    // copies the planes itself.
    const bool direct = mCodec->sample_fmt == AV_SAMPLE_FMT_FLTP && mCodec->sample_rate == mOutRate
        && mCodec->ch_layout.nb_channels >= 1 && mCodec->ch_layout.nb_channels <= 2;
    // A decoder that does not know its sample format yet gets a converter from decode() once a
    // frame shows it.
    if (direct || mCodec->sample_fmt == AV_SAMPLE_FMT_NONE) {
        return true;
    }
    return makeConverter(mCodec->sample_fmt);
}

// Builds the converter from the codec's rate and channels to planar float at mOutRate. On failure
// mSwr is left null, so the next frame that needs a converter tries again.
bool AudioDecoder::makeConverter(int inputFormat)
{
    swr_free(&mSwr);
    const int inChannels = mCodec->ch_layout.nb_channels;
    // Up to two channels are converted as they are; more are mixed down to the output's channels, normalised.
    mSwrOutChannels = inChannels > 2 ? mOutChannels : inChannels;
    // Zeroed: av_channel_layout_copy frees what its destination holds first.
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    // Mixing down depends on which speaker a channel belongs to, so more than two channels keep
    // the stream's own native layout; otherwise the default layout for the count is assumed. With
    // two output channels, 5.1 goes from 6 channels to 2, while mono stays mono here and is
    // repeated by decode().
    if (inChannels <= 2 || mCodec->ch_layout.order != AV_CHANNEL_ORDER_NATIVE
        || av_channel_layout_copy(&inLayout, &mCodec->ch_layout) < 0) {
        av_channel_layout_default(&inLayout, inChannels);
    }
    av_channel_layout_default(&outLayout, mSwrOutChannels);
    const int ret = swr_alloc_set_opts2(&mSwr, &outLayout, AV_SAMPLE_FMT_FLTP, mOutRate, &inLayout,
        static_cast<AVSampleFormat>(inputFormat), mCodec->sample_rate, 0, nullptr);
    // The converter holds its own copies of the layouts, so these are released on success and
    // failure alike.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // NormaliseDownmix has to run before swr_init, which is where the converter puts its options
    // into effect.
    if (ret < 0 || mSwr == nullptr || !NormaliseDownmix(mSwr) || swr_init(mSwr) < 0) {
        JXLogError("Could not open resample context: (error '%d')", ret);
        swr_free(&mSwr);
        return false;
    }
    // Lets decode() notice a frame in another sample format and build a new converter for it.
    mSwrInputFormat = inputFormat;
    return true;
}

// Callers loop over this until End or Error, as Nothing just means that another step is needed.
// left and right grow but never shrink, so count and not their size tells how many samples are
// valid; right is untouched when the output is mono.
AudioDecoder::Result AudioDecoder::decode(std::vector<float>& left, std::vector<float>& right, int& count)
{
    count = 0;
    if (mCodec == nullptr) {
        return Result::Error;
    }
    // The decoder is asked before a packet is read, since one packet can give several frames and
    // they have to be taken out before it accepts more.
    int ret = avcodec_receive_frame(mCodec, mFrame);
    if (ret == 0) {
        // Every frame is kept: the demuxer and decoder have already trimmed the encoder's priming samples
        // where the container records them, as FFmpeg's own decode does.
        const int64_t pts = mFrame->best_effort_timestamp;
        // With a time base of 1/90000, an origin of 90000 and an output of 48000 Hz, a time stamp
        // of 93600 gives 3600 * 48000 / 90000 = sample 1920.
        mLastFrameStart = pts == AV_NOPTS_VALUE
            ? INT64_MIN
            : av_rescale_q(pts - mOrigin, mStream->time_base, AVRational{1, mOutRate});
        const int inChannels = std::max(1, mFrame->ch_layout.nb_channels);
        // Tested on the frame itself, because its format can differ from what the codec reported
        // when the output was set.
        const bool direct = mFrame->format == AV_SAMPLE_FMT_FLTP && mFrame->sample_rate == mOutRate && inChannels <= 2;
        int produced = 0;
        if (direct) {
            produced = mFrame->nb_samples;
            for (int ch = 0; ch < mOutChannels; ++ch) {
                std::vector<float>& plane = ch == 0 ? left : right;
                if (static_cast<int>(plane.size()) < produced) {
                    plane.resize(static_cast<size_t>(produced));
                }
                // A mono frame fills both outputs from channel 0. With a mono output, a stereo
                // frame gives its first channel without mixing.
                const int from = std::min(ch, inChannels - 1);
                std::copy_n(reinterpret_cast<const float*>(mFrame->extended_data[from]), produced, plane.data());
            }
        } else {
            // The converter is made for the stream's channels and rate: a frame of others would be read past its
            // planes.
            if (mFrame->ch_layout.nb_channels != mCodec->ch_layout.nb_channels
                || mFrame->sample_rate != mCodec->sample_rate) {
                JXLogError("Audio frame of %d channels at %d Hz in a stream of %d channels at %d Hz refused",
                    mFrame->ch_layout.nb_channels, mFrame->sample_rate, mCodec->ch_layout.nb_channels,
                    mCodec->sample_rate);
                av_frame_unref(mFrame);
                return Result::Error;
            }
            if ((mSwr == nullptr || mSwrInputFormat != mFrame->format || mCodec->ch_layout.nb_channels != inChannels)
                && !makeConverter(mFrame->format)) {
                av_frame_unref(mFrame);
                return Result::Error;
            }
            // An upper bound that includes samples the converter still holds from earlier frames;
            // swr_convert returns how many it really wrote.
            const int capacity = swr_get_out_samples(mSwr, mFrame->nb_samples);
            mPlanes.resize(static_cast<size_t>(mSwrOutChannels));
            std::vector<uint8_t*> outs(static_cast<size_t>(mSwrOutChannels));
            for (int ch = 0; ch < mSwrOutChannels; ++ch) {
                // At least one element, so that data() gives a usable pointer when the bound is 0.
                mPlanes[static_cast<size_t>(ch)].resize(static_cast<size_t>(std::max(1, capacity)));
                outs[static_cast<size_t>(ch)] = reinterpret_cast<uint8_t*>(mPlanes[static_cast<size_t>(ch)].data());
            }
            produced = swr_convert(
                mSwr, outs.data(), capacity, const_cast<const uint8_t**>(mFrame->extended_data), mFrame->nb_samples);
            if (produced < 0) {
                JXLogError("Could not convert audio samples (error '%d')", produced);
                av_frame_unref(mFrame);
                return Result::Error;
            }
            for (int ch = 0; ch < mOutChannels; ++ch) {
                std::vector<float>& plane = ch == 0 ? left : right;
                if (static_cast<int>(plane.size()) < produced) {
                    plane.resize(static_cast<size_t>(produced));
                }
                // A converter that puts out mono fills both wanted channels from plane 0.
                std::copy_n(
                    mPlanes[static_cast<size_t>(std::min(ch, mSwrOutChannels - 1))].data(), produced, plane.data());
            }
        }
        av_frame_unref(mFrame);
        count = produced;
        // A rate conversion may take in a short frame and give out no samples yet, which must not
        // look like the end.
        return produced > 0 ? Result::Samples : Result::Nothing;
    }
    if (ret == AVERROR_EOF) {
        // The decoder has given its last frame, but the converter may still hold samples that
        // belong to the stream.
        return drainConverter(left, right, count);
    }
    if (ret != AVERROR(EAGAIN)) {
        JXLogError("Could not decode frame (error '%d')", ret);
        return Result::Error;
    }
    // The end has already been signalled to the decoder, so no further packet may be read or sent.
    if (mDraining) {
        return drainConverter(left, right, count);
    }
    // Packets of other streams (video, subtitles) are passed over without counting as a step.
    for (;;) {
        ret = av_read_frame(mFormat, mPacket);
        if (ret == AVERROR_EOF) {
            // A null packet starts draining: the frames the decoder still holds come out in later
            // calls, until it reports AVERROR_EOF.
            avcodec_send_packet(mCodec, nullptr);
            mDraining = true;
            return Result::Nothing;
        }
        if (ret < 0) {
            JXLogError("Could not read frame (error '%d')", ret);
            return Result::Error;
        }
        if (mPacket->stream_index == mStreamIndex) {
            break;
        }
        // The same packet is used for the next read, so its data is released first.
        av_packet_unref(mPacket);
    }
    ret = avcodec_send_packet(mCodec, mPacket);
    av_packet_unref(mPacket);
    if (ret < 0 && ret != AVERROR(EAGAIN)) {
        JXLogError("Could not send packet for decoding (error '%d')", ret);
        return Result::Error;
    }
    return Result::Nothing;
}

// Steps like decode() but hands the frame over unconverted. It leaves mLastFrameStart alone, so
// the caller reads the time stamp from the frame, and a frame taken here is not seen by decode().
AudioDecoder::Result AudioDecoder::nextRawFrame(AVFrame* frame)
{
    if (mCodec == nullptr || frame == nullptr) {
        return Result::Error;
    }
    int ret = avcodec_receive_frame(mCodec, frame);
    if (ret == 0) {
        return Result::Samples;
    }
    if (ret == AVERROR_EOF) {
        return Result::End;
    }
    if (ret != AVERROR(EAGAIN)) {
        JXLogError("Error while receiving a frame from the decoder (error '%d')", ret);
        return Result::Error;
    }
    if (mDraining) {
        return Result::End;
    }
    for (;;) {
        ret = av_read_frame(mFormat, mPacket);
        if (ret == AVERROR_EOF) {
            avcodec_send_packet(mCodec, nullptr);
            mDraining = true;
            return Result::Nothing;
        }
        if (ret < 0) {
            JXLogError("Could not read frame (error '%d')", ret);
            return Result::Error;
        }
        if (mPacket->stream_index == mStreamIndex) {
            break;
        }
        av_packet_unref(mPacket);
    }
    ret = avcodec_send_packet(mCodec, mPacket);
    av_packet_unref(mPacket);
    if (ret < 0 && ret != AVERROR(EAGAIN)) {
        JXLogError("Error while sending a packet to the decoder (error '%d')", ret);
        return Result::Error;
    }
    return Result::Nothing;
}

// Delivers the converter's remainder as one last block of Samples; mConverterDrained then makes
// the following call return End.
AudioDecoder::Result AudioDecoder::drainConverter(std::vector<float>& left, std::vector<float>& right, int& count)
{
    // A rate conversion holds back a few samples until it is flushed at the end of the stream.
    if (mSwr == nullptr || mConverterDrained || mCodec->sample_rate == mOutRate) {
        return Result::End;
    }
    mConverterDrained = true;
    // mPlanes is empty when no frame has gone through the converter, and then there is nothing to
    // flush.
    const int channels = static_cast<int>(mPlanes.size());
    const int capacity = swr_get_out_samples(mSwr, 0);
    if (channels < 1 || capacity <= 0) {
        return Result::End;
    }
    std::vector<uint8_t*> outs(static_cast<size_t>(channels));
    for (int ch = 0; ch < channels; ++ch) {
        mPlanes[static_cast<size_t>(ch)].resize(static_cast<size_t>(capacity));
        outs[static_cast<size_t>(ch)] = reinterpret_cast<uint8_t*>(mPlanes[static_cast<size_t>(ch)].data());
    }
    // A null input asks swresample for the samples it has held back.
    const int produced = swr_convert(mSwr, outs.data(), capacity, nullptr, 0);
    if (produced <= 0) {
        return Result::End;
    }
    for (int ch = 0; ch < mOutChannels; ++ch) {
        std::vector<float>& plane = ch == 0 ? left : right;
        if (static_cast<int>(plane.size()) < produced) {
            plane.resize(static_cast<size_t>(produced));
        }
        std::copy_n(mPlanes[static_cast<size_t>(std::min(ch, channels - 1))].data(), produced, plane.data());
    }
    count = produced;
    // The flushed samples come from no frame and so have no time stamp; they continue the block
    // delivered before them.
    mLastFrameStart = INT64_MIN;
    return Result::Samples;
}

// The decoder, the drain marks and the converter are reset even when the seek fails, so the return
// value is what tells the two cases apart.
bool AudioDecoder::seekToSample(int64_t sample)
{
    if (mFormat == nullptr || mCodec == nullptr) {
        return false;
    }
    // Lossy decoders need the frames before the target (overlap, bit reservoir) to give its samples as a
    // decode from the start does; callers drop what precedes the target by the frames' time stamps.
    const AVCodecParameters* parameters = mStream->codecpar;
    int64_t preroll = 0;
    // Codecs with a fixed number of bits per sample, such as PCM, get no preroll. For others with
    // 1152-sample frames at 44100 Hz and an output of 48000 Hz, 8 * 1152 = 9216 samples become
    // 10031 output samples.
    if (av_get_exact_bits_per_sample(parameters->codec_id) <= 0) {
        const int frameSize = parameters->frame_size > 0 ? parameters->frame_size : 1152;
        preroll = av_rescale(std::max<int64_t>(parameters->seek_preroll, 8 * frameSize), mOutRate,
            std::max(1, parameters->sample_rate));
    }
    // A target before the first packet (negative for lossy codecs near the start) seeks to the first packet, so
    // that the demuxer trims the priming samples again as after opening.
    const int64_t target
        = av_rescale_q(std::max<int64_t>(0, sample) - preroll, AVRational{1, mOutRate}, mStream->time_base) + mOrigin;
    // The first attempt wants a position at or before the target; the second accepts a later one.
    // For sample 48000 and a preroll of 8192, both at 48000 Hz, the target lies 39808 samples
    // after the origin.
    int ret = av_seek_frame(mFormat, mStreamIndex, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (ret < 0) {
        ret = av_seek_frame(mFormat, mStreamIndex, target, AVSEEK_FLAG_ANY);
    }
    // A drained decoder accepts packets again only after this flush, which also discards frames
    // from the old position.
    avcodec_flush_buffers(mCodec);
    mDraining = false;
    mConverterDrained = false;
    if (mSwr != nullptr) {
        // Initialising again empties the converter, so samples from before the seek do not run
        // into the new position.
        swr_init(mSwr);
    }
    return ret >= 0;
}

// Looks up a decoder for the audio streams without opening one, so true does not promise that the
// data decodes. Streams that open() would accept through codec tag mapping do not count.
bool AudioDecoder::hasDecodableAudio(const std::string& path)
{
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    const int ret = avformat_open_input(&format, localURL(path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        return false;
    }
    bool found = false;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams && !found; ++i) {
            const AVCodecParameters* parameters = format->streams[i]->codecpar;
            found
                = parameters->codec_type == AVMEDIA_TYPE_AUDIO && avcodec_find_decoder(parameters->codec_id) != nullptr;
        }
    }
    avformat_close_input(&format);
    return found;
}

} // namespace Audio
} // namespace NQVideoEngine
