#include "View/TemplateSDK/GLVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include "View/TemplateSDK/GLVideoPlayerHandler.h"
#include "View/TemplateSDK/PlayerSurface.h"
#include "runtime/RenderManager.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// GLSL in the attribute/varying style; the texture coordinate is flipped vertically.
const char* kVertexShader = R"(
attribute highp vec3 vertex;
attribute mediump vec2 texCoord;
uniform mat4 projection;
uniform mat4 transform;
uniform vec2 viewPort;
varying mediump vec2 texc;
void main()
{
    gl_Position = projection * transform * vec4(vertex, 1.0);
    texc = vec2(texCoord.x, 1.0 - texCoord.y);
}
)";

// Fallback for rates that give no usable interval.
constexpr double kDefaultFrameRate = 30.0;

// How deeply the GUI thread's GL work nests (a window's repaint paints the player): the players' GL lock is
// taken by the outermost.
thread_local int tGuiGLDepth = 0;

// The GUI thread holds the players' GL lock while it lives.
class GuiGLHold {
public:
    GuiGLHold()
    {
        if (tGuiGLDepth++ == 0) {
            PlayerGLLock().lock();
        }
    }
    ~GuiGLHold()
    {
        if (--tGuiGLDepth == 0) {
            PlayerGLLock().unlock();
        }
    }
    GuiGLHold(const GuiGLHold&) = delete;
    GuiGLHold& operator=(const GuiGLHold&) = delete;
};

// The GUI thread lets the players' GL lock go while it waits for a render thread, and takes it back after.
class GuiGLRelease {
public:
    GuiGLRelease()
        : mDepth(tGuiGLDepth)
    {
        if (mDepth > 0) {
            tGuiGLDepth = 0;
            PlayerGLLock().unlock();
        }
    }
    ~GuiGLRelease()
    {
        if (mDepth > 0) {
            PlayerGLLock().lock();
            tGuiGLDepth = mDepth;
        }
    }
    GuiGLRelease(const GuiGLRelease&) = delete;
    GuiGLRelease& operator=(const GuiGLRelease&) = delete;

private:
    const int mDepth;
};

// A render thread's context made current and released, each holding the GL lock.
bool MakeCurrent(QOpenGLContext* context, QOffscreenSurface* surface)
{
    const Core::GLCallGuard gl;
    return context->makeCurrent(surface);
}

void DoneCurrent(QOpenGLContext* context)
{
    const Core::GLCallGuard gl;
    context->doneCurrent();
}

// The GUI thread's GL work for a window is done when it is exposed and when it repaints: a window that shows a
// player draws itself with GL then.
bool DrawsTheWindow(QEvent::Type type)
{
    return type == QEvent::Expose || type == QEvent::UpdateRequest;
}

// The events of the player widget in which it may draw with GL or change its GL objects.
bool UsesGL(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::WindowChangeInternal:
    case QEvent::ScreenChangeInternal:
        return true;
    default:
        return false;
    }
}

} // namespace

// Runs the exposures and repaints of the player's window holding the players' GL lock.
class PlayerWindowGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!DrawsTheWindow(event->type())) {
            return false;
        }
        GuiGLHold hold;
        watched->event(event);
        return true;
    }
};

GLVideoPlayerRenderer::GLVideoPlayerRenderer(GLVideoPlayer* player)
    : mSurface(new QOffscreenSurface)
    , mPlayer(player)
{
    mSurface->setFormat(PlayerSurfaceFormat());
    mSurface->create();
}

GLVideoPlayerRenderer::~GLVideoPlayerRenderer()
{
    delete mContext.load();
    delete mSurface;
}

FrameTexture* GLVideoPlayerRenderer::writeTexture(int width, int height)
{
    if (mOneTexture && mWriting) {
        return mWriting;
    }
    std::vector<FrameTexture*> unfit;
    {
        QMutexLocker locker(&mFrameMutex);
        if (mWriting && mWriting->width() == width && mWriting->height() == height) {
            return mWriting;
        }
        if (mWriting) {
            unfit.push_back(mWriting);
            mWriting = nullptr;
        }
        for (FrameTexture* spare : mSpares) {
            if (!mWriting && spare->width() == width && spare->height() == height) {
                mWriting = spare;
            } else {
                unfit.push_back(spare);
            }
        }
        mSpares.clear();
    }
    // The textures of the share group the widget samples are made and deleted holding the GL lock.
    const Core::GLCallGuard gl;
    for (FrameTexture* texture : unfit) {
        delete texture;
    }
    if (!mWriting) {
        auto* texture = new FrameTexture(width, height);
        QMutexLocker locker(&mFrameMutex);
        mWriting = texture;
    }
    return mWriting;
}

void GLVideoPlayerRenderer::publishFrame()
{
    const Core::GLCallGuard gl;
    QMutexLocker locker(&mFrameMutex);
    if (!mWriting) {
        return;
    }
    if (mFinished && mFinished != mWriting) {
        mSpares.push_back(mFinished);
    }
    // The one texture of a blocking player that the widget shows already shows the new frame.
    mFinished = mWriting == mShown ? nullptr : mWriting;
    if (!mOneTexture) {
        mWriting = nullptr;
    }
}

void GLVideoPlayerRenderer::deleteTextures()
{
    std::set<FrameTexture*> gone;
    {
        QMutexLocker locker(&mFrameMutex);
        gone.insert(mSpares.begin(), mSpares.end());
        gone.insert(mFinished);
        gone.insert(mWriting);
        mSpares.clear();
        mFinished = nullptr;
        mWriting = nullptr;
        // Still drawn: it is deleted once the widget has handed it back.
        if (mShown) {
            gone.erase(mShown);
        }
    }
    gone.erase(nullptr);
    const Core::GLCallGuard gl;
    for (FrameTexture* texture : gone) {
        delete texture;
    }
}

FrameTexture* GLVideoPlayerRenderer::takeFinishedFrame()
{
    QMutexLocker locker(&mFrameMutex);
    if (mFinished) {
        if (mShown && mShown != mFinished) {
            mSpares.push_back(mShown);
        }
        mShown = mFinished;
        mFinished = nullptr;
    }
    return mShown;
}

void GLVideoPlayerRenderer::returnShownFrame()
{
    QMutexLocker locker(&mFrameMutex);
    if (mShown && mShown != mWriting && mShown != mFinished) {
        mSpares.push_back(mShown);
    }
    mShown = nullptr;
}

void GLVideoPlayerRenderer::render(int direction)
{
    // Every request is answered once this call is over, after the signals it emitted.
    struct Served {
        GLVideoPlayerRenderer* renderer;
        ~Served() { emit renderer->requestServed(); }
    } served{this};
    if (mStop) {
        return;
    }
    // The engine's work holds the context mutex, and the players' GL lock only for each GL call: the engine's
    // through the thread's call gate, the player's own on the frames' textures and their hand-over.
    QMutexLocker locker(&mContextMutex);
    QOpenGLContext* context = mContext;
    // A request that arrives after a stop finds no handler and is dropped.
    if (mStop || !context || !mHandler) {
        return;
    }
    if (direction == 0 && !mPlaying) {
        if (mStepRequests <= 0) {
            return;
        }
        --mStepRequests;
    }
    GLVideoPlayerHandler* handler = mHandler;
    if (!MakeCurrent(context, mSurface)) {
        qWarning("preview player: the render context cannot be made current");
        return;
    }
    if (!mGLInitialised) {
        initializeOpenGLFunctions();
        mGLInitialised = true;
    }

    const bool existed = mReady;
    const int width = handler->width();
    const int height = handler->height();
    if (!existed) {
        handler->createRenderContext(true, writeTexture(width, height)->value());
        // An engine that refuses the template is let go at once: nothing of it is drawn or played.
        Core::RenderManager* manager = handler->renderManager();
        if (manager && !manager->isValid()) {
            qWarning("preview player: the engine cannot play the template");
            handler->releaseRenderContext();
            deleteTextures();
            mHandler = nullptr;
            DoneCurrent(context);
            emit renderRefused();
            return;
        }
        if (mReplaceJson && handler->renderManager()) {
            const QString folder = mReplaceJsonFolder;
            handler->renderManager()->handleConfigReplaceJson([folder](const auto&) {
                return std::make_pair(
                    (folder + "/" + QUuid::createUuid().toString() + ".png").toUtf8().toStdString(), false);
            });
        }
        mWidth = width;
        mHeight = height;
        mFrameCount = handler->frameCount();
        mReady = true;
        emit contextCreated();
    }
    // A blocking player draws once its owner has filled the new engine objects.
    if (existed || !mOneTexture) {
        renderFrame(handler, direction, existed);
    }

    DoneCurrent(context);
    QMetaObject::invokeMethod(mPlayer, "update", Qt::QueuedConnection);
}

void GLVideoPlayerRenderer::renderFrame(GLVideoPlayerHandler* handler, int direction, bool existed)
{
    const int width = mWidth;
    const int height = mHeight;
    const long long count = handler->frameCount();
    const long long target = mSeekPending ? mSeekFrame : handler->frame();
    mSeekPending = false;
    const bool proceed = direction == 1 ? target > 0 : direction == 0 ? target < count : true;
    // Sources that hold on their last frame instead of stepping past it have played to their end.
    bool ended = false;
    if (proceed) {
        handler->seek(static_cast<unsigned long long>(direction == 1 ? target - 1 : target));
        const long long frame = handler->frame();
        if (frame != mLastRenderedFrame) {
            if (existed && !mOneTexture) {
                handler->setOutputTexture(writeTexture(width, height)->value(), width, height);
            }
            emit frameRenderStart(static_cast<long>(frame));
            handler->render();
            mLastRenderedFrame = frame;
            // Whole before the widget's context samples it: the wait for the drawing holds no lock.
            Core::GLCallGate::Settle();
            publishFrame();
            emit frameRenderFinished(static_cast<long>(frame));
        }
        if (direction == 0) {
            handler->step();
            ended = existed && handler->frame() == frame && frame + 1 >= count;
        }
    }
    mFrame = ended ? count : handler->frame();
    mFrameCount = count;
}

void GLVideoPlayerRenderer::stopRenderer(GLVideoPlayerHandler* handler)
{
    if (!handler) {
        return;
    }
    QMutexLocker locker(&mContextMutex);
    QOpenGLContext* context = mContext;
    if (context && MakeCurrent(context, mSurface)) {
        handler->releaseRenderContext();
        deleteTextures();
        DoneCurrent(context);
    }
    mLastRenderedFrame = -1;
}

void GLVideoPlayerRenderer::shutdown(QThread* target)
{
    QMutexLocker locker(&mContextMutex);
    QOpenGLContext* context = mContext;
    if (context && MakeCurrent(context, mSurface)) {
        deleteTextures();
        DoneCurrent(context);
    }
    if (context) {
        context->moveToThread(target);
    }
    moveToThread(target);
}

GLVideoPlayer::GLVideoPlayer(QWidget* parent)
    : GLVideoPlayer(parent, RenderMode::Queued)
{
}

GLVideoPlayer::GLVideoPlayer(QWidget* parent, RenderMode mode)
    : QOpenGLWidget(parent)
    , mVertexBuffer(QOpenGLBuffer::VertexBuffer)
{
    qRegisterMetaType<GLVideoPlayerHandler*>("GLVideoPlayerHandler*");
    mTimer = new QTimer;
    mTimer->setInterval(33);
    mTimer->setTimerType(Qt::PreciseTimer);
    mTimer->setSingleShot(false);
    connect(mTimer, &QTimer::timeout, this, &GLVideoPlayer::frameTimerEvent);

    setFormat(PlayerSurfaceFormat());

    mThread = new QThread;
    // Every GL call of the render thread holds the players' GL lock for that call.
    connect(
        mThread, &QThread::started, mThread, [] { Core::GLCallGate::SetForThisThread(&PlayerGLLock()); },
        Qt::DirectConnection);
    mRenderer = new GLVideoPlayerRenderer(this);
    mRenderer->mOneTexture = mode == RenderMode::Blocking;
    mRenderer->moveToThread(mThread);
    connect(this, &GLVideoPlayer::renderRequested, mRenderer, &GLVideoPlayerRenderer::render,
        mode == RenderMode::Blocking ? Qt::BlockingQueuedConnection : Qt::AutoConnection);
    connect(mRenderer, &GLVideoPlayerRenderer::contextCreated, this, &GLVideoPlayer::contextCreated);
    connect(mRenderer, &GLVideoPlayerRenderer::renderRefused, this, &GLVideoPlayer::renderRefused);
    connect(mRenderer, &GLVideoPlayerRenderer::frameRenderStart, this, &GLVideoPlayer::startRenderFrame);
    connect(mRenderer, &GLVideoPlayerRenderer::frameRenderFinished, this, &GLVideoPlayer::finishedRenderFrame);
    connect(mRenderer, &GLVideoPlayerRenderer::requestServed, this, &GLVideoPlayer::requestServed);
    mThread->start();
}

GLVideoPlayer::~GLVideoPlayer()
{
    stopRendering();
    dropDisplayedFrame();
    mRenderer->mStop = true;
    QThread* mainThread = thread();
    GLVideoPlayerRenderer* renderer = mRenderer;
    {
        GuiGLRelease waiting;
        QMetaObject::invokeMethod(
            mRenderer, [renderer, mainThread] { renderer->shutdown(mainThread); }, Qt::BlockingQueuedConnection);
    }
    mThread->quit();
    mThread->wait();
    delete mThread;
    delete mRenderer;
    delete mTimer;

    GuiGLHold hold;
    makeCurrent();
    mShader.reset();
    if (mVertexBuffer.isCreated()) {
        mVertexBuffer.destroy();
    }
    if (mVertexArray.isCreated()) {
        mVertexArray.destroy();
    }
    doneCurrent();
}

bool GLVideoPlayer::hasEngineObjects() const
{
    return mRenderer->mReady;
}

int GLVideoPlayer::frameInterval() const
{
    return mTimer->interval();
}

bool GLVideoPlayer::startRendering(GLVideoPlayerHandler* handler)
{
    stopRendering();
    if (!handler) {
        return false;
    }
    // Read before the render thread can reach the handler: from then on only that thread uses it.
    double rate = handler->frameRate();
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        mRenderer->mHandler = handler;
    }
    if (!std::isfinite(rate) || rate <= 0.0) {
        qWarning("preview player: frame rate %f is not usable, playing at 30", rate);
        rate = kDefaultFrameRate;
    }
    mTimer->setInterval(std::max(1, static_cast<int>(1000.0 / rate)));
    mRenderer->mPlaying = true;
    mTimer->start();
    return true;
}

void GLVideoPlayer::stopRendering()
{
    // The handler is forgotten under the mutex, so no later request reaches it; the engine objects are
    // released on the render thread without holding the mutex here.
    GLVideoPlayerHandler* handler = nullptr;
    bool ready = false;
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        mTimer->stop();
        mRenderer->mPlaying = false;
        mRenderer->mStepRequests = 0;
        handler = mRenderer->mHandler;
        ready = mRenderer->mReady;
        mRenderer->mHandler = nullptr;
        mRenderer->mReady = false;
        mRenderer->mSeekPending = true;
        mRenderer->mSeekFrame = 0;
        mRenderer->mFrame = 0;
    }
    // The frame shown goes back before the renderer lets the source's textures go.
    dropDisplayedFrame();
    if (handler && ready) {
        GuiGLRelease waiting;
        GLVideoPlayerRenderer* renderer = mRenderer;
        QMetaObject::invokeMethod(
            mRenderer, [renderer, handler] { renderer->stopRenderer(handler); }, Qt::BlockingQueuedConnection);
    }
    if (handler) {
        update();
    }
}

void GLVideoPlayer::dropDisplayedFrame()
{
    mDisplayed = nullptr;
    mRenderer->returnShownFrame();
}

void GLVideoPlayer::pauseRendering()
{
    mTimer->stop();
    mRenderer->mPlaying = false;
    // Returns once a render in progress has finished.
    QMutexLocker locker(&mRenderer->mContextMutex);
}

void GLVideoPlayer::resumeRendering()
{
    mRenderer->mPlaying = true;
    mTimer->start();
}

bool GLVideoPlayer::isRendering() const
{
    return mTimer->isActive();
}

bool GLVideoPlayer::restart()
{
    if (!hasEngineObjects()) {
        return false;
    }
    pauseRendering();
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        mRenderer->mSeekPending = true;
        mRenderer->mSeekFrame = 0;
        mRenderer->mFrame = 0;
    }
    mRenderer->mPlaying = true;
    mTimer->start();
    return true;
}

bool GLVideoPlayer::seekToFrame(int frame, bool immediately)
{
    if (!hasEngineObjects() || frame < 0 || frame >= mRenderer->mFrameCount) {
        return false;
    }
    QMutexLocker locker(&mRenderer->mContextMutex);
    if (!mRenderer->mHandler) {
        return false;
    }
    mRenderer->mSeekPending = true;
    mRenderer->mSeekFrame = frame;
    mRenderer->mFrame = frame;
    if (immediately) {
        mRenderer->mHandler->seek(static_cast<unsigned long long>(frame));
    }
    return true;
}

bool GLVideoPlayer::requestWhilePaused(int direction)
{
    if (mTimer->isActive()) {
        return false;
    }
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        if (!mRenderer->mHandler) {
            return false;
        }
    }
    requestRender(direction);
    return true;
}

void GLVideoPlayer::requestRender(int direction)
{
    // A blocking player's request is over when it returns.
    if (!mRenderer->mOneTexture) {
        ++mOutstandingRequests;
    }
    // A blocking player waits for the render thread, which takes the GL lock.
    GuiGLRelease waiting;
    emit renderRequested(direction);
}

void GLVideoPlayer::requestServed()
{
    if (!mRenderer->mOneTexture) {
        --mOutstandingRequests;
    }
}

void GLVideoPlayer::stepForward()
{
    if (mTimer->isActive()) {
        return;
    }
    ++mRenderer->mStepRequests;
    if (!requestWhilePaused(0)) {
        --mRenderer->mStepRequests;
    }
}

void GLVideoPlayer::stepBackward()
{
    requestWhilePaused(1);
}

void GLVideoPlayer::refreshFrame()
{
    requestWhilePaused(2);
}

Core::RenderManager* GLVideoPlayer::lockPlayer()
{
    mRenderer->mContextMutex.lock();
    return mRenderer->mHandler ? mRenderer->mHandler->renderManager() : nullptr;
}

void GLVideoPlayer::setHandleConfigReplaceJson(bool enabled, const QString& folder)
{
    QMutexLocker locker(&mRenderer->mContextMutex);
    mRenderer->mReplaceJson = enabled;
    mRenderer->mReplaceJsonFolder = folder;
}

GLVideoPlayerHandler* GLVideoPlayer::lockedHandler() const
{
    return mRenderer->mHandler;
}

void GLVideoPlayer::unlockPlayer()
{
    mRenderer->mContextMutex.unlock();
}

void GLVideoPlayer::frameTimerEvent()
{
    // Nothing is decided before every signal of the requests sent has arrived: the end of play comes after the
    // last frame's.
    if (mOutstandingRequests > 0) {
        return;
    }
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        if (!mRenderer->mHandler) {
            return;
        }
    }
    if (!hasEngineObjects() || mRenderer->mFrame < mRenderer->mFrameCount) {
        requestRender(0);
    } else {
        emit playFinished();
    }
}

void GLVideoPlayer::contextCreated()
{
    emit playStarted(static_cast<int>(mRenderer->mFrameCount));
}

void GLVideoPlayer::renderRefused()
{
    {
        QMutexLocker locker(&mRenderer->mContextMutex);
        // A source started since then plays on.
        if (mRenderer->mHandler) {
            return;
        }
        mTimer->stop();
        mRenderer->mPlaying = false;
        mRenderer->mStepRequests = 0;
    }
    emit playRefused();
}

void GLVideoPlayer::startRenderFrame(long frame)
{
    emit playFrameBegin(frame);
}

void GLVideoPlayer::finishedRenderFrame(long frame)
{
    update();
    emit playFrameFinished(frame);
}

bool GLVideoPlayer::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The window that shows the player draws it: its exposures and repaints hold the GL lock too.
        QWidget* top = window();
        if (!mWindowGuard) {
            mWindowGuard = new PlayerWindowGuard(this);
        }
        top->installEventFilter(mWindowGuard);
        if (QWindow* handle = top->windowHandle()) {
            handle->installEventFilter(mWindowGuard);
        }
    }
    if (!UsesGL(event->type())) {
        return QOpenGLWidget::event(event);
    }
    GuiGLHold hold;
    return QOpenGLWidget::event(event);
}

void GLVideoPlayer::initializeGL()
{
    initializeOpenGLFunctions();
    mVertexArray.create();
    mVertexArray.bind();
    mVertexBuffer.create();
    mVertexBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    mVertexBuffer.bind();
    const float quad[30]
        = {1920, 1080, 0, 1, 1, 1920, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1080, 0, 0, 1, 1920, 1080, 0, 1, 1};
    mVertexBuffer.allocate(quad, sizeof(quad));
    mVertexBuffer.release();
    mVertexArray.release();

    mShader.reset(new QOpenGLShaderProgram);
    mShader->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    mShader->addShaderFromSourceCode(QOpenGLShader::Fragment, kPlayerFragmentShader);
    mShader->bindAttributeLocation("vertex", 0);
    mShader->bindAttributeLocation("texCoord", 1);
    if (!mShader->link()) {
        qWarning("preview player: the shader does not link: %s", qPrintable(mShader->log()));
        mShader.reset();
    }

    doneCurrent();
    auto* shared = new QOpenGLContext;
    shared->setFormat(PlayerSurfaceFormat());
    shared->setShareContext(context());
    if (!shared->create()) {
        qWarning("preview player: the render context cannot be created");
        delete shared;
        shared = nullptr;
    }
    makeCurrent();
    if (shared) {
        // Published without the context mutex: the GUI thread holds the GL lock here, which a render thread takes
        // inside that mutex.
        shared->moveToThread(mThread);
        mRenderer->mContext = shared;
    }
}

void GLVideoPlayer::resizeGL(int w, int h)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = mScreen >= 0 && mScreen < screens.size() ? screens[mScreen] : QGuiApplication::primaryScreen();
    const int ratio = screen ? std::max(1, static_cast<int>(screen->devicePixelRatio())) : 1;
    mPixelWidth = w * ratio;
    mPixelHeight = h * ratio;
    mProjection.setToIdentity();
    mProjection.ortho(
        -mPixelWidth / 2.0f, mPixelWidth / 2.0f, -mPixelHeight / 2.0f, mPixelHeight / 2.0f, -1.0f, 100.0f);
}

void GLVideoPlayer::paintGL()
{
    // Never waits for a frame being drawn: the renderer writes into a texture of its own meanwhile.
    mDisplayed = hasEngineObjects() ? mRenderer->takeFinishedFrame() : nullptr;
    glViewport(0, 0, mPixelWidth, mPixelHeight);
    glClearColor(mBackground.redF(), mBackground.greenF(), mBackground.blueF(), mBackground.alphaF());
    glClear(GL_COLOR_BUFFER_BIT);

    if (!mShader || !mDisplayed || mDisplayed->width() <= 0 || mDisplayed->height() <= 0) {
        return;
    }
    const int width = mDisplayed->width();
    const int height = mDisplayed->height();
    glDisable(GL_CULL_FACE);
    const float scale = std::min(float(mPixelWidth) / width, float(mPixelHeight) / height);
    QMatrix4x4 transform;
    transform.scale(scale, scale, 1.0f);

    mShader->bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mDisplayed->value());
    mShader->setUniformValue("texture", 0);
    mShader->setUniformValue("transform", transform);
    mShader->setUniformValue("projection", mProjection);
    mShader->setUniformValue("viewPort", QVector2D(mPixelWidth, mPixelHeight));

    mVertexArray.bind();
    mVertexBuffer.bind();
    if (width != mQuadWidth || height != mQuadHeight) {
        const float x = width / 2.0f;
        const float y = height / 2.0f;
        const float quad[30]
            = {x, y, 0, 1, 1, x, -y, 0, 1, 0, -x, -y, 0, 0, 0, -x, -y, 0, 0, 0, -x, y, 0, 0, 1, x, y, 0, 1, 1};
        mVertexBuffer.write(0, quad, sizeof(quad));
        mQuadWidth = width;
        mQuadHeight = height;
    }
    mShader->enableAttributeArray(0);
    mShader->setAttributeBuffer(0, GL_FLOAT, 0, 3, 5 * sizeof(float));
    mShader->enableAttributeArray(1);
    mShader->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 2, 5 * sizeof(float));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    mVertexBuffer.release();
    mVertexArray.release();
    glBindTexture(GL_TEXTURE_2D, 0);
    mShader->release();
}

} // namespace Fennick
} // namespace NQVideoEngine
