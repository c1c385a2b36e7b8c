#pragma once

// GIF fixtures for the decoder and source tests: animations made with ImageMagick, exact small files written
// with giflib's encoder or byte by byte, and ImageMagick's own coalesced frames as the reference picture.

#include <gif_lib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace giftest {

// A path in the test work folder, unique to this process.
inline std::string path(const std::string& name)
{
    return std::string(NQ_TEST_WORK_DIR) + "/gif_" + std::to_string(getpid()) + "_" + name;
}

inline bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Runs ImageMagick's convert with the arguments and the output file; true when the file was written.
inline bool convert(const std::string& arguments, const std::string& out)
{
    return run("convert " + arguments + " '" + out + "'");
}

// Every frame of the GIF as ImageMagick composites it: width x height RGBA pixels a frame, rows top down.
inline std::vector<std::vector<uint32_t>> coalesce(const std::string& gif, int width, int height)
{
    std::vector<std::vector<uint32_t>> frames;
    FILE* pipe = popen(("convert '" + gif + "' -coalesce -depth 8 rgba:-").c_str(), "r");
    if (pipe == nullptr) {
        return frames;
    }
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
    while (std::fread(frame.data(), 4, frame.size(), pipe) == frame.size()) {
        frames.push_back(frame);
    }
    pclose(pipe);
    return frames;
}

// Canvas words compared as pictures: every fully transparent pixel is the same.
inline uint32_t visible(uint32_t pixel)
{
    return (pixel >> 24) == 0 ? 0u : pixel;
}

// Index of the first pixel that differs, or -1.
inline long firstDifference(const uint32_t* a, const std::vector<uint32_t>& b)
{
    for (size_t i = 0; i < b.size(); ++i) {
        if (visible(a[i]) != visible(b[i])) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}

// One image of a GIF written with giflib's encoder.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int disposal = 1;
    int delay = 10;
    int transparent = -1;
    bool control = true; // write a graphic control extension before the image
    bool interlace = false;
    std::vector<uint8_t> pixels; // width x height colour indexes, rows top down
};

// Writes a GIF89a with a global palette of 0xRRGGBB colours (padded to a power of two), the frames and, when
// loop >= 0, an application extension with that loop count. Extra timing blocks after the last image are
// written when trailingControls > 0.
inline bool writeGif(const std::string& file, int width, int height, const std::vector<uint32_t>& palette,
    const std::vector<Frame>& frames, int loop = -1, int background = 0, int trailingControls = 0)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (gif == nullptr) {
        return false;
    }
    EGifSetGifVersion(gif, true);
    int size = 2;
    while (size < static_cast<int>(palette.size())) {
        size *= 2;
    }
    std::vector<GifColorType> colors(static_cast<size_t>(size));
    for (size_t i = 0; i < palette.size(); ++i) {
        colors[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
            static_cast<GifByteType>(palette[i])};
    }
    ColorMapObject* map = GifMakeMapObject(size, colors.data());
    bool ok = EGifPutScreenDesc(gif, width, height, 8, background, map) == GIF_OK;
    GifFreeMapObject(map);
    if (ok && loop >= 0) {
        const GifByteType data[3] = {1, static_cast<GifByteType>(loop & 0xFF), static_cast<GifByteType>(loop >> 8)};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
            && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, data) == GIF_OK
            && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    auto putControl = [&](const Frame& frame) {
        GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    };
    for (const Frame& frame : frames) {
        if (!ok) {
            break;
        }
        if (frame.control) {
            ok = putControl(frame);
        }
        ok = ok
            && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace, nullptr)
                == GIF_OK;
        std::vector<uint8_t> pixels = frame.pixels;
        pixels.resize(static_cast<size_t>(frame.width) * frame.height);
        if (frame.interlace) {
            static const int kOffsets[] = {0, 4, 2, 1};
            static const int kSteps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && ok; ++pass) {
                for (int y = kOffsets[pass]; y < frame.height && ok; y += kSteps[pass]) {
                    ok = EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * frame.width, frame.width) == GIF_OK;
                }
            }
        } else if (ok) {
            ok = EGifPutLine(gif, pixels.data(), frame.width * frame.height) == GIF_OK;
        }
    }
    for (int i = 0; ok && i < trailingControls; ++i) {
        ok = putControl(Frame());
    }
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

inline std::vector<uint8_t> readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool writeBytes(const std::string& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The frames of the disposal animation (8 x 8, delays in hundredths 0, 5, 12, 7, 7, 3): an opaque full frame,
// a background-disposed square, a small opaque frame, a previous-disposed square, a half-transparent frame
// and a last corner dot.
inline std::string disposalArguments()
{
    return "-dispose none -delay 0 -size 8x8 xc:red"
           " -dispose background -delay 5 \\( -size 4x4 xc:blue -repage +2+2 \\)"
           " -dispose none -delay 12 \\( -size 2x2 xc:lime -repage +0+0 \\)"
           " -dispose previous -delay 7 \\( -size 3x3 xc:yellow -repage +5+5 \\)"
           " -dispose none -delay 7 \\( -size 4x4 xc:none -fill magenta -draw 'rectangle 0,0 1,3' -repage +4+4 \\)"
           " -dispose none -delay 3 \\( -size 1x1 xc:white -repage +7+0 \\)";
}

// 200 frames on a 16 x 16 canvas, written with giflib's encoder (ImageMagick takes seconds a frame to write
// GIFs): frame 0 fills the canvas; frame i is a 4 x 4 square of its own colour at its own place, every fifth
// one with transparent holes, with the disposals none, background, none, previous repeating.
inline bool writeLongGif(const std::string& file)
{
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i] = ((i * 37) & 255) << 16 | ((i * 91) & 255) << 8 | ((i * 53 + 17) & 255);
    }
    static const int kDisposals[] = {1, 2, 1, 3};
    std::vector<Frame> frames(200);
    frames[0] = {0, 0, 16, 16, 1, 4, -1, true, false, std::vector<uint8_t>(256, 0)};
    for (int i = 1; i < 200; ++i) {
        Frame& frame = frames[static_cast<size_t>(i)];
        frame = {(i * 3) % 13, (i * 5) % 13, 4, 4, kDisposals[i % 4], 4, -1, true, false,
            std::vector<uint8_t>(16, static_cast<uint8_t>(i))};
        if (i % 5 == 0) {
            frame.transparent = 255;
            for (size_t p = 0; p < 16; p += 3) {
                frame.pixels[p] = 255;
            }
        }
    }
    return writeGif(file, 16, 16, palette, frames);
}

} // namespace giftest
