// The template preview dialog: plays an exported template in the preview player with play/pause, restart,
// stop, a frame slider and frame counters; for dynamic templates it also chooses the replacement media.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace NQVideoEngine {
namespace Core {
class Config;
}
namespace Fennick {

class GLVideoPlayer;
class TemplateGLVideoPlayerHandler;

class VideoPreview : public QDialog {
    Q_OBJECT
public:
    explicit VideoPreview(QWidget* parent = nullptr);
    ~VideoPreview() override;

    // Switches the dialog to choosing the media of a dynamic template.
    void isDynamicTemplate();
    // Shows the template and plays it; takes the config (null: the empty dialog).
    void showWidthRenderConfig(Core::Config* config);

    // The names of the readable jpg, jpeg and png files of the folder, sorted by name.
    static QStringList getFileNames(const QString& folder);
    // Forwarded to the player.
    void setHandleConfigReplaceJson(bool enabled, const QString& folder);

    GLVideoPlayer* player() const { return mPlayer; }
    Core::Config* config() const { return mConfig.get(); }
    const std::vector<std::string>& replacementPaths() const { return mReplacementPaths; }
    QLabel* frameRateLabel() const { return mFrameRateLabel; }
    QLabel* currentFrameLabel() const { return mCurrentFrameLabel; }
    QLabel* totalFramesLabel() const { return mTotalFramesLabel; }
    QLabel* assetPathLabel() const { return mAssetPathLabel; }
    QSlider* frameSlider() const { return mSlider; }
    QPushButton* playButton() const { return mPlayButton; }

public slots:
    void playStarted(int duration);
    // Plays from frame 0 (the Restart button).
    void restartPlaying();
    void togglePlay();
    void playFinished();
    // The engine refused the template (with the chosen media): the reason in a box; nothing plays.
    void playRefused();
    void closeDialog();
    void startSeekTime();
    void seekFrame(int frame);
    void endSeekTime();
    void foldertSelectEvent();
    void imageSelectEvent();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showReplaceAsset();
    void trackScreen(const QPoint& point);
    void startPlaying();
    void releaseTemplate();
    void isPlayAssetListOrPath();
    void playAssetPreview(const QString& folder);
    void isHaveImage(const QStringList& files);
    void playAssetPreview();
    void askForAssets();
    void frameFinished(long frame);

    std::unique_ptr<Core::Config> mConfig;
    std::unique_ptr<TemplateGLVideoPlayerHandler> mHandler;
    GLVideoPlayer* mPlayer = nullptr;
    QLabel* mFrameRateLabel = nullptr;
    QLabel* mCurrentFrameLabel = nullptr;
    QLabel* mTotalFramesLabel = nullptr;
    QPushButton* mRestartButton = nullptr;
    QPushButton* mPlayButton = nullptr;
    QPushButton* mStopButton = nullptr;
    QHBoxLayout* mTopRow = nullptr;
    QSlider* mSlider = nullptr;
    bool mFinished = false;
    bool mSeeking = false;
    bool mWasPlaying = false;
    int mScreen = -1;
    std::vector<std::string> mReplacementPaths;
    bool mDynamic = false;
    QLabel* mAssetPathLabel = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
