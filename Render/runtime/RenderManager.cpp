/*
 * Runs the root of a render tree: takes a frame from time to output and keeps the tables of
 * compositions and sources the frame is drawn from. draw(texture, time) holds the draw lock while
 * preloaded frames are awaited, the main composition is drawn and drawOutput copies the result
 * out. Setting the time moves the composition and the preloader's frame index together.
 * Registering and removing entries depends on mValid, which follows from the config's size and
 * frame rate. Source factories end in the AVSourceTable, composition factories in addComp, and
 * duplication links the two through a key map the table points to.
 */
#include "runtime/RenderManager.h"

#include <new>
#include <vector>

#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/CompositingRoad.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "media/CustomProviderResource.h"
#include "media/FileResourceManager.h"
#include "media/ImageResource.h"
#include "media/ImageSequenceResource.h"
#include "media/VideoSequenceResource.h"
#include "media/async/AsyncLoaderCenter.h"
#include "runtime/CatchEditable.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/RenderSettings.h"
#include "runtime/ReplaceSourceManager.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The base class is constructed before the constructor body can test config, so a null config is
// turned into an empty name here.
std::string mainCompName(const Config* config)
{
    return config != nullptr ? config->mainCompName() : std::string();
}

// The usual case when the source cache is off: a debug line, not one every render prints.
void reportNoSourceManager()
{
    JXLogDebug("do not create source manager");
}

} // namespace

RenderManager::RenderManager(
    Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderComp(nullptr, mainCompName(config), flipVertical, outputTexture, outputFramebuffer)
    , mDrawLock(1)
    , mConfig(config)
    , mGLContext(glContext)
    , mGLSettings(std::make_shared<GLGlobalSettings>(config))
{
    // Set before the null test because source(), allSources() and the destructor use the table
    // without asking whether the manager is valid.
    setSourceTable(std::make_shared<AVSourceTable>(this));
    if (config == nullptr) {
        return;
    }
    // With a zero width, height or rate the object still exists, but the factories return empty
    // keys and names, and draw() and the step methods do nothing.
    mValid = config->mainCompWidth() > 0 && config->mainCompHeight() > 0 && config->frameRate() > 0;
    setCompSize(config->mainCompWidth(), config->mainCompHeight());
    // The rate first: the duration is counted in frames at it.
    setFrameRate(config->frameRate());
    setCompDuration(config->duration(), false);
    setBackgroundColor(config->backgroundColor());
    // Called last, once size, rate, duration and background are in place.
    contentLoaded();
}

// The GL context stays null until setGLContext is called.
RenderManager::RenderManager(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderManager(config, nullptr, flipVertical, outputTexture, outputFramebuffer)
{
}

RenderManager::~RenderManager()
{
    ReplaceSourceManager2::ClearAdaptTempComps();
    unprepare();
    // The main composition's layers have no other owner; they go after the compositions and sources they show.
    std::vector<RenderLayer*> layers = this->layers();
    // The layer pointers were copied above, so they can still be deleted after the composition has
    // let go of its list.
    clearLayer();
    // Deleted directly and not through removeComp, which would erase entries during this loop and
    // would do nothing on an invalid manager.
    for (auto& entry : mComps) {
        delete entry.second;
    }
    mComps.clear();
    for (RenderLayer* layer : layers) {
        delete layer;
    }
    // The preloader still exists at this point, so sourceHostLoader() keeps returning it while the
    // sources are cleared; it is taken down two steps later.
    sourceTable()->clear();
    mReplaceSourceManager.reset();
    removeSourceManamger();
    mCatchEditable.reset();
    mOutputDestination.reset();
}

void RenderManager::setConfig(Config* config)
{
    mConfig = config;
    // Compositions and sources already registered stay when this turns false, but addComp,
    // removeComp, addSource and removeSource ignore calls until a usable config is set again. The
    // composition keeps its earlier size and rate.
    mValid
        = config != nullptr && config->mainCompWidth() > 0 && config->mainCompHeight() > 0 && config->frameRate() > 0;
}

// The root of the tree is its own manager. The cast is needed because the method is const while
// callers get a manager they can change.
RenderManager* RenderManager::manager() const
{
    return const_cast<RenderManager*>(this);
}

std::shared_ptr<GLGlobalSettings> RenderManager::glGlobalSettings() const
{
    return mGLSettings;
}

void RenderManager::commit()
{
    mGLSettings->commit();
}

AudioTrackManager* RenderManager::audioManager()
{
    return mGLSettings->audioManager().get();
}

ReplaceSourceManager* RenderManager::replaceSourceManager()
{
    // Made on first request, so a tree that never replaces sources this way carries no such
    // object. The caller gets a borrowed pointer.
    if (!mReplaceSourceManager) {
        mReplaceSourceManager = std::make_unique<ReplaceSourceManager>(this);
    }
    return mReplaceSourceManager.get();
}

CatchEditable* RenderManager::catchEditable()
{
    if (!mCatchEditable) {
        mCatchEditable = std::make_unique<CatchEditable>(this);
    }
    return mCatchEditable.get();
}

DynamicConstructResult* RenderManager::dynamicConstructResult(unsigned long)
{
    return nullptr;
}

void RenderManager::handleConfigReplaceJson(TextPainter textPainter)
{
    if (mConfig == nullptr) {
        return;
    }
    // The keys are collected before the replacement starts, so the list handed over is fixed
    // whatever happens to the table meanwhile.
    std::vector<std::string> keys;
    for (const auto& entry : allSources()) {
        keys.push_back(entry.first);
    }
    ReplaceSourceManager2::replace(this, std::move(keys), mConfig->replaceJson(), mConfig, textPainter);
}

// ---- frame ----

void RenderManager::draw()
{
    if (mValid) {
        // An empty texture selects the configured output in drawOutput.
        draw(std::shared_ptr<GLTexture>(), currentLocalTime());
    }
}

void RenderManager::draw(bool contentChanged)
{
    if (contentChanged) {
        // The main composition is not among these entries, since addComp refuses the manager
        // itself.
        for (auto& entry : mComps) {
            entry.second->markContentDirty(true);
        }
    }
    draw();
}

bool RenderManager::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    // The base version is called on purpose: the override would move the preloader's index before
    // the draw lock is held. The index is brought up to date below, inside the lock.
    RenderComp::setCurrentCompTime(time);
    GLDisableFaceCulling();
    // The preloader's tables are also changed by edits made under the draw lock on other threads (a sticker's
    // sources register their loaders while it loads), so the wait for preloaded frames is inside the lock too.
    mDrawLock.wait();
    // Cleared for each frame, so lastFrameFailed() speaks of the latest one only.
    mFrameFailed = false;
    bool drew = false;
    const std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    // Noted before the frame pushes any target; this is the level EndFailedFrame returns to if the
    // frame breaks off.
    const size_t depth = framebuffers ? framebuffers->depth() : 0;
    try {
        if (mSourceManager) {
            // A time not set through setCurrentCompTime, or sources swapped since, still get their frames.
            const long long index = currentLocalTime().frame(false);
            // An unchanged index with unchanged sources is not sent again, which is the normal
            // case after setCurrentCompTime has already passed it on.
            if (index != mSourceManager->frameIndex() || mSourceManager->sourcesChanged()) {
                mSourceManager->setFrameIndex(index);
            }
            mSourceManager->waitForCurrentFrame();
        }
        mGLSettings->updateBeforeDraw(currentLocalTime());
        drew = RenderComp::draw(texture, time);
        // Runs whatever RenderComp::draw returned; without a composed picture the output is filled
        // from the empty texture. It comes before updateAfterDraw because it still belongs to this
        // frame.
        drawOutput(texture, time);
        mGLSettings->updateAfterDraw(time);
    } catch (const std::bad_alloc&) {
        // The frame ends here: the targets its layers pushed are taken off and the lock is given back.
        JXLogError("the frame at %.3f s could not be drawn: out of memory", time.seconds());
        EndFailedFrame(framebuffers, depth);
        // The allocation may have failed in drawOutput, after drew had already become true.
        drew = false;
        mFrameFailed = true;
    }
    // Reached both after a complete frame and after one ended by the handler above, so the next
    // waiter can go on.
    mDrawLock.signal(1);
    return drew;
}

void RenderManager::EndFailedFrame(const std::shared_ptr<GLFrameBufferManager>& framebuffers, size_t depth)
{
    // With a depth of 2 at the start of the frame and 5 when it broke off, three targets are
    // popped. Targets pushed before the frame stay, and a null manager means there is nothing to
    // pop.
    while (framebuffers && framebuffers->depth() > depth) {
        framebuffers->popDestination();
    }
}

// Covers those conditions of the shortcut in drawOutput that are known before a picture is
// composed. Picture size and background can only be tested there, so true does not promise that
// the shortcut is taken.
bool RenderManager::readsOpaquePictureAsIs() const
{
    FullScreenRenderPass* pass = flipVerticalPass();
    return mKeepPictureForReading && CompositingRoad::direct() && pass != nullptr
        && !pass->useCustomOutputDestination();
}

void RenderManager::drawOutput(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    FullScreenRenderPass* pass = flipVerticalPass();
    if (pass == nullptr) {
        return;
    }
    // The composition's own output step has already put the frame into a custom output.
    if (outputPassDrawn() && pass->useCustomOutputDestination() && !texture) {
        return;
    }
    // The composed frame over the background; a frame the output step already put over the background is
    // copied as it is.
    std::shared_ptr<GLTexture> picture = getDestination() ? getOutputTexture() : nullptr;
    if (!picture) {
        picture = std::make_shared<GLTexture>(mGLSettings->emptyTexture());
    }
    // The copy can be skipped only if it would change nothing: no caller's texture, no custom
    // output, and a picture of exactly the output size and the read size. A 1280x720 picture read
    // at 640x360 still goes through the pass.
    if (mKeepPictureForReading && !texture && !pass->useCustomOutputDestination() && CompositingRoad::direct()
        && picture->width == width(true) && picture->height == height(true) && picture->width == mReadWidth
        && picture->height == mReadHeight) {
        // Over a transparent background the copy leaves the picture's pixels as they are.
        const ColorT<float> background = pass->backgroundColor();
        const bool clearBackground = background.r == 0 && background.g == 0 && background.b == 0 && background.a == 0;
        // One of three is enough: the background is already under the picture, the background adds
        // nothing, or the picture hides it. Opaque black (0, 0, 0, 1) under a partly transparent
        // picture meets none of them, so the copy is made.
        if (outputPassDrawn() || clearBackground || pictureOpaque()) {
            mPictureToRead = picture;
            // A picture with flipped false and a pass with flip true gives true: the reader must
            // turn the rows the pass would have turned. Equal values give false. After the output
            // step the copy below would keep the orientation, so there is nothing to turn.
            mPictureRowsReversed = !outputPassDrawn() && pass->flip() != picture->flipped;
            return;
        }
    }
    // Stays null for a custom output, which the pass reaches by itself.
    std::shared_ptr<GLRenderDestination> destination;
    if (texture) {
        destination = std::make_shared<GLRenderDestination>(texture);
    } else if (!pass->useCustomOutputDestination()) {
        const int w = width(true);
        const int h = height(true);
        if (w <= 0 || h <= 0) {
            return;
        }
        // The texture is kept from frame to frame and replaced only when the output size changes.
        // Whoever holds the earlier destination through outputDestination() keeps it alive.
        if (!mOutputDestination || mOutputDestination->width() != w || mOutputDestination->height() != h) {
            mOutputDestination = std::make_shared<GLRenderDestination>(generateTexture(w, h));
        }
        destination = mOutputDestination;
    }
    // Flipped and over its background already: copied unchanged.
    const bool flip = pass->flip();
    if (outputPassDrawn()) {
        pass->setJustCopy(true);
        // Matching the picture's own orientation keeps the pass from turning the rows a second
        // time.
        pass->setFlip(picture->flipped);
    }
    auto restore = [&] {
        pass->setJustCopy(false);
        pass->setFlip(flip);
    };
    if (!destination) {
        pass->draw(picture, time);
        restore();
        return;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = mGLSettings->frameBufferManager();
    framebuffers->pushDestination(destination);
    // Tells the pass to draw into the target just pushed. It is switched off right after the draw
    // because the same pass is used again for later frames.
    pass->drawToCurrentDestination = true;
    pass->draw(picture, time);
    pass->drawToCurrentDestination = false;
    restore();
    // Balances the push above. If an allocation fails in between, draw() takes the target off
    // through EndFailedFrame.
    framebuffers->popDestination();
}

// ---- time ----

bool RenderManager::setCurrentCompTime(const TimeUnit& time)
{
    const bool inside = RenderComp::setCurrentCompTime(time);
    if (mSourceManager) {
        // The index comes from the composition's time after clamping and not from the argument, so
        // a time past the end does not send the preloader after frames that do not exist.
        mSourceManager->setFrameIndex(currentLocalTime().frame(false));
    }
    return inside;
}

void RenderManager::setFrameRate(double fps)
{
    RenderComp::setFrameRate(fps);
}

bool RenderManager::stepForward()
{
    if (!mValid) {
        return false;
    }
    // Built from the whole frame number and not by adding a frame's length to the time, so
    // rounding does not pile up. From frame 41 at 25 fps the new time is 42 / 25 = 1.68 s. On the
    // last frame the clamp keeps the position and gives false.
    return setCurrentCompTime(TimeUnit(currentLocalTime().frame(false) + 1, frameRate()));
}

bool RenderManager::stepBackward()
{
    if (!mValid) {
        return false;
    }
    // From frame 0 this asks for frame -1, which is clamped back to the start and reported as
    // false.
    return setCurrentCompTime(TimeUnit(currentLocalTime().frame(false) - 1, frameRate()));
}

bool RenderManager::isComeToEnd()
{
    // Frame indices start at 0: with 250 frames, index 249 is the last (249 + 1 >= 250), while 248
    // still has one to follow.
    return !mValid || currentLocalTime().frame(false) + 1 >= durationFrame();
}

// ---- source manager ----

void RenderManager::createSourceManager()
{
    std::shared_ptr<RenderSettings> settings = renderSettings();
    // A repeated call also ends here and keeps the existing preloader. To apply a new cache size,
    // removeSourceManamger has to be called first.
    if (!mValid || mSourceManager || !settings || !settings->sourceCacheEnabled()) {
        // Without a frame preloader the media sources read their own frames while drawing.
        reportNoSourceManager();
        return;
    }
    mSourceManager = std::make_unique<AsyncLoaderCenter>(this, ByteSize(settings->sourceCacheSize()));
}

void RenderManager::startSourceManager()
{
    if (mSourceManager) {
        // Only the preloader is moved, not the composition's time. If the two differ at the next
        // frame, draw() sends the composition's index.
        mSourceManager->setFrameIndex(0);
    }
}

void RenderManager::removeSourceManamger()
{
    // Calling this twice is harmless, and createSourceManager can make a new preloader afterwards.
    if (mSourceManager) {
        // No loader may outlive the centre with work or results still queued for it.
        mSourceManager->removeAllLoaders();
        mSourceManager.reset();
    }
}

// ---- tables ----

bool RenderManager::addComp(RenderComp* comp)
{
    // The manager must not be in its own table, because the destructor deletes every entry.
    if (!mValid || comp == nullptr || comp == this) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mCompMutex);
    // emplace leaves an existing entry alone and returns false. The refused composition then still
    // belongs to the caller, and both registerNewComp and duplicateComp delete it.
    return mComps.emplace(comp->name(), comp).second;
}

// The lock covers only the lookup. The pointer returned belongs to the table and is good until the
// composition is removed with deletion.
RenderComp* RenderManager::comp(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mCompMutex);
    auto it = mComps.find(name);
    return it == mComps.end() ? nullptr : it->second;
}

void RenderManager::removeComp(const std::string& name, bool deleteComp)
{
    if (!mValid || name.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mCompMutex);
    auto it = mComps.find(name);
    if (it == mComps.end()) {
        return;
    }
    if (deleteComp) {
        // Runs with mCompMutex held, and that mutex is not recursive, so a composition's
        // destructor must not call back into the table methods. Without deletion, ownership passes
        // to the caller.
        delete it->second;
    }
    // Erasing by iterator does not read name again, which the caller may have taken by reference
    // from the composition just deleted.
    mComps.erase(it);
}

void RenderManager::getCompForUIKey(const std::string& uiKey, std::vector<RenderComp*>& out)
{
    // An empty key would match the compositions that have none. Matches are appended, so earlier
    // contents of out are kept.
    if (uiKey.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mCompMutex);
    for (const auto& entry : mComps) {
        if (entry.second != nullptr && entry.second->uiKey() == uiKey) {
            out.push_back(entry.second);
        }
    }
}

// ---- sources ----

AVSourceComp* RenderManager::sourceHostDuplicateComp(AVSourceComp* comp)
{
    // Used only when no duplication is in progress. Otherwise the map already in the table is
    // passed on, so nested compositions share one set of copied sources with the outer one.
    std::map<std::string, std::string> fresh;
    std::map<std::string, std::string>* keys = duplicateSourceKeys();
    return this->comp(duplicateCompWithReusedSource(comp->sourceCompSelf(), keys != nullptr ? *keys : fresh));
}

bool RenderManager::addSource(AVSource* source)
{
    return mValid && source != nullptr && sourceTable()->insert(source);
}

AVSource* RenderManager::source(const std::string& key)
{
    return sourceTable()->source(key);
}

std::map<std::string, AVSource*> RenderManager::allSources()
{
    return sourceTable()->allSources();
}

void RenderManager::removeSource(const std::string& key, bool deleteSource)
{
    if (mValid) {
        sourceTable()->removeSource(key, deleteSource);
    }
}

void RenderManager::unloadSource(AVSource* source)
{
    if (source != nullptr) {
        source->forceUnload(true, true);
    }
}

void RenderManager::replaceAVSource(AVSource* oldSource, AVSource* newSource)
{
    if (oldSource == nullptr || newSource == nullptr || oldSource == newSource) {
        return;
    }
    // Both keys are copied because mKey is overwritten on both sources below.
    const std::string oldKey = oldSource->key();
    const std::string newKey = newSource->key();
    if (mSourceManager) {
        // Done while the new source still goes by its own key, under which the preloader is asked;
        // it is added again once it carries the old key.
        mSourceManager->unloadAVSourceRelatedLoader(newKey);
    }
    // Both leave the table, undeleted, before their keys change, since the table finds sources by
    // key. With old "a" and new "b", the end result is "a" leading to the new source and no entry
    // for "b".
    removeSource(oldKey, false);
    removeSource(newKey, false);
    newSource->mKey = oldKey;
    oldSource->mKey = newKey;
    addSource(newSource);
    if (mSourceManager) {
        mSourceManager->addLoaderFromAVSource(newSource);
    }
    // The new source is already registered under oldKey, so the layers can find it when they are
    // given that key.
    for (RenderAVLayer* layer : oldSource->passesUseThisSource()) {
        layer->setSourceID(oldKey, true);
    }
    // Last, because the loop above reads the layer list from the old source.
    delete oldSource;
}

std::string RenderManager::duplicateSource(const std::string& key)
{
    return mValid ? sourceTable()->duplicateSource(key) : std::string();
}

void RenderManager::clearUnusedSource(bool onlyReplacementSources, bool alsoCompositions)
{
    bool restart = true;
    while (restart) {
        restart = false;
        // A copy of the table, so removing sources does not disturb the loop.
        const std::map<std::string, AVSource*> sources = allSources();
        for (const auto& entry : sources) {
            AVSource* source = entry.second;
            if (source == nullptr || !source->noneUseThisSource()
                || (onlyReplacementSources && !source->replacementMark())) {
                continue;
            }
            RenderComp* shown = alsoCompositions ? source->sourceComp() : nullptr;
            // A source showing the main composition is removed without it, as the manager must not
            // delete itself.
            if (shown != nullptr && shown != this) {
                removeComp(shown->name(), true);
                restart = true;
            }
            removeSource(entry.first, true);
            // Take source a, whose composition holds the only layer using source b. If b is
            // visited first it still counts as used and is skipped; once a and its composition are
            // gone, the new round finds b unused.
            if (restart) {
                // The composition's layers may have held the last use of further sources.
                break;
            }
        }
    }
}

// The map belongs to whoever started the duplication, and the pointer is good only until that call
// returns.
std::map<std::string, std::string>* RenderManager::duplicateSourceKeys() const
{
    return sourceTable()->duplicateKeys();
}

// ---- source factories ----

std::string RenderManager::createSourceWithResource(Resource* resource, std::string key)
{
    if (!mValid) {
        return std::string();
    }
    return sourceTable()->createSourceWithResource(resource, key);
}

namespace {

// Makes the source over the resource, releases the factory's reference and applies the settings.
template <typename Apply>
std::string makeSource(RenderManager* manager, Resource* resource, const std::string& key, Apply apply)
{
    const std::string made = manager->createSourceWithResource(resource, key);
    // Given back whether or not a source was made; a null resource from a failed open comes
    // through here too.
    Resource::ReleaseResource(resource);
    // Looked up by the key the table returned, not the one requested. If there is no such source,
    // the settings are skipped.
    if (AVSource* source = manager->source(made)) {
        apply(source);
    }
    return made;
}

} // namespace

std::string RenderManager::createAVFileSource(
    const std::string& path, std::string key, double fps, const std::string& configJson, bool sizeFromConfig)
{
    if (!mValid) {
        return std::string();
    }
    Resource* resource = FileResourceManager::shared()->createMediaResource(path);
    if (resource == nullptr) {
        // Noted with refused false, so unmadePictures(first, true) leaves it out. The call then
        // goes on to makeSource with the null resource.
        noteUnmadePicture(path, "the file cannot be opened", false);
    }
    return makeSource(this, resource, key, [&](AVSource* source) {
        source->setFrameRate(fps);
        // Only switched off here; when sizeFromConfig is true the source keeps the setting it was
        // made with.
        if (!sizeFromConfig) {
            source->setSizeFromConfig(false);
        }
        source->setConfigJson(configJson);
    });
}

std::string RenderManager::createImageSequenceSource(
    const std::vector<std::string>& paths, std::string key, double fps, const std::string& configJson)
{
    if (!mValid) {
        return std::string();
    }
    Resource* resource = FileResourceManager::shared()->createImageSequenceResource(paths);
    if (resource == nullptr) {
        noteUnmadePicture(
            paths.empty() ? key : paths.front(), "the files of the image sequence cannot be opened", false);
    }
    return makeSource(this, resource, key, [&](AVSource* source) {
        source->setFrameRate(fps);
        source->setConfigJson(configJson);
    });
}

std::string RenderManager::createVideoSequenceSource(
    const std::string& path, const VideoSequenceData& data, const std::string& key)
{
    if (!mValid) {
        return std::string();
    }
    return makeSource(
        this, FileResourceManager::shared()->createVideoSequenceResource(path, data), key, [](AVSource*) {});
}

std::string RenderManager::createVideoSequenceSource(
    const std::string& path, const std::vector<FileResource*>& files, const std::string& key)
{
    if (!mValid) {
        return std::string();
    }
    return makeSource(
        this, FileResourceManager::shared()->createVideoSequenceResource(path, files), key, [](AVSource*) {});
}

std::string RenderManager::createImageSourceFromMemory(
    const char* data, unsigned long length, std::string key, const std::string& configJson)
{
    if (!mValid) {
        return std::string();
    }
    return makeSource(this, FileResourceManager::shared()->createImageResource(data, length), key,
        [&](AVSource* source) { source->setConfigJson(configJson); });
}

std::string RenderManager::createTextureSource(
    const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, std::string key)
{
    if (!mValid) {
        return std::string();
    }
    return sourceTable()->createTextureSource(texture, format, width, height, key);
}

std::string RenderManager::createSolidSource(
    const ColorT<float>& color, int width, int height, std::string key, const std::string& configJson)
{
    if (!mValid) {
        return std::string();
    }
    return sourceTable()->createSolidSource(color, width, height, key, configJson);
}

std::string RenderManager::createTextSource(
    std::shared_ptr<TextSourceProvider> provider, std::string key, const std::string& configJson)
{
    if (!mValid) {
        return std::string();
    }
    return sourceTable()->createTextSource(provider, key, configJson);
}

std::string RenderManager::createCustomVideoProviderSource(
    std::shared_ptr<BaseVideoSourceProvider> provider, std::string key, double fps)
{
    if (!mValid) {
        return std::string();
    }
    // The new resource has no other holder here; makeSource releases this reference after the
    // source is made.
    return makeSource(this, new CustomProviderResource(std::move(provider)), key,
        [&](AVSource* source) { source->setFrameRate(fps); });
}

std::string RenderManager::createCompSource(RenderComp* comp, std::string key, const std::string& configJson)
{
    if (!mValid) {
        return std::string();
    }
    return sourceTable()->createCompSource(comp, key, configJson);
}

// ---- composition factories ----

std::string RenderManager::registerNewComp(
    RenderComp* comp, unsigned long durationFrames, double fps, const std::string& name)
{
    comp->setFrameRate(fps);
    // The frame count becomes a time at the composition's own rate: 90 frames at 30 fps are 3 s.
    comp->setCompDuration(TimeUnit(static_cast<long long>(durationFrames), fps), false);
    // For a taken name the string returned leads to the composition already registered under it,
    // so a result that is not empty does not prove that a new one was made.
    if (!addComp(comp)) {
        delete comp;
        return name;
    }
    comp->contentLoaded();
    return comp->name();
}

std::string RenderManager::createPreComp(
    int width, int height, unsigned long durationFrames, double fps, std::string name)
{
    if (!mValid) {
        return std::string();
    }
    return registerNewComp(new RenderComp(this, width, height, durationFrames, name), durationFrames, fps, name);
}

std::string RenderManager::createDynamicSourceComp(
    int width, int height, unsigned long durationFrames, DynamicSourceFillType fill, std::string name)
{
    if (!mValid) {
        return std::string();
    }
    auto* comp = new DynamicSourceComp(this, name);
    comp->setCompSize(width, height);
    comp->setFillType(fill);
    // The frames are counted at the main composition's rate, as this factory takes none of its
    // own.
    return registerNewComp(comp, durationFrames, frameRate(), name);
}

std::string RenderManager::createDynamicSourceComp(
    int width, int height, TimeUnit duration, DynamicSourceFillType fill, std::string name)
{
    const long long frames = duration.convertFrameByFps(frameRate());
    // A negative count cast to an unsigned type would become a huge duration, so it is raised to
    // 0. The conversion uses the same rate the other overload applies, so 2 s at 30 fps stays 60
    // frames.
    return createDynamicSourceComp(
        width, height, static_cast<unsigned long>(frames > 0 ? frames : 0), fill, std::move(name));
}

std::string RenderManager::duplicateComp(const std::string& name)
{
    RenderComp* original = comp(name);
    return mValid && original != nullptr ? duplicateComp(*original) : std::string();
}

std::string RenderManager::duplicateComp(const RenderComp& original)
{
    if (!mValid) {
        return std::string();
    }
    RenderComp* copy = nullptr;
    if (original.isDynamic()) {
        const auto& dynamic = static_cast<const DynamicComp&>(original);
        // Copying through a base type would cut off the derived part, so the element kind picks
        // the class to construct. The casts rely on that kind matching the object's real class.
        switch (dynamic.dynamicElement()) {
        case DynamicElementSource:
            copy = new DynamicSourceComp(static_cast<const DynamicSourceComp&>(original));
            break;
        case DynamicElementSegment:
            copy = new DynamicSegmentComp(static_cast<const DynamicSegmentComp&>(original));
            break;
        default:
            copy = new DynamicComp(dynamic);
            break;
        }
    } else {
        copy = new RenderComp(original);
    }
    // addComp refuses a name already in the table, so the copy must leave its constructor with a
    // name of its own. A refused copy gives an empty string, unlike registerNewComp.
    if (!addComp(copy)) {
        delete copy;
        return std::string();
    }
    return copy->name();
}

std::string RenderManager::duplicateCompWithReusedSource(
    const std::string& name, std::map<std::string, std::string>& sourceKeys)
{
    RenderComp* original = comp(name);
    return mValid && original != nullptr ? duplicateCompWithReusedSource(original, sourceKeys) : std::string();
}

std::string RenderManager::duplicateCompWithReusedSource(
    RenderComp* original, std::map<std::string, std::string>& sourceKeys)
{
    if (!mValid || original == nullptr) {
        return std::string();
    }
    AVSourceTable* table = sourceTable();
    // Kept because this call can run inside another duplication, through sourceHostDuplicateComp;
    // the outer one must find its own map again afterwards.
    std::map<std::string, std::string>* outer = table->duplicateKeys();
    table->setDuplicateKeys(&sourceKeys);
    const std::string name = duplicateComp(*original);
    // The table holds only a pointer to the caller's map, so it must be put back before this call
    // ends and that map can go out of scope.
    table->setDuplicateKeys(outer);
    return name;
}

} // namespace Core
} // namespace NQVideoEngine
