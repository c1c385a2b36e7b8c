// Which pictures the tracks of an edit were asked to show and did not make.
#include <mutex>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQMediaTrackImpl.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/NQTextEffectInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQVisualTrack.h"

namespace NQEdit {

using NQVideoEngine::Core::LostPictures;
using NQVideoEngine::Core::RenderAVLayer;

std::vector<LostPictures::Entry> NQRenderTrackImpl::lostPictures()
{
    // Tracks met on the way (those of a nested composite) add what they draw from too.
    LostPictures walk([](RenderAVLayer* layer, LostPictures& into) {
        if (auto* track = dynamic_cast<NQRenderTrackImpl*>(layer)) {
            track->addPictureSources(into);
        }
    });
    walk.addLayer(this);
    return walk.entries();
}

void NQRenderTrackImpl::addPictureSources(LostPictures& walk)
{
    walk.addComp(existingEffectComp());
}

void NQMediaTrackImpl::addPictureSources(LostPictures& walk)
{
    NQRenderTrackImpl::addPictureSources(walk);
    // The layer may show the crop of the media.
    walk.addSource(mMediaSource);
}

namespace {

// What a track's loaded template could not show and its main composition, which the track may draw into a
// texture of its own (a sticker).
template <class RenderData>
void addTemplate(LostPictures& walk, std::mutex& lock, RenderData* const& render, RenderData* const& pending = nullptr)
{
    std::lock_guard<std::mutex> guard(lock);
    for (RenderData* each : {render, pending}) {
        if (each != nullptr) {
            walk.add(each->unmadePictures);
            walk.addComp(each->mainComp);
        }
    }
}

} // namespace

void NQStickerTrackImpl::addPictureSources(LostPictures& walk)
{
    NQRenderTrackImpl::addPictureSources(walk);
    addTemplate(walk, mRenderLock, mCurrentRender);
}

void NQTemplateTrackImpl::addPictureSources(LostPictures& walk)
{
    NQRenderTrackImpl::addPictureSources(walk);
    addTemplate(walk, mRenderMutex, mCurrentRender);
}

void NQTextTrackImpl::addPictureSources(LostPictures& walk)
{
    NQRenderTrackImpl::addPictureSources(walk);
    if (NQTextEffectsHolder* holder = textHolder()) {
        holder->addPictureSources(walk);
    }
}

// The bubble shown and one set since, which the next frame shows.
void NQTextEffectInternal::addPictureSources(LostPictures& walk)
{
    addTemplate(walk, mRenderLock, mCurrentRender, mPendingRender);
}

std::vector<NQEditManagerInternal::LostTrackPicture> NQEditManagerInternal::lostPictures()
{
    std::vector<LostTrackPicture> lost;
    const auto take = [&lost](NQCompositeImpl* composite) {
        for (const auto& entry : composite->tracks()) {
            auto* track = dynamic_cast<NQRenderTrackImpl*>(entry.second);
            if (track == nullptr) {
                continue;
            }
            for (const LostPictures::Entry& picture : track->lostPictures()) {
                lost.push_back({track->trackId(), picture.what, picture.reason});
            }
        }
    };
    take(this);
    for (const auto& entry : mComposites) {
        if (entry.second != nullptr) {
            take(entry.second);
        }
    }
    return lost;
}

} // namespace NQEdit
