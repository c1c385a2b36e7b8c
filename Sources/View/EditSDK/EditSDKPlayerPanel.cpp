/*
 * Plays a looping preview of an exported module applied to sample media. preparePlayer records the
 * module's folder and kind, copies the samples into the project's cache and gives a new handler to
 * the player; once the player reports that playing has started, prepareForModule builds the tracks
 * and attaches the module. The handler wraps the edit manager, which exists only between
 * createRenderContext and releaseRenderContext, so its calls allow for a null manager. The panel
 * changes the edit and counts its frames with the player locked. After each finished frame it
 * either moves the progress slider or, at the last frame, restarts the player.
 */
#include "View/EditSDK/EditSDKPlayerPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "Fennick.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXFilterEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXStickerTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderSettings.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The :pressed rule swaps in a second icon while the button is held; the two styles below follow
// the same pattern.
const char kPlayStyle[] = "QPushButton{background-image: url(:icons/play.png);background-position:center;"
                          "background-repeat:no-repeat;}\nQPushButton:pressed{background-image: "
                          "url(:icons/playa.png);background-position:center;background-repeat:no-repeat;}";
const char kPauseStyle[] = "QPushButton{background-image: url(:icons/pause.png);background-position:center;"
                           "background-repeat:no-repeat;}\nQPushButton:pressed{background-image: "
                           "url(:icons/pausea.png);background-position:center;background-repeat:no-repeat;}";
const char kRestartStyle[] = "QPushButton{background-image: url(:icons/restart.png);background-position:center;"
                             "background-repeat:no-repeat;}\nQPushButton:pressed{background-image: "
                             "url(:icons/restarta.png);background-position:center;background-repeat:no-repeat;}";
// Length in seconds of the sample tracks. It equals the top of the duration slider (500 / 100), so
// a chosen effect duration is at most one sample long.
constexpr double kSampleSeconds = 5.0;

// Looks text up in the "Language" translation context; without a translation Qt returns the text
// itself.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// The edit SDK takes paths as std::string, so the QString is passed on as UTF-8 bytes.
NQEdit::NQJXResource Resource(NQEdit::NQJXResourceType type, const QString& path)
{
    return NQEdit::NQJXResource(type, path.toUtf8().toStdString());
}

// Kinds whose case in prepareForModule uses the effect duration. Keep the two in step, since
// resetControls shows the duration row by this test.
bool TakesDuration(int type)
{
    return type == 1 || type == 3 || type == 4 || type == 5 || type == 8;
}

// Kinds previewed in a shape guessed from the document's size; the others keep the 1:1 shape set
// in preparePlayer.
bool TakesRatio(int type)
{
    return type == 1 || type == 3 || type == 4;
}

// A new last group of the edit holding track from time 0.
void AddInNewGroup(NQEdit::NQJXEditManager* manager, NQEdit::NQJXTrack* track)
{
    // When the manager gives no group, the track is left unplaced.
    if (NQEdit::NQJXTrackGroup* group = manager->addGroupAtIndex(-1)) {
        group->addTrack(track, 0.0);
    }
}

} // namespace

EditSDKPlayerHandler::EditSDKPlayerHandler(int width, int height)
    : mWidth(width)
    , mHeight(height)
{
}

// Overwrites mManager, so an earlier context has to be released before this is called again.
void EditSDKPlayerHandler::createRenderContext(bool flipVertical, unsigned int outputTexture)
{
    NQEdit::NQJXOptions options(mWidth, mHeight, mFrameRate);
    options.setFps(mFrameRate);
    mManager = new NQEdit::NQJXEditManager(options, flipVertical, outputTexture, -1);
    mManager->setBackgroundColor(NQEdit::NQJXColor{1, 1, 1, 1});
}

// Takes the edit apart from the inside out: tracks, then groups, then the manager itself. A second
// call finds mManager null and does nothing.
void EditSDKPlayerHandler::releaseRenderContext()
{
    if (!mManager) {
        return;
    }
    // The ids are copied first because deleting while walking the manager's own containers could
    // invalidate the iterators.
    std::vector<std::string> tracks;
    for (const auto& entry : mManager->tracks()) {
        tracks.push_back(entry.second->trackId());
    }
    std::vector<std::string> groups;
    for (NQEdit::NQJXTrackGroup* group : mManager->groups()) {
        groups.push_back(group->uuid());
    }
    for (const std::string& id : tracks) {
        mManager->deleteTrack(id);
    }
    for (const std::string& id : groups) {
        mManager->deleteGroup(id);
    }
    delete mManager;
    mManager = nullptr;
}

// An edit without frames is not drawn; step and seek hold back on the same condition.
void EditSDKPlayerHandler::render()
{
    if (mManager && mManager->frames() > 0) {
        mManager->draw();
    }
}

void EditSDKPlayerHandler::step()
{
    if (mManager && mManager->frames() > 0) {
        mManager->stepForward();
    }
}

void EditSDKPlayerHandler::seek(unsigned long long frame)
{
    if (mManager && mManager->frames() > 0) {
        mManager->setCurrentFrame(static_cast<long long>(frame));
    }
}

// Pair each call with unlock. Without a manager there is no draw lock to wait for, and both calls
// do nothing.
void EditSDKPlayerHandler::lock()
{
    if (mManager) {
        mManager->waitDrawLock();
    }
}

void EditSDKPlayerHandler::unlock()
{
    if (mManager) {
        mManager->signalDrawLock();
    }
}

long long EditSDKPlayerHandler::frame()
{
    return mManager ? mManager->currentFrame() : 0;
}

// Not a plain getter: each call also sets the manager's duration from the current content, so the
// length follows tracks added since the last call.
long long EditSDKPlayerHandler::frameCount()
{
    if (!mManager) {
        return 1;
    }
    // Content ending at 5.0 s gives 30 * 5.0 = 150 frames. The cast drops fractions: 2.51 s gives
    // 75.3, hence 75.
    const double frames = mFrameRate * mManager->contentMaxTime(true);
    mManager->setDurationInFrame(static_cast<long long>(frames));
    // The floor applies to the returned value only: for an empty edit the manager is set to 0
    // frames while callers still get 1, so that count - 1 never goes below 0.
    return static_cast<long long>(std::max(frames, 1.0));
}

// Builds the rows first and connects last, so setting the slider's first value does not call
// animationDurationChanged; mEffectDuration already starts at the matching 5.0.
EditSDKPlayerPanel::EditSDKPlayerPanel(QWidget* parent)
    : GeneralSettingPanel(Tr("Player"), QString(), false, false, parent)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);
    mPlayer = new EditGLVideoPlayer(this);
    contentLayout->addWidget(mPlayer, 1);

    auto* durationRow = new QHBoxLayout;
    mDurationLabel = new QLabel(Tr("Duration"), this);
    mDurationSlider = new QSlider(Qt::Horizontal, this);
    // Hundredths of a second: 50 to 500 stands for 0.5 s to 5 s.
    mDurationSlider->setRange(50, 500);
    mDurationSlider->setValue(500);
    mApplyButton = new QPushButton(Tr("Apply Duration"), this);
    durationRow->addWidget(mDurationLabel);
    durationRow->addWidget(mDurationSlider, 1);
    durationRow->addWidget(mApplyButton);
    contentLayout->addLayout(durationRow);

    auto* progressRow = new QHBoxLayout;
    mProgressSlider = new QSlider(Qt::Horizontal, this);
    // Disabled and with a transparent handle, the slider serves as a progress bar and cannot be
    // used to seek.
    mProgressSlider->setEnabled(false);
    mProgressSlider->setStyleSheet("QSlider::handle:horizontal {background:transparent; }");
    mPlayButton = new QPushButton(this);
    mRestartButton = new QPushButton(this);
    mRestartButton->setStyleSheet(kRestartStyle);
    // Needs mPlayButton, so it has to follow the button's creation.
    showPlayIcon(false);
    progressRow->addWidget(mProgressSlider, 1);
    progressRow->addWidget(mPlayButton);
    progressRow->addWidget(mRestartButton);
    contentLayout->addLayout(progressRow);

    connect(mDurationSlider, &QSlider::valueChanged, this, &EditSDKPlayerPanel::animationDurationChanged);
    connect(mApplyButton, &QPushButton::clicked, this, &EditSDKPlayerPanel::applyNewDuration);
    connect(mPlayButton, &QPushButton::clicked, this, &EditSDKPlayerPanel::shouldTogglePlayer);
    // The edit can be filled only after the player has started, which is why the module is applied
    // from this signal and not in preparePlayer.
    connect(mPlayer, &EditGLVideoPlayer::playStarted, this, &EditSDKPlayerPanel::playerCreated);
    connect(mPlayer, &EditGLVideoPlayer::playFrameBegin, this, &EditSDKPlayerPanel::newFrameRenderBegin);
    connect(mPlayer, &EditGLVideoPlayer::playFrameFinished, this, &EditSDKPlayerPanel::newFrameRenderEnd);
    connect(mRestartButton, &QPushButton::clicked, this, &EditSDKPlayerPanel::restartPlayer);
    // The panel listens to its own signals; with Qt's automatic connection the sliders are updated
    // on the panel's thread, whichever thread emits.
    connect(this, &EditSDKPlayerPanel::shouldUpdateProgress, this, &EditSDKPlayerPanel::updateProgress);
    connect(this, &EditSDKPlayerPanel::shouldUpdateTotalProgress, this, &EditSDKPlayerPanel::updateTotalProgress);
}

// mPlayer is a child widget, deleted by the QWidget base after this body, so stopPlayer can still
// use it here.
EditSDKPlayerPanel::~EditSDKPlayerPanel()
{
    stopPlayer();
}

QString EditSDKPlayerPanel::CacheFolder()
{
    const QString root = DOM::ProjectRootFolder(Fennick::Pica());
    return root.isEmpty() ? QString() : root + "/.jx";
}

// The leading slash lets the name be appended directly to the cache folder or to a resource
// prefix. The ratio is part of the name, so samples of different shapes lie side by side in the
// cache.
QString EditSDKPlayerPanel::videoFile1(TemplateCompRatio ratio)
{
    return QString("/%1.mov").arg(EditSDKTemplateCompBuilder::StringForRatio(ratio));
}

QString EditSDKPlayerPanel::videoFile2(TemplateCompRatio ratio)
{
    return QString("/video2_%1.png").arg(EditSDKTemplateCompBuilder::StringForRatio(ratio));
}

// An existing target is kept as it is, even if the source differs. A failed copy is only logged,
// and the preview goes on without that file.
void EditSDKPlayerPanel::CopyResourceToPath(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target)) {
        return;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        qWarning("module preview: %s was not copied to %s", qPrintable(source), qPrintable(target));
    }
}

// Ends a running preview first, because mHandler is about to be replaced. The folder may be a
// reference to mModuleFolder itself, as in applyNewDuration; stopPlayer therefore must not clear
// that member.
void EditSDKPlayerPanel::preparePlayer(const QString& folder, int type)
{
    stopPlayer();
    mModuleFolder = folder;
    mModuleType = type;
    // Reset on every start, or a kind without its own ratio would inherit the shape of the module
    // previewed before.
    mRatio = kRatio1_1;
    // Has to run before the handler is made, as it may change mRatio, which decides the handler's
    // width and height.
    prepareResources();
    mHandler = new EditSDKPlayerHandler(
        EditSDKTemplateCompBuilder::WidthForRatio(mRatio), EditSDKTemplateCompBuilder::HeightForRatio(mRatio));
    mPlayer->startRendering(mHandler);
    showPlayIcon(true);
}

void EditSDKPlayerPanel::prepareResources()
{
    if (TakesRatio(mModuleType)) {
        const DOM* dom = DocumentModel::DOM();
        // Without a document the guess is made from a size of 0 x 0.
        mRatio = EditSDKTemplateCompBuilder::GuessRatioFromSize(dom ? dom->width() : 0, dom ? dom->height() : 0);
    }
    const QString cache = CacheFolder();
    if (cache.isEmpty()) {
        qWarning("module preview: the project has no folder to hold the sample media");
        return;
    }
    CopyResourceToPath(":/videos/videos" + videoFile1(mRatio), cache + videoFile1(mRatio));
    CopyResourceToPath(":/imgs/imgs" + videoFile2(mRatio), cache + videoFile2(mRatio));
    // Laid out as a sticker folder, config.json beside assets/, because track animations are
    // previewed on this sample sticker.
    CopyResourceToPath(":/imgs/imgs/ExampleSticker.json", cache + "/ExampleSticker/config.json");
    CopyResourceToPath(":/imgs/imgs/hsticker.png", cache + "/ExampleSticker/assets/asset1.png");
}

// An empty folder or kind 0 means no module has been chosen, and the edit stays empty.
void EditSDKPlayerPanel::playerCreated()
{
    if (!mModuleFolder.isEmpty() && mModuleType != 0) {
        prepareForModule(mModuleFolder, mModuleType);
    }
}

// Builds the edit for one kind with the player locked throughout. Every path reaches unlockPlayer,
// including a null manager, a project without a cache folder and an unknown kind.
void EditSDKPlayerPanel::prepareForModule(const QString& folder, int type)
{
    NQEdit::NQJXEditManager* manager = mPlayer->lockPlayer();
    const QString samples = CacheFolder();
    const double duration = mEffectDuration;
    if (manager && !samples.isEmpty()) {
        const float centreX = mHandler->width() / 2.0f;
        const float centreY = mHandler->height() / 2.0f;
        switch (type) {
        case 1:
            if (NQEdit::NQJXMediaTrack* first = addVideoTrack(samples, 1)) {
                if (NQEdit::NQJXMediaTrack* second = addVideoTrack(samples, 2)) {
                    // The second clip was placed at the end of the first; it is pulled back so
                    // that both overlap for the transition. With a first clip of 5 s and a
                    // duration of 2 s, it starts at 3 s.
                    second->moveToTime(first->trackDuration() - duration);
                }
                first->setTransition(Resource(NQEdit::NQJXResourceTypeTransition, folder), duration);
            }
            break;
        case 2:
            if (NQEdit::NQJXMediaTrack* track = addVideoTrack(samples, 1)) {
                // Read after the video track was added, so the manager's duration can take in that
                // track; the filter is meant to cover the whole clip.
                NQEdit::NQJXFilterEffect* filter
                    = track->addFilter(Resource(NQEdit::NQJXResourceTypeFilter, folder), manager->duration(), -1);
                if (filter) {
                    filter->setEffectFollowType(NQEdit::NQJXEffectTimeFollowWhole);
                }
            }
            break;
        case 3:
            if (NQEdit::NQJXMediaTrack* track = addVideoTrack(samples, 1)) {
                track->addVideoEffect(Resource(NQEdit::NQJXResourceTypeVideoEffect, folder), duration, -1);
            }
            break;
        case 4:
            if (NQEdit::NQJXMediaTrack* track = addVideoTrack(samples, 1)) {
                track->addAnimation(Resource(NQEdit::NQJXResourceTypeVideoAnimation, folder), duration, -1);
            }
            break;
        case 5: {
            addVideoTrack(samples, 1);
            // The module is only an animation, so it needs a carrier: the sample sticker from the
            // cache, centred in the frame.
            NQEdit::NQJXStickerTrack* sticker = manager->createStickerTrack(
                Resource(NQEdit::NQJXResourceTypeSticker, samples + "/ExampleSticker"), kSampleSeconds);
            if (sticker) {
                sticker->setTrackPosition(centreX, centreY);
                AddInNewGroup(manager, sticker);
                sticker->addTrackAnimation(Resource(NQEdit::NQJXResourceTypeTrackAnimation, folder), duration, -1);
            }
            break;
        }
        case 6:
        case 7:
        case 8:
            addVideoTrack(samples, 1);
            if (NQEdit::NQJXTextTrack* text = addTextTrack()) {
                // Bubble and style are set without a duration; only the text animation depends on
                // the slider.
                if (type == 6) {
                    text->setBubble(Resource(NQEdit::NQJXResourceTypeTextBubble, folder));
                } else if (type == 7) {
                    text->setTextStyle(Resource(NQEdit::NQJXResourceTypeTextStyle, folder));
                } else {
                    text->addTextAnimation(Resource(NQEdit::NQJXResourceTypeTextAnimation, folder), duration, -1);
                }
            }
            break;
        case 66: {
            addVideoTrack(samples, 1);
            // Here the module folder is itself the sticker, so the cached example is not used.
            NQEdit::NQJXStickerTrack* sticker
                = manager->createStickerTrack(Resource(NQEdit::NQJXResourceTypeSticker, folder), kSampleSeconds);
            if (sticker) {
                AddInNewGroup(manager, sticker);
                sticker->setTrackPosition(centreX, centreY);
            }
            break;
        }
        default:
            break;
        }
    }
    mPlayer->unlockPlayer();
    // Emitted after unlocking, because the connected slot takes the player's lock again to count
    // the frames.
    emit shouldUpdateTotalProgress();
}

// Index 1 is the sample movie, any other index the still image. Returns null when there is no edit
// yet or the manager refuses the track; callers then skip the module.
NQEdit::NQJXMediaTrack* EditSDKPlayerPanel::addVideoTrack(const QString& folder, int index)
{
    NQEdit::NQJXEditManager* manager = mHandler ? mHandler->renderManager() : nullptr;
    if (!manager) {
        return nullptr;
    }
    const QString path = folder + (index == 1 ? videoFile1(mRatio) : videoFile2(mRatio));
    NQEdit::NQJXMediaTrack* track
        = manager->createMediaTrack(Resource(NQEdit::NQJXResourceTypeMedia, path), kSampleSeconds);
    if (!track) {
        return nullptr;
    }
    if (manager->groups().empty()) {
        AddInNewGroup(manager, track);
    } else {
        // Later clips go to the end of the first group, one after another; a track in a group of
        // its own would start at time 0 instead.
        NQEdit::NQJXTrackGroup* group = manager->groups().front();
        group->addTrack(track, group->duration(true));
    }
    track->fitToComposite(false, 0);
    return track;
}

// Makes a centred text track in a group of its own, so it starts at time 0 together with the
// video. Returns null under the same conditions as addVideoTrack.
NQEdit::NQJXTextTrack* EditSDKPlayerPanel::addTextTrack()
{
    NQEdit::NQJXEditManager* manager = mHandler ? mHandler->renderManager() : nullptr;
    if (!manager) {
        return nullptr;
    }
    NQEdit::NQJXTextTrack* track = manager->createTextTrack(kSampleSeconds);
    if (!track) {
        return nullptr;
    }
    track->setTrackPosition(manager->width() * 0.5f, manager->height() * 0.5f);
    track->setContent(testTextContent());
    track->setFontFile(Core::RenderSettings::GetDefaultFontFile());
    track->setFillColor(NQEdit::NQJXColor{1, 1, 1, 1});
    track->setAlignment(NQEdit::NQJXTextAlignmentCenter);
    AddInNewGroup(manager, track);
    return track;
}

std::string EditSDKPlayerPanel::testTextContent() const
{
    const QString text = EditSDKTemplateCompBuilder::IsRatioHorizontal(mRatio)
        ? Tr("City, Trafic, River%1Time-lapse Photography")
        : Tr("Fashion, Model%1Dress Collocation Show");
    // The line break is filled in after translation, so a translated text has to keep its %1.
    return text.arg("\n").toUtf8().toStdString();
}

void EditSDKPlayerPanel::showPlayIcon(bool playing)
{
    mPlayButton->setStyleSheet(playing ? kPauseStyle : kPlayStyle);
}

// Called with the page's kind. Hiding the row also returns the duration to its full length, so a
// value from an earlier kind does not linger.
void EditSDKPlayerPanel::resetControls(int type)
{
    mModuleType = type;
    const bool shown = TakesDuration(type);
    mDurationLabel->setVisible(shown);
    mDurationSlider->setVisible(shown);
    mApplyButton->setVisible(shown);
    if (!shown) {
        mDurationSlider->setValue(mDurationSlider->maximum());
        // Set directly as well, since a slider already at its maximum emits no valueChanged.
        mEffectDuration = 5.0f;
    }
}

// Only stores the value, 250 becoming 2.5 s; the running edit keeps its duration until Apply
// Duration rebuilds it.
void EditSDKPlayerPanel::animationDurationChanged(int duration)
{
    mEffectDuration = duration / 100.0f;
}

// Rebuilds the preview from the folder already exported; the module is not exported again.
void EditSDKPlayerPanel::applyNewDuration()
{
    if (mModuleType != 0 && !mModuleFolder.isEmpty()) {
        preparePlayer(mModuleFolder, mModuleType);
    }
}

long long EditSDKPlayerPanel::lockedFrameCount()
{
    mPlayer->lockPlayer();
    // The null result of lockPlayer need not be checked here, as frameCount itself answers 1
    // without a manager.
    const long long count = mHandler ? mHandler->frameCount() : 1;
    mPlayer->unlockPlayer();
    return count;
}

// Without a handler there is nothing to play, so the workspace is asked to export the module; its
// success leads to preparePlayer. Otherwise the button switches between pausing and going on.
void EditSDKPlayerPanel::shouldTogglePlayer()
{
    if (!mHandler) {
        emit shouldExportTemplateForPreview();
        return;
    }
    if (mPlayer->isRendering()) {
        mPlayer->pauseRendering();
        showPlayIcon(false);
        return;
    }
    // Before the edit exists there is no end to restart from.
    const bool hasEdit = mPlayer->lockPlayer() != nullptr;
    // Frames count from 0: in an edit of 150 frames, frame 149 is the end, and resuming there
    // would have nothing left to show.
    const bool atEnd = hasEdit && mHandler->frame() >= mHandler->frameCount() - 1;
    mPlayer->unlockPlayer();
    if (atEnd) {
        mPlayer->restart();
    } else {
        mPlayer->resumeRendering();
    }
    showPlayIcon(true);
}

void EditSDKPlayerPanel::restartPlayer()
{
    mPlayer->restart();
}

void EditSDKPlayerPanel::newFrameRenderBegin(int) { }

// Makes the preview loop. With 150 frames, frame 149 triggers the restart, and no progress update
// is sent for it.
void EditSDKPlayerPanel::newFrameRenderEnd(int frame)
{
    if (mHandler && frame >= lockedFrameCount() - 1) {
        mPlayer->restart();
        return;
    }
    emit shouldUpdateProgress();
}

void EditSDKPlayerPanel::updateProgress()
{
    mProgressSlider->setValue(mHandler ? static_cast<int>(mHandler->frame()) : 0);
}

void EditSDKPlayerPanel::updateTotalProgress()
{
    mProgressSlider->setRange(0, static_cast<int>(lockedFrameCount()));
}

void EditSDKPlayerPanel::pausePlayer()
{
    if (mHandler && mPlayer->isRendering()) {
        mPlayer->pauseRendering();
        showPlayIcon(false);
    }
}

// Safe to call repeatedly, as mHandler is null whenever no preview is running; the destructor,
// closeEvent and preparePlayer rely on this.
void EditSDKPlayerPanel::stopPlayer()
{
    if (!mHandler) {
        return;
    }
    // Rendering has to end before the handler is deleted, because the player draws through it.
    mPlayer->stopRendering();
    delete mHandler;
    mHandler = nullptr;
    showPlayIcon(false);
}

void EditSDKPlayerPanel::closeEvent(QCloseEvent* event)
{
    stopPlayer();
    GeneralSettingPanel::closeEvent(event);
}

} // namespace Fennick
} // namespace NQVideoEngine
