/*
 * Loads, copies, unloads and destroys a media source that layers draw from, and hands out its
 * texture. A source holds two resource copies: mResource says what it shows, and mMediaResource is
 * where the size and metadata of most files are read. Construction lists the source in a
 * mutex-guarded registry, adds it to its host and ends in loadSourceInfo, which derives size,
 * rotation pass and clip range before passing the source to the host's loader. Layers join and
 * leave through useThisSource and unuseThisSource, and their unload requests are counted until
 * forceUnload may drop the decoded state. A composition that goes away is forgotten through the
 * registry.
 */
#include "media/AVSource.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/FileManager.h"
#include "core/JsonParse.h"
#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/RotateRenderPass.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/AVSourceTable.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/CustomProviderResource.h"
#include "media/FileResource.h"
#include "media/FileResourceManager.h"
#include "media/GIFResource.h"
#include "media/GifSourceProvider.h"
#include "media/ImageResource.h"
#include "media/ImageSequenceResource.h"
#include "media/MediaPathResolver.h"
#include "media/RenderCompResource.h"
#include "media/SolidResource.h"
#include "media/TextResource.h"
#include "media/TextureResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSequenceProvider.h"
#include "media/VideoSequenceResource.h"
#include "media/VideoSourceMetadata.h"
#include "media/VideoSourceProvider.h"
#include "text/TextSourceProvider.h"
#include "text/UserTextData.h"

namespace NQVideoEngine {
namespace Core {

// All ones means that no framebuffer has been made yet; getRenderFramebuffer tests for this value.
// The id is static, so all sources share one framebuffer.
unsigned AVSource::mRenderFramebuffer = 0xFFFFFFFFu;

namespace {

// forceUnload and setPlayback write these two back into mLastUpdateTime and mLastSourceSeconds to
// forget the last decoded position.
const TimeUnit kNothingDecoded(-1LL, 1.0);
const double kNothingDecodedSeconds = -1000;

// Every live source, so that a composition going away can be forgotten by the sources showing it.
std::mutex& registryMutex()
{
    // A local static is built on the first call, so a source constructed during static
    // initialisation still finds a working mutex and set. Hold this mutex for each access to
    // registry().
    static std::mutex mutex;
    return mutex;
}

std::set<AVSource*>& registry()
{
    static std::set<AVSource*> sources;
    return sources;
}

// Gives null for a null resource or another kind, and dynamic_cast of null is null again. That is
// why callers can wrap the result in a further dynamic_cast without a check between.
FileResource* asFile(Resource* resource)
{
    return resource != nullptr && resource->type == AVSourceTypeFile ? dynamic_cast<FileResource*>(resource)
                                                                      : nullptr;
}

RenderCompResource* compHolder(Resource* resource)
{
    if (resource == nullptr || resource->type != AVSourceTypeComposition) {
        return nullptr;
    }
    return dynamic_cast<RenderCompResource*>(resource);
}

// Returns the view pointer of the holder, the interface used for ownership, size and output;
// sourceComp() returns the holder's other pointer, comp.
AVSourceComp* compOf(Resource* resource)
{
    RenderCompResource* holder = compHolder(resource);
    return holder != nullptr ? holder->view : nullptr;
}

} // namespace

// ---- construction ----

AVSource::AVSource(std::string key, AVSourceHost* manager, Resource* resource)
    : mKey(std::move(key))
    , mManager(manager)
{
    {
        // The lock ends with this block: unlistHalfBuilt takes the same non-recursive mutex if the
        // rest of the constructor throws, and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().insert(this);
    }
    // When a constructor throws, the destructor does not run, so the catch block itself must take
    // this pointer out of the registry and the table before the memory goes.
    try {
        if (mManager != nullptr) {
            mManager->sourceHostAdd(this);
        }
        if (resource == nullptr) {
            // The source stays registered with a null mResource: sourceType() is then
            // AVSourceTypeNone and isValid() is false.
            JXLogError("resource is null");
            return;
        }
        mResource = resource->copy();
        // If the original file is missing, a variant for the current resolution ratio may exist.
        // It becomes mMediaResource, while mResource keeps the original path, so getFullFilePath
        // still reports what was asked for.
        FileResource* file = asFile(mResource);
        if (file != nullptr && !file->fileExist()) {
            const std::string scaled = getFullFilePathWithResolutionRatio(0);
            if (!scaled.empty() && FileManager::exist(scaled)) {
                mMediaResource = FileResourceManager::shared()->createMediaResource(scaled);
            }
        }
        // Also reached when no variant exists or createMediaResource returned null. The copy is
        // separate from mResource because the destructor releases each of them.
        if (mMediaResource == nullptr) {
            mMediaResource = mResource->copy();
        }
        loadSourceInfo(true);
    } catch (...) {
        unlistHalfBuilt();
        throw;
    }
}

// Undoes the registrations of a constructor that failed. The table entry is removed only if it is
// this very object, so a different source stored under the same key stays listed.
void AVSource::unlistHalfBuilt() noexcept
{
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(this);
    }
    if (mTable != nullptr && mTable->source(mKey) == this) {
        mTable->removeSource(mKey, false);
    }
}

// The copy takes a fresh key, so both sources can stand in one table. Users, unload requests,
// textures and the provider are not taken over: the copy starts with no layers and nothing
// decoded. Resources and user text need objects of their own and are made in copyFrom.
AVSource::AVSource(const AVSource& other)
    : mTimeOffset(other.mTimeOffset)
    , mPlayback(other.mPlayback)
    , mReplacementMark(other.mReplacementMark)
    , mEnabled(other.mEnabled)
    , mSizeFromConfig(other.mSizeFromConfig)
    , mExtraAttribute(other.mExtraAttribute)
    , mSize(other.mSize)
    , mCustomSize(other.mCustomSize)
    , mUseCustomSize(other.mUseCustomSize)
    , mFrameRate(other.mFrameRate)
    , mKey(Unique::GenerateID())
    , mScaledFilePath(other.mScaledFilePath)
    , mUserTextDirty(other.mUserTextDirty)
    , mConfigJson(other.mConfigJson)
    , mScaledSequencePaths(other.mScaledSequencePaths)
    , mManager(other.mManager)
    , mTable(other.mTable)
{
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().insert(this);
    }
    try {
        copyFrom(other);
    } catch (...) {
        unlistHalfBuilt();
        throw;
    }
}

void AVSource::copyFrom(const AVSource& other)
{
    if (other.mUserTextData != nullptr) {
        mUserTextData = new UserTextData(*other.mUserTextData);
    }
    if (other.mMediaResource != nullptr) {
        mMediaResource = other.mMediaResource->copy();
    }
    // The copy is listed even when the original has no resource, because this comes before the
    // null check. A source without a host goes straight into the table.
    if (mManager != nullptr) {
        mManager->sourceHostAdd(this);
    } else if (mTable != nullptr) {
        mTable->insert(this);
    }
    Resource* resource = other.mResource;
    if (resource == nullptr) {
        return;
    }
    AVSourceComp* comp = compOf(resource);
    if (comp != nullptr && mManager != nullptr) {
        // Within one duplication of a composition tree the sources already copied are reused.
        AVSourceComp* copy = mManager->sourceHostDuplicateComp(comp);
        // If the host returns no duplicate, the copy shows the same composition as the original.
        // The size is then read again from whichever composition is shown.
        mResource = new RenderCompResource(copy != nullptr ? copy : comp);
        if (copy != nullptr) {
            copy->setSourceCompKey(mKey);
        }
        loadSourceInfo(true);
    } else if (resource->type == AVSourceTypeText) {
        auto* text = dynamic_cast<TextResource*>(resource);
        // The text gets a provider object of its own instead of a second shared_ptr to the
        // original's, so replacing the contents of one does not go through the other's pointer.
        std::shared_ptr<TextSourceProvider> provider;
        if (text != nullptr && text->provider) {
            provider = std::make_shared<TextSourceProvider>(*text->provider);
        }
        mResource = new TextResource(provider);
        loadSourceInfo(false);
    } else {
        mResource = resource->copy();
        // False keeps the mSize taken over in the initialiser list, which may have come from
        // setConfigJson and not from the media.
        loadSourceInfo(false);
    }
    if (other.mFaceDataProvider != nullptr) {
        addFaceLandmarkDetection(false, other.mFaceLandmarkParam);
    }
}

AVSource::~AVSource()
{
    {
        // Done first: ForgetComposition holds this mutex for its whole walk, so once the block is
        // left it can no longer reach a source whose resources are being released.
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(this);
    }
    // Must run while mResource is alive, since forceUnload chooses what to free by sourceType().
    // The second argument leaves the composition itself prepared.
    forceUnload(true, false);
    removeFaceLandmarkDetection();
    if (mManager != nullptr && mManager->sourceHostLoader() != nullptr) {
        mManager->sourceHostLoader()->unloadAVSourceRelatedLoader(mKey);
    }
    // Clears the composition's owner if that owner is a layer using this source; it needs mUsers,
    // so it comes before the set is emptied.
    if (AVSourceComp* comp = shownComp()) {
        for (AVSourceUser* user : mUsers) {
            if (comp->sourceCompOwner() == user->sourceUserLayer()) {
                comp->setSourceCompOwner(nullptr);
            }
        }
    }
    // Layers still showing this source must not keep a pointer to it.
    const std::set<AVSourceUser*> users = std::move(mUsers);
    // A moved-from set has unspecified contents, so it is cleared explicitly. The loop below runs
    // over the local set: a sourceUserDeleted that calls back into unuseThisSource erases from the
    // empty member and cannot invalidate the iterator.
    mUsers.clear();
    for (AVSourceUser* user : users) {
        user->sourceUserDeleted(this);
    }
    delete mUserTextData;
    mUserTextData = nullptr;
    delete mRotatePass;
    mRotatePass = nullptr;
    Resource::ReleaseResource(mResource);
    mResource = nullptr;
    Resource::ReleaseResource(mMediaResource);
    mMediaResource = nullptr;
    mProvider.reset();
    // forceUnload skips this for a texture source, so a held amount would otherwise stay charged
    // to the budget. A second call does nothing, as the first one resets the count and the budget
    // pointer.
    releaseMipmapBytes();
    mMainTexture.reset();
    mRotatedTexture.reset();
}

// The composition is only compared by address here, never dereferenced. Both resources of each
// source are checked because both may be holders of the same composition.
void AVSource::ForgetComposition(AVSourceComp* comp)
{
    if (comp == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    for (AVSource* source : registry()) {
        bool shown = false;
        for (Resource* resource : {source->mResource, source->mMediaResource}) {
            if (compOf(resource) == comp) {
                // The static_cast is sound because compOf gave a non-null result, which it does
                // only after its dynamic_cast to RenderCompResource succeeded.
                auto* holder = static_cast<RenderCompResource*>(resource);
                holder->forgetComp();
                holder->valid = false;
                shown = true;
            }
        }
        // The cached copies and the main texture show pictures of the composition that is going
        // away, so they are dropped with it.
        if (shown) {
            source->mOITTextureCache.clear();
            source->mMainTexture.reset();
        }
    }
}

// ---- kind and identity ----

AVSourceType AVSource::sourceType() const
{
    return mResource != nullptr ? mResource->type : AVSourceTypeNone;
}

AVFileType AVSource::fileType() const
{
    FileResource* file = asFile(mResource);
    return file != nullptr ? file->fileType : AVFileTypeGeneric;
}

bool AVSource::resourceValid() const
{
    if (mResource == nullptr) {
        return false;
    }
    // A texture source is judged by mSize and not by its resource. setMainTexture hands the
    // resource 0 for both sides and leaves mSize alone, so the source stays valid across a texture
    // swap.
    if (mResource->type == AVSourceTypeTexture) {
        return mSize.x > 0 && mSize.y > 0;
    }
    return mResource->isValid();
}

bool AVSource::isValid() const
{
    return mResource != nullptr && mEnabled && resourceValid();
}

RenderComp* AVSource::sourceComp() const
{
    RenderCompResource* holder = compHolder(mResource);
    return holder != nullptr ? holder->comp : nullptr;
}

AVSourceComp* AVSource::shownComp() const
{
    return compOf(mResource);
}

std::shared_ptr<TextSourceProvider> AVSource::getTextProvider() const
{
    if (mResource == nullptr || mResource->type != AVSourceTypeText) {
        return nullptr;
    }
    auto* text = dynamic_cast<TextResource*>(mResource);
    return text != nullptr ? text->provider : nullptr;
}

unsigned long AVSource::sequenceLength() const
{
    auto* sequence = dynamic_cast<ImageSequenceResource*>(asFile(mResource));
    return sequence != nullptr ? static_cast<unsigned long>(sequence->resources.size()) : 0;
}

std::string AVSource::mainFile() const
{
    return getFullFilePath(0);
}

// The index matters only for image sequences. An empty string means that the source is no file or
// that the sequence has no image at hand.
std::string AVSource::getFullFilePath(unsigned long index) const
{
    FileResource* file = asFile(mResource);
    if (file == nullptr) {
        return std::string();
    }
    if (file->fileType == AVFileTypeImageSequence) {
        auto* sequence = dynamic_cast<ImageSequenceResource*>(file);
        if (sequence == nullptr || sequence->resources.empty()) {
            return std::string();
        }
        // An index past the end gives the last image: index 7 in a sequence of 3 becomes min(7, 2)
        // = 2.
        FileResource* image = sequence->resources[std::min<size_t>(index, sequence->resources.size() - 1)];
        return image != nullptr ? image->filePath() : std::string();
    }
    return file->filePath();
}

// Resolves the path for the host's resolution ratio once and caches it, per image for a sequence.
// A filled slot is returned as it is, even if the ratio has changed since.
std::string AVSource::getFullFilePathWithResolutionRatio(unsigned long index)
{
    const std::string path = getFullFilePath(index);
    if (path.empty()) {
        return path;
    }
    std::string* slot = &mScaledFilePath;
    if (fileType() == AVFileTypeImageSequence) {
        const unsigned long count = sequenceLength();
        // A sequence of a different length makes the old slots meaningless, so all of them are
        // cleared and resolved again on demand.
        if (mScaledSequencePaths.size() != count) {
            mScaledSequencePaths.assign(count, std::string());
        }
        // count - 1 cannot wrap below zero: an empty sequence has an empty path and has already
        // returned above.
        slot = &mScaledSequencePaths[std::min<unsigned long>(index, count - 1)];
    }
    if (slot->empty()) {
        double ratio = 1.0;
        if (mManager != nullptr) {
            if (std::shared_ptr<GLGlobalSettings> settings = mManager->sourceHostGLSettings()) {
                ratio = settings->resolutionRatio();
            }
        }
        *slot = MediaPathResolver::GetPathWithResolutionScale(path, ratio);
    }
    return *slot;
}

// Returns the resource's own buffer and not a copy, so the caller must not free it or use it after
// the resource is gone.
unsigned char* AVSource::imageData() const
{
    auto* image = dynamic_cast<ImageResource*>(asFile(mResource));
    return image != nullptr && image->fileType == AVFileTypeImage ? image->metadata.buffer : nullptr;
}

unsigned long AVSource::imageSize() const
{
    auto* image = dynamic_cast<ImageResource*>(asFile(mResource));
    return image != nullptr && image->fileType == AVFileTypeImage ? image->metadata.bufferSize : 0;
}

VideoSequenceData* AVSource::videoSequenceData() const
{
    auto* sequence = dynamic_cast<VideoSequenceResource*>(asFile(mResource));
    return sequence != nullptr ? sequence->sequenceData.get() : nullptr;
}

bool AVSource::hasAnimatedSource() const
{
    switch (sourceType()) {
    case AVSourceTypeCustomProvider:
    case AVSourceTypeText:
        return true;
    case AVSourceTypeFile: {
        const AVFileType type = fileType();
        if (type == AVFileTypeGeneric || type == AVFileTypeImage) {
            return false;
        }
        if (type == AVFileTypeImageSequence) {
            // A sequence of a single image never changes, so it counts as still.
            return sequenceLength() >= 2;
        }
        return true;
    }
    case AVSourceTypeComposition: {
        AVSourceComp* comp = shownComp();
        return comp != nullptr && comp->sourceCompAnimated();
    }
    default:
        return false;
    }
}

ColorT<float> AVSource::sourceColor() const
{
    if (mResource != nullptr && mResource->type == AVSourceTypeSolid) {
        if (auto* solid = dynamic_cast<SolidResource*>(mResource)) {
            return solid->color;
        }
    }
    // Opaque white is the answer for every kind but a solid.
    return ColorT<float>(1, 1, 1, 1);
}

int AVSource::width(const AVSourceUser* layer) const
{
    const int w = mUseCustomSize ? mCustomSize.x : mSize.x;
    return layer != nullptr ? layer->sourceUserScaled(w) : w;
}

int AVSource::height(const AVSourceUser* layer) const
{
    const int h = mUseCustomSize ? mCustomSize.y : mSize.y;
    return layer != nullptr ? layer->sourceUserScaled(h) : h;
}

// The host's table takes precedence; mTable counts only for a source without a host.
AVSourceTable* AVSource::table() const
{
    if (mManager != nullptr) {
        return mManager->sourceHostTable();
    }
    return mTable;
}

double AVSource::managerFrameRate() const
{
    const double fps = mManager != nullptr ? mManager->sourceHostFrameRate() : 0.0;
    // The result is always above zero, so it can be used as a divisor even without a host or with
    // a host rate of 0.
    return fps > 0 ? fps : 30.0;
}

// ---- users and unloading ----

std::set<RenderAVLayer*> AVSource::passesUseThisSource() const
{
    std::set<RenderAVLayer*> users;
    for (AVSourceUser* user : mUsers) {
        users.insert(user->sourceUserSelf());
    }
    return users;
}

void AVSource::useThisSource(AVSourceUser* layer)
{
    if (layer != nullptr) {
        mUsers.insert(layer);
    }
}

void AVSource::unuseThisSource(AVSourceUser* layer)
{
    mUsers.erase(layer);
    // A detached layer's request must not count towards unloading for the layers that remain.
    mUnloadRequests.erase(layer);
    // A layer that no longer shows the composition must not stay its owner.
    AVSourceComp* comp = shownComp();
    if (comp != nullptr && layer != nullptr && comp->sourceCompOwner() == layer->sourceUserLayer()) {
        comp->setSourceCompOwner(nullptr);
    }
}

// Each layer asks once, and the source is unloaded when all its users have asked. With users A, B
// and C, requests from A and B change nothing, and the one from C makes 3 >= 3 and calls
// forceUnload. Without users the first call unloads at once.
void AVSource::unload(AVSourceUser* layer)
{
    AVSourceComp* comp = shownComp();
    if (comp != nullptr && layer != nullptr && comp->sourceCompOwner() == layer->sourceUserLayer()) {
        comp->setSourceCompOwner(nullptr);
    }
    if (mUsers.empty()) {
        forceUnload(false, true);
        return;
    }
    // Ignored are requests after all users have asked, requests from a layer that is not a user
    // (null included, as useThisSource never adds it) and repeats by the same layer.
    if (mUnloadRequests.size() >= mUsers.size() || mUsers.count(layer) == 0 || mUnloadRequests.count(layer) != 0) {
        return;
    }
    mUnloadRequests.insert(layer);
    if (mUnloadRequests.size() >= mUsers.size()) {
        forceUnload(false, true);
    }
}

// Checks the count without adding a request, for use after the set of users has changed. If two of
// three layers have asked and the third detaches, 2 >= 2 holds here, although unuseThisSource
// itself unloads nothing.
void AVSource::handleSourceRelease(bool releaseProvider)
{
    if (mUsers.empty() || mUnloadRequests.size() >= mUsers.size()) {
        forceUnload(releaseProvider, true);
    }
}

void AVSource::releaseMainTexture()
{
    // Deletes the GL texture only when no pool stands behind it; a pooled id must remain usable
    // for its pool. The pointer is not reset here, which is left to forceUnload.
    if (mMainTexture && mMainTexture->id != 0 && mMainTexture->pool() == nullptr) {
        DeleteTexture(*mMainTexture);
    }
}

void AVSource::forceUnload(bool releaseProvider, bool unprepareComp)
{
    const AVSourceType type = sourceType();
    if ((type == AVSourceTypeFile || type == AVSourceTypeCustomProvider) && mProvider) {
        // If the provider does not own the texture, this source has to delete it. That must be
        // asked before the provider is reset below.
        if (!mProvider->ownTexture() && mMainTexture && mMainTexture->id != 0) {
            DeleteTexture(*mMainTexture);
        }
        // A file's provider is always dropped. A custom one was handed in through the resource, so
        // it survives an ordinary unload and goes only when the caller asks for it.
        if (type != AVSourceTypeCustomProvider || releaseProvider) {
            mProvider.reset();
        }
    } else if (type == AVSourceTypeComposition || type == AVSourceTypeSolid || type == AVSourceTypeFile
        || type == AVSourceTypeCustomProvider) {
        releaseMainTexture();
    }
    if (type == AVSourceTypeComposition) {
        // The copies go with the frame they were made from.
        mOITTextureCache.clear();
    }
    // A texture source keeps its picture, as that was handed in from outside and is not a decoded
    // result.
    if (type != AVSourceTypeTexture) {
        releaseMipmapBytes();
        mMainTexture.reset();
    }
    if (type == AVSourceTypeComposition && unprepareComp && isValid()) {
        shownComp()->unprepareSourceComp();
    }
    if (mRotatePass != nullptr) {
        mRotatePass->unprepare();
    }
    mLastUpdateTime = kNothingDecoded;
    mLastSourceSeconds = kNothingDecodedSeconds;
    clearFaceDataWindow();
    mUserTextDirty = true;
    mRotatedTexture.reset();
}

// ---- information ----

void AVSource::clampClipRange(double duration)
{
    // With both ends at or below 0.001 no range counts as set, and the values stay untouched, even
    // a negative end.
    if (!(mExtraAttribute.clipEnd > 0.001 || mExtraAttribute.clipStart > 0.001)) {
        return;
    }
    mExtraAttribute.clipStart = JxSecondsClamp(mExtraAttribute.clipStart, 0, duration);
    // A negative end stands for the end of the media. With a duration of 10, start 2 and end -1
    // become 2 to 10, and an end of 15 is cut to 10.
    mExtraAttribute.clipEnd
        = mExtraAttribute.clipEnd >= 0 ? JxSecondsClamp(mExtraAttribute.clipEnd, 0, duration) : duration;
}

// Reads size, rotation and clip range from the resource. With updateSize false the rest is still
// refreshed but mSize stays, as copyFrom needs. An invalid source returns early, with its size
// unchanged and no loader added.
void AVSource::loadSourceInfo(bool updateSize)
{
    // A texture source is valid by its size, which is read here: its resource decides at first.
    const bool unsized
        = mResource != nullptr && mResource->type == AVSourceTypeTexture && (mSize.x <= 0 || mSize.y <= 0);
    if (unsized ? !(mEnabled && mResource->isValid()) : !isValid()) {
        FileResource* file = asFile(mResource);
        JXLogError("Source not valid: %s", file != nullptr ? file->filePath().c_str() : "");
        return;
    }
    switch (mResource->type) {
    case AVSourceTypeFile: {
        const AVFileType type = fileType();
        if (type == AVFileTypeImageSequence) {
            if (!updateSize) {
                break;
            }
            auto* sequence = dynamic_cast<ImageSequenceResource*>(mResource);
            // The first image sets the size. If its file is missing, the image in mMediaResource
            // is used, which may be the resolution variant found by the constructor.
            auto* first = sequence != nullptr && !sequence->resources.empty()
                ? dynamic_cast<ImageResource*>(sequence->resources.front())
                : nullptr;
            if (first != nullptr && first->fileExist()) {
                mSize = Vec2i(first->metadata.width, first->metadata.height);
            } else if (auto* image = dynamic_cast<ImageResource*>(mMediaResource)) {
                mSize = Vec2i(image->metadata.width, image->metadata.height);
            }
            break;
        }
        if (type == AVFileTypeVideoSequence) {
            // The old pass must go first: prepareRotatePass returns false at once when one exists,
            // and the width and height of a turned video would then not be swapped.
            delete mRotatePass;
            mRotatePass = nullptr;
            // The clip range is clamped against the sequence's own duration.
            VideoSourceMetadata metadata;
            if (!fileMetadata(metadata, false)) {
                break;
            }
            const bool swap = prepareRotatePass(metadata);
            if (updateSize) {
                mSize = swap ? Vec2i(metadata.height, metadata.width) : Vec2i(metadata.width, metadata.height);
            }
            mPixelAspectRatio = 1.0f;
            clampClipRange(MediaDuration(metadata));
            break;
        }
        float scale = 1.0f;
        std::string path = getFullFilePath(0);
        MediaPathResolver::FileExist(scale, path);
        // True when the file found is clearly smaller than full scale: 0.5 + 0.1 is below 1, while
        // 0.95 + 0.1 is not. setConfigJson may then replace the size measured here.
        mSizeFromConfig = scale + 0.1f < 1.0f;
        if (type == AVFileTypeVideo) {
            delete mRotatePass;
            mRotatePass = nullptr;
            auto* video = dynamic_cast<VideoResource*>(mMediaResource);
            if (video == nullptr) {
                break;
            }
            VideoSourceMetadata metadata = video->metadata;
            const bool swap = prepareRotatePass(metadata);
            if (updateSize) {
                // A video of 1920 x 1080 turned by 90 degrees gets the size 1080 x 1920.
                mSize = swap ? Vec2i(metadata.height, metadata.width) : Vec2i(metadata.width, metadata.height);
            }
            mPixelAspectRatio = metadata.pixelRaio;
            clampClipRange(MediaDuration(metadata));
        } else if (type == AVFileTypeImage) {
            auto* image = dynamic_cast<ImageResource*>(mMediaResource);
            if (updateSize && image != nullptr) {
                mSize = Vec2i(image->metadata.width, image->metadata.height);
            }
        } else if (type == AVFileTypeGIF) {
            auto* gif = dynamic_cast<GIFResource*>(mMediaResource);
            if (gif == nullptr) {
                break;
            }
            if (updateSize) {
                mSize = Vec2i(gif->metadata.width, gif->metadata.height);
            }
            clampClipRange(MediaDuration(gif->metadata));
        }
        break;
    }
    case AVSourceTypeTexture:
        if (auto* texture = dynamic_cast<TextureResource*>(mResource)) {
            if (updateSize) {
                mSize = Vec2i(texture->width, texture->height);
            }
            // Set even when updateSize is false, because a copied source starts without a main
            // texture.
            mMainTexture = texture->texture;
        }
        break;
    case AVSourceTypeComposition:
        if (AVSourceComp* comp = shownComp()) {
            comp->setSourceCompKey(mKey);
            if (updateSize) {
                mSize = Vec2i(comp->sourceCompWidth(false), comp->sourceCompHeight(false));
            }
        }
        break;
    case AVSourceTypeSolid:
        if (auto* solid = dynamic_cast<SolidResource*>(mResource)) {
            if (updateSize) {
                mSize = Vec2i(solid->width, solid->height);
            }
        }
        break;
    case AVSourceTypeCustomProvider:
        if (auto* custom = dynamic_cast<CustomProviderResource*>(mResource)) {
            // The provider is shared with the resource, which is how it can be picked up again
            // after forceUnload has reset it.
            mProvider = custom->provider;
            delete mRotatePass;
            mRotatePass = nullptr;
            if (!mProvider) {
                break;
            }
            VideoSourceMetadata metadata = mProvider->getMetadata();
            if (metadata.hasVideo) {
                const bool swap = prepareRotatePass(metadata);
                if (updateSize) {
                    mSize = swap ? Vec2i(metadata.height, metadata.width) : Vec2i(metadata.width, metadata.height);
                }
                mPixelAspectRatio = metadata.pixelRaio;
            }
        }
        break;
    default:
        break;
    }
    // Comes last so that the loader sees the source with its size, rotation and clip range already
    // set.
    if (mManager != nullptr && mManager->sourceHostLoader() != nullptr) {
        mManager->sourceHostLoader()->addLoaderFromAVSource(this);
    }
}

// Creates the pass that turns the frames or converts their colours, and returns whether width and
// height change places. The pass belongs to this source and is given the unswapped size.
bool AVSource::prepareRotatePass(VideoSourceMetadata& metadata)
{
    if (mRotatePass != nullptr) {
        return false;
    }
    if (metadata.rotation == 0 && metadata.colorPrimaries == 0 && metadata.colorTrc == 0) {
        return false;
    }
    // The remainder keeps the sign in C++, so -90 stays -90 and becomes 270 after the correction,
    // which gives type 3.
    int angle = static_cast<int>(metadata.rotation) % 360;
    if (angle < 0) {
        angle += 360;
    }
    int type = 0;
    // Angles snap to the nearest quarter turn: 45 is still type 0, 46 to 135 is type 1, and from
    // 316 on it is type 0 again.
    if (angle >= 46 && angle <= 135) {
        type = 1;
    } else if (angle >= 136 && angle <= 225) {
        type = 2;
    } else if (angle >= 226 && angle <= 315) {
        type = 3;
    }
    // A small angle such as 10 needs no pass by itself. With colour values set, a pass of type 0
    // is still made, and the size is not swapped.
    if (type == 0 && metadata.colorPrimaries == 0 && metadata.colorTrc == 0) {
        mRotationType = 0;
        return false;
    }
    RenderLayer* owner = mManager != nullptr ? mManager->sourceHostLayer() : nullptr;
    mRotatePass = new RotateRenderPass(
        owner, metadata.width, metadata.height, type, metadata.colorTrc, metadata.colorPrimaries);
    mRotationType = type;
    return type == 1 || type == 3;
}

bool AVSource::showsPlainVideoFrames() const
{
    if (!isValid() || sourceType() != AVSourceTypeFile || fileType() != AVFileTypeVideo || mRotatePass != nullptr
        || mRotationType != 0) {
        return false;
    }
    VideoSourceMetadata metadata;
    return fileMetadata(metadata, true) && metadata.format == ColorFormatRGBA && metadata.rotation == 0
        && metadata.colorPrimaries == 0 && metadata.colorTrc == 0;
}

bool AVSource::plainVideoFrameOpaque() const
{
    // False means no more than "not known to be opaque": a source whose host has a loader always
    // gets it. The order matters, as mProvider is tested before it is used.
    return showsPlainVideoFrames() && mProvider && (mManager == nullptr || mManager->sourceHostLoader() == nullptr)
        && mProvider->currentFrameOpaque();
}

// With a host the result is never null, since an empty texture stands in for a missing picture;
// without one the caller must be ready for null.
std::shared_ptr<GLTexture> AVSource::glTexture() const
{
    std::shared_ptr<GLTexture> texture;
    if (isValid() && sourceType() == AVSourceTypeComposition) {
        // With cached copies in use, the picture is taken from mMainTexture instead of the
        // composition's current output.
        if (mCacheCompTextureForOIT && !mOITTextureCache.empty()) {
            texture = mMainTexture;
        } else {
            AVSourceComp* comp = shownComp();
            texture = comp->sourceCompDestination() ? comp->sourceCompOutput() : nullptr;
        }
    } else {
        if (!mMainTexture && mSolidWidth > 0 && isValid() && sourceType() == AVSourceTypeSolid) {
            // A solid drawn as its colour made no picture: one is made for this reader, from a user's textures.
            AVSourceUser* user = mUsers.empty() ? nullptr : *mUsers.begin();
            const_cast<AVSource*>(this)->makeSolidPicture(user, mSolidWidth, mSolidHeight);
        }
        // While a rotation pass exists, the unrotated frame is never handed out; until
        // mRotatedTexture is made, the fallback below applies.
        texture = mRotatePass != nullptr ? mRotatedTexture : mMainTexture;
    }
    if (!texture && mManager != nullptr) {
        texture = std::make_shared<GLTexture>(mManager->sourceHostGLSettings()->emptyTexture());
    }
    return texture;
}

bool AVSource::mipmapStillImage(const std::shared_ptr<GLTextureManager>& budget)
{
    if (!isStillImage() || mRotatePass != nullptr || !mMainTexture || mMainTexture->id == 0) {
        return false;
    }
    GLTexture& texture = *mMainTexture;
    if (texture.mipmap != 0) {
        return true;
    }
    // Each mipmap level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... adds
    // up to 1/3. At four bytes a pixel, a 1200 x 900 image takes 4,320,000 bytes and its chain
    // about 1,440,000.
    const int64_t bytes = GLTextureManager::bytesOf(texture.width, texture.height, ColorFormatRGBA) / 3;
    if (budget && !budget->hold(bytes, "mipmap chain of an image", texture.width, texture.height)) {
        return false;
    }
    // The earlier amount is given back only after the new one was granted, so a refusal leaves the
    // existing booking as it was.
    releaseMipmapBytes();
    if (budget) {
        mMipmapBytes = bytes;
        mMipmapBudget = budget;
    }
    texture.enableMipmap(true, false, false);
    return true;
}

void AVSource::releaseMipmapBytes()
{
    // The budget is held weakly: if the texture manager is already gone, there is nothing to give
    // back and only the local record is cleared.
    if (std::shared_ptr<GLTextureManager> budget = mMipmapBudget.lock()) {
        budget->release(mMipmapBytes);
    }
    mMipmapBytes = 0;
    mMipmapBudget.reset();
}

// ---- attributes ----

void AVSource::setMainTexture(const std::shared_ptr<GLTexture>& texture)
{
    // Only solids and texture sources accept a texture from outside; for the other kinds the call
    // has no effect.
    switch (sourceType()) {
    case AVSourceTypeSolid:
        mMainTexture = texture;
        break;
    case AVSourceTypeTexture:
        mMainTexture = texture;
        if (auto* resource = dynamic_cast<TextureResource*>(mResource)) {
            resource->setTexture(texture, 0, 0, ColorFormat(0));
        }
        break;
    default:
        break;
    }
}

void AVSource::setSourceComp(AVSourceComp* comp)
{
    // A source cannot change its kind here: the call is ignored unless it already shows a
    // composition.
    if (comp == nullptr || mResource == nullptr || mResource->type != AVSourceTypeComposition) {
        return;
    }
    Resource::ReleaseResource(mResource);
    mResource = new RenderCompResource(comp);
    comp->setSourceCompKey(mKey);
    loadSourceInfo(true);
}

void AVSource::setCacheCompTextureForOIT(bool on)
{
    mCacheCompTextureForOIT = on;
    // Turning the cache off also drops mMainTexture, so no copy outlives the mode and glTexture
    // goes back to the composition's own output.
    if (!on) {
        mOITTextureCache.clear();
        mMainTexture.reset();
    }
}

void AVSource::markDirty(bool dirty)
{
    for (AVSourceUser* layer : mUsers) {
        // The mark goes to the compositions that contain the layers, as their pictures include
        // this source. A layer without a parent is skipped.
        if (AVSourceComp* parent = layer->sourceUserParent()) {
            parent->markSourceCompDirty(dirty);
        }
    }
}

void AVSource::setPlayback(bool reverse)
{
    // A repeated call with the same direction keeps the decoded position; a real change forgets
    // it.
    if (reverse == mPlayback) {
        return;
    }
    mPlayback = reverse;
    mLastUpdateTime = kNothingDecoded;
    mLastSourceSeconds = kNothingDecodedSeconds;
}

void AVSource::setConfigJson(const std::string& json)
{
    mConfigJson = json;
    // The text is stored in any case, but its size is used only while loadSourceInfo has flagged
    // the file as scaled down.
    if (!mSizeFromConfig || json.empty()) {
        return;
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, json, "source json") || !document.IsObject()) {
        return;
    }
    auto size = document.FindMember("size");
    // Both entries must be JSON integers: [720, 1280] is accepted, while [720.0, 1280] fails IsInt
    // and leaves the size alone.
    if (size == document.MemberEnd() || !size->value.IsArray() || size->value.Size() != 2 || !size->value[0].IsInt()
        || !size->value[1].IsInt()) {
        return;
    }
    int w = size->value[0].GetInt();
    int h = size->value[1].GetInt();
    if (w > kMaxConfigSide || h > kMaxConfigSide) {
        JXLogError("source '%s': size %d x %d of its configuration capped to %d", mKey.c_str(), w, h, kMaxConfigSide);
        // Each side is capped by itself, so the aspect ratio changes when only one of them is
        // above the limit.
        w = std::min(w, kMaxConfigSide);
        h = std::min(h, kMaxConfigSide);
    }
    mSize = Vec2i(w, h);
    // The flag is used up, so a later configuration does not change the size again until
    // loadSourceInfo sets it anew.
    mSizeFromConfig = false;
}

void AVSource::setSourceExtraAttribute(const JxReplaceableAssetInfo& info)
{
    mExtraAttribute = info;
    const AVFileType type = fileType();
    // For videos and GIFs the new clip range is fitted to the real duration; for other kinds it
    // stays as given.
    if (mEnabled && sourceType() == AVSourceTypeFile && resourceValid()
        && (type == AVFileTypeVideo || type == AVFileTypeGIF)) {
        VideoSourceMetadata metadata;
        if (fileMetadata(metadata, false)) {
            clampClipRange(MediaDuration(metadata));
        }
    }
    // Matting needs the loader's work, so the source is passed to it again now that the attribute
    // is set.
    if (mExtraAttribute.matting && mManager != nullptr && mManager->sourceHostLoader() != nullptr) {
        mManager->sourceHostLoader()->addLoaderFromAVSource(this);
    }
}

void AVSource::setUserTextData(const UserTextData& data)
{
    if (sourceType() != AVSourceTypeText) {
        return;
    }
    // The source owns its copy of the text data, allocated on first use and overwritten later; the
    // caller keeps the original.
    if (mUserTextData == nullptr) {
        mUserTextData = new UserTextData();
    }
    *mUserTextData = data;
    mUserTextDirty = true;
}

unsigned AVSource::getRenderFramebuffer()
{
    // The returned id may differ from the one passed in, so it has to be stored. The second
    // argument is false on the first call, when there is no earlier framebuffer. A GL context must
    // be current.
    mRenderFramebuffer = GLRemakeBoundFramebuffer(mRenderFramebuffer, mRenderFramebuffer != 0xFFFFFFFFu);
    return mRenderFramebuffer;
}

} // namespace Core
} // namespace NQVideoEngine
