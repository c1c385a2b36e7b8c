/*
 * Loads a template into a render tree and draws its frames, to the output or into memory. Each
 * constructor creates the filter, sticker and camera managers and then runs load, which picks a
 * loader by the config's format from a process-wide table and marks the context invalid when
 * loading fails. A loader must therefore be registered before the context that needs it is
 * constructed. For a read into memory, a frame is drawn first, then either the picture kept from
 * that draw or the output destination is read.
 */
#include "runtime/RenderContext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "core/corelog.h"
#include "gl/GLContext.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPixelReader.h"
#include "gl/GLRenderDestination.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "runtime/CameraTemplateManager.h"
#include "runtime/FilterManager.h"
#include "runtime/FontRegistry.h"
#include "runtime/StickerManager.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/Config.h"
#include "template/TemplateType.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The mutex guards the map, since a loader may be registered on one thread while a context is
// being constructed on another.
struct LoaderTable {
    std::mutex mutex;
    std::map<ConfigType, RenderContext::TemplateLoader> loaders;
};

LoaderTable& loaderTable()
{
    // Created on first use and never deleted, so the table still exists for code that runs while
    // static objects are being destroyed.
    static LoaderTable* table = new LoaderTable;
    return *table;
}

// Returns a copy, so the lock is released before the loader runs. A loader that itself used the
// table would otherwise block on this non-recursive mutex.
RenderContext::TemplateLoader findLoader(ConfigType format)
{
    LoaderTable& table = loaderTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.loaders.find(format);
    return it == table.loaders.end() ? RenderContext::TemplateLoader() : it->second;
}

} // namespace

// A second loader for a format replaces the first, and an empty one removes the entry, after which
// hasTemplateLoader gives false.
void RenderContext::registerTemplateLoader(ConfigType format, TemplateLoader loader)
{
    LoaderTable& table = loaderTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (loader) {
        table.loaders[format] = std::move(loader);
    } else {
        table.loaders.erase(format);
    }
}

bool RenderContext::hasTemplateLoader(ConfigType format)
{
    return static_cast<bool>(findLoader(format));
}

RenderContext::RenderContext(
    Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderManager(config, glContext, flipVertical, outputTexture, outputFramebuffer)
    , mFlipVertical(flipVertical)
{
    // Comes before load because the loader is handed this context and may then find the managers
    // in place.
    createKindManagers();
    load(true);
}

RenderContext::RenderContext(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderManager(config, flipVertical, outputTexture, outputFramebuffer)
    , mFlipVertical(flipVertical)
{
    createKindManagers();
    load(false);
}

RenderContext::RenderContext(Config* config, WithoutFiles)
    : RenderManager(config, false, 0, -1)
    , mFlipVertical(false)
    , mWithoutFiles(true)
{
    createKindManagers();
    load(false);
}

bool RenderContext::TemplateLoads(Config* config)
{
    const RenderContext context(config, WithoutFiles());
    return context.isValid();
}

bool RenderContext::TemplateLoads(Config* config, std::vector<LostPictures::Entry>& refused)
{
    const RenderContext context(config, WithoutFiles());
    if (!context.isValid()) {
        return false;
    }
    // Assigned only when the template loads; after a false result the caller's list keeps its
    // earlier contents.
    refused = context.unmadePictures(0, true);
    return true;
}

// Pictures for which no source was made come first, followed by those found walking down from this
// context, which is itself a composition.
std::vector<LostPictures::Entry> RenderContext::lostPictures()
{
    LostPictures walk;
    walk.add(unmadePictures());
    walk.addComp(this);
    return walk.entries();
}

RenderContext::~RenderContext()
{
    // The managers were given a pointer to this context, so they are deleted here, while its base
    // class still exists.
    delete mFilterManager;
    mFilterManager = nullptr;
    delete mStickerManager;
    mStickerManager = nullptr;
    delete mCameraTemplateManager;
    mCameraTemplateManager = nullptr;
    // The buffer belongs to the caller's context; without a current context it cannot be freed here.
    if (mPixelReader.buffer() != 0 && GLContextIsCurrent()) {
        mPixelReader.release();
    }
}

void RenderContext::createKindManagers()
{
    mFilterManager = new FilterManager(this);
    mStickerManager = new StickerManager(this);
    mCameraTemplateManager = new CameraTemplateManager(this);
}

// The source manager is created before the template loads and started only afterwards, even when
// loading failed.
void RenderContext::load(bool withSourceManager)
{
    if (!isValid()) {
        return;
    }
    if (withSourceManager) {
        createSourceManager();
    }
    bool loaded = false;
    try {
        loaded = loadTemplate();
    } catch (const std::bad_alloc&) {
        const Config* cfg = config();
        JXLogError("the template could not be loaded: out of memory building %s",
            cfg != nullptr ? cfg->folder().c_str() : "");
    }
    if (!loaded) {
        setValid(false);
        setCompDuration(0ul, false);
    }
    if (withSourceManager) {
        startSourceManager();
    }
}

bool RenderContext::loadTemplate()
{
    Config* cfg = config();
    if (cfg == nullptr || !cfg->isValid()) {
        return false;
    }
    // A config made from sizes has no files: the main composition shows its background.
    if (cfg->folder().empty()) {
        return true;
    }
    // The template's text layers may name font files of its folder.
    FontRegistry::instance().allowFontFolder(cfg->folder());
    const TemplateLoader loader = findLoader(cfg->configType());
    if (!loader) {
        JXLogError(
            "no loader for templates of format %d: %s", static_cast<int>(cfg->configType()), cfg->folder().c_str());
        return false;
    }
    if (!loader(*this, *cfg)) {
        return false;
    }
    // The template type is a set of bits, so the dynamic bit is tested by itself. Such a template
    // returns from this block and leaves mReplaceSources untouched.
    if ((cfg->templateType() & TemplateTypeDynamic) != 0) {
        // With no files to arrange, a context made without files counts as loaded once the loader
        // has supplied at least one segment.
        if (mWithoutFiles && cfg->replaceableFiles().empty()) {
            return !mDynamic.segments.empty();
        }
        return constructDynamicCompWithFiles(cfg->replaceableFiles());
    }
    mReplaceSources.clear();
    for (const TemplateAsset& asset : cfg->replaceableAssets()) {
        mReplaceSources[asset.key] = source(asset.key);
    }
    return true;
}

// Returns the member map itself, and only a call refreshes it, so source pointers kept from an
// earlier call may be out of date after a replacement.
const std::map<std::string, AVSource*>& RenderContext::getReplaceSourceMap()
{
    // A replacement may delete a source and register another under its key: read each key again.
    for (auto& entry : mReplaceSources) {
        entry.second = source(entry.first);
    }
    return mReplaceSources;
}

// The pointer leads into the stored results and is not the caller's to delete. With three results,
// index 2 is the last and 3 gives null.
DynamicConstructResult* RenderContext::dynamicConstructResult(unsigned long index)
{
    return index < mConstructResults.size() ? &mConstructResults[index] : nullptr;
}

void RenderContext::draw()
{
    if (isValid()) {
        // Removals and template changes are settled before the base class draws, so they take
        // effect in this frame.
        mFilterManager->clearRemovedFilter(false);
        mStickerManager->clearRemovedSticker(false);
        mCameraTemplateManager->checkTemplateChange();
    }
    RenderManager::draw();
}

// Goes straight to the base class, without the manager steps of the other overload.
void RenderContext::draw(bool contentChanged)
{
    RenderManager::draw(contentChanged);
}

void RenderContext::handleConfigReplaceJson(TextPainter textPainter)
{
    Config* cfg = config();
    if (cfg != nullptr && (cfg->templateType() & TemplateTypeDynamic) != 0) {
        ReplaceSourceManager2::replace(this, cfg->replaceJson(), textPainter);
        return;
    }
    RenderManager::handleConfigReplaceJson(std::move(textPainter));
}

// The caller owns the returned memory and must release it with free, since it comes from malloc.
// Width and height are set even when the result is null.
unsigned char* RenderContext::drawToMemory(int& width, int& height, bool rgba)
{
    Config* cfg = config();
    width = cfg != nullptr ? cfg->outputWidth() : 0;
    height = cfg != nullptr ? cfg->outputHeight() : 0;
    if (!isValid() || flipVerticalPass() == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // The size is worked out in 64 bits and must fit both size_t and ptrdiff_t. A frame of 1920 x
    // 1080 needs 8294400 bytes; 32768 x 16384 needs 2147483648, one more than a 32-bit ptrdiff_t
    // holds.
    if (pixels > SIZE_MAX / 4 || pixels * 4 > static_cast<uint64_t>(PTRDIFF_MAX)) {
        JXLogError("output of %d x %d cannot be read back", width, height);
        return nullptr;
    }
    auto* memory = static_cast<unsigned char*>(malloc(static_cast<size_t>(pixels) * 4));
    if (memory == nullptr) {
        JXLogError("frame of %d x %d could not be read back", width, height);
        return nullptr;
    }
    if (!drawIntoMemory(memory, width, height, rgba)) {
        free(memory);
        return nullptr;
    }
    return memory;
}

// The buffer must hold width * height * 4 bytes, and the size must equal the config's output size,
// as nothing is scaled here.
bool RenderContext::drawIntoMemory(unsigned char* out, int width, int height, bool rgba)
{
    Config* cfg = config();
    FullScreenRenderPass* pass = flipVerticalPass();
    if (!isValid() || pass == nullptr || cfg == nullptr || out == nullptr) {
        JXLogError("the frame cannot be drawn into memory: no valid player");
        return false;
    }
    if (width != cfg->outputWidth() || height != cfg->outputHeight() || width <= 0 || height <= 0) {
        JXLogError("the frame of %d x %d cannot be read into memory of %d x %d", cfg->outputWidth(),
            cfg->outputHeight(), width, height);
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > SIZE_MAX / 4 || pixels * 4 > static_cast<uint64_t>(PTRDIFF_MAX)) {
        JXLogError("output of %d x %d cannot be read back", width, height);
        return false;
    }

    pass->setFlip(true);
    // Emptied before the draw so that a picture from an earlier frame cannot be taken for this
    // one.
    mPictureToRead.reset();
    mKeepPictureForReading = true;
    mReadWidth = width;
    mReadHeight = height;
    draw();
    mKeepPictureForReading = false;
    // The flip was forced on for this draw only; later draws need the setting given at
    // construction.
    pass->setFlip(mFlipVertical);
    const std::shared_ptr<GLTexture> picture = std::move(mPictureToRead);
    mPictureToRead.reset();
    if (lastFrameFailed()) {
        return false;
    }

    if (picture) {
        // One read of the composed picture into the caller's memory; rows put the right way up in place.
        std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
        // The reader is kept between frames and made anew only when the output size changes.
        if (!mPictureReader || mPictureReader->width() != width || mPictureReader->height() != height) {
            mPictureReader = std::make_shared<GLRenderDestination>(picture);
        } else {
            mPictureReader->setTexture(picture);
        }
        framebuffers->pushDestination(mPictureReader);
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        GLReadPixels(width, height, rgba, out);
        framebuffers->popDestination();
        // Detached so that the kept reader does not hold on to the picture after the read.
        mPictureReader->setTexture(nullptr);
        if (mPictureRowsReversed) {
            const size_t row = static_cast<size_t>(width) * 4;
            std::vector<unsigned char>& line = mRowScratch;
            line.resize(row);
            // Swaps rows from the outside in through one spare row: with a height of 5, rows 0 and
            // 4 then 1 and 3 change places, and row 2 stays.
            for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
                unsigned char* a = out + row * static_cast<size_t>(top);
                unsigned char* b = out + row * static_cast<size_t>(bottom);
                memcpy(line.data(), a, row);
                memcpy(a, b, row);
                memcpy(b, line.data(), row);
            }
        }
        return true;
    }

    // No picture was kept by the draw, so the pixels are read from the output destination instead.
    beginReadContent();
    // A larger or smaller output than the last one gets a buffer of its size.
    const bool mapped = mPixelReader.read(width, height, rgba, out);
    // Runs before the result is checked, so the destination is popped after a failed read too.
    endReadContent();
    if (!mapped) {
        JXLogError("frame of %d x %d could not be read back", width, height);
        return false;
    }
    return true;
}

void RenderContext::beginReadContent()
{
    if (!isValid()) {
        return;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    FullScreenRenderPass* pass = flipVerticalPass();
    std::shared_ptr<GLRenderDestination> destination
        = pass != nullptr && pass->useCustomOutputDestination() ? pass->getDestination() : outputDestination();
    // Remembers whether a destination was pushed, so that endReadContent pops only what this call
    // put on the stack.
    mReadPushed = framebuffers && destination;
    if (!mReadPushed) {
        return;
    }
    framebuffers->pushDestination(destination);
    framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
}

void RenderContext::endReadContent()
{
    if (!isValid() || !mReadPushed) {
        return;
    }
    frameBufferManager()->popDestination();
    mReadPushed = false;
}

} // namespace Core
} // namespace NQVideoEngine
