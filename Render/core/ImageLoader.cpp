#include "core/ImageLoader.h"

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "core/FileManager.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr int kExifOrientationTag = 274;

bool isAllowedFormat(FREE_IMAGE_FORMAT fif)
{
    switch (fif) {
    case FIF_BMP:
    case FIF_JPEG:
    case FIF_PNG:
    case FIF_GIF:
    case FIF_J2K:
    case FIF_JP2:
        return true;
    default:
        return false;
    }
}

bool canRead(FREE_IMAGE_FORMAT fif)
{
    return isAllowedFormat(fif) && FreeImage_FIFSupportsReading(fif);
}

FREE_IMAGE_FORMAT formatOfFile(const std::string& path)
{
    // The codecs open whatever they are given: a named pipe would block them until a writer comes.
    if (FileManager::isSpecial(path)) {
        JXLogError("image(%s) is not a regular file", path.c_str());
        return FIF_UNKNOWN;
    }
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
    if (fif == FIF_UNKNOWN) {
        fif = FreeImage_GetFIFFromFilename(path.c_str());
    }
    return isAllowedFormat(fif) ? fif : FIF_UNKNOWN;
}

// A TIFF-ordered number at an offset of a block; false past its end.
struct TiffBlock {
    const unsigned char* data;
    size_t size;
    bool littleEndian;
    bool u16(size_t at, uint32_t* v) const
    {
        if (at > size || size - at < 2) {
            return false;
        }
        *v = littleEndian ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1];
        return true;
    }
    bool u32(size_t at, uint32_t* v) const
    {
        if (at > size || size - at < 4) {
            return false;
        }
        const uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        *v = littleEndian ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b0 << 24 | b1 << 16 | b2 << 8 | b3;
        return true;
    }
};

// True when every directory of an EXIF block (the main chain and the EXIF, GPS and interoperability directories
// it points to) and every value they point to lie inside the block: the image reader trusts those offsets.
bool exifBlockSound(const unsigned char* data, size_t size)
{
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) {
        return false;
    }
    const TiffBlock block{data, size, data[0] == 'I'};
    uint32_t magic = 0;
    uint32_t first = 0;
    // A directory lies after the 8-byte header: the reader takes an offset of 0 or inside the header as one.
    constexpr uint32_t kHeaderBytes = 8;
    if (!block.u16(2, &magic) || magic != 42 || !block.u32(4, &first) || first < kHeaderBytes) {
        return false;
    }
    // Bytes of one value of each TIFF type (1 to 13); 0 for none.
    static const uint32_t kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    std::vector<uint32_t> pending{first};
    std::set<uint32_t> seen;
    while (!pending.empty()) {
        const uint32_t at = pending.back();
        pending.pop_back();
        if (at == 0) {
            continue;
        }
        if (!seen.insert(at).second || seen.size() > 64) {
            return false;
        }
        uint32_t count = 0;
        if (!block.u16(at, &count)) {
            return false;
        }
        const size_t entries = size_t(at) + 2;
        if (entries + size_t(count) * 12 + 4 > size) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = entries + size_t(i) * 12;
            uint32_t tag = 0, type = 0, n = 0, value = 0;
            block.u16(entry, &tag);
            block.u16(entry + 2, &type);
            block.u32(entry + 4, &n);
            block.u32(entry + 8, &value);
            if (type == 0 || type > 13) {
                return false;
            }
            const uint64_t bytes = uint64_t(n) * kTypeBytes[type];
            if (bytes > 4 && (value > size || size - value < bytes)) {
                return false;
            }
            if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005) {
                if (value < kHeaderBytes) {
                    return false;
                }
                pending.push_back(value);
            }
        }
        // 0 ends the chain.
        uint32_t next = 0;
        block.u32(entries + size_t(count) * 12, &next);
        if (next != 0 && next < kHeaderBytes) {
            return false;
        }
        pending.push_back(next);
    }
    return true;
}

// False when an EXIF segment of a JPEG stream is cut short or points outside itself; anything else is left to
// the image reader. The reader finds its markers also past bytes that are no marker and past markers it does not
// know, so every APP1 marker with the EXIF signature anywhere in the stream is checked.
bool jpegExifSound(const unsigned char* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return true;
    }
    static const unsigned char kSignature[] = {'E', 'x', 'i', 'f', 0, 0};
    for (size_t at = 2; size - at >= 10; ++at) {
        if (data[at] != 0xFF || data[at + 1] != 0xE1
            || std::memcmp(data + at + 4, kSignature, sizeof kSignature) != 0) {
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 8 || length > size - at - 2 || !exifBlockSound(data + at + 10, length - 8)) {
            return false;
        }
    }
    return true;
}

// The bytes of a file; empty when it cannot be read (the image reader then reports it).
std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same for a file; a file that cannot be read is left to the image reader, which reports it.
bool jpegFileExifSound(const std::string& path)
{
    const std::vector<unsigned char> bytes = fileBytes(path);
    return jpegExifSound(bytes.data(), bytes.size());
}

// True when a JPEG stream reaches its end-of-image marker: segments are skipped by their lengths, and the coded
// data of a scan by its markers (a 0xFF byte in coded data is followed by 0 or a restart marker). A stream cut
// short, as an interrupted download leaves it, has none; the reader then decodes the rows the data holds and
// leaves the others grey.
bool jpegReachesItsEnd(const unsigned char* data, size_t size)
{
    size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF || data[at + 1] == 0xFF) {
            ++at; // fill bytes and bytes that are no marker, which the reader skips too
            continue;
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size) {
            return false;
        }
        at += 2 + (size_t(data[at + 2]) << 8 | data[at + 3]);
        if (marker != 0xDA) {
            continue;
        }
        // Coded data up to the next marker that is not a restart marker.
        while (at + 1 < size
            && !(data[at] == 0xFF && data[at + 1] != 0 && data[at + 1] != 0xFF
                && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7))) {
            ++at;
        }
    }
    return false;
}

void logJpegCutShort(const unsigned char* data, size_t size, const std::string& what)
{
    if (!jpegReachesItsEnd(data, size)) {
        JXLogWarn("%s: its data ends before the picture does (a file cut short): the rows that decode are drawn",
            what.c_str());
    }
}

// False when a BMP stream of size bytes, header its first bytes, is read as uncompressed rows and is shorter than
// the rows its header claims: the image reader would allocate the whole picture for a file that holds almost none
// of it. The reader takes pictures of 16 bits and more as uncompressed rows whatever compression the header names,
// and palette pictures so only when it names none.
bool bmpPixelsPresent(const unsigned char* header, size_t headerSize, uint64_t size)
{
    if (headerSize < 34 || header[0] != 'B' || header[1] != 'M') {
        return true;
    }
    const auto u16 = [&](size_t at) { return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8; };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t offset = u32(10);
    const uint32_t headerBytes = u32(14);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    if (headerBytes == 12) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerBytes >= 40) {
        width = static_cast<int32_t>(u32(18));
        height = static_cast<int32_t>(u32(22));
        bits = u16(28);
        if (bits <= 8 && u32(30) != 0) {
            return true;
        }
    } else {
        return true;
    }
    if (width <= 0 || height == 0 || bits == 0) {
        return true;
    }
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t lastRow = (static_cast<uint64_t>(width) * bits + 7) / 8;
    return uint64_t(offset) + rowBytes * (rows - 1) + lastRow <= size;
}

// The same for a file; a file that cannot be read is left to the image reader, which reports it.
bool bmpFilePixelsPresent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return true;
    }
    const std::streamoff size = in.tellg();
    unsigned char header[64] = {0};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return size < 0 || bmpPixelsPresent(header, static_cast<size_t>(in.gcount()), static_cast<uint64_t>(size));
}

// Header sizes drive allocations: reject empty, negative and absurd sizes before anything is allocated.
bool sizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= ImageLoader::kMaxPixels;
}

// True when the image's main EXIF block turns it by a quarter (orientations 5 to 8).
bool exifSwapsSides(FIBITMAP* dib)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, dib, "Orientation", &tag) || tag == nullptr) {
        return false;
    }
    if (FreeImage_GetTagID(tag) != kExifOrientationTag || FreeImage_GetTagType(tag) != FIDT_SHORT
        || FreeImage_GetTagCount(tag) < 1 || FreeImage_GetTagValue(tag) == nullptr) {
        return false;
    }
    const WORD orientation = *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
    return orientation >= 5 && orientation <= 8;
}

// The upright size of a loaded header (EXIF-turned JPEG and JP2 pictures swap their sides); releases it.
void takeHeaderSize(FREE_IMAGE_FORMAT fif, FIBITMAP* header, int& width, int& height)
{
    width = static_cast<int>(FreeImage_GetWidth(header));
    height = static_cast<int>(FreeImage_GetHeight(header));
    if ((fif == FIF_JPEG || fif == FIF_JP2) && exifSwapsSides(header)) {
        std::swap(width, height);
    }
    FreeImage_Unload(header);
}

// Header-only load where the codec supports it; the size check then happens before the pixels are decoded.
template <class LoadHeader> bool headerWithinLimits(FREE_IMAGE_FORMAT fif, LoadHeader loadHeader)
{
    if (!FreeImage_FIFSupportsNoPixels(fif)) {
        return true;
    }
    FIBITMAP* header = loadHeader();
    if (header == nullptr) {
        return false;
    }
    const bool ok = sizeAcceptable(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
    FreeImage_Unload(header);
    return ok;
}

// Converts a decoded image to premultiplied 32-bit BGRA in a new malloc'd block; releases dib.
// Returns null (and sets zeroSize when a side is 0) on failure. A picture of another layout is converted a band of
// rows at a time straight into the block, so no whole 32-bit copy exists beside the block and the source.
unsigned char* toPremultipliedBGRA(FIBITMAP* dib, int& width, int& height, bool& zeroSize)
{
    zeroSize = false;
    width = static_cast<int>(FreeImage_GetWidth(dib));
    height = static_cast<int>(FreeImage_GetHeight(dib));
    if (width == 0 || height == 0) {
        zeroSize = true;
        FreeImage_Unload(dib);
        return nullptr;
    }
    if (!sizeAcceptable(width, height)) {
        FreeImage_Unload(dib);
        return nullptr;
    }
    const FREE_IMAGE_COLOR_TYPE colorType = FreeImage_GetColorType(dib);
    const bool plain32 = FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) == 32
        && (colorType == FIC_RGB || colorType == FIC_RGBALPHA);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(rowBytes * static_cast<size_t>(height)));
    if (pixels == nullptr) {
        FreeImage_Unload(dib);
        return nullptr;
    }
    if (plain32) {
        FreeImage_PreMultiplyWithAlpha(dib);
        for (int y = 0; y < height; ++y) {
            memcpy(pixels + rowBytes * static_cast<size_t>(y), FreeImage_GetScanLine(dib, y), rowBytes);
        }
        FreeImage_Unload(dib);
        return pixels;
    }
    // Bands of about 4 MB of output; the library counts rows from the top, scan lines from the bottom.
    const int bandRows = static_cast<int>(std::max<size_t>(1, (size_t(4) << 20) / rowBytes));
    for (int top = 0; top < height; top += bandRows) {
        const int bottom = std::min(height, top + bandRows);
        FIBITMAP* band = FreeImage_Copy(dib, 0, top, width, bottom);
        FIBITMAP* converted = band != nullptr ? FreeImage_ConvertTo32Bits(band) : nullptr;
        if (band != nullptr) {
            FreeImage_Unload(band);
        }
        if (converted == nullptr) {
            free(pixels);
            FreeImage_Unload(dib);
            return nullptr;
        }
        FreeImage_PreMultiplyWithAlpha(converted);
        for (int line = 0; line < bottom - top; ++line) {
            memcpy(pixels + rowBytes * static_cast<size_t>(height - bottom + line),
                FreeImage_GetScanLine(converted, line), rowBytes);
        }
        FreeImage_Unload(converted);
    }
    FreeImage_Unload(dib);
    return pixels;
}

// The pixels of a decoded image as the loader gives them (toPremultipliedBGRA; releases dib), with the reason
// logged for what when that fails.
unsigned char* takePixels(
    FIBITMAP* dib, const std::string& what, int& width, int& height, ColorFormat& format, bool& loaded)
{
    bool zeroSize = false;
    unsigned char* pixels = toPremultipliedBGRA(dib, width, height, zeroSize);
    if (pixels == nullptr) {
        JXLogError(zeroSize ? "%s size = 0 !" : "%s load failed!", what.c_str());
        return nullptr;
    }
    format = ColorFormatBGRA;
    loaded = true;
    return pixels;
}

// The image library takes a failed small allocation of its own for none and then reads through it: a picture
// read out of memory would end the process. While a picture is read, a reserve of address space stands by; an
// allocation that fails frees it (through the new handler, as operator new asks), so the library goes on, and the
// picture is then refused with the reason.
class PictureRead {
public:
    PictureRead()
    {
        {
            std::lock_guard<std::mutex> lock(sLock);
            if (sReaders++ == 0) {
                sPrevious = std::set_new_handler(onAllocationFailure);
            }
        }
        mRanOut = sRanOut.load();
        if (sReserve.load() == nullptr) {
            void* reserve = std::malloc(kReserveBytes);
            void* none = nullptr;
            if (reserve == nullptr) {
                mNoRoom = true;
            } else if (!sReserve.compare_exchange_strong(none, reserve)) {
                std::free(reserve);
            }
        }
    }
    ~PictureRead()
    {
        std::lock_guard<std::mutex> lock(sLock);
        if (--sReaders == 0) {
            std::set_new_handler(sPrevious.load());
            std::free(sReserve.exchange(nullptr));
        }
    }
    PictureRead(const PictureRead&) = delete;
    PictureRead& operator=(const PictureRead&) = delete;

    // Whether memory ran out since the read began (or there was no room to begin it).
    bool ranOut() const { return mNoRoom || mRanOut != sRanOut.load(); }

    // Runs read (a picture's whole read or write) under a PictureRead. What it gives is kept when memory did not
    // run out and it threw nothing; otherwise it is released (release) and failed is returned, with the reason
    // logged for the file path (null for data in memory).
    template <class T, class Read, class Release>
    static T run(const char* path, const char* doing, T failed, Read read, Release release)
    {
        PictureRead guard;
        if (guard.ranOut()) {
            logOutOfMemory(path, doing);
            return failed;
        }
        T result = failed;
        try {
            result = read();
        } catch (const std::bad_alloc&) {
            logOutOfMemory(path, doing);
            return failed;
        }
        if (guard.ranOut()) {
            release(result);
            logOutOfMemory(path, doing);
            return failed;
        }
        return result;
    }

private:
    // Enough for what the library allocates with new for one picture: its metadata tags and colour profiles.
    static constexpr size_t kReserveBytes = size_t(4) << 20;

    // The log may find no room either.
    static void logOutOfMemory(const char* path, const char* doing) noexcept
    {
        try {
            if (path != nullptr) {
                JXLogError("image(%s): out of memory %s it", path, doing);
            } else {
                JXLogError("image data: out of memory %s it", doing);
            }
        } catch (...) {
        }
    }

    static void onAllocationFailure()
    {
        ++sRanOut;
        if (void* reserve = sReserve.exchange(nullptr)) {
            std::free(reserve);
            return;
        }
        if (std::new_handler previous = sPrevious.load()) {
            previous();
            return;
        }
        throw std::bad_alloc();
    }

    unsigned mRanOut = 0;
    bool mNoRoom = false;

    static std::mutex sLock;
    static int sReaders;
    static std::atomic<std::new_handler> sPrevious;
    static std::atomic<void*> sReserve;
    static std::atomic<unsigned> sRanOut;
};

std::mutex PictureRead::sLock;
int PictureRead::sReaders = 0;
std::atomic<std::new_handler> PictureRead::sPrevious{nullptr};
std::atomic<void*> PictureRead::sReserve{nullptr};
std::atomic<unsigned> PictureRead::sRanOut{0};

} // namespace

ImageLoader* ImageLoader::sInstance = nullptr;

const char* const ImageLoader::kReadKinds = "BMP, JPEG, PNG, GIF and JPEG 2000";

const char* ImageLoader::unreadPictureKind(const std::string& path)
{
    if (path.empty() || FileManager::isSpecial(path)) {
        return nullptr;
    }
    unsigned char head[12] = {0};
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return nullptr;
    }
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) {
        return "WebP";
    }
    if (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0) {
        return "TIFF";
    }
    return nullptr;
}

ImageLoader* ImageLoader::instance()
{
    if (sInstance == nullptr) {
        sInstance = new ImageLoader();
    }
    return sInstance;
}

ImageLoader::ImageLoader()
{
    // Only the six codecs of the engine are reachable: the other decoders must never see outside files.
    const int count = FreeImage_GetFIFCount();
    for (int i = 0; i < count; ++i) {
        const FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(i);
        FreeImage_SetPluginEnabled(fif, isAllowedFormat(fif) ? TRUE : FALSE);
    }
}

ImageLoader::~ImageLoader()
{
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

int ImageLoader::getImageType(const std::string& path)
{
    switch (formatOfFile(path)) {
    case FIF_UNKNOWN:
        return ImageTypeUnknown;
    case FIF_JPEG:
        return ImageTypeJPEG;
    case FIF_JP2:
        return ImageTypeJP2;
    case FIF_BMP:
        return ImageTypeBMP;
    case FIF_GIF:
        return ImageTypeGIF;
    case FIF_PNG:
        return ImageTypePNG;
    default:
        return ImageTypeOther;
    }
}

bool ImageLoader::getImageInfo(const std::string& path, int& width, int& height)
{
    return PictureRead::run(
        path.c_str(), "reading", false,
        [&]() -> bool {
            if (path.empty()) {
                return false;
            }
            const FREE_IMAGE_FORMAT fif = formatOfFile(path);
            if (fif == FIF_UNKNOWN) {
                return false;
            }
            if (fif == FIF_JPEG && !jpegFileExifSound(path)) {
                JXLogError("image(%s): its EXIF block points outside itself; not read", path.c_str());
                return false;
            }
            FIBITMAP* header = canRead(fif) ? FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS) : nullptr;
            if (header == nullptr) {
                JXLogError("image(%s) load failed!", path.c_str());
                return false;
            }
            takeHeaderSize(fif, header, width, height);
            return true;
        },
        [](bool) {});
}

bool ImageLoader::getImageInfo(const char* data, unsigned long length, int& width, int& height)
{
    return PictureRead::run(
        nullptr, "reading", false,
        [&]() -> bool {
            if (data == nullptr || length == 0 || length > UINT32_MAX) {
                return false;
            }
            FIMEMORY* stream
                = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(data)), static_cast<DWORD>(length));
            if (stream == nullptr) {
                return false;
            }
            FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(stream, 0);
            if (!isAllowedFormat(fif)) {
                FreeImage_CloseMemory(stream);
                return false;
            }
            if (fif == FIF_JPEG && !jpegExifSound(reinterpret_cast<const unsigned char*>(data), length)) {
                FreeImage_CloseMemory(stream);
                JXLogError("image data: its EXIF block points outside itself; not read");
                return false;
            }
            FIBITMAP* header = nullptr;
            if (canRead(fif)) {
                FreeImage_SeekMemory(stream, 0, SEEK_SET);
                header = FreeImage_LoadFromMemory(fif, stream, FIF_LOAD_NOPIXELS);
            }
            FreeImage_CloseMemory(stream);
            if (header == nullptr) {
                JXLogError("image data load failed!");
                return false;
            }
            takeHeaderSize(fif, header, width, height);
            return true;
        },
        [](bool) {});
}

unsigned char* ImageLoader::load(
    const std::string& path, int& width, int& height, ColorFormat& format, bool& loaded, bool)
{
    return PictureRead::run(
        path.c_str(), "reading", static_cast<unsigned char*>(nullptr),
        [&]() -> unsigned char* {
            if (path.empty()) {
                return nullptr;
            }
            const FREE_IMAGE_FORMAT fif = formatOfFile(path);
            if (fif == FIF_UNKNOWN) {
                return nullptr;
            }
            std::vector<unsigned char> jpeg;
            if (fif == FIF_JPEG) {
                jpeg = fileBytes(path);
                if (!jpegExifSound(jpeg.data(), jpeg.size())) {
                    JXLogError("image(%s): its EXIF block points outside itself; not read", path.c_str());
                    return nullptr;
                }
            }
            if (!canRead(fif)
                || !headerWithinLimits(fif, [&] { return FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS); })) {
                JXLogError("image(%s) load failed!", path.c_str());
                return nullptr;
            }
            if (fif == FIF_BMP && !bmpFilePixelsPresent(path)) {
                JXLogError("image(%s): its pixel rows are cut short; not read", path.c_str());
                return nullptr;
            }
            const int flags = (fif == FIF_JPEG || fif == FIF_JP2) ? JPEG_EXIFROTATE : 0;
            FIBITMAP* dib = FreeImage_Load(fif, path.c_str(), flags);
            if (dib == nullptr) {
                JXLogError("image(%s) load failed!", path.c_str());
                return nullptr;
            }
            if (fif == FIF_JPEG) {
                logJpegCutShort(jpeg.data(), jpeg.size(), "image(" + path + ")");
            }
            return takePixels(dib, "image(" + path + ")", width, height, format, loaded);
        },
        [&](unsigned char* pixels) {
            free(pixels);
            loaded = false;
        });
}

unsigned char* ImageLoader::load(
    unsigned char* data, unsigned int length, int& width, int& height, ColorFormat& format, bool& loaded)
{
    return PictureRead::run(
        nullptr, "reading", static_cast<unsigned char*>(nullptr),
        [&]() -> unsigned char* {
            if (data == nullptr || length == 0) {
                return nullptr;
            }
            FIMEMORY* stream = FreeImage_OpenMemory(data, length);
            if (stream == nullptr) {
                return nullptr;
            }
            const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(stream, 0);
            if (!isAllowedFormat(fif)) {
                FreeImage_CloseMemory(stream);
                return nullptr;
            }
            if (fif == FIF_JPEG && !jpegExifSound(data, length)) {
                FreeImage_CloseMemory(stream);
                JXLogError("image data: its EXIF block points outside itself; not read");
                return nullptr;
            }
            FIBITMAP* dib = nullptr;
            if (canRead(fif) && headerWithinLimits(fif, [&] {
                    FreeImage_SeekMemory(stream, 0, SEEK_SET);
                    return FreeImage_LoadFromMemory(fif, stream, FIF_LOAD_NOPIXELS);
                })) {
                if (fif == FIF_BMP && !bmpPixelsPresent(data, length, length)) {
                    FreeImage_CloseMemory(stream);
                    JXLogError("image data: its pixel rows are cut short; not read");
                    return nullptr;
                }
                FreeImage_SeekMemory(stream, 0, SEEK_SET);
                dib = FreeImage_LoadFromMemory(fif, stream, fif == FIF_JPEG ? JPEG_EXIFROTATE : 0);
            }
            FreeImage_CloseMemory(stream);
            if (dib == nullptr) {
                JXLogError("image load failed!");
                return nullptr;
            }
            if (fif == FIF_JPEG) {
                logJpegCutShort(data, length, "image data");
            }
            return takePixels(dib, "image", width, height, format, loaded);
        },
        [&](unsigned char* pixels) {
            free(pixels);
            loaded = false;
        });
}

bool ImageLoader::saveToImage(
    unsigned char* pixels, int width, int height, int pitch, const std::string& path, bool swapRedBlue)
{
    return PictureRead::run(
        path.c_str(), "writing", false,
        [&]() -> bool {
            if (pixels == nullptr || path.empty() || !sizeAcceptable(width, height)
                || static_cast<long long>(pitch) < static_cast<long long>(width) * 4) {
                return false;
            }
            std::string suffix = FileManager::suffix(path);
            std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const bool png = suffix == "PNG";

            FIBITMAP* dib = FreeImage_ConvertFromRawBits(
                pixels, width, height, pitch, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, TRUE);
            if (dib == nullptr) {
                return false;
            }
            if (swapRedBlue) {
                for (int y = 0; y < height; ++y) {
                    BYTE* row = FreeImage_GetScanLine(dib, y);
                    for (int x = 0; x < width; ++x) {
                        std::swap(row[4 * x], row[4 * x + 2]);
                    }
                }
            }
            bool saved = false;
            if (png) {
                saved = FreeImage_Save(FIF_PNG, dib, path.c_str(), PNG_DEFAULT) != FALSE;
            } else {
                // The JPEG writer takes 24-bit pictures only; dropping alpha from premultiplied colour is the
                // picture over black.
                FIBITMAP* rgb = FreeImage_ConvertTo24Bits(dib);
                if (rgb != nullptr) {
                    saved = FreeImage_Save(FIF_JPEG, rgb, path.c_str(), JPEG_DEFAULT) != FALSE;
                    FreeImage_Unload(rgb);
                }
            }
            FreeImage_Unload(dib);
            return saved;
        },
        [](bool) {});
}

} // namespace Core
} // namespace NQVideoEngine
