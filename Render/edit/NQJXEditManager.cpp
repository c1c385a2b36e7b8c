/*
 * Forwards the public editing calls to one NQEditManagerInternal session that this class creates
 * and deletes. Calls that alter the edit, or that hand out engine objects, first call
 * NQEditChanged and then the session. Lookups, playback position, drawing and the draw lock go
 * straight to the session. Little else is done here: colours are converted, seconds are turned
 * into frames for one createComposite overload, and shared engine objects are noted.
 */
#include "edit/include/NQJXEditManager.h"

#include <cmath>
#include <utility>

#include "core/ColorT.h"
#include "core/corelog.h"
#include "edit/NQAudioManager.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQUtilTools.h"
#include "runtime/RenderManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQJXEditManager::NQJXEditManager(
    const NQJXOptions& options, bool flipVertical, unsigned int outputTexture, int outputFramebuffer)
    : mSession(new NQEditManagerInternal(options, flipVertical, outputTexture, outputFramebuffer))
{
    // The session learns of this object only after it is fully built, so its constructor cannot
    // count on having a facade.
    mSession->setFacade(this);
}

NQJXEditManager::~NQJXEditManager()
{
    // Pairs with the new in either constructor; the session lives exactly as long as this object.
    delete mSession;
}

NQJXEditManager* NQJXEditManager::editManager()
{
    return this;
}

int NQJXEditManager::width()
{
    return mSession->width();
}

int NQJXEditManager::height()
{
    return mSession->height();
}

int NQJXEditManager::fps()
{
    return mSession->fps();
}

long long NQJXEditManager::frames()
{
    return mSession->frames();
}

double NQJXEditManager::duration()
{
    return mSession->duration();
}

double NQJXEditManager::contentMaxTime(bool flag)
{
    return mSession->contentMaxTime(flag);
}

const std::string& NQJXEditManager::uuid()
{
    return mSession->uuid();
}

void NQJXEditManager::setDurationInFrame(long long frames)
{
    // The mark comes before the forwarded call here and in every other method that makes it. A new
    // method that alters the edit has to follow the same pattern.
    NQEditChanged();
    mSession->setDurationInFrame(frames);
}

void NQJXEditManager::setDuration(double seconds)
{
    NQEditChanged();
    mSession->setDuration(seconds);
}

// Moving the position is not marked as an edit; the same holds for setCurrentFrame and
// stepForward.
void NQJXEditManager::setCurrentTime(double seconds)
{
    mSession->setCurrentTime(seconds);
}

bool NQJXEditManager::setCurrentFrame(long long frame)
{
    return mSession->setCurrentFrame(frame);
}

bool NQJXEditManager::isComeToEnd()
{
    return mSession->isComeToEnd();
}

void NQJXEditManager::stepForward()
{
    mSession->stepForward();
}

long long NQJXEditManager::currentFrame()
{
    return mSession->currentFrame();
}

// Drawing makes no change mark in either overload, so playback by itself does not count as
// editing.
void NQJXEditManager::draw()
{
    mSession->draw();
}

void NQJXEditManager::draw(bool force)
{
    mSession->draw(force);
}

unsigned int NQJXEditManager::outputTexture()
{
    return mSession->outputTexture();
}

NQJXTrackGroup* NQJXEditManager::addGroupAtIndex(int index)
{
    NQEditChanged();
    return mSession->addGroupAtIndex(index);
}

NQJXTrackGroup* NQJXEditManager::group(const std::string& uuid)
{
    return mSession->group(uuid);
}

NQJXTrackGroup* NQJXEditManager::groupAtIndex(int index)
{
    return mSession->groupAtIndex(index);
}

void NQJXEditManager::moveGroupTo(const std::string& uuid, int index)
{
    // Marked before the session has looked at uuid, so a call with an unknown uuid, or one that
    // leaves the order as it was, counts as a change too.
    NQEditChanged();
    mSession->moveGroupTo(uuid, index);
}

void NQJXEditManager::deleteGroup(const std::string& uuid)
{
    NQEditChanged();
    mSession->deleteGroup(uuid);
}

// No copy is made here; the reference comes from the session.
const std::vector<NQJXTrackGroup*>& NQJXEditManager::groups()
{
    return mSession->groups();
}

NQJXTrack* NQJXEditManager::track(const std::string& id)
{
    return mSession->track(id);
}

const std::map<std::string, NQJXTrack*>& NQJXEditManager::tracks()
{
    return mSession->tracks();
}

NQJXTrack* NQJXEditManager::hitTest(float x, float y)
{
    return mSession->hitTest(x, y);
}

NQJXTrack* NQJXEditManager::hitTest(float x, float y, NQJXTrackType type)
{
    return mSession->hitTest(x, y, type);
}

// Unlike hitTest, which returns one track, this gives back a list by value that the caller may
// keep and alter.
std::vector<NQJXTrack*> NQJXEditManager::hitTestEx(float x, float y)
{
    return mSession->hitTestEx(x, y);
}

std::vector<NQJXTrack*> NQJXEditManager::hitTestEx(float x, float y, NQJXTrackType type)
{
    return mSession->hitTestEx(x, y, type);
}

// The error pointer is passed on untouched: this class neither tests nor fills it, here and in the
// other create methods. The change mark is made even when no track results.
NQJXMediaTrack* NQJXEditManager::createMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createMediaTrack(resource, duration, error);
}

NQJXMediaTrack* NQJXEditManager::createMediaTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createMediaTrack(resource, error);
}

// Uses the session's overload without an error pointer instead of passing a null one.
NQJXMediaTrack* NQJXEditManager::createMediaTrack(const NQJXResource& resource, double duration)
{
    NQEditChanged();
    return mSession->createMediaTrack(resource, duration);
}

NQJXMediaTrack* NQJXEditManager::createMediaTrack(const NQJXResource& resource)
{
    NQEditChanged();
    return mSession->createMediaTrack(resource);
}

void NQJXEditManager::deleteTrack(const std::string& id)
{
    NQEditChanged();
    mSession->deleteTrack(id);
}

NQJXTrack* NQJXEditManager::cloneTrack(const std::string& id)
{
    NQEditChanged();
    return mSession->cloneTrack(id);
}

// Takes the track itself instead of its id; the pointer is not checked here before it is passed
// on.
NQJXTrack* NQJXEditManager::cloneTrack(NQJXTrack* source)
{
    NQEditChanged();
    return mSession->cloneTrack(source);
}

// The text is not parsed here, so bad JSON is the session's to report through its result and
// error.
NQJXTrack* NQJXEditManager::createTrackFromJson(const std::string& json, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createTrackFromJson(json, error);
}

NQJXAudioTrack* NQJXEditManager::createAudioTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createAudioTrack(resource, duration, error);
}

NQJXAdjustmentTrack* NQJXEditManager::createAdjustmentTrack(double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createAdjustmentTrack(duration, error);
}

// Differs from the overload above only in giving the size explicitly.
NQJXAdjustmentTrack* NQJXEditManager::createAdjustmentTrack(
    unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createAdjustmentTrack(width, height, duration, error);
}

NQJXStickerTrack* NQJXEditManager::createStickerTrack(
    const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createStickerTrack(resource, duration, error);
}

NQJXTemplateTrack* NQJXEditManager::createTemplateTrack(
    const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createTemplateTrack(resource, duration, timeExtend, error);
}

NQJXTextTrack* NQJXEditManager::createTextTrack(double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createTextTrack(duration, error);
}

NQJXSmartTrack* NQJXEditManager::createSmartTrack(NQJXSmartTrackType type, const std::string& attributes,
    unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createSmartTrack(type, attributes, width, height, duration, error);
}

// Without a width and height the choice of size is left to the session.
NQJXSmartTrack* NQJXEditManager::createSmartTrack(
    NQJXSmartTrackType type, const std::string& attributes, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createSmartTrack(type, attributes, duration, error);
}

void NQJXEditManager::setBackgroundColor(const NQJXColor& color)
{
    NQEditChanged();
    // The components are copied in the order r, g, b, a without scaling, so a red of 0.5 stays
    // 0.5.
    mSession->setBackgroundColor(ColorT<float>(color.r, color.g, color.b, color.a));
}

void NQJXEditManager::setBackgroundColor(const std::string& color)
{
    NQEditChanged();
    // The text is read by the ColorT constructor, the one that also reads key colours such as
    // "#00FF00".
    mSession->setBackgroundColor(ColorT<float>(color));
}

// Returns the session's own pointer and makes no change mark; resetOptions is the call that marks
// new options.
NQJXOptions* NQJXEditManager::options()
{
    return mSession->options();
}

bool NQJXEditManager::resetEditSize(int width, int height, bool force)
{
    NQEditChanged();
    return mSession->resetEditSize(width, height, force);
}

bool NQJXEditManager::resetOptions(const NQJXOptions& options)
{
    NQEditChanged();
    return mSession->resetOptions(options);
}

// width and height are references handed on to the session, so it can write the size of the
// returned picture into them.
void* NQJXEditManager::drawToMemory(int& width, int& height, bool rgba)
{
    return mSession->drawToMemory(width, height, rgba);
}

// Both this call and endReadContent make a change mark, unlike plain queries such as frames().
void NQJXEditManager::beginReadContent()
{
    NQEditChanged();
    mSession->beginReadContent();
}

void NQJXEditManager::endReadContent()
{
    NQEditChanged();
    mSession->endReadContent();
}

// Blocks until the draw semaphore is free, and returns at once when the session has none. Each
// wait needs one signalDrawLock afterwards, or the next waiter may block for good.
void NQJXEditManager::waitDrawLock()
{
    if (Semaphore* lock = mSession->drawLock()) {
        lock->wait();
    }
}

void NQJXEditManager::signalDrawLock()
{
    if (Semaphore* lock = mSession->drawLock()) {
        // Gives back the single unit that one waitDrawLock took.
        lock->signal(1);
    }
}

void NQJXEditManager::setOutputTexture(unsigned int texture)
{
    NQEditChanged();
    mSession->setOutputTexture(texture);
}

void NQJXEditManager::setDrawToTextureFirst(bool first)
{
    NQEditChanged();
    mSession->setDrawToTextureFirst(first);
}

void NQJXEditManager::setGLContext(void* context)
{
    NQEditChanged();
    mSession->setGLContext(context);
}

// Only reads the context, so it makes no change mark, while setGLContext does.
void* NQJXEditManager::getGLContext()
{
    return mSession->getGLContext();
}

AsyncLoaderCenter* NQJXEditManager::sourceManager()
{
    // Marked although this is a getter: what the caller later does through the pointer does not
    // pass through this class.
    NQEditChanged();
    RenderManager* root = mSession->render();
    // Null when the session has no render manager, so callers must be ready for that.
    AsyncLoaderCenter* manager = root != nullptr ? root->sourceManager() : nullptr;
    if (manager != nullptr) {
        // Noted only when a pointer really leaves this class; a null result shares nothing.
        mSession->noteEngineObjectsShared();
    }
    return manager;
}

RenderSettings* NQJXEditManager::renderSettings()
{
    NQEditChanged();
    RenderSettings* settings = mSession->renderSettings();
    if (settings != nullptr) {
        // Same rule as in sourceManager: the session is told only if the caller receives an
        // object.
        mSession->noteEngineObjectsShared();
    }
    return settings;
}

NQJXComposite* NQJXEditManager::createComposite(int width, int height, long long frames, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createComposite(width, height, frames, error);
}

// Leaves the size to the session, which gets only the frame count.
NQJXComposite* NQJXEditManager::createComposite(long long frames, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->createComposite(frames, error);
}

// Converts seconds to frames and then uses the overload that takes frames. That overload makes its
// own change mark, so a successful call marks twice.
NQJXComposite* NQJXEditManager::createComposite(int width, int height, double seconds)
{
    NQEditChanged();
    // The check has to stand before the conversion below, because casting a NaN or a value too
    // large for long long is undefined. A refused time is logged and gives null.
    if (!NQUtilTools::acceptTime("createComposite", seconds, true)) {
        JXLogError("createComposite: %g seconds is no length of a composite", seconds);
        return nullptr;
    }
    // Part frames are dropped: at 25 fps, 2.5 seconds is 62.5 and becomes 62 frames, and 0.02
    // seconds becomes 0. With the null error pointer, a failure shows only in the returned
    // pointer.
    return createComposite(width, height, static_cast<long long>(std::trunc(fps() * seconds)), nullptr);
}

NQJXComposite* NQJXEditManager::composite(const std::string& uuid)
{
    return mSession->composite(uuid);
}

void NQJXEditManager::deleteComposite(const std::string& uuid)
{
    NQEditChanged();
    mSession->deleteComposite(uuid);
}

// Counted as a change, though it takes no arguments and returns nothing.
void NQJXEditManager::flushMessages()
{
    NQEditChanged();
    mSession->flushMessages();
}

// Exports without a time range; the two overloads below add start, end and the choice of audio,
// and the last one also an error code. All three mark a change before the export begins.
bool NQJXEditManager::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl)
{
    NQEditChanged();
    return mSession->exportVideo(path, encoderName, bitRateControl);
}

bool NQJXEditManager::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl,
    double start, double end, bool withAudio)
{
    NQEditChanged();
    return mSession->exportVideo(path, encoderName, bitRateControl, start, end, withAudio);
}

bool NQJXEditManager::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl,
    double start, double end, bool withAudio, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return mSession->exportVideo(path, encoderName, bitRateControl, start, end, withAudio, error);
}

bool NQJXEditManager::exportAudio(const std::string& path)
{
    NQEditChanged();
    return mSession->exportAudio(path);
}

bool NQJXEditManager::exportAudio(const std::string& path, double start, double end)
{
    NQEditChanged();
    return mSession->exportAudio(path, start, end);
}

void NQJXEditManager::setExportVideoCallback(std::function<bool(float, NQJXExportVideoState)> callback)
{
    NQEditChanged();
    // The callback was taken by value, so moving it hands over this copy without making another.
    mSession->setExportVideoCallback(std::move(callback));
}

// The id is passed on as it is, and unregisterTexture takes the same id to undo the call.
void NQJXEditManager::registerTexture(unsigned int textureId)
{
    NQEditChanged();
    mSession->registerTexture(textureId);
}

void NQJXEditManager::unregisterTexture(unsigned int textureId)
{
    NQEditChanged();
    mSession->unregisterTexture(textureId);
}

void NQJXEditManager::addAllowedRoot(const std::string& folder)
{
    NQEditChanged();
    mSession->addAllowedRoot(folder);
}

// Handing out the audio manager makes no change mark, unlike sourceManager and renderSettings.
NQJXAudioManager* NQJXEditManager::audioManager()
{
    return mSession->editAudioManager();
}

// Builds the session straight from JSON. A constructor returns no result, so a caller that needs
// to know whether loading worked can use loadFromJson, which returns a bool.
NQJXEditManager::NQJXEditManager(const NQJXOptions& options, const std::string& json, bool flipVertical,
    unsigned int outputTexture, int outputFramebuffer)
    : mSession(new NQEditManagerInternal(options, json, flipVertical, outputTexture, outputFramebuffer))
{
    mSession->setFacade(this);
}

// Writing the edit out makes no change mark, so saving does not count as editing.
std::string NQJXEditManager::toJson()
{
    return mSession->toJson();
}

bool NQJXEditManager::loadFromJson(const std::string& json)
{
    NQEditChanged();
    return mSession->loadFromJson(json);
}

// Returns nothing, so unlike loadFromJson it does not tell the caller whether the text was
// accepted.
void NQJXEditManager::replaceWithJson(const std::string& json)
{
    NQEditChanged();
    mSession->replaceWithJson(json);
}

void NQJXEditManager::setDocumentFolder(const std::string& folder)
{
    // The folder is treated as part of the edit, so setting it is marked even if it is the same as
    // before.
    NQEditChanged();
    mSession->setDocumentFolder(folder);
}

} // namespace NQEdit
