// The per-frame update of a media source, by the kind of its resource.
extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <vector>

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLLimits.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/GLTextureUpload.h"
#include "gl/passes/RotateRenderPass.h"
#include "media/AVSource.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/FFVideoReader.h"
#include "media/FileResource.h"
#include "media/GIFResource.h"
#include "media/GifSourceProvider.h"
#include "media/ImageResource.h"
#include "media/SolidResource.h"
#include "media/TextResource.h"
#include "media/TextureResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSequenceProvider.h"
#include "media/VideoSourceMetadata.h"
#include "media/VideoSourceProvider.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/SourceFrame.h"
#include "text/TextSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Brings a source's picture up to date for one frame. update() shifts the time by mTimeOffset and
// picks a handler by resource type; the handler maps the time to a source position, gets the
// picture from the loader, a provider or a decoder, and in most cases leaves it in mMainTexture. A
// rotation pass, where there is one, then draws it into mRotatedTexture. mLastUpdateTime and
// mLastSourceSeconds remember what was shown, so an unchanged frame is not fetched or uploaded
// again. Failures go to losePicture(), and the framebuffers and textures used here come from the
// manager first, then from the layer.
std::shared_ptr<GLFrameBufferManager> framebuffersOf(AVSourceHost* manager, AVSourceUser* layer)
{
    if (manager != nullptr) {
        return manager->sourceHostFrameBuffers();
    }
    return layer != nullptr ? layer->sourceUserFrameBuffers() : nullptr;
}

// A texture from the manager's pool, else from the layer's.
std::shared_ptr<GLTexture> ownerTexture(AVSourceHost* manager, AVSourceUser* layer, int width, int height)
{
    if (manager != nullptr) {
        return manager->sourceHostNewTexture(width, height);
    }
    // With neither a manager nor a layer the result is null, which callers have to handle.
    return layer != nullptr ? layer->sourceUserNewTexture(width, height) : nullptr;
}

} // namespace

// Keeps the first reason only; later failures do not overwrite it.
void AVSource::losePicture(const char* reason)
{
    if (mLostPicture.empty()) {
        mLostPicture = reason;
    }
}

void AVSource::update(AVSourceUser* layer, const TimeUnit& time, bool draw)
{
    if (mUsers.empty() || mResource == nullptr || !isValid()) {
        return;
    }
    // A layer that updates the source is using it, so its pending unload request is dropped.
    mUnloadRequests.erase(layer);
    const TimeUnit t2(time.seconds() + mTimeOffset, time.fps());
    switch (mResource->type) {
    case AVSourceTypeFile:
        // Files compare and store the time without mTimeOffset, while compositions and text store
        // the shifted t2. Each branch has to keep comparing the same kind it stores.
        if (JxSecondsEqual(mLastUpdateTime.seconds(), time.seconds(), 0.001)) {
            return;
        }
        // The time is recorded only on true. After false, for instance when the loader has no
        // frame yet, another update at the same time tries again.
        if (updateAVFile(layer, t2)) {
            mLastUpdateTime = time;
            if (mRotatePass != nullptr && mMainTexture) {
                // A second GLTexture describes the same GL texture to the pass as RGBA, so
                // mMainTexture keeps its own format field.
                auto input = std::make_shared<GLTexture>();
                input->id = mMainTexture->id;
                input->width = mMainTexture->width;
                input->height = mMainTexture->height;
                input->flipped = mMainTexture->flipped;
                input->format = ColorFormatRGBA;
                rotateFrame(layer, input);
            }
        }
        break;
    case AVSourceTypeTexture:
        updateTexture(layer, t2);
        break;
    case AVSourceTypeComposition: {
        AVSourceComp* comp = shownComp();
        const bool collapsed = layer != nullptr && layer->sourceUserCollapsed();
        // The marker is read before it is cleared; the other way round the change would be lost.
        const bool changed = mChangeMarker.stateChanged(ChangeMarker::kChanged) || collapsed;
        mChangeMarker.removeChanged();
        if (collapsed) {
            // A collapsed composition counts as changed on every frame.
            mChangeMarker.markChanged();
        }
        comp->setSourceCompOwner(layer != nullptr ? layer->sourceUserLayer() : nullptr);
        // Changed content is redrawn even at the same time. Unchanged content is skipped when the
        // time moved by less than about a millisecond, and is otherwise updated for the new time
        // alone.
        if (comp->sourceCompDirty() || changed) {
            updateComp(layer, t2, true, draw);
        } else if (JxSecondsEqual(mLastUpdateTime.seconds(), t2.seconds(), 0.001)) {
            return;
        } else {
            updateComp(layer, t2, false, draw);
        }
        mLastUpdateTime = t2;
        break;
    }
    case AVSourceTypeSolid:
        updateSolidColor(layer, t2);
        break;
    case AVSourceTypeCustomProvider:
        updateCustomProvider(layer, t2);
        break;
    case AVSourceTypeText:
        updateText(layer, t2);
        mLastUpdateTime = t2;
        break;
    default:
        break;
    }
}

// Draws `input` through mRotatePass into a texture of the source's size. mRotatePass must not be
// null. On any failure mRotatedTexture is emptied, so a rotated picture from an earlier frame does
// not stay behind.
bool AVSource::rotateFrame(AVSourceUser* layer, const std::shared_ptr<GLTexture>& input)
{
    const int w = width(layer);
    const int h = height(layer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = framebuffersOf(mManager, layer);
    if (framebuffers == nullptr || w <= 0 || h <= 0) {
        mRotatedTexture.reset();
        return false;
    }
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    // A destination that is already current is borrowed. Only one pushed here is popped at the
    // end, which keeps the caller's stack balanced.
    const bool pushed = destination == nullptr;
    if (pushed) {
        destination = std::make_shared<GLRenderDestination>(w, h);
        framebuffers->pushDestination(destination);
    }
    std::shared_ptr<GLTexture> texture = ownerTexture(mManager, layer, w, h);
    bool ok = false;
    if (texture) {
        // The save and restore pair gives a borrowed destination its own texture and depth setting
        // back after the pass.
        destination->save();
        destination->setTexture(texture);
        destination->setDepthBufferEnable(false);
        ok = mRotatePass->draw(input, TimeUnit());
        destination->restore();
    }
    if (ok) {
        mRotatedTexture = texture;
    } else {
        mRotatedTexture.reset();
    }
    if (pushed) {
        framebuffers->popDestination();
    }
    return ok;
}

// The result tells update() whether this time is dealt with. Kinds with nothing to do return true,
// so they are not tried again at the same time.
bool AVSource::updateAVFile(AVSourceUser* layer, const TimeUnit& t)
{
    if (sourceType() != AVSourceTypeFile) {
        return true;
    }
    switch (fileType()) {
    case AVFileTypeVideo:
    case AVFileTypeVideoSequence:
        return updateVideo(layer, t);
    case AVFileTypeImage:
        return updateImage(layer, t);
    case AVFileTypeImageSequence:
        return updateImageSequence(layer, t);
    case AVFileTypeGIF:
        return updateGif(layer, t);
    default:
        return true;
    }
}

// With a loader, frames are only collected from it; without one, a provider is opened on first use
// and read directly. False leaves the current texture in place, and update() then neither records
// the time nor rotates.
bool AVSource::updateVideo(AVSourceUser* layer, const TimeUnit& t)
{
    const bool sequence = fileType() == AVFileTypeVideoSequence;
    AsyncLoaderCenter* loader = mManager != nullptr ? mManager->sourceHostLoader() : nullptr;
    if (loader != nullptr) {
        VideoSourceMetadata metadata;
        // The resource's metadata is used, as in generateSourceTime(), so the position asked for
        // below is one that was listed there.
        if (!fileMetadata(metadata, false)) {
            return false;
        }
        prepareRotatePass(metadata);
        const TimeUnit m = mediaTime(layer, t, metadata, 0.001);
        PixelSourceFrame* frame = loader->getDataFromManager(mKey, m.seconds());
        if (frame == nullptr) {
            return false;
        }
        const double s = JxSecondsFromMicro(frame->timestamp());
        // Two updates may be given the same frame. If both get timestamp 1000000, s is 1.0 each
        // time, and the second keeps the texture already made.
        if (JxSecondsEqual(s, mLastSourceSeconds, 1e-6)) {
            return false;
        }
        mLastSourceSeconds = s;
        if (!frame->generateTexture(mMainTexture)) {
            losePicture("a frame does not fit a texture");
        }
        return true;
    }
    int openError = 0;
    if (!mProvider) {
        void* context = mManager != nullptr ? mManager->sourceHostGLContext() : nullptr;
        try {
            if (sequence) {
                if (VideoSequenceData* data = videoSequenceData()) {
                    mProvider = std::make_shared<VideoSequenceProvider>(*data, context);
                }
            } else {
                auto provider
                    = std::make_shared<VideoSourceProvider>(getFullFilePathWithResolutionRatio(0), context, 4);
                provider->setMattingEnable(mExtraAttribute.matting);
                mProvider = provider;
            }
        } catch (const std::bad_alloc&) {
            mProvider.reset();
            openError = AVERROR(ENOMEM);
        }
    }
    if (!mProvider || !mProvider->isValid()) {
        if (mProvider) {
            openError = mProvider->openError();
        }
        // Only a lack of memory drops the provider for another attempt. After other errors an
        // invalid provider stays in mProvider, so later updates do not open the file again but end
        // here.
        if (FFVideoReader::isOutOfMemory(openError)) {
            // Tried again at a later frame, when there may be room.
            mProvider.reset();
            FFVideoReader::logOutOfMemory(mainFile(), openError);
            losePicture("it could not be opened for want of memory");
            return false;
        }
        JXLogError("Video not find or unsupport video format : %s", mainFile().c_str());
        losePicture("no video picture can be read from it");
        return false;
    }
    VideoSourceMetadata metadata = mProvider->getMetadata();
    if (sequence) {
        // For a sequence the resource's values replace the provider's, so this route maps time
        // with the same rate and duration as the loader route.
        fileMetadata(metadata, false);
    }
    prepareRotatePass(metadata);
    const TimeUnit m = mediaTime(layer, t, metadata, 0.001);
    const bool ok = mProvider->readFrame(manager(), m);
    // A failed read leaves both the texture and mLastSourceSeconds alone, so the previous picture
    // stays up.
    if (ok) {
        if (!mProvider->updateTextureWithCurrentFrameData(manager(), mMainTexture)) {
            losePicture("a frame does not fit a texture");
        }
        mLastSourceSeconds = m.seconds();
    }
    return ok;
}

// A still is made once: an existing mMainTexture ends the work. That returns false, so update()
// does not run the rotation pass again for an unchanged picture.
bool AVSource::updateImage(AVSourceUser*, const TimeUnit&)
{
    if (mMainTexture) {
        return false;
    }
    mLastSourceSeconds = 0;
    AsyncLoaderCenter* loader = mManager != nullptr ? mManager->sourceHostLoader() : nullptr;
    if (loader != nullptr) {
        PixelSourceFrame* frame = loader->getDataFromManager(mKey, 0);
        // The loader is asked for position 0, the one generateSourceTime() lists for an image.
        // Until it has arrived, false makes later updates ask again.
        if (frame == nullptr) {
            return false;
        }
        if (!frame->generateTexture(mMainTexture)) {
            losePicture("the picture does not fit a texture");
        }
        return true;
    }
    unsigned char* bytes = imageData();
    bool ok = false;
    // Image bytes held in memory take precedence over the file path.
    if (bytes != nullptr && imageSize() > 0) {
        ok = UpdateImageTexture(bytes, imageSize(), mMainTexture);
    } else {
        ok = UpdateImageTexture(getFullFilePathWithResolutionRatio(0), mMainTexture, false);
    }
    if (!ok) {
        JXLogError("image not loaded: %s", mainFile().c_str());
        losePicture("the picture does not decode or does not fit a texture");
        // With the texture emptied, an update at a later time decodes again. The true below only
        // stops repeats at this same time.
        mMainTexture.reset();
    }
    return true;
}

// Shows the image whose index belongs to `t`. mLastSourceSeconds stores index over rate, so the
// index on show can be worked out from it.
bool AVSource::updateImageSequence(AVSourceUser* layer, const TimeUnit& t)
{
    const long long i = imageIndex(layer, t);
    const double rate = imageSequenceRate(layer);
    // Image 7 at 25 fps is stored as 0.28, and 0.28 * 25 can come out a hair off 7. llround brings
    // it back to the whole index before comparing.
    if (i == std::llround(mLastSourceSeconds * rate)) {
        return true;
    }
    AsyncLoaderCenter* loader = mManager != nullptr ? mManager->sourceHostLoader() : nullptr;
    if (loader != nullptr) {
        // The lookup value is the image's index, not seconds, matching what generateSourceTime()
        // lists for image sequences.
        PixelSourceFrame* frame = loader->getDataFromManager(mKey, static_cast<double>(i));
        if (frame == nullptr) {
            // Not marked shown: the image is asked for again at the next update.
            return false;
        }
        mLastSourceSeconds = static_cast<double>(i) / rate;
        if (!frame->generateTexture(mMainTexture)) {
            losePicture("a picture of the sequence does not fit a texture");
        }
        return true;
    }
    // Without a loader the image is marked as shown before it is decoded, so one that fails is not
    // decoded at every update, only once another index has been shown in between.
    mLastSourceSeconds = static_cast<double>(i) / rate;
    const std::string path = getFullFilePathWithResolutionRatio(static_cast<unsigned long>(i));
    if (!UpdateImageTexture(path, mMainTexture, false)) {
        JXLogError("image not loaded: %s", path.c_str());
        losePicture("a picture of the sequence does not decode or does not fit a texture");
    }
    return true;
}

// Works like updateVideo(), with two differences: no loop tolerance, so a looping GIF wraps to its
// start at the end of the span, and no rotation pass is prepared.
bool AVSource::updateGif(AVSourceUser* layer, const TimeUnit& t)
{
    AsyncLoaderCenter* loader = mManager != nullptr ? mManager->sourceHostLoader() : nullptr;
    if (loader != nullptr) {
        VideoSourceMetadata metadata;
        if (!fileMetadata(metadata, false)) {
            return false;
        }
        const TimeUnit m = mediaTime(layer, t, metadata, -1);
        PixelSourceFrame* frame = loader->getDataFromManager(mKey, m.seconds());
        if (frame == nullptr) {
            return false;
        }
        const double s = JxSecondsFromMicro(frame->timestamp());
        // A repeated frame skips the upload but still returns true, unlike in updateVideo(), so
        // update() records the time.
        if (!JxSecondsEqual(s, mLastSourceSeconds, 1e-6)) {
            mLastSourceSeconds = s;
            if (!frame->generateTexture(mMainTexture)) {
                losePicture("a frame does not fit a texture");
            }
        }
        return true;
    }
    if (!mProvider) {
        mProvider = std::make_shared<GifSourceProvider>(getFullFilePathWithResolutionRatio(0), true);
    }
    if (!mProvider->isValid()) {
        JXLogError("Gif(%s) not valid", mainFile().c_str());
        losePicture("the GIF does not decode");
        return false;
    }
    const TimeUnit m = mediaTime(layer, t, mProvider->getMetadata(), -1);
    // A failed read keeps the previous picture, yet the method returns true, so the read is not
    // repeated at this same time.
    if (mProvider->readFrame(manager(), m)) {
        if (!mProvider->updateTextureWithCurrentFrameData(manager(), mMainTexture)) {
            losePicture("a frame does not fit a texture");
        }
        mLastSourceSeconds = m.seconds();
    }
    return true;
}

// Moves the composition to its mapped time, then prepares it, draws it, or draws it and keeps a
// copy per time. `contentChanged` forces a redraw even where the time stands still.
void AVSource::updateComp(AVSourceUser*, const TimeUnit& t, bool contentChanged, bool draw)
{
    AVSourceComp* comp = shownComp();
    const TimeUnit ct = compTime(t);
    // Taken before the move, so that drawComp can tell whether the local time really changed.
    const TimeUnit before = comp->sourceCompLocalTime();
    comp->setSourceCompTime(ct);
    auto drawComp = [&] {
        // When two requested times settle on the same local time, for example both clamped at the
        // end, the existing output is still right and drawing is skipped. This needs a destination
        // from an earlier draw.
        if (!contentChanged && comp->sourceCompDestination()
            && JxSecondsEqual(comp->sourceCompLocalTime().seconds(), before.seconds(), 0.001)) {
            return;
        }
        comp->drawSourceComp(comp->sourceCompLocalTime());
    };
    if (!draw) {
        // Without drawing, the composition is only prepared for ct, and mMainTexture is left as it
        // is.
        comp->prepareSourceComp(ct);
    } else if (!mCacheCompTextureForOIT) {
        drawComp();
    } else {
        // The key is the local time after the move, in milliseconds, so requests clamped to the
        // same moment share one entry.
        const int64_t key = JxSeconds2Milli(comp->sourceCompLocalTime().seconds());
        const GLuint placeholder = mManager != nullptr ? mManager->sourceHostGLSettings()->emptyTexture().id : 0;
        // The composition draws its next frame into the same output, so a cached picture needs a
        // texture of its own. `into` is reused when set and otherwise created. False means nothing
        // was copied.
        auto copyOutput = [&](std::shared_ptr<GLTexture>& into) {
            std::shared_ptr<GLTexture> output = comp->sourceCompDestination() ? comp->sourceCompOutput() : nullptr;
            // An output that is still the shared empty texture holds no drawing and must not be
            // cached as a picture.
            if (!output || output->id == 0 || output->id == placeholder) {
                return false;
            }
            const int w = comp->sourceCompWidth(true);
            const int h = comp->sourceCompHeight(true);
            if (!into) {
                into = comp->sourceCompNewTexture(w, h);
            }
            std::shared_ptr<GLFrameBufferManager> framebuffers = comp->sourceCompFrameBuffers();
            if (!into || !framebuffers) {
                return false;
            }
            // The composition's destination is made current so that the framebuffer copy reads
            // from it. The exits that return false come before the push, so push and pop stay
            // paired.
            framebuffers->pushDestination(comp->sourceCompDestination());
            framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
            CopyReadFramebuffer(*into, w, h);
            framebuffers->popDestination();
            return true;
        };
        // After a content change the entry for this time cannot be trusted, so the composition is
        // drawn first and its output copied over the entry's existing texture, or into a new one.
        if (contentChanged) {
            auto found = mOITTextureCache.find(key);
            std::shared_ptr<GLTexture> cached = found != mOITTextureCache.end() ? found->second : nullptr;
            drawComp();
            copyOutput(cached);
            mMainTexture = cached;
            mOITTextureCache[key] = mMainTexture;
        } else {
            auto found = mOITTextureCache.find(key);
            // A time seen before is served from the cache without drawing the composition.
            if (found != mOITTextureCache.end()) {
                mMainTexture = found->second;
            } else {
                drawComp();
                std::shared_ptr<GLTexture> copy;
                // The copy can fail after its texture was created, so the result decides, not the
                // pointer: an unfilled texture is not shown.
                mMainTexture = copyOutput(copy) ? copy : nullptr;
                mOITTextureCache[key] = mMainTexture;
            }
        }
    }
    comp->markSourceCompDirty(false);
}

// A solid needs its picture once, so an existing texture ends the work. Without a positive size
// nothing happens, and a later update tries again.
void AVSource::updateSolidColor(AVSourceUser* layer, const TimeUnit&)
{
    if (mMainTexture) {
        return;
    }
    int w = width(layer);
    int h = height(layer);
    if (w <= 0 || h <= 0) {
        return;
    }
    // A layer that draws the solid as its colour needs no picture; glTexture() makes one for a reader.
    if (layer != nullptr && layer->sourceUserDrawsSolidAsColour()) {
        // The size is kept even though no texture is made, since no picture exists to take it
        // from.
        mSolidWidth = w;
        mSolidHeight = h;
        return;
    }
    makeSolidPicture(layer, w, h);
}

// Makes a w x h texture filled with the source's colour and puts it in mMainTexture. When no
// texture can be had, mMainTexture stays unset, so the next update tries again.
void AVSource::makeSolidPicture(AVSourceUser* layer, int w, int h)
{
    const int largest = GLMaxTextureSide();
    // Each side is capped separately: with a limit of 4096, 8000 x 1000 becomes 4096 x 1000. The
    // changed proportions do not show in a single colour. A limit of 0 or less turns the cap off.
    if (largest > 0 && (w > largest || h > largest)) {
        JXLogError("solid '%s' of %d x %d capped to the largest texture side %d", mKey.c_str(), w, h, largest);
        w = std::min(w, largest);
        h = std::min(h, largest);
    }
    // The colour is cleared into the texture on the GPU: no pixels of the solid's size exist on the CPU. A
    // pool's texture counts in the template's texture budget; one past it is 1 x 1, which shows the same colour.
    std::shared_ptr<GLTexture> texture = ownerTexture(mManager, layer, w, h);
    // With no pool texture available, one is created directly, without pixel data.
    if (!texture) {
        texture = std::make_shared<GLTexture>(CreateTexture(w, h, true, nullptr));
    }
    if (texture->id == 0) {
        JXLogError("no texture of %d x %d for solid '%s'", w, h, mKey.c_str());
        return;
    }
    // Textures hold premultiplied colour.
    const ColorT<float> color = sourceColor();
    // Alpha is clamped before it multiplies the colour: (1, 0.5, 0) at alpha 0.5 is stored as
    // (0.5, 0.25, 0, 0.5), and an alpha of 2 counts as 1.
    const float a = std::max(0.0f, std::min(1.0f, color.a));
    const ColorT<float> fill(color.r * a, color.g * a, color.b * a, a);
    GLRenderDestination::Fill(texture, fill);
    mMainTexture = texture;
}

// Reads from a provider that was set on the source; without one there is nothing to show. Media of
// known length is mapped and looped, while a live provider is read at the layer's time.
void AVSource::updateCustomProvider(AVSourceUser* layer, const TimeUnit& t)
{
    if (!mProvider) {
        return;
    }
    // A reference, so the frame count worked out below is stored in the provider's own metadata: 2
    // s at 30 fps become 60 frames, and later updates find them there. A count still 0 afterwards
    // marks a live provider.
    VideoSourceMetadata& metadata = mProvider->getMetadata();
    if (metadata.frameCount == 0) {
        metadata.frameCount = JxSeconds2Frames(metadata.duration, metadata.fps, true);
    }
    const double fps = metadata.fps > 0 ? metadata.fps : managerFrameRate();
    if (metadata.frameCount == 0) {
        // A live provider: no known length.
        bool ok = mProvider->readFrame(manager(), t);
        mLastSourceSeconds = t.seconds();
        if (!ok) {
            // When nothing can be read at t, the provider is started over from frame 0. If that
            // fails too, the previous picture stays.
            ok = mProvider->readFrame(manager(), TimeUnit(0LL, fps));
            mLastUpdateTime = TimeUnit(0LL, fps);
            mLastSourceSeconds = 0;
            if (!ok) {
                return;
            }
        }
        // For a live provider mLastUpdateTime counts the frames read, going up by one at each
        // success. After a restart it was set to 0 and so becomes 1.
        mLastUpdateTime = TimeUnit(mLastUpdateTime.frame() + 1, fps);
        mProvider->updateTextureWithCurrentFrameData(manager(), mMainTexture);
        return;
    }
    if (!mProvider->isValid()) {
        JXLogError("Video not find or unsupported video format");
        return;
    }
    // prepareRotatePass() gets a copy, so whatever it does to the values does not reach the
    // provider.
    VideoSourceMetadata copy = metadata;
    prepareRotatePass(copy);
    // The same speed rule as in mediaTime(), but clip, start offset and backward playback are not
    // applied to a custom provider.
    const double k = std::fabs(static_cast<float>(mFrameRate)) <= 1e-6f ? 1.0 : mFrameRate / fps;
    double m = t.seconds() * k;
    const double duration = MediaDuration(metadata);
    if (mExtraAttribute.loop == 1 && duration > 0) {
        m = JxSecondsMod(m, duration, true);
    }
    if (mProvider->readFrame(manager(), TimeUnit(m, fps))) {
        mLastSourceSeconds = m;
        mProvider->updateTextureWithCurrentFrameData(manager(), mMainTexture);
        if (mRotatePass != nullptr && mMainTexture) {
            // update() runs the rotation pass for file resources only, so a custom provider's
            // frame has to be rotated here.
            rotateFrame(layer, mMainTexture);
        }
    }
}

// Takes the drawn text from the resource's provider. mMainTexture is replaced at every update, so
// when nothing can be read it becomes null and the old text does not stay on show.
void AVSource::updateText(AVSourceUser* layer, const TimeUnit& t)
{
    auto* text = dynamic_cast<TextResource*>(mResource);
    const std::shared_ptr<TextSourceProvider> provider = text != nullptr ? text->provider : nullptr;
    if (!provider) {
        return;
    }
    // User text data is handed over once per change; the flag keeps an unchanged text from being
    // set again at each frame.
    if (mUserTextData != nullptr && mUserTextDirty) {
        provider->setUserTextData(mUserTextData);
        mUserTextDirty = false;
    }
    // The provider hands back its last drawing while nothing changed.
    std::shared_ptr<GLTexture> texture;
    if (provider->readFrame(t)) {
        provider->updateTextureWithCurrentFrameData(texture);
    }
    mMainTexture = texture;
    // The layer's size wins when both sides are positive. Otherwise the last size is kept, and 10
    // x 10 stands in when there is none, so mSize stays positive.
    if (layer != nullptr && layer->sourceUserWidth() > 0 && layer->sourceUserHeight() > 0) {
        mSize = Vec2i(layer->sourceUserWidth(), layer->sourceUserHeight());
    } else if (mSize.x <= 0 || mSize.y <= 0) {
        mSize = Vec2i(10, 10);
    }
}

// The picture already exists in the resource, so only the source time is recorded, and
// mMainTexture is not touched.
void AVSource::updateTexture(AVSourceUser*, const TimeUnit& t)
{
    auto* resource = dynamic_cast<TextureResource*>(mResource);
    if (resource != nullptr && resource->texture) {
        mLastSourceSeconds = t.seconds();
    }
}

} // namespace Core
} // namespace NQVideoEngine
