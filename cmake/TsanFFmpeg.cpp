// ThreadSanitizer build only: the project's calls of FFmpeg that read or write memory the caller hands them, made
// visible as the caller's own reads and writes. FFmpeg is not instrumented, so the sanitizer never sees its plain
// accesses, and tests/tsan.supp has it ignore the calls FFmpeg makes (memcpy, free, ...) with its decoding threads'
// hand-offs: without these annotations, a buffer of the project's that another thread writes unordered while
// FFmpeg copies, scales, converts or takes it would go unreported. Every target of the TSan build is linked with
// --wrap for these functions (NQ_TSAN_FFMPEG_WRAPPED in CMakeLists.txt), so a call of the project's code to X goes
// to __wrap_X here, which annotates the caller's memory that X reads before it calls FFmpeg's own (__real_X), and
// what X writes after; FFmpeg's calls of its own functions are left as they are.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#define NQ_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
// The sanitizer's, as the compiler declares them.
void __tsan_read_range(void* address, long size);
void __tsan_write_range(void* address, long size);

int __real_av_image_copy_plane(uint8_t*, int, const uint8_t*, int, int, int);
void __real_av_image_copy(uint8_t* [4], const int[4], const uint8_t* [4], const int[4], enum AVPixelFormat, int, int);
int __real_av_image_copy_to_buffer(
    uint8_t*, int, const uint8_t* const[4], const int[4], enum AVPixelFormat, int, int, int);
int __real_av_samples_copy(uint8_t**, uint8_t* const*, int, int, int, int, enum AVSampleFormat);
int __real_av_samples_set_silence(uint8_t**, int, int, int, enum AVSampleFormat);
AVAudioFifo* __real_av_audio_fifo_alloc(enum AVSampleFormat, int, int);
void __real_av_audio_fifo_free(AVAudioFifo*);
int __real_av_audio_fifo_write(AVAudioFifo*, void**, int);
int __real_av_audio_fifo_read(AVAudioFifo*, void**, int);
int __real_av_frame_copy(AVFrame*, const AVFrame*);
int __real_av_frame_make_writable(AVFrame*);
int __real_sws_scale(struct SwsContext*, const uint8_t* const[], const int[], int, int, uint8_t* const[], const int[]);
int __real_sws_scale_frame(struct SwsContext*, AVFrame*, const AVFrame*);
int __real_swr_convert(struct SwrContext*, uint8_t**, int, const uint8_t**, int);
int __real_avcodec_send_packet(AVCodecContext*, const AVPacket*);
int __real_avcodec_send_frame(AVCodecContext*, const AVFrame*);
}

namespace {

enum class Access { Read, Write };

void touch(Access access, const void* begin, long long bytes)
{
    if (begin == nullptr || bytes <= 0) {
        return;
    }
    void* at = const_cast<void*>(begin);
    if (access == Access::Read) {
        __tsan_read_range(at, static_cast<long>(bytes));
    } else {
        __tsan_write_range(at, static_cast<long>(bytes));
    }
}

// rows of rowBytes, linesize apart (upwards when negative), from the first row at first.
void touchRows(Access access, const uint8_t* first, int linesize, int rows, long long rowBytes)
{
    if (first == nullptr || rows <= 0 || rowBytes <= 0) {
        return;
    }
    const long long span = static_cast<long long>(rows - 1) * std::llabs(linesize) + rowBytes;
    touch(access, linesize >= 0 ? first : first + static_cast<long long>(rows - 1) * linesize, span);
}

// The planes of rows rows of a picture width pixels wide (the chroma planes' rows in proportion); a paletted
// picture's palette too.
void touchPicture(Access access, const uint8_t* const data[4], const int linesize[4], enum AVPixelFormat format,
    int width, int rows)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (descriptor == nullptr || data == nullptr || linesize == nullptr) {
        return;
    }
    if ((descriptor->flags & AV_PIX_FMT_FLAG_PAL) != 0) {
        touchRows(access, data[0], linesize[0], rows, av_image_get_linesize(format, width, 0));
        touch(access, data[1], 256 * 4);
        return;
    }
    for (int plane = 0; plane < 4; ++plane) {
        const int bytes = av_image_get_linesize(format, width, plane);
        if (bytes <= 0) {
            continue;
        }
        const int planeRows = plane == 1 || plane == 2 ? -((-rows) >> descriptor->log2_chroma_h) : rows;
        touchRows(access, data[plane], linesize[plane], planeRows, bytes);
    }
}

// count samples from offset of each plane of channels channels.
void touchSamples(Access access, uint8_t* const* data, int offset, int count, int channels, enum AVSampleFormat format)
{
    const int sampleBytes = av_get_bytes_per_sample(format);
    if (data == nullptr || count <= 0 || channels <= 0 || sampleBytes <= 0) {
        return;
    }
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int planes = planar ? channels : 1;
    const long long step = static_cast<long long>(sampleBytes) * (planar ? 1 : channels);
    for (int plane = 0; plane < planes; ++plane) {
        if (data[plane] != nullptr) {
            touch(access, data[plane] + offset * step, count * step);
        }
    }
}

void touchFrame(Access access, const AVFrame* frame)
{
    if (frame == nullptr) {
        return;
    }
    if (frame->nb_samples > 0 && frame->extended_data != nullptr) {
        touchSamples(access, frame->extended_data, 0, frame->nb_samples, frame->ch_layout.nb_channels,
            static_cast<enum AVSampleFormat>(frame->format));
    } else if (frame->width > 0 && frame->height > 0) {
        touchPicture(access, frame->data, frame->linesize, static_cast<enum AVPixelFormat>(frame->format),
            frame->width, frame->height);
    }
}

int64_t option(void* object, const char* name)
{
    int64_t value = 0;
    return av_opt_get_int(object, name, 0, &value) >= 0 ? value : 0;
}

// The sample format and channels of each audio FIFO the project made, which FFmpeg does not tell.
struct FifoFormat {
    enum AVSampleFormat format;
    int channels;
};

struct Fifos {
    std::mutex mutex;
    std::unordered_map<const AVAudioFifo*, FifoFormat> formats;
};

Fifos& fifos()
{
    static auto* all = new Fifos;
    return *all;
}

bool fifoFormat(const AVAudioFifo* fifo, FifoFormat& format)
{
    std::lock_guard<std::mutex> lock(fifos().mutex);
    const auto found = fifos().formats.find(fifo);
    if (found == fifos().formats.end()) {
        return false;
    }
    format = found->second;
    return true;
}

} // namespace

NQ_EXPORT int __wrap_av_image_copy_plane(
    uint8_t* dst, int dstLinesize, const uint8_t* src, int srcLinesize, int bytewidth, int height)
{
    touchRows(Access::Read, src, srcLinesize, height, bytewidth);
    const int result = __real_av_image_copy_plane(dst, dstLinesize, src, srcLinesize, bytewidth, height);
    touchRows(Access::Write, dst, dstLinesize, height, bytewidth);
    return result;
}

NQ_EXPORT void __wrap_av_image_copy(uint8_t* dst[4], const int dstLinesizes[4], const uint8_t* src[4],
    const int srcLinesizes[4], enum AVPixelFormat format, int width, int height)
{
    touchPicture(Access::Read, src, srcLinesizes, format, width, height);
    __real_av_image_copy(dst, dstLinesizes, src, srcLinesizes, format, width, height);
    touchPicture(Access::Write, dst, dstLinesizes, format, width, height);
}

NQ_EXPORT int __wrap_av_image_copy_to_buffer(uint8_t* dst, int dstSize, const uint8_t* const src[4],
    const int srcLinesize[4], enum AVPixelFormat format, int width, int height, int align)
{
    touchPicture(Access::Read, src, srcLinesize, format, width, height);
    const int written = __real_av_image_copy_to_buffer(dst, dstSize, src, srcLinesize, format, width, height, align);
    touch(Access::Write, dst, written);
    return written;
}

NQ_EXPORT int __wrap_av_samples_copy(uint8_t** dst, uint8_t* const* src, int dstOffset, int srcOffset, int count,
    int channels, enum AVSampleFormat format)
{
    touchSamples(Access::Read, src, srcOffset, count, channels, format);
    const int result = __real_av_samples_copy(dst, src, dstOffset, srcOffset, count, channels, format);
    touchSamples(Access::Write, dst, dstOffset, count, channels, format);
    return result;
}

NQ_EXPORT int __wrap_av_samples_set_silence(
    uint8_t** data, int offset, int count, int channels, enum AVSampleFormat format)
{
    const int result = __real_av_samples_set_silence(data, offset, count, channels, format);
    touchSamples(Access::Write, data, offset, count, channels, format);
    return result;
}

NQ_EXPORT AVAudioFifo* __wrap_av_audio_fifo_alloc(enum AVSampleFormat format, int channels, int samples)
{
    AVAudioFifo* fifo = __real_av_audio_fifo_alloc(format, channels, samples);
    if (fifo != nullptr) {
        std::lock_guard<std::mutex> lock(fifos().mutex);
        fifos().formats[fifo] = {format, channels};
    }
    return fifo;
}

NQ_EXPORT void __wrap_av_audio_fifo_free(AVAudioFifo* fifo)
{
    {
        std::lock_guard<std::mutex> lock(fifos().mutex);
        fifos().formats.erase(fifo);
    }
    __real_av_audio_fifo_free(fifo);
}

NQ_EXPORT int __wrap_av_audio_fifo_write(AVAudioFifo* fifo, void** data, int count)
{
    FifoFormat format{};
    if (fifoFormat(fifo, format)) {
        touchSamples(Access::Read, reinterpret_cast<uint8_t* const*>(data), 0, count, format.channels, format.format);
    }
    return __real_av_audio_fifo_write(fifo, data, count);
}

NQ_EXPORT int __wrap_av_audio_fifo_read(AVAudioFifo* fifo, void** data, int count)
{
    const int read = __real_av_audio_fifo_read(fifo, data, count);
    FifoFormat format{};
    if (read > 0 && fifoFormat(fifo, format)) {
        touchSamples(Access::Write, reinterpret_cast<uint8_t* const*>(data), 0, read, format.channels, format.format);
    }
    return read;
}

NQ_EXPORT int __wrap_av_frame_copy(AVFrame* dst, const AVFrame* src)
{
    touchFrame(Access::Read, src);
    const int result = __real_av_frame_copy(dst, src);
    if (result >= 0) {
        touchFrame(Access::Write, dst);
    }
    return result;
}

// A frame that others share is copied: its data is read.
NQ_EXPORT int __wrap_av_frame_make_writable(AVFrame* frame)
{
    if (frame != nullptr && frame->buf[0] != nullptr && av_frame_is_writable(frame) == 0) {
        touchFrame(Access::Read, frame);
    }
    return __real_av_frame_make_writable(frame);
}

NQ_EXPORT int __wrap_sws_scale(struct SwsContext* context, const uint8_t* const src[], const int srcStride[],
    int sliceY, int sliceH, uint8_t* const dst[], const int dstStride[])
{
    const auto srcFormat = static_cast<enum AVPixelFormat>(option(context, "src_format"));
    const int srcWidth = static_cast<int>(option(context, "srcw"));
    touchPicture(Access::Read, src, srcStride, srcFormat, srcWidth, sliceH);
    const int result = __real_sws_scale(context, src, srcStride, sliceY, sliceH, dst, dstStride);
    // A whole picture converted writes the whole of the destination.
    if (result > 0 && sliceY == 0 && sliceH == static_cast<int>(option(context, "srch"))) {
        touchPicture(Access::Write, dst, dstStride, static_cast<enum AVPixelFormat>(option(context, "dst_format")),
            static_cast<int>(option(context, "dstw")), result);
    }
    return result;
}

NQ_EXPORT int __wrap_sws_scale_frame(struct SwsContext* context, AVFrame* dst, const AVFrame* src)
{
    touchFrame(Access::Read, src);
    const int result = __real_sws_scale_frame(context, dst, src);
    if (result >= 0) {
        touchFrame(Access::Write, dst);
    }
    return result;
}

NQ_EXPORT int __wrap_swr_convert(struct SwrContext* context, uint8_t** out, int outCount, const uint8_t** in,
    int inCount)
{
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    av_opt_get_chlayout(context, "in_chlayout", 0, &inLayout);
    av_opt_get_chlayout(context, "out_chlayout", 0, &outLayout);
    // A context set up through the older channel options may hold only their counts.
    const int inChannels
        = inLayout.nb_channels > 0 ? inLayout.nb_channels : static_cast<int>(option(context, "in_channel_count"));
    const int outChannels
        = outLayout.nb_channels > 0 ? outLayout.nb_channels : static_cast<int>(option(context, "out_channel_count"));
    if (in != nullptr) {
        touchSamples(Access::Read, const_cast<uint8_t* const*>(in), 0, inCount, inChannels,
            static_cast<enum AVSampleFormat>(option(context, "in_sample_fmt")));
    }
    const int converted = __real_swr_convert(context, out, outCount, in, inCount);
    if (converted > 0) {
        touchSamples(Access::Write, out, 0, converted, outChannels,
            static_cast<enum AVSampleFormat>(option(context, "out_sample_fmt")));
    }
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    return converted;
}

// What a codec is given it reads then or later (a frame or packet that others share is read by its threads).
NQ_EXPORT int __wrap_avcodec_send_packet(AVCodecContext* context, const AVPacket* packet)
{
    if (packet != nullptr) {
        touch(Access::Read, packet->data, packet->size);
    }
    return __real_avcodec_send_packet(context, packet);
}

NQ_EXPORT int __wrap_avcodec_send_frame(AVCodecContext* context, const AVFrame* frame)
{
    touchFrame(Access::Read, frame);
    return __real_avcodec_send_frame(context, frame);
}
