#pragma once

#include <qopengl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;

// One framebuffer object and what should be attached to it. Attachments are applied lazily at bind: only
// what differs from the last applied state is changed. A wrapped destination (a framebuffer given at
// construction, 0 meaning the context's default framebuffer) is bound as it is and never changed or deleted.
class GLRenderDestination {
public:
    enum Attachment {
        DepthAttachment = GL_DEPTH_ATTACHMENT,
        StencilAttachment = GL_STENCIL_ATTACHMENT,
    };

    struct ColorAttachmentData {
        uint8_t index = 0;
        std::shared_ptr<GLTexture> texture;
        bool enabled = false;
    };

    struct ColorAttachmentData2 {
        uint8_t index = 0;
        GLuint texture = 0;
        bool enabled = false;
    };

    // The wanted state.
    struct BufferSate {
        int depth = -1;
        bool depthIsTexture = false;
        int stencil = -1;
        bool stencilIsTexture = false;
        std::map<uint8_t, ColorAttachmentData> colors;
        bool depthEnabled = false;
        bool stencilEnabled = false;
    };

    static constexpr unsigned kMaxColorAttachments = 32;

    GLRenderDestination(int width, int height, GLuint framebuffer);
    GLRenderDestination(int width, int height);
    explicit GLRenderDestination(const std::shared_ptr<GLTexture>& texture);
    ~GLRenderDestination();
    GLRenderDestination(const GLRenderDestination&) = delete;
    GLRenderDestination& operator=(const GLRenderDestination&) = delete;

    // Binds the framebuffer, brings its attachments up to date, sets the viewport and optionally clears the
    // colour buffer.
    void bind(bool clear, const ColorT<float>& color);
    // Forgets that the framebuffer is bound (no GL call); the next bind binds it again.
    void unbind() { mBound = false; }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    GLuint framebuffer() const { return mFramebuffer; }
    bool wrapped() const { return mWrapped; }
    bool bound() const { return mBound; }

    void setTexture(const std::shared_ptr<GLTexture>& texture);
    // The viewport of the binds that follow: width x height with its origin at (x, y) of the target, which may
    // lie outside it (a part of a larger picture drawn into a smaller target). 0 x 0: the whole target.
    void setViewport(int x, int y, int width, int height);
    void setColorAttachment(unsigned char index, const std::shared_ptr<GLTexture>& texture);
    void setColorAttachmentEnable(unsigned char index, bool enabled);
    void removeColorAttachment(unsigned char index);
    void removeAllColorAttachment();
    std::shared_ptr<GLTexture> colorAttachmentTexture(unsigned char index) const;
    std::shared_ptr<GLTexture> texture() const;

    void setAttachment(Attachment attachment, int name, bool isTexture);
    // Makes the renderbuffer for the depth and stencil attachments the first time a bind wants a depth or stencil
    // test with nothing attached for it (the maker gives its name, or -1 when it has none): memory for depth and
    // stencil only where they are used.
    void setDepthStencilMaker(std::function<int()> maker) { mDepthStencilMaker = std::move(maker); }
    void setDepthBufferEnable(bool enabled) { mWanted.depthEnabled = enabled; }
    void setStencilBufferEnable(bool enabled) { mWanted.stencilEnabled = enabled; }
    void setAttachmentEnable(bool depth, bool stencil);

    void save();
    void restore();

    // When set, every bind re-attaches every colour attachment.
    void setForceReattach(bool force) { mForceReattach = force; }
    bool forceReattach() const { return mForceReattach; }

    // The draw-buffer list the wanted colour attachments give.
    std::vector<GLenum> drawBufferList() const;

    // Clears the whole texture to color through a framebuffer of its own, leaving the bound framebuffer, the
    // viewport and the scissor test as they were and the clear colour transparent.
    static void Fill(const std::shared_ptr<GLTexture>& texture, const ColorT<float>& color);

private:
    void applyDepthOrStencil(GLenum attachment, GLenum test, bool enabled, int wanted, bool wantedIsTexture,
        int& attached, bool& attachedIsTexture);

    GLuint mFramebuffer;
    bool mWrapped;
    int mAttachedDepth;
    bool mAttachedDepthIsTexture;
    int mAttachedStencil;
    bool mAttachedStencilIsTexture;
    std::map<uint8_t, ColorAttachmentData2> mAttachedColors;
    std::vector<BufferSate> mSaved;
    BufferSate mWanted;
    int mWidth;
    int mHeight;
    int mViewport[4] = {0, 0, 0, 0};
    bool mBound;
    bool mForceReattach;
    std::function<int()> mDepthStencilMaker;
};

// Deletes the framebuffer previous when hasPrevious, makes a new one, binds it and returns its name.
unsigned GLRemakeBoundFramebuffer(unsigned previous, bool hasPrevious);

} // namespace Core
} // namespace NQVideoEngine
