/*
 * Manages a framebuffer object by comparing a wanted state with a record of what was last
 * attached. The setters, save() and restore() change just the wanted state; bind() issues the GL
 * calls for the differences, updates the record, and then sets the viewport and clears if asked. A
 * destination made around an existing framebuffer skips the attachment work. The record holds only
 * while no other code alters the framebuffer, and unbind() must be called once something else has
 * been bound.
 */
#include "gl/GLRenderDestination.h"

#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLDrawState.h"
#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

// Wraps a given framebuffer, which the destructor then leaves alone. The -1 values mean that no
// depth or stencil is attached.
GLRenderDestination::GLRenderDestination(int width, int height, GLuint framebuffer)
    : mFramebuffer(framebuffer)
    , mWrapped(true)
    , mAttachedDepth(-1)
    , mAttachedDepthIsTexture(false)
    , mAttachedStencil(-1)
    , mAttachedStencilIsTexture(false)
    , mWidth(width)
    , mHeight(height)
    , mBound(false)
    , mForceReattach(false)
{
}

GLRenderDestination::GLRenderDestination(int width, int height)
    : GLRenderDestination(width, height, 0)
{
    // Here framebuffer 0 means not made yet, not the default one: the first bind() generates it,
    // so constructing makes no GL call.
    mWrapped = false;
}

GLRenderDestination::GLRenderDestination(const std::shared_ptr<GLTexture>& texture)
    : GLRenderDestination(texture ? texture->width : 0, texture ? texture->height : 0)
{
    mWanted.colors[0] = ColorAttachmentData{0, texture, true};
}

// For an owned framebuffer, needs its context current. Attached textures are not deleted here,
// just their shared references dropped.
GLRenderDestination::~GLRenderDestination()
{
    if (!mWrapped && mFramebuffer != 0) {
        Driver::GL()->glDeleteFramebuffers(1, &mFramebuffer);
    }
}

std::vector<GLenum> GLRenderDestination::drawBufferList() const
{
    if (mWanted.colors.empty()) {
        return {GL_COLOR_ATTACHMENT0};
    }
    // Entry i has to be attachment i or GL_NONE, so gaps are filled. With 0 and 2 enabled the list
    // is attachment 0, GL_NONE, attachment 2. The map is sorted, so rbegin() holds the highest
    // index.
    std::vector<GLenum> list(static_cast<size_t>(mWanted.colors.rbegin()->first) + 1, GL_NONE);
    for (const auto& entry : mWanted.colors) {
        if (entry.second.enabled) {
            list[entry.first] = GL_COLOR_ATTACHMENT0 + entry.first;
        }
    }
    return list;
}

void GLRenderDestination::bind(bool clear, const ColorT<float>& color)
{
    OpenGLSuite* gl = Driver::GL();
    bool changed = false;

    // Bound on each call, without regard to mBound, and wanted attachments are not applied.
    if (mWrapped) {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        gl->glDisable(GL_DEPTH_TEST);
    } else {
        if (mFramebuffer == 0) {
            gl->glGenFramebuffers(1, &mFramebuffer);
        }
        // mBound knows just this object's own binds. If another framebuffer were bound without
        // unbind(), the attachment calls below would change that one.
        if (!mBound) {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
            mBound = true;
        }
        auto attach = [&](uint8_t index, GLuint name) {
            gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, name, 0);
        };

        // Becomes the new record. Entries still wanted are erased from the old one as they are
        // met, so what remains there is to be detached.
        std::map<uint8_t, ColorAttachmentData2> attached;
        if (mWanted.colors.empty()) {
            for (const auto& entry : mAttachedColors) {
                attach(entry.first, 0);
                changed = true;
            }
        } else {
            for (const auto& entry : mWanted.colors) {
                const uint8_t index = entry.first;
                const GLuint name = entry.second.texture ? entry.second.texture->id : 0;
                const bool enabled = entry.second.enabled;
                auto old = mAttachedColors.find(index);
                if (old != mAttachedColors.end()) {
                    // Compares GL names, so a texture object whose id has changed is attached
                    // again even though the pointer is the same.
                    if (mForceReattach || old->second.texture != name || old->second.enabled != enabled) {
                        attach(index, enabled ? name : 0);
                    }
                    // Swapping one texture for another keeps the draw-buffer list; switching an
                    // attachment on or off changes it.
                    if (old->second.enabled != enabled) {
                        changed = true;
                    }
                    mAttachedColors.erase(old);
                } else if (enabled) {
                    attach(index, name);
                    changed = true;
                }
                // A new but disabled entry is recorded without a GL call, so enabling it later
                // shows up as a difference.
                attached[index] = ColorAttachmentData2{index, name, enabled};
            }
            for (const auto& entry : mAttachedColors) {
                attach(entry.first, 0);
                changed = true;
            }
        }
        mAttachedColors.swap(attached);

        // One renderbuffer serves both attachments, and its name fills whichever has none, even if
        // just one test is enabled. Stored in the wanted state, it is not asked for again while it
        // stays there; after a -1 the next bind asks again.
        if (mDepthStencilMaker
            && ((mWanted.depthEnabled && mWanted.depth < 0) || (mWanted.stencilEnabled && mWanted.stencil < 0))) {
            const int made = mDepthStencilMaker();
            if (made >= 0) {
                if (mWanted.depth < 0) {
                    mWanted.depth = made;
                    mWanted.depthIsTexture = false;
                }
                if (mWanted.stencil < 0) {
                    mWanted.stencil = made;
                    mWanted.stencilIsTexture = false;
                }
            }
        }
        applyDepthOrStencil(GL_DEPTH_ATTACHMENT, GL_DEPTH_TEST, mWanted.depthEnabled, mWanted.depth,
            mWanted.depthIsTexture, mAttachedDepth, mAttachedDepthIsTexture);
        applyDepthOrStencil(GL_STENCIL_ATTACHMENT, GL_STENCIL_TEST, mWanted.stencilEnabled, mWanted.stencil,
            mWanted.stencilIsTexture, mAttachedStencil, mAttachedStencilIsTexture);

        // The draw-buffer list is part of the framebuffer object, so it survives binds and is sent
        // again only on a change.
        if (changed) {
            const std::vector<GLenum> buffers = drawBufferList();
            gl->glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        }
    }

    // An incomplete framebuffer is logged and the bind carries on.
    if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        JXLogError("framebuffer incomplete:%d", static_cast<int>(mFramebuffer));
    }

    int viewportWidth = mWidth;
    int viewportHeight = mHeight;
    if (!mWanted.colors.empty()) {
        // The texture with the lowest index, enabled or not, sets the size ahead of the one given
        // at construction.
        const std::shared_ptr<GLTexture>& first = mWanted.colors.begin()->second.texture;
        if (first) {
            viewportWidth = first->width;
            viewportHeight = first->height;
        }
    }
    // An explicit viewport needs both sizes positive; a 0 in either falls back to the whole
    // target.
    if (mViewport[2] > 0 && mViewport[3] > 0) {
        gl->glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
    } else {
        gl->glViewport(0, 0, viewportWidth, viewportHeight);
    }

    if (clear) {
        GLClearBound(true, color, false);
    }
}

void GLRenderDestination::Fill(const std::shared_ptr<GLTexture>& texture, const ColorT<float>& color)
{
    OpenGLSuite* gl = Driver::GL();
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    // The scissor test would limit the clear to its rectangle.
    const bool scissor = gl->glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    if (scissor) {
        gl->glDisable(GL_SCISSOR_TEST);
    }
    {
        GLRenderDestination destination(texture);
        destination.setDepthBufferEnable(false);
        destination.bind(true, color);
    }
    gl->glClearColor(0, 0, 0, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) {
        gl->glEnable(GL_SCISSOR_TEST);
    }
}

// attached and attachedIsTexture are the caller's record, updated here. The test is switched
// together with the attachment, so an unchanged state costs no GL call.
void GLRenderDestination::applyDepthOrStencil(GLenum attachment, GLenum test, bool enabled, int wanted,
    bool wantedIsTexture, int& attached, bool& attachedIsTexture)
{
    OpenGLSuite* gl = Driver::GL();
    auto attach = [&](int name, bool isTexture) {
        if (isTexture) {
            gl->glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
        } else {
            gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, static_cast<GLuint>(name));
        }
    };
    if (enabled) {
        if (wanted >= 0 && (wanted != attached || wantedIsTexture != attachedIsTexture)) {
            attach(wanted, wantedIsTexture);
            attached = wanted;
            attachedIsTexture = wantedIsTexture;
            gl->glEnable(test);
        }
    } else if (attached >= 0) {
        // Name 0 detaches, through the call for the kind that was attached.
        attach(0, attachedIsTexture);
        attached = -1;
        attachedIsTexture = false;
        gl->glDisable(test);
    }
}

// Enabled at once, unlike setColorAttachment(), which stores its entry disabled.
void GLRenderDestination::setTexture(const std::shared_ptr<GLTexture>& texture)
{
    mWanted.colors[0] = ColorAttachmentData{0, texture, true};
}

void GLRenderDestination::setViewport(int x, int y, int width, int height)
{
    mViewport[0] = x;
    mViewport[1] = y;
    mViewport[2] = width;
    mViewport[3] = height;
}

void GLRenderDestination::setColorAttachment(unsigned char index, const std::shared_ptr<GLTexture>& texture)
{
    if (index >= kMaxColorAttachments) {
        return;
    }
    // Replaces the whole entry, so an index that was enabled becomes disabled until
    // setColorAttachmentEnable() is called after this.
    mWanted.colors[index] = ColorAttachmentData{index, texture, false};
}

void GLRenderDestination::setColorAttachmentEnable(unsigned char index, bool enabled)
{
    auto it = mWanted.colors.find(index);
    if (it != mWanted.colors.end()) {
        it->second.enabled = enabled;
    }
}

void GLRenderDestination::removeColorAttachment(unsigned char index)
{
    // The texture is detached at the next bind(), which finds the index in the record alone.
    mWanted.colors.erase(index);
}

void GLRenderDestination::removeAllColorAttachment()
{
    mWanted.colors.clear();
}

std::shared_ptr<GLTexture> GLRenderDestination::colorAttachmentTexture(unsigned char index) const
{
    auto it = mWanted.colors.find(index);
    return it != mWanted.colors.end() ? it->second.texture : std::shared_ptr<GLTexture>();
}

std::shared_ptr<GLTexture> GLRenderDestination::texture() const
{
    return colorAttachmentTexture(0);
}

// A negative name means none; 0 and above is taken as something to attach.
void GLRenderDestination::setAttachment(Attachment attachment, int name, bool isTexture)
{
    if (attachment == DepthAttachment) {
        mWanted.depth = name;
        mWanted.depthIsTexture = isTexture;
    } else {
        mWanted.stencil = name;
        mWanted.stencilIsTexture = isTexture;
    }
}

void GLRenderDestination::setAttachmentEnable(bool depth, bool stencil)
{
    mWanted.depthEnabled = depth;
    mWanted.stencilEnabled = stencil;
}

void GLRenderDestination::save()
{
    // Copies the wanted state with its texture references, so those textures live on while saved.
    // The viewport, the forced re-attach and the record of what is attached are not part of it.
    mSaved.push_back(mWanted);
}

void GLRenderDestination::restore()
{
    // Saves nest, the latest coming back first, and a call without a save does nothing. The
    // framebuffer follows at the next bind().
    if (!mSaved.empty()) {
        mWanted = mSaved.back();
        mSaved.pop_back();
    }
}

unsigned GLRemakeBoundFramebuffer(unsigned previous, bool hasPrevious)
{
    OpenGLSuite* gl = Driver::GL();
    // previous is ignored unless hasPrevious is set. The new framebuffer has no attachments yet,
    // and deleting it is up to the caller.
    if (hasPrevious) {
        GLuint old = previous;
        gl->glDeleteFramebuffers(1, &old);
    }
    GLuint name = 0;
    gl->glGenFramebuffers(1, &name);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, name);
    return name;
}

} // namespace Core
} // namespace NQVideoEngine
