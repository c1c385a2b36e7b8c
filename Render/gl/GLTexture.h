#pragma once

#include <qopengl.h>

#include <memory>
#include <string>

#include "core/AVTypes.h"
#include "gl/ColorFormat.h"

namespace NQVideoEngine {
namespace Core {

class GLTextureManager;
struct NQPixelData;

// A 2-D GL texture holding premultiplied colour, passed around by shared pointer. A record handed out by a
// GLTextureManager carries a link to it and gives its texture back when destroyed; nothing else ever deletes
// a GL name automatically (DeleteTexture does). Copies never carry the link, so a pooled texture goes back to
// its pool exactly once; a move takes the link along.
class GLTexture {
public:
    GLTexture() = default;
    // Logs "texture id = 0 !" when id is 0.
    GLTexture(GLuint id, int width, int height, bool flipped, ColorFormat format = ColorFormatRGBA);
    GLTexture(const GLTexture& other);
    GLTexture(GLTexture&& other) noexcept;
    // A linked record gives its own texture back to the pool before it takes the other's fields.
    GLTexture& operator=(const GLTexture& other);
    GLTexture& operator=(GLTexture&& other) noexcept;
    ~GLTexture();

    // Switches mipmaps on (with anisotropic filtering when asked) or off; does nothing when the state would
    // not change, unless force is set.
    void enableMipmap(bool enable, bool anisotropic, bool force);

    // The pool this texture returns to, or null.
    GLTextureManager* pool() const { return mPool; }

    GLuint id = 0;
    int width = 0;
    int height = 0;
    // True when the first row is the top of the picture (upside down for GL).
    bool flipped = false;
    ColorFormat format = ColorFormatRGBA;
    // 0 no mipmaps, 1 mipmaps, 2 mipmaps with anisotropic filtering.
    int mipmap = 0;

private:
    friend class GLTextureManager;
    void copyFields(const GLTexture& other);
    void returnToPool();

    GLTextureManager* mPool = nullptr;
    std::weak_ptr<void> mPoolAlive;
};

// Texture creation; each selects unit 0, leaves nothing bound and logs "texture id = 0 !" when GL gives no name.
GLTexture CreateTexture(int width, int height, bool alpha, unsigned char* data);
GLTexture CreateTextureFloat(int width, int height, bool alpha, unsigned char* data);
GLTexture CreateTextureFloat32(int width, int height, bool alpha, unsigned char* data);
GLTexture CreateTextureR32(int width, int height);
GLTexture CreateTextureR8(int width, int height);
GLTexture CreateTextureDepth32(int width, int height);
// Deletes the GL texture when the id is not 0; the record keeps its id.
void DeleteTexture(const GLTexture& texture);

// Uploads a decoded picture (BGRA for images and image sequences, RGBA otherwise, RGB for three channels).
// An existing texture is updated in place when its size and layout match, otherwise reallocated.
bool UpdatePixelDataTexture(GLTexture& texture, const std::shared_ptr<NQPixelData>& picture, AVFileType fileType);
bool UpdatePixelDataTexture(
    std::shared_ptr<GLTexture>& texture, const std::shared_ptr<NQPixelData>& picture, AVFileType fileType);
// Uploads a decoded still picture (BGRA, or RGB for three channels).
bool UpdateImageDataSTexture(std::shared_ptr<GLTexture>& texture, const std::shared_ptr<NQPixelData>& picture);
// Decodes an image file or an encoded image in memory with ImageLoader and uploads it.
bool UpdateImageTexture(const std::string& path, GLTexture& texture, bool flag);
bool UpdateImageTexture(const std::string& path, std::shared_ptr<GLTexture>& texture, bool flag);
bool UpdateImageTexture(unsigned char* bytes, unsigned long length, GLTexture& texture);
bool UpdateImageTexture(unsigned char* bytes, unsigned long length, std::shared_ptr<GLTexture>& texture);

} // namespace Core
} // namespace NQVideoEngine
