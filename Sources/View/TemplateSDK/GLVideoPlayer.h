// The OpenGL preview player: a widget that shows the frames a handler renders on the player's own thread.
#pragma once

#include <atomic>
#include <memory>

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
class RefTexture;

// Lives on the render thread; every use of the handler and the render GL context holds the context mutex.
class GLVideoPlayerRenderer : public QObject, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit GLVideoPlayerRenderer(GLVideoPlayer* player);
    ~GLVideoPlayerRenderer() override;

    void stopRenderer(GLVideoPlayerHandler* handler);
    // Takes a retained reference to the latest finished texture, or null.
    RefTexture* grabTexture();

signals:
    void contextCreated();
    // The new engine objects are not valid: the source was forgotten.
    void renderRefused();
    void frameRenderStart(long frame);
    void frameRenderFinished(long frame);

public slots:
    void render(int direction);

private:
    friend class GLVideoPlayer;
    RefTexture* getWriteTexture(int width, int height);
    // Positions, draws and steps the source for one request; existed: its engine objects were there before.
    void renderFrame(GLVideoPlayerHandler* handler, int direction, bool existed);
    // On the render thread before it ends: drops the last texture and hands the context back.
    void shutdown(QThread* target);

    bool mSeekPending = false;
    int mSeekFrame = 0;
    long long mLastRenderedFrame = -1;
    RefTexture* mWriteTexture = nullptr;
    QMutex mTextureMutex;
    bool mGLInitialised = false;
    std::atomic<bool> mRendering{false};
    std::atomic<bool> mRequestPending{false};
    // Playing, and the step requests not yet served: a play request that arrives after a pause is dropped.
    std::atomic<bool> mPlaying{false};
    std::atomic<int> mStepRequests{0};
    // Guarded by the context mutex.
    QOpenGLContext* mContext = nullptr;
    QOffscreenSurface* mSurface = nullptr;
    GLVideoPlayer* mPlayer = nullptr;
    QMutex mContextMutex;
    std::atomic<bool> mStop{false};
    // Every frame is drawn into the texture given at creation.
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
    void restart();
    void seekToFrame(int frame, bool immediately);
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
    const RefTexture* displayedTexture() const { return mDisplayed; }

signals:
    void renderRequested(int direction);
    void stopRenderSig(GLVideoPlayerHandler* handler);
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

protected:
    // Blocking: every render request waits until the frame is drawn, and every frame is drawn into the one
    // texture given to the handler at creation.
    enum class RenderMode { Queued, Blocking };
    GLVideoPlayer(QWidget* parent, RenderMode mode);
    // The source being played, null when stopped; read between lockPlayer and unlockPlayer.
    GLVideoPlayerHandler* lockedHandler() const;

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    bool hasEngineObjects() const;
    bool requestWhilePaused(int direction);
    void releaseDisplayedTexture();

    int mPixelWidth = 0;
    int mPixelHeight = 0;
    int mQuadWidth = 0;
    int mQuadHeight = 0;
    QColor mBackground = Qt::black;
    QTimer* mTimer = nullptr;
    int mScreen = -1;
    QThread* mThread = nullptr;
    GLVideoPlayerRenderer* mRenderer = nullptr;
    RefTexture* mDisplayed = nullptr;
    QOpenGLVertexArrayObject mVertexArray;
    QOpenGLBuffer mVertexBuffer;
    QMatrix4x4 mProjection;
    std::unique_ptr<QOpenGLShaderProgram> mShader;
};

} // namespace Fennick
} // namespace NQVideoEngine
