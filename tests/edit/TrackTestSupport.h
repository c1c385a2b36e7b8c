#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQVisualTrack.h"
#include "gl/GLTexture.h"
#include "gl/LayerTypes.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"

namespace tracktest {

using namespace NQEdit;
using NQVideoEngine::Core::ColorT;

// A visual track showing a solid colour of a size through an engine solid source. Its transition is a plain
// duration standing in for a transition package.
class SolidTrack : public NQRenderTrackImpl {
public:
    SolidTrack(NQCompositeImpl* composite, int width, int height, ColorT<float> color = ColorT<float>(1, 0, 0, 1),
        NQJXTrackType type = NQJXTrackTypeSticker)
        : NQRenderTrackImpl(composite, type)
    {
        auto* render = composite->internalEditManager()->render();
        if (width > 0 && height > 0) {
            const std::string key
                = render->createSolidSource(color, width, height, NQVideoEngine::Core::Unique::GenerateID(), "");
            setSourceID(key, true);
        }
        setStartTime(0.0);
        setDuration(10.0);
    }
    SolidTrack(NQCompositeImpl* composite, SolidTrack* source)
        : NQRenderTrackImpl(composite, source)
        , mTransition(source->mTransition)
    {
        if (!source->sourceID().empty()) {
            setSourceID(source->sourceID(), true);
        }
    }

    bool isValid() override { return true; }
    double trackSourceDuration() override { return 10.0; }
    NQVideoEngine::Core::AVSource* layerOriginSource() override { return layerSource(); }
    NQRenderTrackImpl* clone() override { return new SolidTrack(composite(), this); }

    bool hasTransition() override { return mTransition > 0.0; }
    void removeTransition() override { mTransition = 0.0; }
    void setTransitionDuration(double duration) override { mTransition = duration; }
    double transitionDuration() override { return mTransition; }

    std::mutex& keyframeLock() { return mKeyframeLock; }

private:
    double mTransition = 0.0;
};

// A track registered in the composite (which owns it) at display time in with duration d.
inline SolidTrack* addSolid(NQCompositeImpl* composite, int width, int height, double in = 0.0, double d = 10.0,
    ColorT<float> color = ColorT<float>(1, 0, 0, 1))
{
    auto* track = new SolidTrack(composite, width, height, color);
    track->moveToTime(in);
    track->setDuration(d);
    composite->registerTrack(track);
    return track;
}

// Full-frame layers over texture sources of a composite's render comp: draws pictures, bottom to top and each
// at an opacity, through that comp as the edit's effects do.
class PictureStack {
public:
    using Texture = std::shared_ptr<NQVideoEngine::Core::GLTexture>;

    explicit PictureStack(NQCompositeImpl* composite)
        : mComposite(composite)
    {
    }
    ~PictureStack()
    {
        auto* render = mComposite->internalEditManager()->render();
        for (size_t i = 0; i < mLayers.size(); ++i) {
            delete mLayers[i];
            if (render != nullptr) {
                render->removeSource(mKeys[i], true);
            }
        }
    }
    PictureStack(const PictureStack&) = delete;
    PictureStack& operator=(const PictureStack&) = delete;

    // The comp's output texture after drawing the pictures (opacity in 0 to 1) at the comp's time.
    Texture draw(const std::vector<std::pair<Texture, float>>& pictures)
    {
        using namespace NQVideoEngine::Core;
        RenderComp* comp = mComposite->renderComp();
        auto* render = mComposite->internalEditManager()->render();
        while (mLayers.size() < pictures.size()) {
            const std::string key = render->createTextureSource(Texture(), static_cast<ColorFormat>(2),
                mComposite->width(), mComposite->height(), Unique::GenerateID());
            auto* layer = new RenderAVLayer(comp);
            layer->setSourceID(key, true);
            layer->setLayerDuration(TimeUnit(static_cast<long long>(100000000), comp->frameRate()));
            mLayers.push_back(layer);
            mKeys.push_back(key);
        }
        comp->clearLayer();
        for (size_t i = 0; i < pictures.size(); ++i) {
            render->source(mKeys[i])->setMainTexture(pictures[i].first);
            mLayers[i]->transformManager()->setOpacity(pictures[i].second * 100.0f);
            comp->addLayer(mLayers[i], false, LayerGroupContent);
        }
        comp->RenderComp::draw(Texture(), comp->currentLocalTime());
        comp->clearLayer();
        for (const std::string& key : mKeys) {
            render->source(key)->setMainTexture(Texture());
        }
        return comp->getOutputTexture();
    }

private:
    NQCompositeImpl* mComposite;
    std::vector<NQVideoEngine::Core::RenderAVLayer*> mLayers;
    std::vector<std::string> mKeys;
};

// A solid track with test stand-ins for what the composite's drawing asks of a track: a video animation visible
// in a window of effect time that shows the track's picture at half opacity, a transition that mixes the outgoing
// and incoming pictures by its progress, and a media background switch. It records what it was asked.
class EffectTrack : public SolidTrack {
public:
    using Texture = std::shared_ptr<NQVideoEngine::Core::GLTexture>;

    EffectTrack(NQCompositeImpl* composite, int width, int height, ColorT<float> color,
        NQJXTrackType type = NQJXTrackTypeSticker)
        : SolidTrack(composite, width, height, color, type)
        , mPictures(composite)
    {
    }

    // Effect seconds [from, to) in which the animation is visible.
    void setAnimationWindow(double from, double to)
    {
        mAnimationFrom = from;
        mAnimationTo = to;
    }
    void setBackground(bool on) { mBackground = on; }

    bool hasVideoAnimationAtTime(double seconds) override
    {
        return seconds >= mAnimationFrom - 1e-6 && seconds < mAnimationTo - 1e-6;
    }
    Texture drawVideoAnimation(const NQVideoEngine::Core::TimeUnit& time, const Texture& picture) override
    {
        animationTimes.push_back(time.seconds());
        return mPictures.draw({{picture, 0.5f}});
    }
    void unprepareVideoAnimation() override { ++animationUnprepares; }
    void generateVideoAnimationSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& times) override
    {
        times["animation:" + trackId()].push_back(time.seconds());
    }

    // Progress from this (outgoing) track's out point: centred on it when the edit abuts tracks, ending at it
    // when they overlap.
    Texture drawTransition(
        const NQVideoEngine::Core::TimeUnit& time, const Texture& outgoing, const Texture& incoming) override
    {
        const double out = trackDisplayTime() + trackDuration();
        const double d = transitionDuration();
        const bool abut = editManager()->options()->transitionType() == NQJXTransitionTypeAbut;
        double p = (abut ? 0.5 : 1.0) - (out - time.seconds()) / d;
        p = std::min(1.0, std::max(0.0, p));
        transitionProgress.push_back(p);
        return mPictures.draw({{outgoing, 1.0f}, {incoming, static_cast<float>(p)}});
    }
    void unprepareTransition() override { ++transitionUnprepares; }
    bool backgroundEnabled() override { return mBackground; }

    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& times, std::set<std::string>& visited) override
    {
        times["track:" + trackId()].push_back(static_cast<double>(visited.size()));
        if (sourceOrder != nullptr) {
            sourceOrder->push_back(this);
        }
        SolidTrack::generateSourceTime(time, times, visited);
    }

    std::vector<double> animationTimes;
    std::vector<double> transitionProgress;
    int animationUnprepares = 0;
    int transitionUnprepares = 0;
    std::vector<EffectTrack*>* sourceOrder = nullptr;

private:
    PictureStack mPictures;
    double mAnimationFrom = 0.0;
    double mAnimationTo = 0.0;
    bool mBackground = false;
};

// An effect track registered in the composite at display time in with duration d.
inline EffectTrack* addEffectTrack(NQCompositeImpl* composite, int width, int height, double in, double d,
    ColorT<float> color, NQJXTrackType type = NQJXTrackTypeSticker)
{
    auto* track = new EffectTrack(composite, width, height, color, type);
    track->moveToTime(in);
    track->setDuration(d);
    composite->registerTrack(track);
    return track;
}

} // namespace tracktest
