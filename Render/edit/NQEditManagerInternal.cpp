/*
 * Drives an edit session: options become an engine config and a render root, the playhead and
 * length are kept here, and frames go to the output, to memory or to a writer. Work for the
 * drawing thread waits in a locked queue that draw() empties before the engine renders. After
 * rendering, draw() records what it showed, and drawToMemory() compares that record with the
 * present state to choose between reading back and drawing again. The config must exist before the
 * render root and is freed after it. Sub-composites belong to the uuid table until the queue or
 * clean() deletes them.
 */
#include "edit/NQEditManagerInternal.h"

#include <algorithm>
#include <cstdlib>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/JxEditRender.h"
#include "edit/NQAudioManager.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditWriter.h"
#include "edit/NQErrorReport.h"
#include "edit/NQUtilTools.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPixelReader.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "media/async/AsyncLoaderCenter.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"
#include "template/MD5.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

NQEditManagerInternal::NQEditManagerInternal(
    const NQJXOptions& options, bool flipVertical, unsigned int outputTexture, int outputFramebuffer)
    : NQCompositeImpl(this)
    , mFlipVertical(flipVertical)
    , mRenderFlip(flipVertical)
    , mOutputTexture(outputTexture)
    , mOutputFramebuffer(outputFramebuffer)
    , mOptions(options)
{
    // The options are settled before initEdit(), because initConfig() builds the engine config
    // from mOptions and a refused size or rate must already be zero by then.
    takePathPolicy(options);
    refuseMissingSize();
    initEdit();
}

bool NQEditManagerInternal::acceptEditSize(const char* what, int width, int height)
{
    if (NQUtilTools::acceptSide(what, width) && NQUtilTools::acceptSide(what, height)) {
        return true;
    }
    JXLogError("%s: the size %dx%d is not usable", what, width, height);
    return false;
}

bool NQEditManagerInternal::acceptEditRate(const char* what, int fps)
{
    if (NQUtilTools::acceptFrameRate(what, fps)) {
        return true;
    }
    JXLogError("%s: the frame rate %d is not usable", what, fps);
    return false;
}

// A size of 0x0 is only logged, since a document may still supply one. Any other unusable size,
// such as 1920x0, is turned into 0x0, so later code meets either a usable size or none and not
// half of one.
void NQEditManagerInternal::refuseMissingSize()
{
    if (mOptions.width(false) == 0 && mOptions.height(false) == 0) {
        JXLogError("NQJXEditManager: the edit size 0x0 is refused: no track can be made until a document or "
                   "resetEditSize gives the edit a size");
    } else if (!acceptEditSize("NQJXEditManager", mOptions.width(false), mOptions.height(false))) {
        JXLogError("NQJXEditManager: the edit size %dx%d is refused: no track can be made until a document or "
                   "resetEditSize gives the edit a size",
            mOptions.width(false), mOptions.height(false));
        mOptions.setSize(0, 0);
    }
    // A rate of 0 is none yet (a document gives it); any other is a composite's.
    if (mOptions.fps() != 0 && !acceptEditRate("NQJXEditManager", mOptions.fps())) {
        mOptions.setFps(0);
    }
}

void NQEditManagerInternal::takePathPolicy(const NQJXOptions& options)
{
    mResourcePolicy.baseFolder = options.documentFolder();
    for (const std::string& root : options.allowedRoots()) {
        addAllowedRoot(root);
    }
}

NQEditManagerInternal::~NQEditManagerInternal()
{
    // clean() runs the queued tasks before it tears anything down. A task queued during the
    // teardown itself is dropped below without being run.
    clean();
    mResources.clear();
    mTasks.clear();
}

RenderManager* NQEditManagerInternal::render() const
{
    return mRender;
}

Semaphore* NQEditManagerInternal::drawLock()
{
    return mRender != nullptr ? mRender->drawLock() : nullptr;
}

// Overwrites mRender without deleting it, so a rebuild has to go through clean() first. The GL
// context and background are applied again from the members, which is how they survive the
// replacement of the render root.
void NQEditManagerInternal::initEdit()
{
    JXLogInfo("Init NQEditManagerInternal, w: %d, h: %d, fps : %d", mOptions.width(false), mOptions.height(false),
        mOptions.fps());
    initConfig();
    mRender = new JxEditRender(this, mConfig, mFlipVertical, mOutputTexture, mOutputFramebuffer);
    mRenderFlip = mFlipVertical;
    // The record describes a frame of the previous render root, which the new one cannot read
    // back.
    mDrawn = DrawnFrame();
    setCurrentComp(mRender);
    mRender->setGLContext(mGLContext);
    mRender->setBackgroundColor(mBackground);
    if (mOptions.sourceManagerEnabled()) {
        mRender->createSourceManager();
        mRender->startSourceManager();
    }
}

void NQEditManagerInternal::initConfig()
{
    // The old config is freed here. A caller that keeps its render root must hand it the new
    // config straight away, as resetEditSize() and resetOptions() do.
    delete mConfig;
    mConfig = new Config(mOptions.width(false), mOptions.height(false), static_cast<double>(mOptions.fps()), 1,
        "nq_edit_manager_2021", static_cast<TemplateType>(8));
    std::shared_ptr<RenderSettings> settings = mConfig->getSettings();
    if (mOptions.sourceManagerEnabled()) {
        settings->enableSourceCache(true);
        // The option counts units of 1048576 bytes. Widening before the multiplication matters:
        // 4096 units give 4294967296 bytes, which does not fit in a 32-bit int.
        settings->setSourceCacheSize(static_cast<int64_t>(mOptions.sourceManagerCacheSize()) * 1048576);
    }
    if (!mOptions.defaultFont().empty()) {
        // This is a static call, so the font is not confined to this session's settings; an empty
        // option leaves the current default alone.
        RenderSettings::SetDefaultFont(mOptions.defaultFont());
    }
    settings->setAudioManagerEnabled(false);
    settings->setResolutionRatio(static_cast<RenderSettings::ResolutionRatio>(mOptions.previewScale()));
    settings->enableMipmap(mOptions.mipMapEnabled(), mOptions.anisotropyEnabled());
}

// The order matters: queued tasks may still use the composites and the render root, so they run
// first, and the config goes last because the render root was built on it. Options, resources and
// the audio output are kept, so initEdit() can build the edit again afterwards.
void NQEditManagerInternal::clean()
{
    JXLogDebug("NQEditManagerInternal release");
    forceClearContextSafeTasks();
    NQCompositeImpl::clear();
    mDurationSet = false;
    for (auto& entry : mComposites) {
        delete entry.second;
    }
    mComposites.clear();
    mReader.release();
    delete mRender;
    mRender = nullptr;
    mDrawn = DrawnFrame();
    delete mConfig;
    mConfig = nullptr;
}

void NQEditManagerInternal::addContextSafeTask(const std::function<void()>& task)
{
    std::lock_guard<std::mutex> lock(mTaskLock);
    mTasks.push_back(task);
}

void NQEditManagerInternal::forceClearContextSafeTasks()
{
    for (;;) {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(mTaskLock);
            // Swapping the batch out lets the tasks run without mTaskLock held. A task that calls
            // addContextSafeTask() would otherwise lock the same non-recursive mutex twice and
            // hang. Whatever it queues is picked up by the next turn of the loop, so a task that
            // keeps queuing itself would keep this from returning.
            tasks.swap(mTasks);
        }
        if (tasks.empty()) {
            return;
        }
        for (auto& task : tasks) {
            if (task) {
                task();
            }
        }
    }
}

NQJXComposite* NQEditManagerInternal::composite(const std::string& uuid)
{
    auto it = mComposites.find(uuid);
    return it != mComposites.end() ? it->second : nullptr;
}

std::vector<NQCompositeImpl*> NQEditManagerInternal::allComposites()
{
    // The session comes first, then the sub-composites in the order of their uuids, as the map
    // sorts them.
    std::vector<NQCompositeImpl*> all{this};
    for (const auto& entry : mComposites) {
        all.push_back(entry.second);
    }
    return all;
}

// The -1 means that the content cannot be measured in frames. It passes through contentFrames(),
// whose callers then fall back to the length stored in the composite.
long long NQEditManagerInternal::framesOfContent()
{
    const int rate = fps();
    if (mRender == nullptr || rate < 1) {
        return -1;
    }
    return JxSeconds2Frames(contentMaxTime(false), rate, true);
}

// An edit with nothing on the timeline covers 0 frames, which becomes 1 here so that there is a
// frame to draw. Once a length was set the content is not measured at all.
long long NQEditManagerInternal::contentFrames()
{
    const long long content = mDurationSet ? -1 : framesOfContent();
    return content < 0 ? -1 : std::max(1LL, content);
}

// Skips the minimum of contentFrames(): an empty edit without a set length gives 0 here, while
// frames() gives 1.
long long NQEditManagerInternal::documentFrames()
{
    const long long content = mDurationSet ? -1 : framesOfContent();
    return content >= 0 ? content : NQCompositeImpl::frames();
}

long long NQEditManagerInternal::frames()
{
    const long long content = contentFrames();
    return content >= 0 ? content : NQCompositeImpl::frames();
}

// Derived from the whole number of frames rather than from the raw content time, so it agrees with
// frames(): 45 frames at 30 fps are 1.5 seconds.
double NQEditManagerInternal::duration()
{
    const long long content = contentFrames();
    return content >= 0 ? JxSecondsFromFrames(content, fps()) : NQCompositeImpl::duration();
}

void NQEditManagerInternal::followContent()
{
    const long long content = contentFrames();
    // Leaves early when the length was set, cannot be measured or is already right, so repeated
    // draws of an unchanged edit do not touch the audio output or the composite.
    if (content < 0 || content == NQCompositeImpl::frames()) {
        return;
    }
    const double seconds = JxSecondsFromFrames(content, fps());
    if (NQEditAudioOutput* audio = audioManager()) {
        audio->setDuration(seconds);
    }
    // The base version is called on purpose: the session's own setDuration() would set
    // mDurationSet, and the edit would stop following its content from then on.
    NQCompositeImpl::setDuration(seconds);
}

bool NQEditManagerInternal::isEmptyEdit()
{
    // Written as a negated comparison, so a content time that is not a number also counts as
    // empty.
    return !mDurationSet && !(contentMaxTime(false) > 0.0);
}

bool NQEditManagerInternal::hasSomethingToExport()
{
    if (isEmptyEdit()) {
        JXLogError("Export: the edit is empty (no content and no duration set)");
        return false;
    }
    // Content may have been added since the last draw, so the stored length is brought up to date
    // before the frame count is checked and the writer starts.
    followContent();
    // An edit without a frame rate is the writer's to refuse: it cannot be drawn.
    if (fps() > 0 && frames() < 1) {
        JXLogError("Export: the edit lasts no frame");
        return false;
    }
    return true;
}

void NQEditManagerInternal::setDuration(double seconds)
{
    // Counted before the check, so even a refused length makes the next drawToMemory() draw again
    // instead of reusing its frame.
    NQEditChanged();
    if (!NQUtilTools::acceptTime("setDuration", seconds, true)) {
        return;
    }
    // From here on contentFrames() returns -1, and frames() and duration() report the stored
    // length whatever the content does.
    mDurationSet = true;
    if (NQEditAudioOutput* audio = audioManager()) {
        audio->setDuration(seconds);
    }
    NQCompositeImpl::setDuration(seconds);
}

void NQEditManagerInternal::setCurrentTime(double seconds)
{
    setCurrentFrame(JxSeconds2Frames(seconds, fps(), false));
}

bool NQEditManagerInternal::setCurrentFrame(long long frame)
{
    bool inside = true;
    long long stored = frame;
    const long long count = frames();
    if (frame < 0) {
        stored = 0;
        inside = false;
    } else if (frame >= count) {
        // With 100 frames, a request for 150 stores 99 and one for -5 stores 0, and both return
        // false. A count of 0 or 1 leaves frame 0 as the only position.
        stored = count < 2 ? 0 : count - 1;
        inside = false;
    }
    mCurrentFrame.exchange(stored);
    if (mRender != nullptr && mRender->sourceManager() != nullptr) {
        mRender->sourceManager()->setFrameIndex(frame);
    }
    return inside;
}

void NQEditManagerInternal::stepForward()
{
    // On the last frame the clamping in setCurrentFrame() keeps the playhead where it is, so
    // stepping does not wrap around.
    setCurrentFrame(currentFrame() + 1);
}

long long NQEditManagerInternal::currentFrame()
{
    return mCurrentFrame.load();
}

void NQEditManagerInternal::setEditorCurrentFrame(long long frame)
{
    NQCompositeImpl::setCurrentFrame(frame);
}

void NQEditManagerInternal::draw()
{
    draw(false);
}

// The argument is ignored; whether the engine gets a repeated or a new frame follows from
// mLastDrawnFrame. The length, the playhead and the queued tasks are all brought up to date before
// anything is rendered.
void NQEditManagerInternal::draw(bool)
{
    if (mRender == nullptr) {
        return;
    }
    if (mOptions.sourceManagerEnabled() && mRender->sourceManager() != nullptr) {
        // With a source manager, media is prepared apart from this call, so drawing first waits
        // for the sources of the current frame.
        mRender->sourceManager()->waitForCurrentFrame();
    }
    followContent();
    const long long frame = mCurrentFrame.load();
    NQCompositeImpl::setCurrentFrame(frame);
    forceClearContextSafeTasks();
    // Read after the queued tasks and before rendering. What the tasks changed therefore belongs
    // to this frame, while a change made during rendering, say from 41 to 42, leaves the record
    // invalid.
    const uint64_t generation = NQEditGeneration();
    std::vector<std::pair<const NQJXBaseEffect*, bool>> effects = NQEditEffectSwitches();
    // The same index again takes the draw(true) path, because the edit may have changed while the
    // playhead stood still. resetOptions() sets mLastDrawnFrame to -1 so that the next draw counts
    // as a new frame.
    if (frame == mLastDrawnFrame) {
        mRender->RenderManager::draw(true);
    } else {
        mRender->RenderManager::draw();
    }
    ++mRenderCount;
    mLastDrawnFrame = frame;
    // A change counted while drawing may have come too late for this frame; a frame ended by a failed
    // allocation is drawn again.
    mDrawn.valid = NQEditGeneration() == generation && mConfig != nullptr && !mRender->lastFrameFailed();
    // These are the values read before rendering, not the present ones, so a playhead moved from
    // another thread in the meantime shows up as a mismatch in drawnFrameReusable().
    mDrawn.frame = frame;
    mDrawn.generation = generation;
    mDrawn.flipped = mRenderFlip;
    mDrawn.width = mConfig != nullptr ? mConfig->outputWidth() : 0;
    mDrawn.height = mConfig != nullptr ? mConfig->outputHeight() : 0;
    mDrawn.effects = std::move(effects);
}

bool NQEditManagerInternal::lastFrameFailed() const
{
    return mRender != nullptr && mRender->lastFrameFailed();
}

void NQEditManagerInternal::setRenderFlip(bool flip)
{
    if (mRender != nullptr) {
        mRender->setFlipVertical(flip);
    }
    // Only the flip in use changes; mFlipVertical keeps the session's own setting, which
    // drawToMemory() and exportVideo() go back to when they are done.
    mRenderFlip = flip;
}

// Only a frame drawn flipped qualifies, because drawToMemory() draws that way. In a session whose
// mFlipVertical is false, the result of a plain draw() is therefore drawn again, while the frame
// of an earlier drawToMemory() can be reused.
bool NQEditManagerInternal::drawnFrameReusable()
{
    if (!mDrawn.valid || !mDrawn.flipped || mEngineObjectsShared || mRender == nullptr || mConfig == nullptr) {
        return false;
    }
    if (mDrawn.generation != NQEditGeneration() || mDrawn.frame != mCurrentFrame.load()) {
        return false;
    }
    if (mDrawn.width != mConfig->outputWidth() || mDrawn.height != mConfig->outputHeight()) {
        return false;
    }
    // Media that arrives on other threads, and application textures, change without a call.
    if (mRender->sourceManager() != nullptr || NQEditExternalTextures() > 0) {
        return false;
    }
    {
        // A waiting task would run at the start of the next draw and may alter the picture, so
        // reuse would return a frame without its effect.
        std::lock_guard<std::mutex> lock(mTaskLock);
        if (!mTasks.empty()) {
            return false;
        }
    }
    // A custom output belongs to the application, which may have drawn into it since.
    FullScreenRenderPass* pass = mRender->flipVerticalPass();
    // Framebuffer 0 is a real target in OpenGL, so a value of 0 or above counts as a custom output
    // and a negative one means none.
    if (mOutputTexture != 0 || mOutputFramebuffer >= 0 || (pass != nullptr && pass->useCustomOutputDestination())) {
        return false;
    }
    // The enabled flags are written without moving the count, so the two snapshots are compared
    // pair by pair, order included. The order can be relied on, since creating or destroying an
    // effect has already moved the count.
    return mDrawn.effects == NQEditEffectSwitches();
}

unsigned int NQEditManagerInternal::outputTexture()
{
    // A texture given by the application wins over the composite's own and is reported even
    // without a render root.
    if (mOutputTexture != 0) {
        return mOutputTexture;
    }
    return mRender != nullptr ? NQCompositeImpl::outputTexture() : 0;
}

void NQEditManagerInternal::setBackgroundColor(const ColorT<float>& color)
{
    mBackground = color;
    if (mRender != nullptr) {
        mRender->setBackgroundColor(color);
    }
}

bool NQEditManagerInternal::resetEditSize(int width, int height, bool force)
{
    if (!acceptEditSize("resetEditSize", width, height)) {
        return false;
    }
    if (mRender == nullptr) {
        JXLogError("resetEditSize: the edit has no render root");
        return false;
    }
    // Both refusals lie above this line, so a failed call leaves options and config untouched.
    // Below it, initConfig() frees the config the root was given, and the root must receive the
    // replacement before resetSize() works on it.
    mOptions.setSize(width, height);
    initConfig();
    mRender->setConfig(mConfig);
    return resetSize(width, height, force);
}

bool NQEditManagerInternal::resetOptions(const NQJXOptions& options)
{
    if (!acceptEditSize("resetOptions", options.width(false), options.height(false))
        || !acceptEditRate("resetOptions", options.fps())) {
        return false;
    }
    if (mRender == nullptr) {
        JXLogError("resetOptions: the edit has no render root");
        return false;
    }
    mOptions.setSize(options.width(false), options.height(false));
    mOptions.setFps(options.fps());
    initConfig();
    mRender->resetWithOptions(mConfig);
    // The playhead is read back from the render root because a frame index depends on the rate:
    // index 60 is two seconds at 30 fps but one second at 60 fps. It is stored directly, without
    // the clamping of setCurrentFrame().
    mCurrentFrame.store(mRender->currentLocalTime().frame(false));
    mLastDrawnFrame = -1;
    return true;
}

void NQEditManagerInternal::beginReadContent()
{
    if (mRender == nullptr || !mRender->isValid()) {
        return;
    }
    std::shared_ptr<GLRenderDestination> destination;
    FullScreenRenderPass* pass = mRender->flipVerticalPass();
    // The picture is in the custom output only if the flip pass really drew and was directed
    // there; otherwise it is in the render root's own destination.
    if (pass != nullptr && mRender->outputPassDrawn() && pass->useCustomOutputDestination()) {
        destination = pass->getDestination();
    } else {
        destination = mRender->getDestination();
    }
    if (!destination) {
        return;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = mRender->glGlobalSettings()->frameBufferManager();
    framebuffers->pushDestination(destination);
    framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    // Set only after a destination was pushed. An early return above leaves it false, and
    // endReadContent() then pops nothing, which keeps the framebuffer stack balanced.
    mReadPushed = true;
}

void NQEditManagerInternal::endReadContent()
{
    if (mRender == nullptr || !mReadPushed) {
        return;
    }
    mRender->glGlobalSettings()->frameBufferManager()->popDestination();
    mReadPushed = false;
}

void* NQEditManagerInternal::drawToMemory(int& width, int& height, bool rgba)
{
    // Cleared first, so each failing return below leaves both sizes at 0.
    width = 0;
    height = 0;
    if (mRender == nullptr || !mRender->isValid() || mConfig == nullptr) {
        JXLogError("drawToMemory: the edit cannot draw (no valid render root)");
        return nullptr;
    }
    if (!drawnFrameReusable()) {
        // OpenGL reads pixels from the bottom row up, so the frame is drawn flipped for the buffer
        // to start with the top row. The session's own flip is put back right after the draw.
        setRenderFlip(true);
        draw(false);
        setRenderFlip(mFlipVertical);
    }
    const int w = mConfig->outputWidth();
    const int h = mConfig->outputHeight();
    if (w <= 0 || h <= 0) {
        JXLogError("drawToMemory: empty output size %dx%d", w, h);
        return nullptr;
    }
    // Four bytes a pixel whatever the rgba argument says, so 1920x1080 takes 8294400 bytes. The
    // cast comes first because the product of large sides can exceed an int.
    const long long bytes = static_cast<long long>(w) * h * 4;
    void* memory = std::malloc(static_cast<size_t>(bytes));
    if (memory == nullptr) {
        JXLogError("drawToMemory: cannot allocate %lld bytes", bytes);
        return nullptr;
    }
    beginReadContent();
    const bool copied = mReader.read(w, h, rgba, memory);
    // Runs before the result is looked at, so the pushed destination is popped after a failed read
    // as well.
    endReadContent();
    if (!copied) {
        JXLogError("drawToMemory: the read-back buffer could not be mapped");
        std::free(memory);
        return nullptr;
    }
    width = w;
    height = h;
    return memory;
}

void NQEditManagerInternal::setOutputTexture(unsigned int texture)
{
    if (mRender == nullptr) {
        return;
    }
    // Remembered even when there is no flip pass to receive it. While it is not 0, outputTexture()
    // returns it and drawnFrameReusable() refuses to reuse a frame.
    mOutputTexture = texture;
    FullScreenRenderPass* pass = mRender->flipVerticalPass();
    if (pass == nullptr) {
        return;
    }
    if (texture != 0) {
        pass->setCustomOutput(std::make_shared<GLTexture>(
            texture, mOptions.width(true), mOptions.height(true), false, static_cast<ColorFormat>(2)));
    } else {
        // An empty pointer takes the application's texture away from the pass again.
        pass->setCustomOutput(std::shared_ptr<GLTexture>());
    }
}

void NQEditManagerInternal::setDrawToTextureFirst(bool first)
{
    if (mRender != nullptr) {
        mRender->setDrawToTextureFirst(first);
    }
}

void NQEditManagerInternal::setGLContext(void* context)
{
    // Stored even without a render root; the next initEdit() hands it to the new one.
    mGLContext = context;
    if (mRender != nullptr) {
        mRender->setGLContext(context);
    }
}

void* NQEditManagerInternal::getGLContext()
{
    return mRender != nullptr ? mRender->glContext() : nullptr;
}

RenderSettings* NQEditManagerInternal::renderSettings()
{
    return mConfig != nullptr ? mConfig->getSettings().get() : nullptr;
}

bool NQEditManagerInternal::acceptCompositeFrames(long long frames)
{
    const int rate = fps();
    // The rate is checked first, and the short circuit keeps a rate of 0 out of the division. At
    // 30 fps, 90 frames are tested as 3.0 seconds.
    return NQUtilTools::acceptFrameRate("createComposite frame rate", static_cast<double>(rate))
        && NQUtilTools::acceptTime("createComposite", static_cast<double>(frames) / rate, true);
}

// Building and listing both happen inside NQMakeWithinMemory, because the map entry can run out of
// memory after the composite exists. Once listed, the composite is owned by the session.
template <class Make> NQCompositeImpl* NQEditManagerInternal::keepComposite(const Make& make, NQJX_ERROR_CODE* error)
{
    return NQMakeWithinMemory("composite", error, [&]() -> NQCompositeImpl* {
        NQCompositeImpl* composite = make();
        try {
            mComposites[composite->uuid()] = composite;
        } catch (const std::bad_alloc&) {
            // Never drawn, and nothing else holds it.
            delete composite;
            throw;
        }
        return composite;
    });
}

NQCompositeImpl* NQEditManagerInternal::createComposite(int width, int height, long long frames, NQJX_ERROR_CODE* error)
{
    if (!NQUtilTools::acceptSide("createComposite width", width)
        || !NQUtilTools::acceptSide("createComposite height", height) || mRender == nullptr
        || !acceptCompositeFrames(frames)) {
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    // The composite gets its own size but runs at the edit's frame rate, the one its length was
    // checked against.
    return keepComposite([&] { return new NQCompositeImpl(this, width, height, fps(), frames); }, error);
}

NQCompositeImpl* NQEditManagerInternal::createComposite(long long frames, NQJX_ERROR_CODE* error)
{
    if (mRender == nullptr || !acceptCompositeFrames(frames)) {
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    return keepComposite([&] { return new NQCompositeImpl(this, frames); }, error);
}

// The entry goes at once, so composite() no longer finds the uuid, while the object lives until
// the queue is next emptied, as drawing may still use it. If clean() comes first, it runs the task
// before walking the table, and the erased entry is not deleted twice.
void NQEditManagerInternal::deleteComposite(const std::string& uuid)
{
    auto it = mComposites.find(uuid);
    if (it == mComposites.end()) {
        return;
    }
    NQCompositeImpl* composite = it->second;
    mComposites.erase(it);
    addContextSafeTask([composite] { delete composite; });
}

void NQEditManagerInternal::flushMessages()
{
    if (mRender != nullptr && mRender->sourceManager() != nullptr) {
        mRender->sourceManager()->pool().flushMessageCallback();
    }
}

// Callers must expect null when audio is disabled. After setAudioManager() was given a null
// output, the next call here makes the default one again if audio is enabled.
NQEditAudioOutput* NQEditManagerInternal::audioManager()
{
    if (mAudioOutput == nullptr && mOptions.audioManagerEnabled()) {
        mAudioOutput = std::make_unique<NQAudioManagerImpl>(this);
    }
    return mAudioOutput.get();
}

void NQEditManagerInternal::setAudioManager(std::unique_ptr<NQEditAudioOutput> output)
{
    mAudioOutput = std::move(output);
}

bool NQEditManagerInternal::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl)
{
    // From 0 to -1 covers the whole edit, sound included.
    return exportVideo(path, encoderName, bitRateControl, 0, -1, true);
}

bool NQEditManagerInternal::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl,
    double start, double end, bool withAudio)
{
    return exportVideo(path, encoderName, bitRateControl, start, end, withAudio, nullptr);
}

bool NQEditManagerInternal::exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl,
    double start, double end, bool withAudio, NQJX_ERROR_CODE* error)
{
    if (!hasSomethingToExport()) {
        NQReportError(error, NQJX_ERROR);
        return false;
    }
    // The playhead is noted before the writer runs and put back afterwards through
    // setCurrentFrame(), which also tells the source manager.
    const long long frame = currentFrame();
    setRenderFlip(true);
    if (NQEditAudioOutput* audio = audioManager()) {
        audio->setSpeed(1.0f);
    }
    bool result = false;
    NQJX_ERROR_CODE code = NQJX_NO_ERROR;
    {
        // The writer lives only in this block, so it is destroyed before the flip and the playhead
        // are restored; its error code has to be copied out first.
        NQEditWriter writer(this, path, encoderName);
        writer.setBitRateControl(bitRateControl);
        writer.setTimeRange(start, end);
        writer.setCallback(mExportCallback);
        result = writer.saveVideo(withAudio, true);
        code = writer.videoError();
    }
    setRenderFlip(mFlipVertical);
    // Forces the next drawToMemory() to draw, so it cannot hand out a frame left over from the
    // export.
    mDrawn.valid = false;
    setCurrentFrame(frame);
    if (result) {
        NQReportSuccess(error);
    } else {
        NQReportError(error, code);
    }
    return result;
}

bool NQEditManagerInternal::exportAudio(const std::string& path)
{
    return exportAudio(path, 0, -1);
}

bool NQEditManagerInternal::exportAudio(const std::string& path, double start, double end)
{
    NQEditAudioOutput* audio = audioManager();
    if (audio == nullptr) {
        JXLogError("exportAudio: the edit has no audio output (audio is disabled)");
        return false;
    }
    if (!hasSomethingToExport()) {
        return false;
    }
    audio->setSpeed(1.0f);
    const long long frame = currentFrame();
    NQEditWriter writer(this, path, "");
    writer.setTimeRange(start, end);
    writer.setCallback(mExportCallback);
    const bool result = writer.saveAudio();
    const int rate = mOptions.fps();
    // Returns the audio output to the playhead, converted to seconds: frame 45 at 30 fps seeks to
    // 1.5. Without a frame rate it seeks to the start.
    audio->seek(rate > 0 ? static_cast<double>(frame) / rate : 0.0);
    return result;
}

void NQEditManagerInternal::setExportVideoCallback(std::function<bool(float, NQJXExportVideoState)> callback)
{
    mExportCallback = std::move(callback);
}

namespace {

// Every user setting of a resource, each text prefixed by its length so that no two settings read alike.
std::string userDataKey(const NQJXResourceUserData& user)
{
    // The lengths keep neighbouring texts apart: a field ab with value c adds |2:ab1:c, while a
    // with bc adds |1:a2:bc.
    std::string key = std::to_string(user.applyResourceSettings) + std::to_string(user.interpolatorEnabled) + "|"
        + std::to_string(user.customWidth) + "x" + std::to_string(user.customHeight) + "|"
        + std::to_string(user.useCustomSize) + "|" + std::to_string(user.faceData.size()) + ":" + user.faceData;
    for (const auto& [name, value] : user.fields) {
        key += "|" + std::to_string(name.size()) + ":" + name + std::to_string(value.size()) + ":" + value;
    }
    return key;
}

} // namespace

// The key comes from the first identity the resource has: its package uuid, then its path with its
// type, then its composite id. A resource with none of these gets a generated id.
std::string NQEditManagerInternal::addResource(NQJXResource resource)
{
    // A key already holding another resource (another path, kind or user data: two package folders may carry
    // one uuid) is kept: the newcomer gets a key of its own.
    auto store = [this, &resource](const std::string& key, const std::string& text) -> std::string {
        auto it = mResources.find(key);
        if (it == mResources.end()) {
            mResources.emplace(key, resource);
            return key;
        }
        const NQJXResource& held = it->second;
        if (held.resourcePath() == resource.resourcePath() && held.resourceType() == resource.resourceType()
            && held.userData() == resource.userData()) {
            return key;
        }
        const std::string path = resource.resourcePath();
        // The key is computed from everything that set the newcomer apart, so adding the same
        // resource again gives the same key and emplace leaves the existing entry in place.
        const std::string own = MD5(text + "|" + std::to_string(path.size()) + ":" + path + "|"
            + std::to_string(static_cast<int>(resource.resourceType())) + "|" + userDataKey(resource.userData()))
                                    .toStr();
        mResources.emplace(own, resource);
        return own;
    };
    const std::string uuid = resource.packageUUid();
    if (!uuid.empty()) {
        return store(uuid, uuid);
    }
    const std::string path = resource.resourcePath();
    if (!path.empty()) {
        // An equal resource may be held under a package uuid or a key of its own, which the hash
        // below would not find, so the entries themselves are compared.
        for (const auto& [key, entry] : mResources) {
            if (entry.resourcePath() == path && entry.resourceType() == resource.resourceType()
                && entry.userData() == resource.userData()) {
                return key;
            }
        }
        // User data is not part of this text. Two resources with the same path and type but
        // different user data meet on one key, and store() then gives the second another.
        const std::string text = path + std::to_string(static_cast<int>(resource.resourceType()));
        return store(MD5(text).toStr(), text);
    }
    if (resource.resourceType() == NQJXResourceTypeComposite) {
        const std::string id = resource.compositeId();
        return store(id, id);
    }
    // Nothing identifies this resource, so adding it twice makes two entries.
    const std::string id = Unique::GenerateID();
    mResources[id] = resource;
    return id;
}

NQJXResource* NQEditManagerInternal::getResource(const std::string& linkId)
{
    auto it = mResources.find(linkId);
    return it != mResources.end() ? &it->second : nullptr;
}

void NQEditManagerInternal::clearResources()
{
    mResources.clear();
}

void NQEditManagerInternal::setDocumentFolder(const std::string& folder)
{
    mResourcePolicy.baseFolder = folder;
}

void NQEditManagerInternal::addAllowedRoot(const std::string& folder)
{
    // Empty folders are skipped here, so takePathPolicy() can pass on the options' list as it is.
    // Roots add up, whereas setDocumentFolder() replaces the previous folder.
    if (!folder.empty()) {
        mResourcePolicy.roots.push_back(folder);
    }
}

void NQEditManagerInternal::registerTexture(unsigned int textureId)
{
    mResourcePolicy.textures.insert(textureId);
}

void NQEditManagerInternal::unregisterTexture(unsigned int textureId)
{
    mResourcePolicy.textures.erase(textureId);
}

NQAudioManagerImpl* NQEditManagerInternal::editAudioManager()
{
    return dynamic_cast<NQAudioManagerImpl*>(audioManager());
}

NQAudioManagerImpl* NQEditManagerInternal::existingEditAudioManager()
{
    // Reads the member directly, since audioManager() would create the output; dynamic_cast turns
    // a null pointer into null.
    return dynamic_cast<NQAudioManagerImpl*>(mAudioOutput.get());
}

} // namespace NQEdit
