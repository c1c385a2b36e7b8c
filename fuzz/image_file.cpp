// A still image (the input) written to a file and read the ways the engine reads pictures: its kind, its size
// from the file and from memory, decoded from memory, and decoded into a texture from the file.
#include "support/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ImageLoader.h"
#include "gl/GLTexture.h"

using namespace NQVideoEngine::Core;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    ImageLoader::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nqfuzz::ensureGL();
    const std::string path = nqfuzz::freshFolder() + "image.png";
    nqfuzz::writeFile(path, data, size);
    ImageLoader* loader = ImageLoader::instance();
    loader->getImageType(path);
    int width = 0;
    int height = 0;
    loader->getImageInfo(path, width, height);
    std::vector<unsigned char> bytes(data, data + size);
    loader->getImageInfo(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), width,
        height);
    ColorFormat format = ColorFormatRGBA;
    bool loaded = false;
    unsigned char* pixels
        = loader->load(bytes.data(), static_cast<unsigned int>(bytes.size()), width, height, format, loaded);
    std::free(pixels);
    GLTexture texture;
    if (UpdateImageTexture(path, texture, false)) {
        DeleteTexture(texture);
    }
    return 0;
}
