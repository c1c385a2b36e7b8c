/*
 * Creates, fills and deletes 2D textures and keeps the record that describes one: GL name, size,
 * orientation, format and mipmap mode. A record can be tied to a texture manager, which gets the
 * texture back when the record is destroyed or overwritten; without that tie, DeleteTexture has to
 * be called. Pictures come as NQPixelData or from ImageLoader, are checked against the size limit,
 * and are then written in place or into new storage. The work is done on unit 0 with a current
 * context and leaves no 2D texture bound there.
 */
#include "gl/GLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/ImageLoader.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "gl/GLTextureUpload.h"
#include "gl/NQPixelData.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace NQVideoEngine {
namespace Core {

GLTexture::GLTexture(GLuint id_, int width_, int height_, bool flipped_, ColorFormat format_)
    : id(id_)
    , width(width_)
    , height(height_)
    , flipped(flipped_)
    , format(format_)
{
    if (id == 0) {
        JXLogError("texture id = 0 !");
    }
}

// The pool tie is not taken over from other: if two records had it, the same texture would be
// given back twice.
GLTexture::GLTexture(const GLTexture& other)
{
    copyFields(other);
}

// Moves the duty to give the texture back. The source keeps its field values, but with a null
// mPool its destructor returns nothing.
GLTexture::GLTexture(GLTexture&& other) noexcept
{
    copyFields(other);
    mPool = other.mPool;
    mPoolAlive = std::move(other.mPoolAlive);
    other.mPool = nullptr;
}

GLTexture& GLTexture::operator=(const GLTexture& other)
{
    if (this != &other) {
        // Has to run before copyFields, which overwrites the id that the pool is to receive.
        returnToPool();
        copyFields(other);
    }
    return *this;
}

GLTexture& GLTexture::operator=(GLTexture&& other) noexcept
{
    if (this != &other) {
        returnToPool();
        copyFields(other);
        mPool = other.mPool;
        mPoolAlive = std::move(other.mPoolAlive);
        other.mPool = nullptr;
    }
    return *this;
}

GLTexture::~GLTexture()
{
    returnToPool();
}

void GLTexture::copyFields(const GLTexture& other)
{
    id = other.id;
    width = other.width;
    height = other.height;
    flipped = other.flipped;
    format = other.format;
    mipmap = other.mipmap;
}

void GLTexture::returnToPool()
{
    GLTextureManager* pool = mPool;
    // Read before the reset below. The raw pool pointer may be followed only while mPoolAlive has
    // not expired, because the manager can be gone before its records.
    const bool alive = !mPoolAlive.expired();
    mPool = nullptr;
    mPoolAlive.reset();
    if (pool != nullptr && alive) {
        // Out of memory (a destructor runs this), the texture stays the pool's in-use record, deleted with it.
        try {
            // The copy passed on carries no pool tie, so its own destructor ends without calling
            // the pool again.
            pool->restoreTexture(GLTexture(*this));
        } catch (const std::bad_alloc&) {
        }
    }
}

// The mode is 0 for off, 1 for mipmaps and 2 for mipmaps with anisotropic filtering. An unchanged
// mode is skipped unless force is set, as rebuildMipmaps does once new pixels have outdated the
// smaller levels.
void GLTexture::enableMipmap(bool enable, bool anisotropic, bool force)
{
    const int state = enable ? (anisotropic ? 2 : 1) : 0;
    if (!force && state == mipmap) {
        return;
    }
    mipmap = state;
    OpenGLSuite* gl = Driver::GL();
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, id);
    if (enable) {
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // Natural logarithm of the smaller side, at most 4; never below level 0 (tiny textures).
        const double side = std::min(width, height);
        // For 1024x512, ln 512 = 6.24 is cut to 6, held to 5, and gives level 4. A smaller side of
        // 100 gives 4.6, cut to 4, and level 3; a side of 2 gives 0.69, cut to 0, and -1 is raised
        // to 0.
        const double level = std::max(std::min(std::trunc(std::log(side)), 5.0) - 1.0, 0.0);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLfloat>(level));
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, static_cast<GLfloat>(level));
        if (anisotropic) {
            gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, GLGlobalSettings::mMaxAnisotropy);
        }
        // Runs after the level cap is set, because generation stops at GL_TEXTURE_MAX_LEVEL.
        gl->glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

GLTexture createTexture2D(int width, int height, GLint internalFormat, GLenum uploadFormat, GLenum type,
    const void* data, GLint filter, ColorFormat recordedFormat)
{
    OpenGLSuite* gl = Driver::GL();
    GLuint id = 0;
    gl->glGenTextures(1, &id);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, id);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, uploadFormat, type, data);
    // GL's initial minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete, so a filter that does without them is set.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // The constructor logs a missing name.
    return GLTexture(id, width, height, false, recordedFormat);
}

// The base internal format a recorded format code stands for (0 when it is not a colour layout).
GLint internalFormatOf(ColorFormat format)
{
    // BGRA is only a transfer order, its storage is RGBA. A code such as ColorFormatR8 gives 0,
    // which matches no upload, so uploadInto then allocates new storage.
    switch (format) {
    case ColorFormatRGB:
        return GL_RGB;
    case ColorFormatRGBA:
    case ColorFormatBGRA:
        return GL_RGBA;
    default:
        return 0;
    }
}

// True when GL can hold a texture of that size; logs the refusal otherwise.
bool fitsTextureLimit(int width, int height)
{
    GLint limit = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (width > 0 && height > 0 && width <= limit && height <= limit) {
        return true;
    }
    JXLogError("picture of %dx%d does not fit a texture (at most %d on a side)", width, height, limit);
    return false;
}

// Pixels of one picture to upload: size, layout and the row length when rows are padded.
struct Upload {
    // Borrowed, not owned: has to stay valid until the GL call has read it.
    const void* pixels;
    int width;
    int height;
    GLenum format; // GL_RGB, GL_RGBA or GL_BGRA
    int rowPixels; // 0: tightly packed
};

bool makeUpload(const NQPixelData& picture, GLenum format, Upload& upload)
{
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    if (!fitsTextureLimit(picture.width, picture.height)) {
        return false;
    }
    const int channels = picture.channels();
    upload = {picture.pixels, picture.width, picture.height, format, 0};
    const long long tight = static_cast<long long>(picture.width) * channels;
    // GL counts the row length in pixels, so a padded pitch has to divide evenly. For width 5 and
    // 3 channels a row takes 15 bytes: pitch 18 gives 6 pixels, 16 leaves a remainder and is
    // refused, 12 is too short. A pitch of 0 means no padding.
    if (picture.pitch != 0 && picture.pitch != tight) {
        if (picture.pitch < tight || picture.pitch % channels != 0) {
            JXLogError("picture pitch %d does not fit width %d", picture.pitch, picture.width);
            return false;
        }
        upload.rowPixels = picture.pitch / channels;
    }
    return true;
}

// Uploads into an existing texture: in place when the texture's storage matches, else reallocated, so that a
// picture of another size never writes past the storage or leaves part of it stale. True when reallocated.
bool uploadInto(GLTexture& texture, const Upload& upload)
{
    OpenGLSuite* gl = Driver::GL();
    const GLint internalFormat = upload.format == GL_RGB ? GL_RGB : GL_RGBA;
    // Judged by the record's old values, so callers update size and format only after the upload.
    const bool fits = texture.width == upload.width && texture.height == upload.height
        && internalFormatOf(texture.format) == internalFormat;
    // Named so that it lives to the end of the function; a temporary would reset the row length
    // before the pixels are read.
    const GLUnpackRows rows(upload.rowPixels);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, texture.id);
    if (fits) {
        gl->glTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, 0, upload.width, upload.height, upload.format, GL_UNSIGNED_BYTE, upload.pixels);
    } else {
        gl->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, upload.width, upload.height, 0, upload.format,
            GL_UNSIGNED_BYTE, upload.pixels);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return !fits;
}

// Creates a texture holding the picture (linear filters, clamped) and fills the record's id and size.
void createWith(GLTexture& texture, const Upload& upload)
{
    OpenGLSuite* gl = Driver::GL();
    GLuint id = 0;
    gl->glGenTextures(1, &id);
    if (id == 0) {
        JXLogError("texture id = 0 !");
    }
    {
        const GLUnpackRows rows(upload.rowPixels);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, id);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, upload.format == GL_RGB ? GL_RGB : GL_RGBA, upload.width, upload.height, 0,
            upload.format, GL_UNSIGNED_BYTE, upload.pixels);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    texture.id = id;
    texture.width = upload.width;
    texture.height = upload.height;
}

// Forced, because the mode is unchanged while level 0 is new; otherwise enableMipmap would return
// early and minified drawing would still show the old picture.
void rebuildMipmaps(GLTexture& texture)
{
    if (texture.mipmap == 1 || texture.mipmap == 2) {
        texture.enableMipmap(true, texture.mipmap == 2, true);
    }
}

// Uploads a decoded picture into the record, creating the texture when it has none.
void uploadPicture(GLTexture& texture, const NQPixelData& picture, const Upload& upload, bool createdFlipped)
{
    if (texture.id != 0) {
        uploadInto(texture, upload);
        texture.flipped = !picture.bottomUp;
        texture.width = picture.width;
        texture.height = picture.height;
        texture.format = picture.format;
        rebuildMipmaps(texture);
    } else {
        // createdFlipped counts only on this path, so a caller can give a new texture another
        // orientation than an updated one.
        createWith(texture, upload);
        texture.flipped = createdFlipped;
        texture.format = picture.format;
    }
}

// The storage and transfer formats of a pixel layout of WriteTexturePixels and UploadFramePixels.
struct PixelTransfer {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

PixelTransfer transferOf(ColorFormat layout)
{
    switch (layout) {
    case ColorFormatRGB:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    case ColorFormatBGRA:
        return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE};
    case ColorFormatRGBA16LE:
        // Unsigned 16-bit values are normalised on upload, so 65535 is stored as 1.0 in half
        // floats.
        return {GL_RGBA16F, GL_RGBA, GL_UNSIGNED_SHORT};
    default:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// Writes over level 0 of the texture named id on the selected unit and unbinds it.
void writeLevel0(GLuint id, int width, int height, ColorFormat layout, const void* pixels)
{
    OpenGLSuite* gl = Driver::GL();
    const PixelTransfer transfer = transferOf(layout);
    gl->glBindTexture(GL_TEXTURE_2D, id);
    // Storage of at least width by height has to exist, since this call never allocates; the write
    // begins at texel (0, 0).
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, transfer.format, transfer.type, pixels);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Decoded pixels of ImageLoader, freed when this goes away.
struct DecodedImage {
    // Released with free, so the buffer has to come from malloc. Pass the struct by reference: a
    // copy would free the same buffer again.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    ColorFormat format = ColorFormatRGBA;
    bool loaded = false;
    ~DecodedImage() { free(pixels); }
};

bool uploadDecoded(GLTexture& texture, const DecodedImage& image)
{
    if (!fitsTextureLimit(image.width, image.height)) {
        return false;
    }
    const Upload upload{image.pixels, image.width, image.height,
        static_cast<GLenum>(image.format == ColorFormatRGB ? GL_RGB : GL_BGRA), 0};
    if (texture.id != 0) {
        // Only a reallocation changes the storage, so after a write in place the recorded size and
        // format stay.
        if (uploadInto(texture, upload)) {
            texture.width = image.width;
            texture.height = image.height;
            texture.format = image.format;
        }
        texture.flipped = !image.loaded;
        rebuildMipmaps(texture);
    } else {
        createWith(texture, upload);
        texture.flipped = !image.loaded;
        texture.format = image.format;
    }
    return true;
}

bool decodeFile(const std::string& path, bool flag, DecodedImage& image)
{
    image.pixels = ImageLoader::instance()->load(path, image.width, image.height, image.format, image.loaded, flag);
    return image.pixels != nullptr;
}

bool decodeMemory(unsigned char* bytes, unsigned long length, DecodedImage& image)
{
    // Where unsigned long has 64 bits, the cast below would cut a length of 4294967296 down to 0.
    if (length > 0xFFFFFFFFul) {
        return false;
    }
    image.pixels = ImageLoader::instance()->load(
        bytes, static_cast<unsigned int>(length), image.width, image.height, image.format, image.loaded);
    return image.pixels != nullptr;
}

} // namespace

GLTexture CreateTexture(int width, int height, bool alpha, unsigned char* data)
{
    // RGB rows need not fill a multiple of 4 bytes: 5 pixels take 15, and under GL's initial
    // alignment of 4 each further row would be read one more byte off.
    Driver::GL()->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    return createTexture2D(width, height, format, format, GL_UNSIGNED_BYTE, data, GL_LINEAR, ColorFormatRGBA);
}

// Despite its type, data is read as 16-bit floats; null only reserves storage.
GLTexture CreateTextureFloat(int width, int height, bool alpha, unsigned char* data)
{
    return createTexture2D(width, height, alpha ? GL_RGBA16F : GL_RGB16F, alpha ? GL_RGBA : GL_RGB, GL_HALF_FLOAT, data,
        GL_LINEAR, ColorFormatRGBA);
}

GLTexture CreateTextureFloat32(int width, int height, bool alpha, unsigned char* data)
{
    return createTexture2D(width, height, alpha ? GL_RGBA32F : GL_RGB32F, alpha ? GL_RGBA : GL_RGB, GL_FLOAT, data,
        GL_LINEAR, ColorFormatRGBA);
}

GLTexture CreateTextureR32(int width, int height)
{
    return createTexture2D(width, height, GL_R32F, GL_RED, GL_FLOAT, nullptr, GL_NEAREST, ColorFormatR32F);
}

GLTexture CreateTextureR8(int width, int height)
{
    Driver::GL()->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return createTexture2D(width, height, GL_R8, GL_RED, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR, ColorFormatR8);
}

GLTexture CreateTextureDepth32(int width, int height)
{
    return createTexture2D(
        width, height, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr, GL_NEAREST, ColorFormatDepth32F);
}

GLTexture CreateTextureFromPixels(int width, int height, ColorFormat layout, const void* pixels)
{
    Driver::GL()->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = layout == ColorFormatRGB ? GL_RGB : layout == ColorFormatBGRA ? GL_BGRA : GL_RGBA;
    // Storage is RGBA for all layouts; for RGB input GL sets alpha to 1.
    return createTexture2D(width, height, GL_RGBA, format, GL_UNSIGNED_BYTE, pixels, GL_LINEAR, ColorFormatRGBA);
}

GLTexture CreateTableTexture(int width, int height, const void* rgba)
{
    // Nearest filtering keeps neighbouring entries from being blended, so a lookup returns a value
    // exactly as stored.
    return createTexture2D(width, height, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, rgba, GL_NEAREST, ColorFormatRGBA);
}

// A row length of 0 makes GL use the width of the upload. The destructor resets the row length
// alone; the alignment of 1 remains in force.
GLUnpackRows::GLUnpackRows(int rowPixels)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
}

GLUnpackRows::~GLUnpackRows()
{
    Driver::GL()->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Rows are read with the unpack alignment the caller has set, whereas UploadFramePixels sets its
// own.
void WriteTexturePixels(const GLTexture& texture, int width, int height, ColorFormat layout, const void* pixels)
{
    Driver::GL()->glActiveTexture(GL_TEXTURE0);
    writeLevel0(texture.id, width, height, layout, pixels);
}

// In place, the texture must already have storage for this size and layout. Otherwise storage is
// defined anew, under the existing name if there is one. Only texture.id is written; the record's
// size and format are left to the caller. The unpack alignment ends at 4, GL's initial value.
void UploadFramePixels(GLTexture& texture, bool inPlace, int width, int height, ColorFormat layout, const void* pixels)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glActiveTexture(GL_TEXTURE0);
    if (inPlace) {
        writeLevel0(texture.id, width, height, layout, pixels);
    } else {
        const PixelTransfer transfer = transferOf(layout);
        GLuint id = texture.id;
        if (id == 0) {
            gl->glGenTextures(1, &id);
        }
        gl->glBindTexture(GL_TEXTURE_2D, id);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(
            GL_TEXTURE_2D, 0, transfer.internalFormat, width, height, 0, transfer.format, transfer.type, pixels);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        texture.id = id;
    }
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void CopyReadFramebuffer(const GLTexture& into, int width, int height)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, into.id);
    // Takes the region from the lower left corner of the current read framebuffer; the texture
    // needs storage for it already.
    gl->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// The record keeps its id, which must not be used afterwards.
void DeleteTexture(const GLTexture& texture)
{
    if (texture.id != 0) {
        Driver::GL()->glDeleteTextures(1, &texture.id);
    }
}

bool UpdatePixelDataTexture(GLTexture& texture, const std::shared_ptr<NQPixelData>& picture, AVFileType fileType)
{
    if (!picture) {
        return false;
    }
    // The picture alone settles RGB; for other layouts the file type decides, with images and
    // image sequences sent as BGRA and the rest as RGBA.
    GLenum format = GL_RGBA;
    if (picture->format == ColorFormatRGB) {
        format = GL_RGB;
    } else if (fileType == AVFileTypeImage || fileType == AVFileTypeImageSequence) {
        format = GL_BGRA;
    }
    Upload upload{};
    if (!makeUpload(*picture, format, upload)) {
        return false;
    }
    uploadPicture(texture, *picture, upload, !picture->bottomUp);
    return true;
}

bool UpdatePixelDataTexture(
    std::shared_ptr<GLTexture>& texture, const std::shared_ptr<NQPixelData>& picture, AVFileType fileType)
{
    if (texture) {
        return UpdatePixelDataTexture(*texture, picture, fileType);
    }
    // Filled as a local record, so a failure leaves the caller's pointer empty instead of pointing
    // at a record without a texture.
    GLTexture fresh;
    if (!UpdatePixelDataTexture(fresh, picture, fileType)) {
        return false;
    }
    texture = std::make_shared<GLTexture>(std::move(fresh));
    return true;
}

bool UpdateImageDataSTexture(std::shared_ptr<GLTexture>& texture, const std::shared_ptr<NQPixelData>& picture)
{
    if (!picture) {
        return false;
    }
    Upload upload{};
    if (!makeUpload(*picture, picture->format == ColorFormatRGB ? GL_RGB : GL_BGRA, upload)) {
        return false;
    }
    const bool fresh = !texture;
    if (fresh) {
        texture = std::make_shared<GLTexture>();
    }
    // A record made here is marked flipped whatever bottomUp says; an existing one follows the
    // picture.
    uploadPicture(*texture, *picture, upload, fresh || !picture->bottomUp);
    return true;
}

bool UpdateImageTexture(const std::string& path, GLTexture& texture, bool flag)
{
    DecodedImage image;
    if (!decodeFile(path, flag, image)) {
        return false;
    }
    return uploadDecoded(texture, image);
}

bool UpdateImageTexture(const std::string& path, std::shared_ptr<GLTexture>& texture, bool flag)
{
    if (texture) {
        return UpdateImageTexture(path, *texture, flag);
    }
    GLTexture fresh;
    if (!UpdateImageTexture(path, fresh, flag)) {
        return false;
    }
    texture = std::make_shared<GLTexture>(std::move(fresh));
    return true;
}

bool UpdateImageTexture(unsigned char* bytes, unsigned long length, GLTexture& texture)
{
    DecodedImage image;
    if (!decodeMemory(bytes, length, image)) {
        return false;
    }
    return uploadDecoded(texture, image);
}

bool UpdateImageTexture(unsigned char* bytes, unsigned long length, std::shared_ptr<GLTexture>& texture)
{
    // Decodes into a new texture even when a record exists, so a failure leaves the old picture in
    // place.
    GLTexture fresh;
    if (!UpdateImageTexture(bytes, length, fresh)) {
        return false;
    }
    if (texture) {
        // The record takes the fresh texture's fields; the texture it held goes back to its pool or is deleted.
        if (texture->pool() == nullptr && texture->id != 0) {
            DeleteTexture(*texture);
        }
        *texture = fresh;
    } else {
        texture = std::make_shared<GLTexture>(std::move(fresh));
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
