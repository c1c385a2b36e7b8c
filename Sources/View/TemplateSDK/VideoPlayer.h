// A widget that plays a video file, or an empty composition a caller fills, through the engine on its own thread.
#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>

class QOpenGLShaderProgram;
class QSemaphore;
class QTimer;

namespace NQVideoEngine {
namespace Core {
class Config;
class RenderContext;
class VideoSourceMetadata;
} // namespace Core
namespace Fennick {

class VideoPlayer;

// Lets a caller look at the render context right after a frame. frameRendered runs inside paintGL,
// after the engine has stepped, so the GL context is current and slow work delays the repaint.
class VideoWidgetDelegate {
public:
    virtual ~VideoWidgetDelegate() = default;
    virtual void frameRendered(VideoPlayer* player, Core::RenderContext* context) = 0;
};

class VideoPlayer : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // False for a null path, a file without video, or a start before the GL context exists; in the
    // last case initializeGL starts the file later.
    bool startWithFile(const char* path);
    // Width, height, fps and frameCount must be above 0. Whatever was playing is stopped first.
    bool startRendering(int width, int height, int fps, int frameCount, const std::string& name);
    void stopRendering();
    void pauseRendering();
    void resumeRendering();
    void resetRendering();
    void seekFrame(unsigned int frame);
    void setLoop(bool loop) { mLoop = loop; }
    bool isRendering() const;
    void setBackgroundColor(const QColor& color) { mBackground = color; }
    // The delegate isn't owned and must stay alive while it is set; null turns the calls off.
    void setFrameDelegate(VideoWidgetDelegate* delegate) { mDelegate = delegate; }
    // Null until a start succeeds and again after stopRendering, so the pointer mustn't be kept
    // across either.
    Core::Config* getRenderConfig() const { return mRenderConfig; }
    Core::RenderContext* getRenderContext() const { return mRenderContext.get(); }
    // The pacing of frames in milliseconds.
    int frameInterval() const;
    // The frames of a file: its frame count, else its duration in frames rounded up.
    static long long fileFrames(const Core::VideoSourceMetadata& metadata);

signals:
    // Comes before the frame is painted, with the index counted since the last setupTimer.
    void newFrameRender(int index);
    void playFinished();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void frameTimerEvent();

private:
    void prepareGLResource();
    void setupTimer();
    void fillQuad(int width, int height);
    void deleteOutputTexture();

    QColor mBackground = Qt::black;
    int mViewWidth = 0;
    int mViewHeight = 0;
    QTimer* mTimer = nullptr;
    bool mLoop = false;
    int mDefaultFramebuffer = 0;
    GLuint mOutputTexture = 0;
    bool mHasOutputTexture = false;
    std::string mFilePath;
    // Points to the render context's config and is cleared before that context goes.
    Core::Config* mRenderConfig = nullptr;
    // Declared before mRenderContext so that it is destroyed after it.
    std::unique_ptr<Core::Config> mOwnedConfig;
    std::unique_ptr<Core::RenderContext> mRenderContext;
    QMatrix4x4 mProjection;
    QOpenGLVertexArrayObject mVertexArray;
    QOpenGLBuffer mVertexBuffer;
    std::unique_ptr<QOpenGLShaderProgram> mShader;
    VideoWidgetDelegate* mDelegate = nullptr;
    int mFrameCounter = 0;
    QSemaphore* mFrameSemaphore = nullptr;
    // Set by a tick or a paused seek and used up by paintGL; guarded by mFrameSemaphore.
    bool mFramePending = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
