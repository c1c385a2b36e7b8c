/*
 * A dialog that plays a template and lets the user pause, seek and restart it.
 * showWidthRenderConfig takes over a config and starts it at once or, for a dynamic template,
 * first goes through the asset choice kept in the global settings. Those paths meet in
 * playAssetPreview, which hands the files to the config and calls startPlaying. From there the
 * player's signals drive the labels, the slider and the play button. The player uses the handler
 * and the handler is built on the config, so releaseTemplate takes them down in that order.
 */
#include "View/TemplateSDK/VideoPreview.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Helper/GLContextHelper.h"
#include "Model/GlobalSettingModel.h"
#include "Model/TemplateCheckModels.h"
#include "View/FileDialogs.h"
#include "View/StyleSheet.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/TemplateGLVideoPlayerHandler.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The type says which stored choice comes first: 0 the folder, other values the file list.
// imageSelectEvent and foldertSelectEvent write these keys, and isPlayAssetListOrPath reads them.
const char kAssetTypeKey[] = "user/dynamic/asset_type";
const char kAssetFolderKey[] = "user/dynamic/asset_folder";
const char kAssetFilesKey[] = "user/dynamic/asset_files";
// The source cache of a previewed template: 500 MiB.
constexpr int64_t kSourceCacheBytes = 524288000;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// "Label: value"
QString Counter(const char* label, const QString& value)
{
    return Tr(label) + QString(": %1").arg(value);
}

// The folder in the label, elided in the middle to the label's widest, and whole in its tool tip.
void ShowFolder(QLabel* label, const QString& folder)
{
    label->setToolTip(folder);
    label->setText(label->fontMetrics().elidedText(folder, Qt::ElideMiddle, label->maximumWidth()));
}

// A stored list can name files that have since been moved or deleted. These are dropped and the
// order of the rest is kept; the result may be empty.
QStringList ExistingFiles(const QStringList& files)
{
    QStringList kept;
    for (const QString& file : files) {
        if (QFileInfo(file).isFile()) {
            kept << file;
        }
    }
    return kept;
}

} // namespace

VideoPreview::VideoPreview(QWidget* parent)
    : QDialog(parent)
{
    setMinimumSize(300, 400);
    resize(600, 800);
    setWindowTitle(Tr("Template preview"));

    // Creating the player may change the current GL context, so the host's is saved before and put
    // back after.
    GLContextHelper::saveHostContext();
    mPlayer = new GLVideoPlayer(this);
    if (StyleSheet* style = Fennick::StyleSheet()) {
        mPlayer->setBackgroundColor(style->bgColor());
    }
    GLContextHelper::restoreHostContext();

    auto* layout = new QVBoxLayout(this);
    mTopRow = new QHBoxLayout;
    layout->addLayout(mTopRow);
    layout->addWidget(mPlayer, 1);

    auto* infoRow = new QHBoxLayout;
    mFrameRateLabel = new QLabel(Counter(QT_TR_NOOP("Framerate"), "-"), this);
    mCurrentFrameLabel = new QLabel(Counter(QT_TR_NOOP("Current frame"), "-"), this);
    mTotalFramesLabel = new QLabel(Counter(QT_TR_NOOP("Total frames"), "-"), this);
    infoRow->addWidget(mFrameRateLabel, 0, Qt::AlignLeft);
    infoRow->addWidget(mCurrentFrameLabel, 0, Qt::AlignHCenter);
    infoRow->addWidget(mTotalFramesLabel, 0, Qt::AlignRight);
    layout->addLayout(infoRow);

    mSlider = new QSlider(Qt::Horizontal, this);
    layout->addWidget(mSlider);

    auto* buttonRow = new QHBoxLayout;
    mRestartButton = new QPushButton(Tr("Restart"), this);
    mPlayButton = new QPushButton(Tr("Pause"), this);
    mStopButton = new QPushButton(Tr("Stop"), this);
    buttonRow->addWidget(mRestartButton);
    buttonRow->addStretch();
    buttonRow->addWidget(mPlayButton);
    buttonRow->addStretch();
    buttonRow->addWidget(mStopButton);
    layout->addLayout(buttonRow);

    // sliderMoved isn't emitted when frameFinished sets the value of a slider nobody holds, so
    // playback doesn't trigger seeks.
    connect(mSlider, &QSlider::sliderPressed, this, &VideoPreview::startSeekTime);
    connect(mSlider, &QSlider::sliderMoved, this, &VideoPreview::seekFrame);
    connect(mSlider, &QSlider::sliderReleased, this, &VideoPreview::endSeekTime);
    connect(mPlayButton, &QPushButton::clicked, this, &VideoPreview::togglePlay);
    connect(mStopButton, &QPushButton::clicked, this, &VideoPreview::closeDialog);
    connect(mRestartButton, &QPushButton::clicked, this, &VideoPreview::restartPlaying);
    connect(mPlayer, &GLVideoPlayer::playFrameFinished, this, &VideoPreview::frameFinished);
    connect(mPlayer, &GLVideoPlayer::playFinished, this, &VideoPreview::playFinished);
    connect(mPlayer, &GLVideoPlayer::playStarted, this, &VideoPreview::playStarted);
    connect(mPlayer, &GLVideoPlayer::playRefused, this, &VideoPreview::playRefused);
}

VideoPreview::~VideoPreview()
{
    // Covers a dialog destroyed without a close event; after a close there is nothing left to
    // free.
    releaseTemplate();
}

void VideoPreview::setHandleConfigReplaceJson(bool enabled, const QString& folder)
{
    mPlayer->setHandleConfigReplaceJson(enabled, folder);
}

// Has to come before showWidthRenderConfig, which reads the flag to decide whether to ask for
// assets.
void VideoPreview::isDynamicTemplate()
{
    showReplaceAsset();
    mDynamic = true;
}

void VideoPreview::showReplaceAsset()
{
    // The label also marks that the row is already built, so a second call adds nothing.
    if (mAssetPathLabel) {
        return;
    }
    mAssetPathLabel = new QLabel(Tr("Asset folder path"), this);
    mAssetPathLabel->setMaximumWidth(280);
    mTopRow->addWidget(mAssetPathLabel, 1);
    auto* button = new QPushButton(Tr("Replaceable asset"), this);
    auto* menu = new QMenu(button);
    connect(menu->addAction(Tr("Open folder")), &QAction::triggered, this, &VideoPreview::foldertSelectEvent);
    connect(menu->addAction(Tr("Open image")), &QAction::triggered, this, &VideoPreview::imageSelectEvent);
    button->setMenu(menu);
    mTopRow->addWidget(button, 0, Qt::AlignRight);
}

// Tells the player about a new screen just when the index changes. A point outside the screens
// gives -1, which is handled like another index.
void VideoPreview::trackScreen(const QPoint& point)
{
    const int screen = QGuiApplication::screens().indexOf(QGuiApplication::screenAt(point));
    if (screen == mScreen) {
        return;
    }
    mScreen = screen;
    mPlayer->generateProjection(screen);
    // One pixel more each way makes the size really differ, so a resize follows the new
    // projection.
    resize(width() + 1, height() + 1);
}

// The dialog owns the config from here on. A null config just shows the window and leaves the
// current template as it is.
void VideoPreview::showWidthRenderConfig(Core::Config* config)
{
    trackScreen(mapToGlobal(rect().center()));
    if (!config) {
        show();
        return;
    }
    // The earlier player state and handler still refer to the old config, so they go before it is
    // replaced.
    releaseTemplate();
    mConfig.reset(config);
    mFinished = false;
    // The cache is set up before the player starts with this config.
    mConfig->getSettings()->enableSourceCache(true);
    mConfig->getSettings()->setSourceCacheSize(kSourceCacheBytes);
    mFrameRateLabel->setText(Counter(QT_TR_NOOP("Framerate"), QString::number(mConfig->frameRate(), 'g')));
    mTotalFramesLabel->setText(Counter(QT_TR_NOOP("Total frames"), QString::number(mConfig->duration())));
    // The asset paths show the window themselves, also when there is nothing to play yet.
    if (mDynamic) {
        isPlayAssetListOrPath();
        return;
    }
    startPlaying();
    show();
}

void VideoPreview::startPlaying()
{
    if (!mConfig) {
        return;
    }
    // The handler is kept for later starts with the same config, since it holds that config's
    // pointer; releaseTemplate drops both together.
    if (!mHandler) {
        mHandler = std::make_unique<TemplateGLVideoPlayerHandler>(mConfig.get());
    }
    // Nothing is shown until the new engine objects have drawn their first frame.
    mCurrentFrameLabel->setText(Counter(QT_TR_NOOP("Current frame"), "-"));
    mPlayer->startRendering(mHandler.get());
}

void VideoPreview::restartPlaying()
{
    if (!mConfig) {
        return;
    }
    // Cleared here as well as in playStarted, so that the next click on the button pauses and
    // doesn't restart again.
    mFinished = false;
    mPlayButton->setText(Tr("Pause"));
    // From frame 0 with the engine objects kept, or new ones when there are none.
    if (!mPlayer->restart()) {
        startPlaying();
    }
}

// Called for a new config, on close and from the destructor. Repeating it does no harm to the
// handler and config, as both are then already null.
void VideoPreview::releaseTemplate()
{
    // The player forgets the handler before it and the config go.
    mPlayer->stopRendering();
    mHandler.reset();
    mConfig.reset();
}

// Picks between the stored folder and the stored files, and asks when neither is set. After an
// image pick both are stored with type 1, so the files win. After a folder pick the list is empty
// and the type is 0, so the folder is played.
void VideoPreview::isPlayAssetListOrPath()
{
    const int type = GlobalSettingModel::IntValue(kAssetTypeKey, 0);
    const QString folder = GlobalSettingModel::StringValue(kAssetFolderKey, QString());
    const QStringList files = GlobalSettingModel::StringListValue(kAssetFilesKey, QStringList());
    if (type != 0) {
        if (!files.isEmpty()) {
            isHaveImage(ExistingFiles(files));
        } else if (!folder.isEmpty()) {
            playAssetPreview(folder);
        } else {
            askForAssets();
        }
        return;
    }
    if (!folder.isEmpty()) {
        playAssetPreview(folder);
    } else if (!files.isEmpty()) {
        isHaveImage(ExistingFiles(files));
    } else {
        askForAssets();
    }
}

void VideoPreview::askForAssets()
{
    // The window is shown first, so the message box has a visible parent.
    show();
    if (mAssetPathLabel) {
        mAssetPathLabel->clear();
    }
    QMessageBox::information(this, Tr("Point Box"), Tr("Please choose assets to play the template"));
}

void VideoPreview::foldertSelectEvent()
{
    const QString start = GlobalSettingModel::StringValue(kAssetFolderKey, QString());
    const QString folder = FileDialogs::PickFolder(nullptr, QString(), start);
    if (folder.isEmpty()) {
        return;
    }
    // The folder is checked before anything is stored: a cancelled pick or a folder without images
    // leaves the earlier choice and the running preview alone.
    if (getFileNames(folder).isEmpty()) {
        QMessageBox::information(this, Tr("Point Box"), Tr("Folder does not have image"));
        return;
    }
    // The old file list is emptied so that it can't stand in for this folder later.
    GlobalSettingModel::SetValue(kAssetFilesKey, QStringList());
    GlobalSettingModel::SetValue(kAssetFolderKey, folder);
    GlobalSettingModel::SetValue(kAssetTypeKey, 0);
    playAssetPreview(folder);
}

void VideoPreview::imageSelectEvent()
{
    const QStringList files = FileDialogs::PickFiles(nullptr, QString(), "image (*.jpg *.png *.jpeg)");
    if (files.isEmpty()) {
        return;
    }
    // The folder key holds a local path for every reader.
    GlobalSettingModel::SetValue(kAssetFolderKey, QFileInfo(files.first()).absolutePath());
    GlobalSettingModel::SetValue(kAssetFilesKey, files);
    GlobalSettingModel::SetValue(kAssetTypeKey, 1);
    // The files were picked just now, so they skip the ExistingFiles filter. The folder key is
    // already stored, because isHaveImage reads it for the label.
    isHaveImage(files);
}

// Gives bare file names, not paths, from this folder without its subfolders. QDir matches the
// patterns without regard to case, so "A.JPG" counts too. Sorting by name fixes the order in which
// the images reach the template.
QStringList VideoPreview::getFileNames(const QString& folder)
{
    return QDir(folder).entryList(
        {"*.jpg", "*.png", "*.jpeg"}, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
}

void VideoPreview::playAssetPreview(const QString& folder)
{
    // A stored folder may be gone or hold no images by now; both give an empty list and lead to
    // the question.
    const QStringList names = folder.isEmpty() ? QStringList() : getFileNames(folder);
    if (names.isEmpty()) {
        askForAssets();
        return;
    }
    if (mAssetPathLabel) {
        ShowFolder(mAssetPathLabel, folder);
    }
    mReplacementPaths.clear();
    for (const QString& name : names) {
        // getFileNames gives names alone, so the folder is put in front: "/pics" and "a.png"
        // become "/pics/a.png", in UTF-8.
        mReplacementPaths.push_back((folder + "/" + name).toUtf8().toStdString());
    }
    playAssetPreview();
}

void VideoPreview::isHaveImage(const QStringList& files)
{
    // Cleared before the check, so with an empty list the call below just shows the window and
    // starts nothing.
    mReplacementPaths.clear();
    if (files.isEmpty()) {
        playAssetPreview();
        askForAssets();
        return;
    }
    if (mAssetPathLabel) {
        ShowFolder(mAssetPathLabel, GlobalSettingModel::StringValue(kAssetFolderKey, QString()));
    }
    for (const QString& file : files) {
        mReplacementPaths.push_back(file.toUtf8().toStdString());
    }
    playAssetPreview();
}

void VideoPreview::playAssetPreview()
{
    // Without paths or without a config there is nothing to start, but the window is shown all the
    // same.
    if (!mReplacementPaths.empty() && mConfig) {
        // The paths go into the config before the start, because the new render context is built
        // from it.
        mConfig->setReplaceableFilePaths(mReplacementPaths, false);
        // The next start builds a new render context with the new media.
        mPlayer->stopRendering();
        startPlaying();
    }
    show();
}

// Frames count from 0 and the label from 1: of 100 frames the last arrives as 99 and reads 100.
// While the slider is held, setting its value would also emit sliderMoved and cause a seek.
void VideoPreview::frameFinished(long frame)
{
    // The label names the frame the player shows; the slider stays where the designer holds it.
    mCurrentFrameLabel->setText(Counter(QT_TR_NOOP("Current frame"), QString::number(frame + 1)));
    if (!mSeeking) {
        mSlider->setValue(static_cast<int>(frame));
    }
}

void VideoPreview::playStarted(int duration)
{
    mFinished = false;
    mPlayButton->setText(Tr("Pause"));
    mTotalFramesLabel->setText(Counter(QT_TR_NOOP("Total frames"), QString::number(duration)));
    // The slider holds frame indexes, so 100 frames give the range 0 to 99.
    mSlider->setRange(0, duration - 1);
}

void VideoPreview::playFinished()
{
    // The last frame stays shown with its number and slider position; the engine objects stay for Restart and
    // seeking.
    mFinished = true;
    mPlayButton->setText(Tr("Play"));
    mPlayer->pauseRendering();
}

// Marks playback as finished, so a click on Play goes through restartPlaying and tries again and
// doesn't resume something that never started.
void VideoPreview::playRefused()
{
    mFinished = true;
    mPlayButton->setText(Tr("Play"));
    mSlider->setValue(0);
    QString text = Tr("Template preview failed");
    // When the handler reports lacking segments, the reason is added on a second line. The model
    // is created just for its warning text.
    if (mHandler && mHandler->lackedSegments()) {
        text += "\n" + DynamicMainHaveSegmentCheckModel(std::string()).getWarnString();
    }
    QMessageBox::warning(this, Tr("Point Box"), text);
}

// After the end or a refusal the button starts over; otherwise it switches between pause and
// resume, and its text names what the next click does.
void VideoPreview::togglePlay()
{
    if (mFinished) {
        restartPlaying();
        return;
    }
    if (mPlayer->isRendering()) {
        mPlayer->pauseRendering();
        mPlayButton->setText(Tr("Play"));
    } else {
        mPlayer->resumeRendering();
        mPlayButton->setText(Tr("Pause"));
    }
}

void VideoPreview::closeDialog()
{
    // close() brings up closeEvent, which releases the template.
    close();
}

void VideoPreview::startSeekTime()
{
    mSeeking = true;
    // Remembered so that endSeekTime resumes just what was playing; a paused preview stays paused
    // after the drag.
    mWasPlaying = mPlayer->isRendering();
    if (mWasPlaying) {
        mPlayer->pauseRendering();
    }
}

void VideoPreview::seekFrame(int frame)
{
    // The label follows once the frame is drawn.
    mSlider->setValue(frame);
    // The value is read back from the slider because setValue keeps it in range: with 0 to 99, a
    // request for 120 seeks to 99. A refused seek changes neither the picture nor mFinished.
    if (mPlayer->seekToFrame(mSlider->value(), false)) {
        mPlayer->refreshFrame();
        // Play goes on from the sought frame, also after the end.
        mFinished = false;
    }
}

void VideoPreview::endSeekTime()
{
    // Cleared before resuming, so the slider follows the frames again from the first one.
    mSeeking = false;
    if (mWasPlaying) {
        mPlayer->resumeRendering();
    }
}

void VideoPreview::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // While the window is dragged the pointer decides the screen; showWidthRenderConfig uses the
    // middle of the window.
    trackScreen(QCursor::pos());
}

void VideoPreview::closeEvent(QCloseEvent* event)
{
    // Playback ends with the window, so a closed dialog keeps no config or engine objects; showing
    // a template again takes a new config.
    releaseTemplate();
    QDialog::closeEvent(event);
}

} // namespace Fennick
} // namespace NQVideoEngine
