/*
 * Plays a composition by drawing it into a texture and painting that texture, scaled to fit, into
 * the widget. The timer sets the pace: frameTimerEvent marks a frame as pending and asks for a
 * repaint, and paintGL draws and steps the engine just when it finds that mark. startWithFile
 * builds on startRendering, which sets up the texture, the config and the render context, and then
 * adds a video layer. Both need the GL context, so a file asked for too early is remembered and
 * started from initializeGL. The mark is guarded by mFrameSemaphore, and seeks take the engine's
 * drawLock.
 */
#include "View/TemplateSDK/VideoPlayer.h"
#include "View/TemplateSDK/PlayerSurface.h"

#include <algorithm>
#include <cstdio>

#include <QGuiApplication>
#include <QOpenGLShaderProgram>
#include <QScreen>
#include <QSemaphore>
#include <QTimer>

#include "core/ColorT.h"
#include "core/JxSeconds.h"
#include "core/Semaphore.h"
#include "core/TimeUnit.h"
#include "gl/LayerTypes.h"
#include "media/FFVideoReader.h"
#include "media/VideoSourceMetadata.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// GLSL in the attribute/varying style: the quad goes through the transform, about the viewport's centre
// with y pointing down.
const char* kVertexShader = R"(
attribute highp vec3 vertex;
attribute mediump vec2 texCoord;
uniform vec2 viewPort;
uniform mat4 transform;
uniform mat4 projection;
varying mediump vec2 texc;
void main()
{
    vec4 p = transform * vec4(vertex, 1.0);
    gl_Position = projection * vec4(p.x - viewPort.x / 2.0, -(p.y - viewPort.y / 2.0), 0.0, 1.0);
    texc = texCoord;
}
)";

} // namespace

VideoPlayer::VideoPlayer(QWidget*)
    : QOpenGLWidget(nullptr)
    , mVertexBuffer(QOpenGLBuffer::VertexBuffer)
{
    // The format has to be set before the widget's GL context is created.
    setFormat(PlayerSurfaceFormat());

    mTimer = new QTimer;
    mTimer->setInterval(33);
    mTimer->setSingleShot(false);
    connect(mTimer, &QTimer::timeout, this, &VideoPlayer::frameTimerEvent);
    // With one permit the semaphore works as a lock around mFramePending.
    mFrameSemaphore = new QSemaphore(1);
}

VideoPlayer::~VideoPlayer()
{
    mTimer->stop();
    // GL objects can be freed just while their context is current; without a context none were
    // made.
    if (context()) {
        makeCurrent();
        mRenderConfig = nullptr;
        // The render context was built on mOwnedConfig and draws into the output texture, so it
        // goes before both.
        mRenderContext.reset();
        mOwnedConfig.reset();
        deleteOutputTexture();
        mShader.reset();
        if (mVertexBuffer.isCreated()) {
            mVertexBuffer.destroy();
        }
        if (mVertexArray.isCreated()) {
            mVertexArray.destroy();
        }
        doneCurrent();
    }
    delete mTimer;
    delete mFrameSemaphore;
}

long long VideoPlayer::fileFrames(const Core::VideoSourceMetadata& metadata)
{
    // A count of 0 is taken as unknown; the frames are then worked out from the duration and the
    // rate.
    if (metadata.frameCount != 0) {
        return metadata.frameCount;
    }
    return Core::JxSeconds2Frames(metadata.duration, metadata.fps, true);
}

int VideoPlayer::frameInterval() const
{
    return mTimer->interval();
}

bool VideoPlayer::isRendering() const
{
    return mTimer->isActive();
}

void VideoPlayer::initializeGL()
{
    initializeOpenGLFunctions();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    mDefaultFramebuffer = framebuffer;
    prepareGLResource();
    if (!mFilePath.empty()) {
        // startWithFile assigns to mFilePath, so it gets a pointer into a copy.
        const std::string path = mFilePath;
        startWithFile(path.c_str());
    }
}

void VideoPlayer::prepareGLResource()
{
    mVertexArray.create();
    mVertexBuffer.create();
    mVertexBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    // A starting size; startRendering fills the buffer again with the size of the composition.
    fillQuad(1920, 1080);
    mShader.reset(new QOpenGLShaderProgram);
    mShader->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    mShader->addShaderFromSourceCode(QOpenGLShader::Fragment, kPlayerFragmentShader);
    // The locations match the 0 and 1 that paintGL enables, and they take effect just when bound
    // before the link.
    mShader->bindAttributeLocation("vertex", 0);
    mShader->bindAttributeLocation("texCoord", 1);
    if (!mShader->link()) {
        qWarning("video player: the shader does not link: %s", qPrintable(mShader->log()));
        // Without a shader paintGL stops after clearing to the background colour.
        mShader.reset();
    }
}

// Writes two triangles as six vertices of five floats: x, y, z, then the texture's u, v. The
// corners run (w,h), (w,0), (0,0) and (0,0), (0,h), (w,h), in composition pixels. paintGL's stride
// and offsets depend on this layout. The GL context must be current.
void VideoPlayer::fillQuad(int width, int height)
{
    const float w = float(width);
    const float h = float(height);
    const float quad[30] = {w, h, 0, 1, 1, w, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, h, 0, 0, 1, w, h, 0, 1, 1};
    mVertexBuffer.bind();
    mVertexBuffer.allocate(quad, sizeof(quad));
    mVertexBuffer.release();
}

void VideoPlayer::resizeGL(int w, int h)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const int ratio = screen ? std::max(1, static_cast<int>(screen->devicePixelRatio())) : 1;
    mViewWidth = w * ratio;
    mViewHeight = h * ratio;
    // ortho multiplies onto the matrix, so the projection of the last size has to be reset first.
    // The origin lies in the middle of the view, as the vertex shader expects.
    mProjection.setToIdentity();
    mProjection.ortho(-mViewWidth / 2.0f, mViewWidth / 2.0f, -mViewHeight / 2.0f, mViewHeight / 2.0f, -1.0f, 100.0f);
}

void VideoPlayer::deleteOutputTexture()
{
    // The flag makes a second call harmless. The GL context must be current.
    if (mHasOutputTexture) {
        glDeleteTextures(1, &mOutputTexture);
        mOutputTexture = 0;
        mHasOutputTexture = false;
    }
}

bool VideoPlayer::startRendering(int width, int height, int fps, int frameCount, const std::string& name)
{
    // Nothing can be allocated before the widget has its GL context; startWithFile keeps the path
    // for initializeGL in that case.
    if (!context()) {
        return false;
    }
    if (width <= 0 || height <= 0 || fps <= 0 || frameCount <= 0) {
        qWarning("video player: cannot play %dx%d at %d fps for %d frames", width, height, fps, frameCount);
        return false;
    }
    // Frees the earlier render context, config and texture. It also releases the GL context, which
    // is why makeCurrent follows.
    stopRendering();
    makeCurrent();
    deleteOutputTexture();
    glGenTextures(1, &mOutputTexture);
    mHasOutputTexture = true;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mOutputTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reserves the storage without pixels; the render context gets this texture as its target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    fillQuad(width, height);

    mOwnedConfig.reset(new Core::Config(
        width, height, double(fps), static_cast<unsigned long>(frameCount), name, Core::TemplateTypeNone));
    mRenderContext.reset(new Core::RenderContext(mOwnedConfig.get(), true, mOutputTexture, -1));
    mRenderContext->setBackgroundColor(Core::ColorT<float>(0, 0, 0, 0));
    // Set before setupTimer, which reads the frame rate from it.
    mRenderConfig = mRenderContext->config();
    doneCurrent();
    setupTimer();
    return true;
}

void VideoPlayer::setupTimer()
{
    mFrameCounter = 0;
    mTimer->setTimerType(Qt::PreciseTimer);
    const double rate = mRenderConfig ? mRenderConfig->frameRate() : 0.0;
    // The interval is cut to whole milliseconds and is at least 1: 25 fps gives 40, 30 fps gives
    // 33, 2000 fps gives 1. Without a usable rate it is 33.
    mTimer->setInterval(rate > 0.0 ? std::max(1, static_cast<int>(1000.0 / rate)) : 33);
    mTimer->start();
}

bool VideoPlayer::startWithFile(const char* path)
{
    if (!path) {
        return false;
    }
    Core::VideoSourceMetadata metadata;
    {
        // The reader lives just in this block, so it is gone before the engine opens the same
        // file.
        Core::FFVideoReader reader(path, static_cast<Core::ColorFormat>(0), 4);
        metadata = *reader.getMetadata();
    }
    std::printf("video file:%s  %s\n", path, metadata.hasVideo ? "has video" : "no video");
    if (!metadata.hasVideo) {
        return false;
    }
    // Kept even when the start below fails, so that initializeGL can try again. A file without
    // video leaves the earlier path in place.
    mFilePath = path;
    const double fps = metadata.fps;
    const long long frames = fileFrames(metadata);
    if (!startRendering(
            metadata.width, metadata.height, static_cast<int>(fps), static_cast<int>(frames), "videoplayer")) {
        return false;
    }
    // startRendering has already started the timer; it rests until the layer is in place.
    pauseRendering();
    makeCurrent();
    const std::string key = mRenderContext->createAVFileSource(path, "video file", 0.0, "", true);
    auto* layer = new Core::RenderAVLayer(mRenderContext.get());
    layer->setLayerDuration(Core::TimeUnit(frames, fps));
    mRenderContext->addLayer(layer, false, Core::LayerGroupContent);
    layer->setSourceID(key, true);
    doneCurrent();
    mTimer->start();
    return true;
}

void VideoPlayer::frameTimerEvent()
{
    mFrameSemaphore->acquire();
    if (mRenderContext) {
        // The counter moves on in paintGL, not here, so a tick that comes before the repaint asks
        // for the same frame again.
        if (static_cast<unsigned long long>(mFrameCounter)
            < static_cast<unsigned long long>(mRenderContext->durationFrame())) {
            mFramePending = true;
            emit newFrameRender(mFrameCounter);
        } else {
            mFramePending = false;
            emit playFinished();
        }
    }
    update();
    mFrameSemaphore->release();
}

void VideoPlayer::paintGL()
{
    mFrameSemaphore->acquire();
    // Taking the mark and clearing it at once gives one engine step per mark. Other repaints, such
    // as after a resize, show the texture as it is.
    const bool pending = mFramePending;
    mFramePending = false;
    mFrameSemaphore->release();

    if (pending && mRenderConfig && mRenderContext) {
        mRenderContext->draw();
        // The step comes after the draw, so the texture holds the drawn frame while the engine's
        // time already points past it.
        mRenderContext->stepForward();
        const long long frame = mRenderContext->currentLocalTime().frame(false);
        if (mLoop && frame >= mRenderContext->durationFrame() - 1) {
            // setupTimer starts the count again, and seekFrame then moves the engine's time back
            // to 0.
            setupTimer();
            seekFrame(0);
        }
        if (mDelegate) {
            mDelegate->frameRendered(this, mRenderContext.get());
        }
        ++mFrameCounter;
    }

    // QOpenGLWidget paints into a framebuffer of its own, not 0, and the engine's draw may have
    // bound another one.
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, mViewWidth, mViewHeight);
    glClearColor(mBackground.redF(), mBackground.greenF(), mBackground.blueF(), mBackground.alphaF());
    glClear(GL_COLOR_BUFFER_BIT);
    if (!mRenderConfig || !mShader || !mHasOutputTexture) {
        return;
    }
    glDisable(GL_CULL_FACE);
    const float cw = float(mRenderConfig->mainCompWidth());
    const float ch = float(mRenderConfig->mainCompHeight());
    if (cw <= 0 || ch <= 0) {
        return;
    }
    // The smaller ratio keeps the whole picture visible. A 1920x1080 composition in a 960x960 view
    // gets min(0.5, 0.89) = 0.5, so it covers 960x540 with 210 pixels of background above and
    // below.
    const float s = std::min(mViewWidth / cw, mViewHeight / ch);
    QMatrix4x4 transform;
    // The steps act on a vertex in reverse: the composition's centre goes to the origin, is scaled
    // there, and then moves to the centre of the view.
    transform.translate(mViewWidth / 2.0f, mViewHeight / 2.0f, 0.0f);
    transform.scale(s, s, 1.0f);
    transform.translate(-cw / 2.0f, -ch / 2.0f, 0.0f);

    mVertexArray.bind();
    mVertexBuffer.bind();
    mShader->bind();
    mShader->enableAttributeArray(0);
    // A vertex takes 5 floats, or 20 bytes; the position starts at byte 0 and the texture
    // coordinate at byte 12.
    mShader->setAttributeBuffer(0, GL_FLOAT, 0, 3, 5 * sizeof(float));
    mShader->enableAttributeArray(1);
    mShader->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 2, 5 * sizeof(float));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mOutputTexture);
    mShader->setUniformValue("texture", 0);
    mShader->setUniformValue("transform", transform);
    mShader->setUniformValue("projection", mProjection);
    mShader->setUniformValue("viewPort", QVector2D(mViewWidth, mViewHeight));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    mShader->disableAttributeArray(0);
    mShader->disableAttributeArray(1);
    glBindTexture(GL_TEXTURE_2D, 0);
    mShader->release();
    mVertexBuffer.release();
    mVertexArray.release();
}

// Clearing the mark matters as much as stopping the timer: a repaint already queued would
// otherwise still step the engine.
void VideoPlayer::pauseRendering()
{
    mTimer->stop();
    mFrameSemaphore->acquire();
    mFramePending = false;
    mFrameSemaphore->release();
}

void VideoPlayer::resumeRendering()
{
    mTimer->start();
}

void VideoPlayer::resetRendering()
{
    pauseRendering();
    if (mRenderContext) {
        makeCurrent();
        // The lock keeps the time from changing while a holder of the same lock is drawing.
        mRenderContext->drawLock()->wait();
        mRenderContext->setCurrentCompTime(Core::TimeUnit());
        mRenderContext->drawLock()->signal();
        doneCurrent();
    }
    mTimer->start();
}

void VideoPlayer::seekFrame(unsigned int frame)
{
    if (!mRenderContext) {
        return;
    }
    // Remembered because pauseRendering stops the timer; a running player goes on from the new
    // frame.
    const bool running = mTimer->isActive();
    if (running) {
        pauseRendering();
    }
    mRenderContext->drawLock()->wait();
    mRenderContext->setCurrentCompTime(Core::TimeUnit(static_cast<long long>(frame), mRenderConfig->frameRate()));
    mRenderContext->drawLock()->signal();
    if (running) {
        mTimer->start();
    } else {
        mFrameSemaphore->acquire();
        // A paused player gets no tick, so the frame is marked by hand and drawn once.
        mFramePending = true;
        mFrameSemaphore->release();
        update();
    }
}

// Works with or without a GL context. The timer and the mark go first, then the render context
// before the config it was built on. The texture is deleted last, while the context is still
// current.
void VideoPlayer::stopRendering()
{
    if (context()) {
        makeCurrent();
    }
    mTimer->stop();
    mFrameSemaphore->acquire();
    mFramePending = false;
    mFrameSemaphore->release();
    mRenderConfig = nullptr;
    mRenderContext.reset();
    mOwnedConfig.reset();
    if (context()) {
        deleteOutputTexture();
        doneCurrent();
    }
    // With mRenderConfig null, this repaint leaves just the background.
    update();
}

} // namespace Fennick
} // namespace NQVideoEngine
