// The OpenGL preview player: a widget that shows the frames a handler renders on the player's own thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QColor>
#include <QMatrix4x4>
#include <QMutex>
#include <QObject>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QString>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QThread;
class QTimer;

namespace NQVideoEngine {
namespace Core {
class RenderManager;
}
namespace Fennick {

class GLVideoPlayer;
class GLVideoPlayerHandler;
class FrameTexture;
class PlayerWindowGuard;

// Lives on the render thread; every use of the handler and the render GL context holds the context mutex, and the
// players' GL lock is held for one GL call at a time (the engine's through the thread's call gate), never across a
// frame: the widget's thread waits for one call at most, never for a frame being drawn.
// Each frame has one owner at a time: the renderer draws into a texture of its own, hands it over finished under
// the frame mutex, and the widget draws the frame it took until it takes the next, handing the earlier one back.
// Textures are made, reused and deleted on the render thread only, never the one the widget shows.
class GLVideoPlayerRenderer : public QObject, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit GLVideoPlayerRenderer(GLVideoPlayer* player);
    ~GLVideoPlayerRenderer() override;

    void stopRenderer(GLVideoPlayerHandler* handler);
    // The widget's side (its thread): the latest finished frame, when there is one, becomes the shown one and the
    // one shown before goes back to the renderer; the shown frame, null when none.
    FrameTexture* takeFinishedFrame();
    // The widget's side: it draws no frame any more and hands back the one it showed.
    void returnShownFrame();

signals:
    void contextCreated();
    // The new engine objects are not valid: the source was forgotten.
    void renderRefused();
    void frameRenderStart(long frame);
    void frameRenderFinished(long frame);
    // A render request has been dealt with (drawn or dropped), after every other signal it gave.
    void requestServed();

public slots:
    void render(int direction);

private:
    friend class GLVideoPlayer;
    // The texture the next frame is drawn into, of that size: the one being written, a spare one or a new one.
    FrameTexture* writeTexture(int width, int height);
    // The frame just drawn becomes the latest finished one; one that was never taken goes back to the spares.
    void publishFrame();
    // Deletes every texture but the one the widget shows (the render context current).
    void deleteTextures();
    // Positions, draws and steps the source for one request; existed: its engine objects were there before.
    void renderFrame(GLVideoPlayerHandler* handler, int direction, bool existed);
    // On the render thread before it ends: drops the textures and hands the context back.
    void shutdown(QThread* target);

    bool mSeekPending = false;
    int mSeekFrame = 0;
    long long mLastRenderedFrame = -1;
    // Guarded by the frame mutex: the texture being drawn into (render thread), the latest finished frame not yet
    // taken, the frame the widget shows, and free textures.
    QMutex mFrameMutex;
    FrameTexture* mWriting = nullptr;
    FrameTexture* mFinished = nullptr;
    FrameTexture* mShown = nullptr;
    std::vector<FrameTexture*> mSpares;
    bool mGLInitialised = false;
    // Playing, and the step requests not yet served: a play request that arrives after a pause is dropped.
    std::atomic<bool> mPlaying{false};
    std::atomic<int> mStepRequests{0};
    // Set once by the widget, then used by the render thread inside the context mutex.
    std::atomic<QOpenGLContext*> mContext{nullptr};
    QOffscreenSurface* mSurface = nullptr;
    GLVideoPlayer* mPlayer = nullptr;
    QMutex mContextMutex;
    std::atomic<bool> mStop{false};
    // Every frame is drawn into the texture given at creation; the widget's thread waits while it is drawn.
    bool mOneTexture = false;
    // New engine objects take a fresh PNG path in this folder for each text they ask a painter for; guarded by
    // the context mutex.
    bool mReplaceJson = false;
    QString mReplaceJsonFolder;
    // Guarded by the context mutex.
    GLVideoPlayerHandler* mHandler = nullptr;
    // Published by the render thread for the main thread.
    std::atomic<bool> mReady{false};
    std::atomic<long long> mFrame{0};
    std::atomic<long long> mFrameCount{0};
    std::atomic<int> mWidth{0};
    std::atomic<int> mHeight{0};
};

class GLVideoPlayer : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit GLVideoPlayer(QWidget* parent = nullptr);
    ~GLVideoPlayer() override;

    bool startRendering(GLVideoPlayerHandler* handler);
    void stopRendering();
    void pauseRendering();
    void resumeRendering();
    bool isRendering() const;
    // Plays from frame 0 with the engine objects kept; false (nothing done) when there are none.
    bool restart();
    // The next frame drawn is frame; false (nothing done) without engine objects or for a frame out of range.
    bool seekToFrame(int frame, bool immediately);
    void stepForward();
    void stepBackward();
    void refreshFrame();
    Core::RenderManager* lockPlayer();
    void unlockPlayer();
    void setBackgroundColor(const QColor& color) { mBackground = color; }
    void generateProjection(int screen) { mScreen = screen; }
    // Applied when the engine objects are next created.
    void setHandleConfigReplaceJson(bool enabled, const QString& folder);
    // The pacing of playback in milliseconds.
    int frameInterval() const;
    // The texture the widget draws, null when none.
    const FrameTexture* displayedTexture() const { return mDisplayed; }
    // Render requests sent whose answer (and every signal before it) has not arrived yet.
    int pendingRequests() const { return mOutstandingRequests; }

signals:
    void renderRequested(int direction);
    void playStarted(int duration);
    // The engine refused the source: playback stopped before any frame was drawn.
    void playRefused();
    void playFinished();
    void playFrameBegin(long frame);
    void playFrameFinished(long frame);

public slots:
    void frameTimerEvent();
    void contextCreated();
    void renderRefused();
    void startRenderFrame(long frame);
    void finishedRenderFrame(long frame);
    void requestServed();

protected:
    // Blocking: every render request waits until the frame is drawn, and every frame is drawn into the one
    // texture given to the handler at creation.
    enum class RenderMode { Queued, Blocking };
    GLVideoPlayer(QWidget* parent, RenderMode mode);
    // The source being played, null when stopped; read between lockPlayer and unlockPlayer.
    GLVideoPlayerHandler* lockedHandler() const;

    // The widget's GL work (painting, resizing, its window's repaints) holds the players' GL lock.
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // Emits renderRequested, letting the GL lock go while a blocking player waits.
    void requestRender(int direction);
    bool hasEngineObjects() const;
    bool requestWhilePaused(int direction);
    // The widget shows no frame any more.
    void dropDisplayedFrame();

    int mPixelWidth = 0;
    int mPixelHeight = 0;
    int mQuadWidth = 0;
    int mQuadHeight = 0;
    QColor mBackground = Qt::black;
    QTimer* mTimer = nullptr;
    int mScreen = -1;
    QThread* mThread = nullptr;
    GLVideoPlayerRenderer* mRenderer = nullptr;
    FrameTexture* mDisplayed = nullptr;
    // Render requests sent and not yet answered by requestServed.
    int mOutstandingRequests = 0;
    PlayerWindowGuard* mWindowGuard = nullptr;
    QOpenGLVertexArrayObject mVertexArray;
    QOpenGLBuffer mVertexBuffer;
    QMatrix4x4 mProjection;
    std::unique_ptr<QOpenGLShaderProgram> mShader;
};

} // namespace Fennick
} // namespace NQVideoEngine
