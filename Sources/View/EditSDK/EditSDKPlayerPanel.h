// The "Player" tab of the editing-module workspace: a small edit made from sample media with the exported
// module applied, played in a loop in the edit-SDK preview player.
#pragma once

#include <QString>

#include "Model/EditSDKTemplateCompBuilder.h"
#include "View/EditSDK/EditGLVideoPlayer.h"
#include "View/GeneralSettingPanel.h"

class QLabel;
class QPushButton;
class QSlider;

namespace NQEdit {
class NQJXMediaTrack;
class NQJXTextTrack;
} // namespace NQEdit

namespace NQVideoEngine {
namespace Fennick {

// The player's frame source: an edit manager of a fixed size at 30 frames a second.
class EditSDKPlayerHandler : public EditGLVideoPlayerHandler {
public:
    EditSDKPlayerHandler(int width, int height);
    // Releases nothing: the edit manager goes with releaseRenderContext.
    ~EditSDKPlayerHandler() override = default;

    void createRenderContext(bool flipVertical, unsigned int outputTexture) override;
    void releaseRenderContext() override;
    NQEdit::NQJXEditManager* renderManager() override { return mManager; }
    void render() override;
    void step() override;
    void seek(unsigned long long frame) override;
    void lock() override;
    void unlock() override;
    int width() override { return mWidth; }
    int height() override { return mHeight; }
    double frameRate() override { return mFrameRate; }
    long long frame() override;
    // At least 1; fits the edit's length to its content (30 x the content's end in seconds).
    long long frameCount() override;

private:
    int mWidth;
    int mHeight;
    int mFrameRate = 30;
    NQEdit::NQJXEditManager* mManager = nullptr;
};

class EditSDKPlayerPanel : public GeneralSettingPanel {
    Q_OBJECT
public:
    explicit EditSDKPlayerPanel(QWidget* parent = nullptr);
    ~EditSDKPlayerPanel() override;

    // Starts a preview of the module of the given kind exported into folder.
    void preparePlayer(const QString& folder, int type);
    // Ends the preview and destroys the handler.
    void stopPlayer();
    void pausePlayer();
    // Shows the duration row for the kinds that take a duration (1, 3, 4, 5 and 8).
    void resetControls(int type);

    // Copies source to target unless target exists, making its folder when missing.
    static void CopyResourceToPath(const QString& source, const QString& target);
    // The saved project's cache folder (its folder + "/.jx"); empty for a project never saved.
    static QString CacheFolder();
    static QString videoFile1(TemplateCompRatio ratio);
    static QString videoFile2(TemplateCompRatio ratio);

    EditGLVideoPlayer* player() const { return mPlayer; }
    EditSDKPlayerHandler* handler() const { return mHandler; }
    TemplateCompRatio sampleRatio() const { return mRatio; }
    float effectDuration() const { return mEffectDuration; }
    QSlider* durationSlider() const { return mDurationSlider; }
    QSlider* progressSlider() const { return mProgressSlider; }
    QPushButton* playButton() const { return mPlayButton; }

signals:
    void shouldExportTemplateForPreview();
    void shouldUpdateTotalProgress();
    void shouldUpdateProgress();

public slots:
    void shouldTogglePlayer();
    void playerCreated();
    void animationDurationChanged(int duration);
    void applyNewDuration();
    void newFrameRenderBegin(int frame);
    void newFrameRenderEnd(int frame);
    void updateTotalProgress();
    void updateProgress();
    void restartPlayer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void prepareResources();
    void prepareForModule(const QString& folder, int type);
    NQEdit::NQJXMediaTrack* addVideoTrack(const QString& folder, int index);
    NQEdit::NQJXTextTrack* addTextTrack();
    std::string testTextContent() const;
    void showPlayIcon(bool playing);
    // The handler's frame and frame count read with the player locked.
    long long lockedFrameCount();

    QString mModuleFolder;
    int mModuleType = 0;
    TemplateCompRatio mRatio = kRatio1_1;
    float mEffectDuration = 5.0f;
    QLabel* mDurationLabel = nullptr;
    QSlider* mDurationSlider = nullptr;
    QPushButton* mApplyButton = nullptr;
    QSlider* mProgressSlider = nullptr;
    QPushButton* mPlayButton = nullptr;
    QPushButton* mRestartButton = nullptr;
    EditGLVideoPlayer* mPlayer = nullptr;
    EditSDKPlayerHandler* mHandler = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
