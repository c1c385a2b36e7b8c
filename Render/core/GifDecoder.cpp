/*
 * Turns an animated GIF into full 32-bit frames on a caller's canvas. The constructor opens the
 * file with giflib, then scans its bytes separately to learn frame count, delays and disposals
 * without decompressing an image, and works out which canvases later frames return to. drawFrame
 * has Slurp decode up to the wanted image, then replays disposals and drawings from the frame the
 * caller's canvas holds. One preserve buffer and a map of cached canvases shorten that replay.
 * These and the decode progress change without locking, so drawing calls on one decoder must not
 * overlap.
 */
#include "core/GifDecoder.h"

#include "core/ImageLoader.h"
#include "core/corelog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Plain buffered reads of a local file; the timing scan never goes through a URL-aware reader.
class ByteReader {
public:
    explicit ByteReader(const char* path)
        : mFile(std::fopen(path, "rb"))
    {
    }
    ~ByteReader()
    {
        if (mFile != nullptr) {
            std::fclose(mFile);
        }
    }
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    bool isOpen() const { return mFile != nullptr; }
    // The next byte, or -1 at the end of the file.
    int byte() { return std::fgetc(mFile); }
    bool read(uint8_t* out, size_t count) { return std::fread(out, 1, count, mFile) == count; }
    // Seeking past the end of a regular file succeeds, so a cut-off file shows up only at the next
    // byte() or read().
    bool skip(long count) { return std::fseek(mFile, count, SEEK_CUR) == 0; }
    // Rewinds and closes; false when either fails.
    bool close()
    {
        const bool rewound = std::fseek(mFile, 0, SEEK_SET) == 0;
        const bool closed = std::fclose(mFile) == 0;
        mFile = nullptr;
        return rewound && closed;
    }

private:
    FILE* mFile;
};

bool signatureByte(int position, int c)
{
    static const char kSignature[] = "GIF8?a";
    // Both 87a and 89a files are accepted; the "?" in the table is never compared.
    if (position == 4) {
        return c == '7' || c == '9';
    }
    return c == kSignature[position];
}

// Skips data sub-blocks up to their terminator; false when the file ends first.
bool skipSubBlocks(ByteReader& in)
{
    for (;;) {
        const int length = in.byte();
        if (length < 0) {
            return false;
        }
        if (length == 0) {
            return true;
        }
        if (!in.skip(length)) {
            return false;
        }
    }
}

// Reads one data sub-block (at most 255 bytes); its length, 0 for the terminator, -1 on a read error.
int readSubBlock(ByteReader& in, uint8_t* data)
{
    const int length = in.byte();
    if (length <= 0) {
        return length;
    }
    return in.read(data, static_cast<size_t>(length)) ? length : -1;
}

// Timing found by the byte scan: one entry per complete image, and the number of timing blocks.
struct Timing {
    std::vector<GifFrameInfo> frames;
    // Counts every 4-byte timing block, including repeated ones before a single image, so it can
    // exceed the number of frames.
    int controls = 0;
    int loopCount = 0;
};

// Reads the blocks; ended is set at the trailer or a byte that starts no block, not at the end of the file.
// Every complete image is a frame; its timing is the first graphic control block since the previous image
// (as giflib attaches it), the defaults when there is none or that block is not 4 bytes long.
bool scanBlocks(ByteReader& in, Timing& timing, bool& ended)
{
    // Finds the signature anywhere in the file, passing over leading bytes. G occurs only at its
    // start, so after a mismatch a G counts as one match and any other byte as none: "GGIF89a" is
    // found at the second G.
    int matched = 0;
    while (matched < 6) {
        const int c = in.byte();
        if (c < 0) {
            return false;
        }
        if (signatureByte(matched, c)) {
            ++matched;
        } else {
            matched = c == 'G' ? 1 : 0;
        }
    }
    uint8_t screen[7];
    if (!in.read(screen, sizeof(screen))) {
        return false;
    }
    const int width = screen[0] | screen[1] << 8;
    const int height = screen[2] | screen[3] << 8;
    if (width == 0 || height == 0) {
        return false;
    }
    // The colour table has 2^(n+1) entries of 3 bytes, which is 6 << n: n = 7 gives 768 bytes.
    if ((screen[4] & 0x80) != 0 && !in.skip(6L << (screen[4] & 7))) {
        return false;
    }
    GifFrameInfo pending;
    bool controlSeen = false;
    // From here a file that ends early returns true with ended unset, which keeps the frames found
    // so far; only a cut within the leading sub-blocks of an application block fails the scan.
    for (;;) {
        const int c = in.byte();
        if (c == ',') {
            uint8_t descriptor[9]; // position and size, then the flags
            if (!in.read(descriptor, sizeof(descriptor))) {
                return true;
            }
            if ((descriptor[8] & 0x80) != 0 && !in.skip(6L << (descriptor[8] & 7))) {
                return true;
            }
            // The byte before the sub-blocks is the LZW code size. An image counts only once its
            // terminator has been read.
            if (in.byte() < 0 || !skipSubBlocks(in)) {
                return true;
            }
            timing.frames.push_back(pending);
            pending = GifFrameInfo();
            controlSeen = false;
        } else if (c == '!') {
            const int label = in.byte();
            if (label == 0xF9) {
                const int size = in.byte();
                if (size == 4) {
                    uint8_t control[4];
                    if (!in.read(control, sizeof(control))) {
                        return true;
                    }
                    ++timing.controls;
                    if (!controlSeen) {
                        // Bits 2 to 4 hold the disposal: 0x0D >> 2 = 3, DISPOSE_PREVIOUS.
                        pending.disposal = (control[0] >> 2) & 7;
                        const int delay = control[1] | control[2] << 8;
                        // In hundredths of a second; 0 and 1 are replaced by 10, which the
                        // constructor turns into 100 ms.
                        pending.delay = delay < 2 ? 10 : delay;
                    }
                } else if (size < 0 || !in.skip(size)) {
                    return true;
                }
                // Set for a block of another size too, so that a later block before the same image
                // is ignored and the defaults stand.
                controlSeen = true;
            } else if (label == 0xFF) {
                uint8_t block[255];
                int length = readSubBlock(in, block);
                if (length == 11) {
                    length = readSubBlock(in, block);
                    // The application name is not compared: after any 11-byte header, the bytes 1,
                    // 5, 0 set a loop count of 5.
                    if (length == 3 && block[0] == 1) {
                        timing.loopCount = block[1] | block[2] << 8;
                    }
                }
                if (length < 0) {
                    return false;
                }
                if (length == 0) {
                    ended = true; // an empty application block ends the scan
                    return true;
                }
            } else if (label < 0) {
                return true;
            }
            if (!skipSubBlocks(in)) {
                return true;
            }
        } else {
            ended = c >= 0; // the trailer or a byte that starts no block
            return true;
        }
    }
}

// The timing scan proper; false on failure. A file that ends before its trailer keeps what was found before and
// is logged as truncated.
bool scanTiming(ByteReader& in, Timing& timing)
{
    bool ended = false;
    const bool scanned = scanBlocks(in, timing, ended);
    if (scanned && !ended) {
        JXLogError("Gif file is truncated after %d complete images", static_cast<int>(timing.frames.size()));
    }
    return scanned;
}

bool contains(const GifImageDesc& outer, const GifImageDesc& inner)
{
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Left + outer.Width >= inner.Left + inner.Width
        && outer.Top + outer.Height >= inner.Top + inner.Height;
}

GraphicsControlBlock controlOf(GifFileType* gif, int image)
{
    GraphicsControlBlock control;
    // Leaves the defaults (no disposal, no transparent colour) when the image has none.
    DGifSavedExtensionToGCB(gif, image, &control);
    return control;
}

// True when a frame's pixels are gone again before the next one is drawn, which lets drawFrame
// leave such frames out on the way to a later one.
bool disposes(int disposal)
{
    return disposal == DISPOSE_BACKGROUND || disposal == DISPOSE_PREVIOUS;
}

// Gives uninitialised pixels, or null when memory runs out, which callers have to test.
uint32_t* allocateCanvas(long long pixels)
{
    return new (std::nothrow) uint32_t[static_cast<size_t>(pixels)];
}

} // namespace

// After a failure mGif is null, so width and height read 0 and drawFrame refuses every call.
GifDecoder::GifDecoder(const char* path, bool decodeFirst)
{
    int error = 0;
    mGif = path != nullptr ? DGifOpenFileName(path, &error) : nullptr;
    if (mGif == nullptr) {
        JXLogError("Gif load failed");
        return;
    }
    // Widened before multiplying: 65535 x 65535 is about 4.29 billion, beyond a 32-bit int.
    const long long pixels = static_cast<long long>(mGif->SWidth) * mGif->SHeight;
    std::vector<GifFrameInfo> frames;
    int controls = 0;
    if (mGif->SWidth <= 0 || mGif->SHeight <= 0 || pixels > NQVideoEngine::Core::ImageLoader::kMaxPixels) {
        JXLogError("Gif screen %d x %d refused", mGif->SWidth, mGif->SHeight);
        frames.clear();
    } else if (!readTiming(path, frames, controls)) {
        frames.clear();
    }
    if (controls > static_cast<int>(frames.size())) {
        // Timing blocks without a complete image after them: only the images the file holds are frames.
        JXLogWarn("Gif has %d frame timings but %d complete images", controls, static_cast<int>(frames.size()));
    }
    if (controls == 0) {
        frames.clear(); // a file without any timing block is no animation
    }
    if (frames.empty()) {
        // Closed and cleared here so that the destructor does not close the file again.
        DGifCloseFile(mGif, &error);
        mGif = nullptr;
        JXLogError("Gif info read failed");
        return;
    }

    mFrameCount = static_cast<int>(frames.size());
    mDelays.resize(frames.size());
    mPreserve.assign(frames.size(), 0);
    mRestoreIndex.assign(frames.size(), kNoRestore);
    // The latest frame so far that does not itself restore. If frames 0 to 3 have the disposals
    // keep, previous, previous, keep, then frames 1 and 2 both return to frame 0, which is marked
    // for preserving. A restoring frame with no anchor keeps kNoRestore and returns to the empty
    // canvas.
    int anchor = -1;
    for (int i = 0; i < mFrameCount; ++i) {
        mDelays[i] = frames[i].delay * 10;
        if (frames[i].disposal == DISPOSE_PREVIOUS && anchor >= 0) {
            mRestoreIndex[i] = static_cast<uint32_t>(anchor);
            mPreserve[anchor] = 1;
        }
        // The preserve buffer is saved after the frame's own disposal, so a cleared frame is a restore target
        // too; a restoring frame leaves the canvas as it found it and is none.
        if (frames[i].disposal != DISPOSE_PREVIOUS) {
            anchor = i;
        }
    }

    // The file's background colour is used only when image 0 has no transparent colour and the
    // index lies in the global table; otherwise mBackground keeps its initial value. Image 0 has
    // to be decoded first, because its transparency is read from its saved extensions.
    if (decodeFirst && Slurp(mGif, 0)) {
        const ColorMapObject* map = mGif->SColorMap;
        if (map != nullptr && controlOf(mGif, 0).TransparentColor == NO_TRANSPARENT_COLOR && mGif->SBackGroundColor >= 0
            && mGif->SBackGroundColor < map->ColorCount) {
            const GifColorType& color = map->Colors[mGif->SBackGroundColor];
            // Red goes in the lowest byte and alpha in the highest: 255, 128, 0 packs to
            // 0xFF0080FF.
            mBackground = static_cast<uint32_t>(color.Red) | static_cast<uint32_t>(color.Green) << 8
                | static_cast<uint32_t>(color.Blue) << 16 | 0xFF000000u;
        }
    }
}

GifDecoder::~GifDecoder()
{
    if (mGif != nullptr) {
        // These are blocks read after the last complete image and not yet handed to one; blocks
        // owned by an image are freed with the file.
        GifFreeExtensions(&mGif->ExtensionBlockCount, &mGif->ExtensionBlocks);
        int error = 0;
        DGifCloseFile(mGif, &error);
    }
}

int GifDecoder::getDelay(int frame) const
{
    return frame >= 0 && frame < mFrameCount ? mDelays[frame] : 0;
}

int GifDecoder::getWidth() const
{
    return mGif != nullptr ? mGif->SWidth : 0;
}

int GifDecoder::getHeight() const
{
    return mGif != nullptr ? mGif->SHeight : 0;
}

bool GifDecoder::readTiming(const char* path, std::vector<GifFrameInfo>& frames, int& controls)
{
    // A second handle on the same file leaves giflib's read position alone.
    ByteReader in(path);
    if (!in.isOpen()) {
        return false;
    }
    Timing timing;
    const bool scanned = scanTiming(in, timing);
    frames = std::move(timing.frames);
    controls = timing.controls;
    mLoopCount = timing.loopCount;
    // close comes first so that it runs whatever the scan returned.
    return in.close() && scanned;
}

// Ends all further reading, since decoding cannot resume after an error. Images decoded earlier
// stay counted in mDecodedImages and can still be drawn. The result is false so that callers can
// return this call directly.
bool GifDecoder::failDecoding(const char* what)
{
    JXLogError("Gif decode failed: %s", what);
    mInputDone = true;
    mDecodeFailed = true;
    return false;
}

// Reads records one by one and stops as soon as image number frame is decoded; the next call
// resumes at the record after it, so later images cost nothing until wanted. Once the input has
// ended, true means only that some image exists, so a caller has to compare mDecodedImages with
// its frame.
bool GifDecoder::Slurp(GifFileType* gif, int frame)
{
    if (gif == nullptr) {
        return false;
    }
    if (mDecodedImages > frame) {
        return true;
    }
    if (mInputDone) {
        return !mDecodeFailed && mDecodedImages > 0;
    }
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return failDecoding(GifErrorString(gif->Error));
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                return failDecoding(GifErrorString(gif->Error));
            }
            // DGifGetImageDesc has just appended this entry and may have moved the array, so the
            // reference holds only until the next image is read.
            SavedImage& image = gif->SavedImages[gif->ImageCount - 1];
            const long long width = image.ImageDesc.Width;
            const long long height = image.ImageDesc.Height;
            if (width <= 0 || height <= 0 || width * height > NQVideoEngine::Core::ImageLoader::kMaxPixels) {
                return failDecoding("image size out of range");
            }
            // giflib frees the raster with the file.
            image.RasterBits = static_cast<GifByteType*>(std::malloc(static_cast<size_t>(width * height)));
            if (image.RasterBits == nullptr) {
                return failDecoding("out of memory");
            }
            if (image.ImageDesc.Interlace) {
                static const int kOffsets[] = {0, 4, 2, 1};
                static const int kSteps[] = {8, 8, 4, 2};
                // Interlaced rows arrive in four passes and are stored at their final place. For
                // height 10: rows 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9.
                for (int pass = 0; pass < 4; ++pass) {
                    for (long long y = kOffsets[pass]; y < height; y += kSteps[pass]) {
                        if (DGifGetLine(gif, image.RasterBits + y * width, static_cast<int>(width)) == GIF_ERROR) {
                            return failDecoding(GifErrorString(gif->Error));
                        }
                    }
                }
            } else if (DGifGetLine(gif, image.RasterBits, static_cast<int>(width * height)) == GIF_ERROR) {
                return failDecoding(GifErrorString(gif->Error));
            }
            // The blocks read since the previous image move to this one, where controlOf looks for
            // them. Clearing the file's pointers starts the next image afresh and keeps the blocks
            // from having two owners.
            image.ExtensionBlocks = gif->ExtensionBlocks;
            image.ExtensionBlockCount = gif->ExtensionBlockCount;
            gif->ExtensionBlocks = nullptr;
            gif->ExtensionBlockCount = 0;
            // Raised only when the raster and extensions are in place. giflib's own ImageCount
            // already includes an image whose pixels failed, so drawing relies on this count
            // instead.
            mDecodedImages = gif->ImageCount;
            if (mDecodedImages > frame) {
                return true;
            }
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* data = nullptr;
            if (DGifGetExtension(gif, &code, &data) == GIF_ERROR) {
                return failDecoding(GifErrorString(gif->Error));
            }
            if (data != nullptr
                && GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, code, data[0], &data[1])
                    == GIF_ERROR) {
                return failDecoding("out of memory");
            }
            // The remaining sub-blocks have to be drained up to the null before the next record
            // can be recognised.
            for (;;) {
                if (DGifGetExtensionNext(gif, &data) == GIF_ERROR) {
                    return failDecoding(GifErrorString(gif->Error));
                }
                if (data == nullptr) {
                    break;
                }
                if (GifAddExtensionBlock(
                        &gif->ExtensionBlockCount, &gif->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, data[0], &data[1])
                    == GIF_ERROR) {
                    return failDecoding("out of memory");
                }
            }
        } else if (type == TERMINATE_RECORD_TYPE) {
            mInputDone = true;
            if (mDecodedImages == 0) {
                return failDecoding(GifErrorString(D_GIF_ERR_NO_IMAG_DSCR));
            }
            return true;
        }
    }
}

// stride counts pixels, not bytes; pixels between the width and the stride are left alone.
void GifDecoder::fillCanvas(uint32_t* canvas, int stride, uint32_t color) const
{
    const int width = getWidth();
    const int height = getHeight();
    for (int y = 0; y < height; ++y) {
        std::fill_n(canvas + static_cast<size_t>(y) * stride, width, color);
    }
}

void GifDecoder::copyCanvas(uint32_t* target, int targetStride, const uint32_t* source, int sourceStride) const
{
    const int width = getWidth();
    const int height = getHeight();
    for (int y = 0; y < height; ++y) {
        std::memcpy(target + static_cast<size_t>(y) * targetStride, source + static_cast<size_t>(y) * sourceStride,
            static_cast<size_t>(width) * sizeof(uint32_t));
    }
}

// There is one buffer, tagged with the frame it holds, so saving another frame replaces it. When
// allocation fails the tag stays unchanged and the frame does not pass for saved.
void GifDecoder::savePreserveBuffer(uint32_t* canvas, int stride, int frame)
{
    if (frame == mPreservedFrame) {
        return;
    }
    if (!mPreserveBuffer) {
        mPreserveBuffer.reset(allocateCanvas(static_cast<long long>(getWidth()) * getHeight()));
        if (!mPreserveBuffer) {
            JXLogError("Gif preserve buffer could not be allocated");
            return;
        }
    }
    copyCanvas(mPreserveBuffer.get(), getWidth(), canvas, stride);
    mPreservedFrame = frame;
}

void GifDecoder::restorePreserveBuffer(uint32_t* canvas, int stride)
{
    if (mPreserveBuffer) {
        copyCanvas(canvas, stride, mPreserveBuffer.get(), getWidth());
    } else {
        fillCanvas(canvas, stride, mBackground);
    }
}

// The copy holds the canvas with this frame drawn. A failed allocation only makes later jumps
// replay more frames.
void GifDecoder::saveCacheBuffer(uint32_t* canvas, int stride, int frame)
{
    if (mCache.count(frame) != 0) {
        return;
    }
    std::unique_ptr<uint32_t[]> copy(allocateCanvas(static_cast<long long>(getWidth()) * getHeight()));
    if (!copy) {
        JXLogError("Gif cache buffer could not be allocated");
        return;
    }
    copyCanvas(copy.get(), getWidth(), canvas, stride);
    mCache.emplace(frame, std::move(copy));
}

void GifDecoder::restoreCacheBuffer(uint32_t* canvas, int stride, int frame)
{
    const auto it = mCache.find(frame);
    if (it == mCache.end()) {
        JXLogError("Cache buffer not allocated!");
        return;
    }
    copyCanvas(canvas, stride, it->second.get(), getWidth());
}

// Clears to transparent black rather than mBackground, clipped to the screen: Left 95 and Width 10
// on a screen 100 wide clear columns 95 to 99.
void GifDecoder::clearRect(const GifImageDesc& rect, uint32_t* canvas, int stride) const
{
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Left + rect.Width, getWidth());
    const int bottom = std::min(rect.Top + rect.Height, getHeight());
    if (right <= left) {
        return; // the image lies beside the screen
    }
    for (int y = top; y < bottom; ++y) {
        std::fill(
            canvas + static_cast<size_t>(y) * stride + left, canvas + static_cast<size_t>(y) * stride + right, 0u);
    }
}

void GifDecoder::drawImage(int index, uint32_t* canvas, int stride) const
{
    const SavedImage& image = mGif->SavedImages[index];
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : mGif->SColorMap;
    if (map == nullptr || image.RasterBits == nullptr) {
        return;
    }
    const int transparent = controlOf(mGif, index).TransparentColor;
    const GifImageDesc& rect = image.ImageDesc;
    // Clipped to the screen; a negative count runs no loop. The raster keeps its full width, so
    // each line still starts at y * rect.Width.
    const int rows = std::min(rect.Height, getHeight() - rect.Top);
    const int columns = std::min(rect.Width, getWidth() - rect.Left);
    for (int y = 0; y < rows; ++y) {
        const GifByteType* line = image.RasterBits + static_cast<size_t>(y) * rect.Width;
        uint32_t* out = canvas + static_cast<size_t>(rect.Top + y) * stride + rect.Left;
        for (int x = 0; x < columns; ++x) {
            const int v = line[x];
            // Transparent pixels keep what the canvas shows, as do indices beyond the table. An
            // image without transparency has -1 here, which no index equals.
            if (v != transparent && v < map->ColorCount) {
                const GifColorType& color = map->Colors[v];
                out[x] = static_cast<uint32_t>(color.Red) | static_cast<uint32_t>(color.Green) << 8
                    | static_cast<uint32_t>(color.Blue) << 16 | 0xFF000000u;
            }
        }
    }
}

bool GifDecoder::drawFrame(int frame, uint32_t* canvas, int lastDrawn)
{
    return drawFrame(frame, canvas, getWidth(), lastDrawn);
}

// The canvas must still hold frame lastDrawn as an earlier call left it; a negative lastDrawn
// starts over. Going back to an earlier frame needs a negative value too, since nothing is drawn
// when lastDrawn is at or past the target. The result is false when the target could not be
// decoded, even if an earlier frame was drawn in its place.
bool GifDecoder::drawFrame(int target, uint32_t* canvas, int stride, int lastDrawn)
{
    if (mGif == nullptr || canvas == nullptr || target < 0 || target >= mFrameCount || stride < getWidth()) {
        return false;
    }
    if (mDecodedImages <= target) {
        Slurp(mGif, target);
    }
    // Never index an image that did not decode: stop at the last one that did.
    const int last = std::min(target, mDecodedImages - 1);
    if (last < target) {
        JXLogError("Gif frame %d could not be decoded, showing frame %d", target, last);
    }
    if (last < 0 || lastDrawn >= last) {
        return last == target;
    }

    // For a jump of several frames, the entry before upper_bound is the newest cached canvas not
    // past last. With frames 10 and 20 cached, lastDrawn 3 and last 17, the canvas of 10 is copied
    // in and drawing resumes at 11.
    if (last - lastDrawn > 1 && !mCache.empty()) {
        const auto above = mCache.upper_bound(last);
        const int cached = above == mCache.begin() ? -1 : std::prev(above)->first;
        if (lastDrawn < cached) {
            restoreCacheBuffer(canvas, stride, cached);
            lastDrawn = cached;
        }
    }
    int start = lastDrawn < 0 ? 0 : lastDrawn + 1;
    // The disposals of frames lastDrawn to last - 1 are still to be carried out, so their restore
    // sources are checked before the canvas is touched.
    for (int i = std::max(lastDrawn, 0); i < last; ++i) {
        if (mRestoreIndex[i] != kNoRestore && static_cast<int>(mRestoreIndex[i]) != mPreservedFrame) {
            start = 0; // the frame it returns to is not in the preserve buffer: redraw from the first frame
            break;
        }
    }

    // Each round starts with frame i - 1 not yet disposed of. The order matters: dispose of it,
    // preserve the result if a later frame returns to it, cache it, and only then draw frame i.
    for (int i = start; i <= last; ++i) {
        const GraphicsControlBlock control = controlOf(mGif, i);
        if (i == 0) {
            fillCanvas(canvas, stride, mBackground);
        } else {
            const int p = i - 1;
            const GraphicsControlBlock previous = controlOf(mGif, p);
            const GifImageDesc& previousRect = mGif->SavedImages[p].ImageDesc;
            // A disposal hidden by an opaque frame over it is skipped, unless the canvas is about to be preserved.
            const bool covered = control.TransparentColor == NO_TRANSPARENT_COLOR
                && contains(mGif->SavedImages[i].ImageDesc, previousRect) && mPreserve[p] == 0;
            if (previous.DisposalMode == DISPOSE_BACKGROUND && !covered) {
                clearRect(previousRect, canvas, stride);
            } else if (previous.DisposalMode == DISPOSE_PREVIOUS && !covered) {
                if (mRestoreIndex[p] == kNoRestore) {
                    fillCanvas(canvas, stride, mBackground); // nothing before it: back to the empty canvas
                } else {
                    restorePreserveBuffer(canvas, stride);
                }
            }
            if (mPreserve[p] != 0 && mPreservedFrame != p) {
                savePreserveBuffer(canvas, stride, p);
            }
            // Only a frame that stays on the canvas is cached, because resuming from the cache
            // takes the copy as that frame drawn.
            if (!disposes(previous.DisposalMode) && p > 0 && p % kCacheInterval == 0) {
                saveCacheBuffer(canvas, stride, p);
            }
        }
        // A frame on the way that will be cleared or undone need not be drawn. The last one always
        // is, and its disposal waits for a later call.
        if (i == last || !disposes(control.DisposalMode)) {
            drawImage(i, canvas, stride);
        }
    }
    return last == target;
}
