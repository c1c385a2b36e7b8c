#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/FFEncodeQueue.h"
#include "media/FFSlicedScale.h"

using namespace NQVideoEngine::Core;

namespace {

AVFrame* noisyFrame(AVPixelFormat format, int width, int height, unsigned seed)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::mt19937 random(seed);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 4 && frame->data[p] != nullptr; ++p) {
        const int rows = p == 0 || p == 3 ? height : -((-height) >> desc->log2_chroma_h);
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = frame->data[p] + static_cast<ptrdiff_t>(y) * frame->linesize[p];
            for (int x = 0; x < frame->linesize[p]; ++x) {
                row[x] = static_cast<uint8_t>(random());
            }
        }
    }
    return frame;
}

// Every byte of the visible planes, packed.
std::vector<uint8_t> planes(const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    std::vector<uint8_t> bytes(
        static_cast<size_t>(av_image_get_buffer_size(format, frame->width, frame->height, 1)));
    av_image_copy_to_buffer(bytes.data(), static_cast<int>(bytes.size()), frame->data, frame->linesize, format,
        frame->width, frame->height, 1);
    return bytes;
}

struct Conversion {
    const char* what;
    AVPixelFormat from;
    int srcWidth, srcHeight;
    AVPixelFormat to;
    int dstWidth, dstHeight;
    int flags;
    bool limitedBt709; // as the writer sets it up; otherwise as the reader does
};

// The conversion into a frame whose rows are padded to 64-byte blocks (align 64), or tightly packed (align 1).
std::vector<uint8_t> convert(const Conversion& c, const AVFrame* source, int threads, int align = 64, int* status = nullptr)
{
    SwsContext* context = FFMakeSlicedScaler(
        c.srcWidth, c.srcHeight, c.from, c.dstWidth, c.dstHeight, c.to, c.flags, threads);
    EXPECT_NE(context, nullptr);
    if (context == nullptr) {
        return {};
    }
    if (c.limitedBt709) {
        sws_setColorspaceDetails(
            context, sws_getCoefficients(0), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    } else {
        sws_setColorspaceDetails(context, sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_DEFAULT),
            0, 0, 1 << 16, 1 << 16);
    }
    AVFrame* out = av_frame_alloc();
    out->format = c.to;
    out->width = c.dstWidth;
    out->height = c.dstHeight;
    EXPECT_GE(av_frame_get_buffer(out, align), 0);
    const int ret = FFScaleFrame(context, out, source);
    if (status != nullptr) {
        *status = ret;
    } else {
        EXPECT_GE(ret, 0);
    }
    std::vector<uint8_t> bytes = planes(out);
    av_frame_free(&out);
    sws_freeContext(context);
    return bytes;
}

} // namespace

// The reader's and the writer's conversions, sliced over several threads into padded rows, give the bytes of one
// thread, at sizes whose bands split at odd rows and for a source the caller owns without a reference count.
TEST(SlicedScale, EveryThreadCountGivesTheBytesOfOneThread)
{
    const Conversion cases[] = {
        {"decoded 4:2:0 to RGBA (reader)", AV_PIX_FMT_YUV420P, 1280, 720, AV_PIX_FMT_RGBA, 1280, 720,
            SWS_FAST_BILINEAR, false},
        {"odd height, narrowed to a multiple of 8 (reader)", AV_PIX_FMT_YUV420P, 1918, 1081, AV_PIX_FMT_RGBA, 1912,
            1081, SWS_FAST_BILINEAR, false},
        {"10-bit to 16-bit RGBA (reader)", AV_PIX_FMT_YUV420P10LE, 640, 362, AV_PIX_FMT_RGBA64LE, 640, 362,
            SWS_FAST_BILINEAR, false},
        {"RGBA to 4:2:0 BT.709 limited (writer)", AV_PIX_FMT_RGBA, 1920, 1080, AV_PIX_FMT_YUV420P, 1920, 1080,
            SWS_BICUBIC, true},
        {"RGBA to 4:2:0 at 1278 x 722 (writer)", AV_PIX_FMT_RGBA, 1278, 722, AV_PIX_FMT_YUV420P, 1278, 722,
            SWS_BICUBIC, true},
        {"RGBA to 4:2:0, fast bilinear (alpha writer)", AV_PIX_FMT_RGBA, 640, 480, AV_PIX_FMT_YUVA420P, 640, 480,
            SWS_FAST_BILINEAR, false},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.what);
        AVFrame* source = noisyFrame(c.from, c.srcWidth, c.srcHeight, 7);
        ASSERT_NE(source, nullptr);
        const std::vector<uint8_t> one = convert(c, source, 1);
        ASSERT_FALSE(one.empty());
        for (int threads : {2, 3, 5, 7, 15, 32}) {
            EXPECT_EQ(convert(c, source, threads), one) << threads << " threads";
        }
        // Pixels the caller owns, as the writer hands them over: referenced for the call, not required to be
        // counted.
        AVFrame* borrowed = av_frame_alloc();
        borrowed->format = source->format;
        borrowed->width = source->width;
        borrowed->height = source->height;
        for (int p = 0; p < AV_NUM_DATA_POINTERS; ++p) {
            borrowed->data[p] = source->data[p];
            borrowed->linesize[p] = source->linesize[p];
        }
        EXPECT_EQ(convert(c, borrowed, 7), one) << "uncounted source";
        av_frame_free(&borrowed);
        av_frame_free(&source);
    }
}

// Rows that are not whole 64-byte blocks would have the threads overwrite each other's first rows (1278 x 4 bytes
// of RGBA, 1278 bytes of luma): such frames get one thread, and a context of several threads refuses them.
TEST(SlicedScale, TightRowsOfPartBlocksAreConvertedOnOneThread)
{
    struct Case {
        AVPixelFormat format;
        int width, height, align;
        bool threaded;
    };
    const Case cases[] = {{AV_PIX_FMT_RGBA, 1920, 1080, 1, true}, {AV_PIX_FMT_RGBA, 1912, 1080, 1, false},
        {AV_PIX_FMT_RGBA, 1912, 1080, 64, true}, {AV_PIX_FMT_YUV420P, 1278, 720, 1, false},
        {AV_PIX_FMT_YUV420P, 1278, 720, 64, true}, {AV_PIX_FMT_YUV420P, 1280, 16, 64, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " align " << c.align);
        AVFrame* frame = av_frame_alloc();
        frame->format = c.format;
        frame->width = c.width;
        frame->height = c.height;
        ASSERT_GE(av_frame_get_buffer(frame, c.align), 0);
        EXPECT_EQ(FFScaleThreadCount(frame) > 1, c.threaded);
        FFEncodeQueue::setSerial(true);
        EXPECT_EQ(FFScaleThreadCount(frame), 1) << "serial exports convert on one thread";
        FFEncodeQueue::setSerial(false);
        av_frame_free(&frame);
    }

    const Conversion writer{"writer", AV_PIX_FMT_RGBA, 1278, 720, AV_PIX_FMT_YUV420P, 1278, 720, SWS_BICUBIC, true};
    AVFrame* source = noisyFrame(writer.from, writer.srcWidth, writer.srcHeight, 3);
    int status = 0;
    convert(writer, source, 4, 1, &status);
    EXPECT_EQ(status, AVERROR(EINVAL));
    convert(writer, source, 1, 1, &status);
    EXPECT_GE(status, 0) << "one thread writes tight rows";
    av_frame_free(&source);

    // A frame the encoder still holds, or one of tight rows, is given new padded buffers; a padded one of its
    // own keeps them.
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 1278;
    frame->height = 720;
    ASSERT_GE(av_frame_get_buffer(frame, 1), 0);
    ASSERT_GE(FFMakePaddedWritable(frame), 0);
    EXPECT_TRUE(FFRowsPadded(frame));
    EXPECT_EQ(frame->width, 1278);
    const uint8_t* kept = frame->data[0];
    ASSERT_GE(FFMakePaddedWritable(frame), 0);
    EXPECT_EQ(frame->data[0], kept);
    AVFrame* held = av_frame_clone(frame);
    ASSERT_GE(FFMakePaddedWritable(frame), 0);
    EXPECT_NE(frame->data[0], kept);
    EXPECT_EQ(held->data[0], kept) << "the holder's picture is left alone";
    av_frame_free(&held);
    av_frame_free(&frame);
}
