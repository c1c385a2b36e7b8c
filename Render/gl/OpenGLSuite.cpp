/*
 * Forwards GL calls to Qt's functions for the context current on the calling thread and can
 * measure them on the way. A macro generates OpenGLSuite members that take the call gate and then
 * go through Counted, whose generic form only forwards and whose specialisations add bookkeeping.
 * Draws, clears and read-backs add to relaxed atomics behind gCounting, while texture and
 * renderbuffer sizes go into a mutex-guarded map behind gMemoryCounting. GLWorkCounter and
 * GLMemoryCounter switch the two kinds independently and read or reset their totals. The counters
 * query live GL state, so they rely on the bindings in force around the forwarded call.
 */
#include "gl/OpenGLSuite.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

#include "core/UncheckedAllocations.h"
#include "gl/GLCallGate.h"
#include "gl/GLClientMemory.h"
#include "gl/GLMemoryCounter.h"
#include "gl/GLWorkCounter.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Qt spells a few GL parameter types differently (const char** for const GLchar* const*, ...); the
// cast converts between the two spellings of the same type.
template <class To, class From> inline To qtArgument(From value)
{
    // A C-style cast is needed because the template serves integers as well as pointers whose
    // nested const differs, and no single named cast covers both.
    return (To)(value);
}

// A member function of Qt's GL functions, called on the context current at the time of the call.
template <class R, class C, class... QtArgs> struct Forwarder {
    R (C::*function)(QtArgs...);

    template <class... Args> R operator()(Args... args) const
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context == nullptr) {
            // R() is zero for numbers, null for pointers, and also valid when R is void, so one
            // line serves each return type.
            return R();
        }
        QOpenGLExtraFunctions* functions = context->extraFunctions();
        // The software driver now and then loses a reference to a texture that a finished frame used, and
        // the storage it made in one of these calls is then held by nothing: its stacks end in the driver.
        const UncheckedAllocations driverStorage(true);
        // The pack expands QtArgs and args in step, so each argument is cast to the parameter type
        // at its own position; both packs must have the same length.
        return (functions->*function)(qtArgument<QtArgs>(args)...);
    }
};

// Deduces R, C and QtArgs from the member pointer. C is the class that declares the member: a
// function QOpenGLExtraFunctions inherits has a pointer type naming its base class, and that
// pointer can still be called on the derived object.
template <class R, class C, class... QtArgs> inline Forwarder<R, C, QtArgs...> forwarder(R (C::*function)(QtArgs...))
{
    return Forwarder<R, C, QtArgs...>{function};
}

// Switch for the work counters below. The atomics are relaxed because each total stands alone and
// no other data is published through them.
std::atomic<bool> gCounting{false};
std::atomic<long long> gDraws{0};
std::atomic<long long> gClears{0};
std::atomic<long long> gClearedPixels{0};
std::atomic<long long> gShadedFragments{0};
std::atomic<long long> gTargetChanges{0};
std::atomic<long long> gReadBacks{0};

// The render target of the last counted draw or clear: draw framebuffer and the object on its first colour
// attachment; a framebuffer of -1 before the first.
struct Target {
    GLint framebuffer = -1;
    GLint colour = 0;
    bool operator==(const Target& o) const { return framebuffer == o.framebuffer && colour == o.colour; }
};
// Compared and replaced by countTarget; GLWorkCounter::reset puts it back to the initial state.
Target gLastTarget;

#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914
#endif
#ifndef GL_TEXTURE_WIDTH
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#endif

// Pixels a clear of the bound draw framebuffer touches: the scissor box when scissoring, else the size of its
// first colour (or depth) attachment, else the viewport.
long long clearArea(QOpenGLContext* context)
{
    QOpenGLExtraFunctions* f = context->extraFunctions();
    GLint box[4] = {0, 0, 0, 0};
    if (f->glIsEnabled(GL_SCISSOR_TEST)) {
        f->glGetIntegerv(GL_SCISSOR_BOX, box);
        // Elements 2 and 3 of the box are width and height, so {10, 20, 100, 50} gives 5000. The
        // product is formed in long long to avoid int overflow.
        return static_cast<long long>(box[2]) * box[3];
    }
    GLint bound = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // Qt's default framebuffer can have a non-zero name, so both 0 and that name skip the
    // attachment queries and use the viewport.
    if (bound != 0 && static_cast<GLuint>(bound) != context->defaultFramebufferObject()) {
        // Colour is tried first; depth serves framebuffers without a measurable colour attachment,
        // such as a depth-only pass.
        for (GLenum attachment : {GLenum(GL_COLOR_ATTACHMENT0), GLenum(GL_DEPTH_ATTACHMENT)}) {
            GLint type = GL_NONE;
            GLint name = 0;
            f->glGetFramebufferAttachmentParameteriv(
                GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            f->glGetFramebufferAttachmentParameteriv(
                GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            GLint w = 0;
            GLint h = 0;
            if (type == GL_TEXTURE) {
                using LevelQuery = void (*)(GLenum, GLint, GLenum, GLint*);
                // Looked up by name at run time. If the context does not offer it, w and h stay 0
                // and the loop moves on to the next attachment or the viewport.
                auto query = reinterpret_cast<LevelQuery>(context->getProcAddress("glGetTexLevelParameteriv"));
                if (query != nullptr) {
                    // Measuring needs the texture bound, so the caller's binding is saved and put
                    // back; otherwise turning counting on would change what the caller draws with.
                    GLint kept = 0;
                    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &kept);
                    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
                    query(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
                    query(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
                    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kept));
                }
            } else if (type == GL_RENDERBUFFER) {
                GLint kept = 0;
                f->glGetIntegerv(GL_RENDERBUFFER_BINDING, &kept);
                f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
                f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
                f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
                f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(kept));
            }
            // A size is accepted only if both sides are positive, so an absent or unmeasured
            // attachment never yields a zero area here.
            if (w > 0 && h > 0) {
                return static_cast<long long>(w) * h;
            }
        }
    }
    f->glGetIntegerv(GL_VIEWPORT, box);
    return static_cast<long long>(box[2]) * box[3];
}

// Counts a render-target change when the bound draw target differs from that of the last counted draw or clear.
void countTarget(QOpenGLContext* context)
{
    QOpenGLExtraFunctions* f = context->extraFunctions();
    Target now;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &now.framebuffer);
    // For framebuffer 0 the colour object stays 0, so such targets compare by framebuffer alone.
    if (now.framebuffer != 0) {
        f->glGetFramebufferAttachmentParameteriv(
            GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &now.colour);
    }
    // Comparing the attachment too means that swapping the texture on one framebuffer counts as a
    // change. Binding A, then B, then A again without drawing between counts nothing, since this
    // runs only at draws and clears.
    if (!(now == gLastTarget)) {
        gLastTarget = now;
        gTargetChanges.fetch_add(1, std::memory_order_relaxed);
    }
}

// The generic forwarding of a member, with counting added for draws and clears.
template <auto F> struct Counted {
    // Chosen for functions without a specialisation. The auto return type passes a value or void
    // straight through.
    template <class... Args> static auto call(Args... args) { return forwarder(F)(args...); }
};

// Wraps a draw in a samples-passed query. Begin and end must enclose exactly the one forwarded
// draw, or its samples would be mixed with those of others.
template <auto F> struct CountedDraw {
    template <class... Args> static void call(Args... args)
    {
        QOpenGLContext* context
            = gCounting.load(std::memory_order_relaxed) ? QOpenGLContext::currentContext() : nullptr;
        // Covers both counting being off and no context being current; the forwarder handles the
        // latter itself.
        if (context == nullptr) {
            forwarder(F)(args...);
            return;
        }
        // Must come after the null check, as it uses the context, and sees the target the draw is
        // about to use.
        countTarget(context);
        QOpenGLExtraFunctions* f = context->extraFunctions();
        GLuint query = 0;
        f->glGenQueries(1, &query);
        f->glBeginQuery(GL_SAMPLES_PASSED, query);
        forwarder(F)(args...);
        f->glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        // Asking for GL_QUERY_RESULT waits until the GPU has finished the draw, so timings taken
        // while counting is on include that stall.
        f->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        f->glDeleteQueries(1, &query);
        gDraws.fetch_add(1, std::memory_order_relaxed);
        // The query counts samples that pass the depth and stencil tests, so hidden parts of a
        // draw add nothing.
        gShadedFragments.fetch_add(samples, std::memory_order_relaxed);
    }
};

// The specialisations must be declared before the macro near the end of the file uses Counted for
// these functions, or the generic form would be instantiated first.
template <> struct Counted<&QOpenGLExtraFunctions::glDrawArrays> : CountedDraw<&QOpenGLExtraFunctions::glDrawArrays> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glDrawElements> : CountedDraw<&QOpenGLExtraFunctions::glDrawElements> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glDrawArraysInstanced>
    : CountedDraw<&QOpenGLExtraFunctions::glDrawArraysInstanced> {
};

template <> struct Counted<&QOpenGLExtraFunctions::glClear> {
    static void call(GLbitfield mask)
    {
        QOpenGLContext* context
            = gCounting.load(std::memory_order_relaxed) ? QOpenGLContext::currentContext() : nullptr;
        // The target and area are read from the state that the clear itself will use: framebuffer,
        // scissor and viewport.
        if (context != nullptr) {
            countTarget(context);
            gClears.fetch_add(1, std::memory_order_relaxed);
            gClearedPixels.fetch_add(clearArea(context), std::memory_order_relaxed);
        }
        forwarder (&QOpenGLExtraFunctions::glClear)(mask);
    }
};

// Counts calls that read from the framebuffer, whether into client memory or into a texture.
// Without a current context nothing is counted, because nothing is forwarded.
template <auto F> struct CountedReadBack {
    template <class... Args> static void call(Args... args)
    {
        if (gCounting.load(std::memory_order_relaxed) && QOpenGLContext::currentContext() != nullptr) {
            gReadBacks.fetch_add(1, std::memory_order_relaxed);
        }
        forwarder(F)(args...);
    }
};

template <>
struct Counted<&QOpenGLExtraFunctions::glReadPixels> : CountedReadBack<&QOpenGLExtraFunctions::glReadPixels> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glCopyTexSubImage2D>
    : CountedReadBack<&QOpenGLExtraFunctions::glCopyTexSubImage2D> {
};

// ---- storage of textures and renderbuffers ----

std::atomic<bool> gMemoryCounting{false};
// Guards gStorage, gHeldBytes and gPeakBytes together. The sum of the recorded levels must equal
// gHeldBytes, so the map and the total change under one lock.
std::mutex gMemoryMutex;

// What one texture or renderbuffer holds: the bytes of each level (and cube face), and for mipmaps the size and
// pixel bytes of level 0.
struct Storage {
    // Keyed by level * 8 + face, not by the plain level: faces run from 0 to 5, so 8 keeps them
    // apart. Level 2 of face 3 is key 19.
    std::map<int, long long> levels;
    int width = 0;
    int height = 0;
    long long pixelBytes = 0;
};
using StorageKey = std::tuple<const void*, GLuint, bool>;
std::map<StorageKey, Storage> gStorage;
long long gHeldBytes = 0;
long long gPeakBytes = 0;

#ifndef GL_TEXTURE_BINDING_3D
#define GL_TEXTURE_BINDING_3D 0x806A
#endif
#ifndef GL_TEXTURE_BINDING_2D_ARRAY
#define GL_TEXTURE_BINDING_2D_ARRAY 0x8C1D
#endif
#ifndef GL_TEXTURE_2D_ARRAY
#define GL_TEXTURE_2D_ARRAY 0x8C1A
#endif
#ifndef GL_TEXTURE_3D
#define GL_TEXTURE_3D 0x806F
#endif

// Bytes a pixel of the internal format takes (formats given unsized take their size from the upload's type).
long long pixelBytesOf(GLenum internalFormat, GLenum type)
{
    switch (internalFormat) {
    case GL_R8:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_STENCIL_INDEX8:
        return 1;
    case GL_RED:
        return type == GL_FLOAT ? 4 : (type == GL_HALF_FLOAT ? 2 : 1);
    case GL_RG8:
    case GL_R16F:
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_COMPONENT16:
        return 2;
    case GL_RG:
        return type == GL_FLOAT ? 8 : (type == GL_HALF_FLOAT ? 4 : 2);
    case GL_RG16F:
    case GL_R32F:
        return 4;
    case GL_RGBA16F:
    case GL_RGB16F:
    case GL_RG32F:
    case GL_DEPTH32F_STENCIL8:
        return 8;
    case GL_RGB32F:
        return 12;
    case GL_RGBA32F:
        return 16;
    case GL_RGB:
    case GL_RGBA:
        return type == GL_FLOAT ? 16 : (type == GL_HALF_FLOAT ? 8 : 4);
    default:
        // RGBA8, RGB8 (held as four bytes), sRGB, 10-bit, 24- and 32-bit depth, depth with stencil.
        return 4;
    }
}

// Records or replaces one level of an object. The level argument is the combined key of
// Storage::levels, and key 0 alone sets the base size used for mipmaps. The caller must not hold
// gMemoryMutex, which is not recursive.
void noteStorage(bool renderbuffer, GLuint name, int level, int width, int height, long long bytes,
    long long pixelBytes)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr || name == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    Storage& storage = gStorage[StorageKey(context->shareGroup(), name, renderbuffer)];
    if (level == 0) {
        storage.width = width;
        storage.height = height;
        storage.pixelBytes = pixelBytes;
    }
    // A new entry starts at 0, so first and repeated uploads take the same path: replacing 1024
    // bytes by 4096 adds 3072 to the total. Negative sizes are held as 0.
    long long& held = storage.levels[level];
    gHeldBytes += std::max(0LL, bytes) - held;
    held = std::max(0LL, bytes);
    gPeakBytes = std::max(gPeakBytes, gHeldBytes);
}

// Takes back the bytes of each named object and forgets it. It needs the context current to find
// the share group.
void noteDeleted(bool renderbuffer, GLsizei n, const GLuint* names)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr || names == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    for (GLsizei i = 0; i < n; ++i) {
        auto found = gStorage.find(StorageKey(context->shareGroup(), names[i], renderbuffer));
        // Names with no record are passed over, such as 0, a name listed twice, or an object whose
        // storage was set while counting was off.
        if (found == gStorage.end()) {
            continue;
        }
        for (const auto& level : found->second.levels) {
            gHeldBytes -= level.second;
        }
        gStorage.erase(found);
    }
}

// The texture bound to the target of an upload, and the level key of the upload (cube faces apart).
GLuint boundTexture(QOpenGLExtraFunctions* f, GLenum target, int& face)
{
    GLenum binding = GL_TEXTURE_BINDING_2D;
    face = 0;
    // The six cube face targets are consecutive enum values, so the difference from the first is
    // the face number, 0 to 5.
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) {
        binding = GL_TEXTURE_BINDING_CUBE_MAP;
        face = static_cast<int>(target - GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    } else if (target == GL_TEXTURE_3D) {
        binding = GL_TEXTURE_BINDING_3D;
    } else if (target == GL_TEXTURE_2D_ARRAY) {
        binding = GL_TEXTURE_BINDING_2D_ARRAY;
    }
    GLint name = 0;
    f->glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

// Null means do not count: either memory counting is off or no context is current. Callers test
// the result before touching GL state.
QOpenGLExtraFunctions* countingFunctions()
{
    if (!gMemoryCounting.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? context->extraFunctions() : nullptr;
}

// Runs after the upload and finds the texture through the binding of its target, which the upload
// leaves in place. Bytes are computed from the arguments, not asked of the driver.
void noteTextureLevel(GLenum target, GLint level, GLenum internalFormat, GLenum type, GLsizei width,
    GLsizei height, GLsizei depth)
{
    QOpenGLExtraFunctions* f = countingFunctions();
    if (f == nullptr || level < 0) {
        return;
    }
    int face = 0;
    const GLuint name = boundTexture(f, target, face);
    const long long pixel = pixelBytesOf(internalFormat, type);
    // The cast comes first so the whole product is in long long; negative sizes become 0. A 256 x
    // 128 RGBA8 level gives 256 * 128 * 1 * 4 = 131072.
    const long long bytes = static_cast<long long>(std::max(0, width)) * std::max(0, height) * std::max(0, depth) * pixel;
    noteStorage(false, name, level * 8 + face, level == 0 ? width : 0, level == 0 ? height : 0, bytes, pixel);
}

template <> struct Counted<&QOpenGLExtraFunctions::glTexImage2D> {
    static void call(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
        GLenum format, GLenum type, const void* pixels)
    {
        forwarder (&QOpenGLExtraFunctions::glTexImage2D)(
            target, level, internalFormat, width, height, border, format, type, pixels);
        noteTextureLevel(target, level, static_cast<GLenum>(internalFormat), type, width, height, 1);
    }
};

template <> struct Counted<&QOpenGLExtraFunctions::glTexImage3D> {
    static void call(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
        GLint border, GLenum format, GLenum type, const void* pixels)
    {
        forwarder (&QOpenGLExtraFunctions::glTexImage3D)(
            target, level, internalFormat, width, height, depth, border, format, type, pixels);
        noteTextureLevel(target, level, static_cast<GLenum>(internalFormat), type, width, height, depth);
    }
};

template <> struct Counted<&QOpenGLExtraFunctions::glCopyTexImage2D> {
    static void call(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
        GLsizei height, GLint border)
    {
        // This call both reads the framebuffer and defines a texture level, so it enters both
        // kinds of counting, each under its own switch.
        if (gCounting.load(std::memory_order_relaxed) && QOpenGLContext::currentContext() != nullptr) {
            gReadBacks.fetch_add(1, std::memory_order_relaxed);
        }
        forwarder (&QOpenGLExtraFunctions::glCopyTexImage2D)(target, level, internalFormat, x, y, width, height, border);
        // There is no upload type here, so GL_UNSIGNED_BYTE stands in and an unsized GL_RGBA
        // counts 4 bytes a pixel.
        noteTextureLevel(target, level, internalFormat, GL_UNSIGNED_BYTE, width, height, 1);
    }
};

template <> struct Counted<&QOpenGLExtraFunctions::glGenerateMipmap> {
    static void call(GLenum target)
    {
        forwarder (&QOpenGLExtraFunctions::glGenerateMipmap)(target);
        QOpenGLExtraFunctions* f = countingFunctions();
        if (f == nullptr) {
            return;
        }
        int face = 0;
        const GLuint name = boundTexture(f, target, face);
        QOpenGLContext* context = QOpenGLContext::currentContext();
        // The record is copied and the lock released before the loop, because noteStorage takes
        // the same mutex and would deadlock.
        Storage base;
        {
            std::lock_guard<std::mutex> lock(gMemoryMutex);
            auto found = gStorage.find(StorageKey(context->shareGroup(), name, false));
            if (found == gStorage.end()) {
                return;
            }
            base = found->second;
        }
        int w = base.width;
        int h = base.height;
        // Halves each side, never below 1, until both are 1. A base of 8 x 2 at 4 bytes gives 4 x
        // 1, 2 x 1 and 1 x 1, recorded as 16, 8 and 4 bytes under keys 8, 16 and 24. If level 0
        // was not recorded, both sides are 0 and the loop does not run.
        for (int level = 1; w > 1 || h > 1; ++level) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            noteStorage(false, name, level * 8, 0, 0, static_cast<long long>(w) * h * base.pixelBytes, base.pixelBytes);
        }
    }
};

template <> struct Counted<&QOpenGLExtraFunctions::glRenderbufferStorage> {
    static void call(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height)
    {
        forwarder (&QOpenGLExtraFunctions::glRenderbufferStorage)(target, internalFormat, width, height);
        QOpenGLExtraFunctions* f = countingFunctions();
        if (f == nullptr) {
            return;
        }
        GLint name = 0;
        f->glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
        const long long pixel = pixelBytesOf(internalFormat, GL_UNSIGNED_BYTE);
        // Renderbuffers have a single level, key 0. At 1920 x 1080 and 4 bytes a pixel this
        // records 8294400 bytes.
        noteStorage(true, static_cast<GLuint>(name), 0, width, height,
            static_cast<long long>(std::max(0, width)) * std::max(0, height) * pixel, pixel);
    }
};

template <auto F, bool Renderbuffers> struct CountedDelete {
    static void call(GLsizei n, const GLuint* names)
    {
        if (gMemoryCounting.load(std::memory_order_relaxed)) {
            // Done before the names are freed: afterwards another thread of the share group could
            // be given the same name, and its new record would be removed instead.
            noteDeleted(Renderbuffers, n, names);
        }
        forwarder(F)(n, names);
    }
};

template <>
struct Counted<&QOpenGLExtraFunctions::glDeleteTextures>
    : CountedDelete<&QOpenGLExtraFunctions::glDeleteTextures, false> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glDeleteRenderbuffers>
    : CountedDelete<&QOpenGLExtraFunctions::glDeleteRenderbuffers, true> {
};

} // namespace

// Switching does not touch the records; calls made while it is off are simply not noted.
void GLMemoryCounter::setEnabled(bool on)
{
    gMemoryCounting.store(on, std::memory_order_relaxed);
}

bool GLMemoryCounter::enabled()
{
    return gMemoryCounting.load(std::memory_order_relaxed);
}

long long GLMemoryCounter::bytes()
{
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    return gHeldBytes;
}

long long GLMemoryCounter::peakBytes()
{
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    return gPeakBytes;
}

// Also forgets objects that still exist. Deleting one later finds no record and subtracts nothing,
// so the total does not go below zero.
void GLMemoryCounter::reset()
{
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    gStorage.clear();
    gHeldBytes = 0;
    gPeakBytes = 0;
}

// Starts a new peak measurement from what is held now, keeping the records.
void GLMemoryCounter::resetPeak()
{
    std::lock_guard<std::mutex> lock(gMemoryMutex);
    gPeakBytes = gHeldBytes;
}

void GLWorkCounter::setEnabled(bool on)
{
    gCounting.store(on, std::memory_order_relaxed);
}

bool GLWorkCounter::enabled()
{
    return gCounting.load(std::memory_order_relaxed);
}

// Each total is loaded on its own, so work running on another thread may show in one field and not
// yet in another.
GLWorkCounts GLWorkCounter::counts()
{
    GLWorkCounts c;
    c.draws = gDraws.load(std::memory_order_relaxed);
    c.clears = gClears.load(std::memory_order_relaxed);
    c.clearedPixels = gClearedPixels.load(std::memory_order_relaxed);
    c.shadedFragments = gShadedFragments.load(std::memory_order_relaxed);
    c.targetChanges = gTargetChanges.load(std::memory_order_relaxed);
    c.readBacks = gReadBacks.load(std::memory_order_relaxed);
    return c;
}

void GLWorkCounter::reset()
{
    gDraws.store(0, std::memory_order_relaxed);
    gClears.store(0, std::memory_order_relaxed);
    gClearedPixels.store(0, std::memory_order_relaxed);
    gShadedFragments.store(0, std::memory_order_relaxed);
    gTargetChanges.store(0, std::memory_order_relaxed);
    gReadBacks.store(0, std::memory_order_relaxed);
    // Back to framebuffer -1, which no binding equals, so the first counted draw or clear after a
    // reset adds one target change.
    gLastTarget = Target();
}

// The path is ignored, since the functions come from Qt's current context.
OpenGLSuite::OpenGLSuite(const char*) { }

// Defines one member. The gate is taken first and, as a local, released last, so the counters' own
// GL queries run under it too. The memory object lives until the forwarded call has returned. The
// args parameter brings its own parentheses, which is why it follows call directly.
#define NQ_GL_DEFINE_F(ret, name, params, args)                                                                        \
    ret OpenGLSuite::name params                                                                                       \
    {                                                                                                                  \
        constexpr GLCallKind callKind = GLCallKindOf(#name);                                                           \
        const GLCallGuard gate(callKind);                                                                              \
        [[maybe_unused]] const auto memory = glClientMemory<&QOpenGLExtraFunctions::name> args;                       \
        return Counted<&QOpenGLExtraFunctions::name>::call args;                                                       \
    }
// Entries of kind C get no generated body and must be written by hand, as glBindFramebuffer is
// below; the header still declares them from the same list.
#define NQ_GL_DEFINE_C(ret, name, params, args)
// Pastes the kind onto the macro name, so a list entry selects its variant; the last parameter is
// not used here.
#define NQ_GL_DEFINE(kind, ret, name, params, args, empty) NQ_GL_DEFINE_##kind(ret, name, params, args)
NQ_GL_SUITE_FUNCTIONS(NQ_GL_DEFINE)
#undef NQ_GL_DEFINE
#undef NQ_GL_DEFINE_C
#undef NQ_GL_DEFINE_F

void OpenGLSuite::glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    const GLCallGuard gate;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return;
    }
    // Does not go through Counted: a change of target is noticed at the next counted draw or
    // clear, which reads back the name bound here.
    if (framebuffer == 0) {
        framebuffer = context->defaultFramebufferObject();
    }
    context->extraFunctions()->glBindFramebuffer(target, framebuffer);
}

} // namespace Core
} // namespace NQVideoEngine
