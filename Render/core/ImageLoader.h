#pragma once

#include <string>

#include "core/ColorFormat.h"

namespace NQVideoEngine {
namespace Core {

// Still-image gateway over FreeImage, restricted to the BMP, JPEG, PNG, GIF, J2K and JP2 codecs (every other
// FreeImage plugin is disabled when the singleton is created). Decoded pictures are malloc'd blocks of
// premultiplied BGRA pixels, bottom row first, owned by the caller.
class ImageLoader {
public:
    // Image kind codes of getImageType.
    enum ImageType {
        ImageTypeUnknown = 0,
        ImageTypeJPEG = 1,
        ImageTypeJP2 = 2,
        ImageTypeBMP = 3,
        ImageTypeGIF = 4,
        ImageTypePNG = 5,
        ImageTypeOther = 8,
    };

    // Largest picture accepted for decoding or saving, in pixels.
    static constexpr long long kMaxPixels = 1LL << 28;

    // Not guarded: the first call must not race with another.
    static ImageLoader* instance();
    virtual ~ImageLoader();

    int getImageType(const std::string& path);
    // The name of a still-picture kind this loader does not read ("WebP", "TIFF") when a file's first bytes are
    // those of one, else null: such a file is refused as a picture, not taken for a clip.
    static const char* unreadPictureKind(const std::string& path);
    // The picture kinds this loader reads, for messages.
    static const char* const kReadKinds;
    // Size from the header only; the size of an EXIF-rotated JPEG or JP2 is reported upright.
    bool getImageInfo(const std::string& path, int& width, int& height);
    bool getImageInfo(const char* data, unsigned long length, int& width, int& height);
    // Decodes a file; null on failure. The trailing flag is not used.
    unsigned char* load(
        const std::string& path, int& width, int& height, ColorFormat& format, bool& loaded, bool unused = false);
    // Decodes an image held in memory; null on failure.
    unsigned char* load(
        unsigned char* data, unsigned int length, int& width, int& height, ColorFormat& format, bool& loaded);
    // Writes 32-bit pixels (blue, green, red, alpha; red and blue exchanged when swapRedBlue) as PNG when the
    // path's suffix is "PNG" in any case, else as JPEG.
    bool saveToImage(
        unsigned char* pixels, int width, int height, int pitch, const std::string& path, bool swapRedBlue);

private:
    ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    static ImageLoader* sInstance;
};

} // namespace Core
} // namespace NQVideoEngine
