#include "audio/AudioFFmpegReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "media/FFFileAccess.h"

namespace NQVideoEngine {
namespace Audio {

using Core::FFFileAccess;

AudioFFmpegReader::AudioFFmpegReader(const char* path)
    : mPath(path != nullptr ? path : "")
{
    if (mPath.empty() || FFFileAccess::openInput(&mFormat, mPath) < 0) {
        return;
    }
    if (avformat_find_stream_info(mFormat, nullptr) < 0) {
        return;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr) {
        return;
    }
    AVStream* stream = mFormat->streams[index];
    const int rate = stream->codecpar->sample_rate;
    if (rate <= 0) {
        JXLogWarn("audio stream of %s has no sample rate", mPath.c_str());
        return;
    }
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (codec == nullptr || avcodec_parameters_to_context(codec, stream->codecpar) < 0
        || avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        return;
    }
    mCodec = codec;
    mSampleRate = rate;
    mNumChannels = static_cast<unsigned>(std::max(0, stream->codecpar->ch_layout.nb_channels));
    mBitsPerSample = static_cast<unsigned>(8 * std::max(0, av_get_bytes_per_sample(codec->sample_fmt)));
    mUsesFloatingPointData = true;
    double seconds = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (mFormat->duration != AV_NOPTS_VALUE && mFormat->duration > 0) {
        seconds = static_cast<double>(mFormat->duration) / AV_TIME_BASE;
    }
    mLengthInSamples = static_cast<int64_t>(std::llround(seconds * mSampleRate));
}

AudioFFmpegReader::~AudioFFmpegReader()
{
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
}

} // namespace Audio
} // namespace NQVideoEngine
