#pragma once

#include <string>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQVisualTrack.h"
#include "runtime/RenderManager.h"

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

} // namespace tracktest
