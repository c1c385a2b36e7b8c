#pragma once

#include <sys/stat.h>

#include <string>

#include "core/ColorT.h"
#include "core/Unique.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQVisualTrack.h"
#include "edit/ResourceTestSupport.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "support/TransitionPackageText.h"

namespace edittest {

// A transition package of a w x h template lasting 1 s that shows its second input during the first half and its
// first input during the second half, so a picture tells the progress and which input is which.
inline std::string transitionPackage(const std::string& main, int w = 8, int h = 8)
{
    const std::string folder = testDir() + "/" + main;
    mkdir(folder.c_str(), 0700);
    EXPECT_TRUE(writeText(folder + "/jx.json", transitionPackageText(main, w, h)));
    return folder;
}

// A visual track showing a solid colour, with the track's own transition handling.
class ColourTrack : public NQEdit::NQRenderTrackImpl {
public:
    ColourTrack(NQEdit::NQCompositeImpl* composite, NQVideoEngine::Core::ColorT<float> colour)
        : NQEdit::NQRenderTrackImpl(composite, NQEdit::NQJXTrackTypeSticker)
    {
        auto* render = composite->internalEditManager()->render();
        setSourceID(render->createSolidSource(
                        colour, composite->width(), composite->height(), NQVideoEngine::Core::Unique::GenerateID(), ""),
            true);
    }
    bool isValid() override { return true; }
    double trackSourceDuration() override { return 30.0; }
    NQVideoEngine::Core::AVSource* layerOriginSource() override { return layerSource(); }
    NQEdit::NQRenderTrackImpl* clone() override { return nullptr; }
    void toJson(JsonWriter& writer) override
    {
        writer.StartObject();
        NQEdit::NQRenderTrackImpl::toJson(writer);
        writer.EndObject();
    }
};

// A colour track registered in the composite at display time in with duration d.
inline ColourTrack* addColourTrack(
    NQEdit::NQCompositeImpl* composite, double in, double d, NQVideoEngine::Core::ColorT<float> colour)
{
    auto* track = new ColourTrack(composite, colour);
    track->setStartTime(0.0);
    track->setDuration(d);
    track->moveToTime(in);
    composite->registerTrack(track);
    return track;
}

} // namespace edittest
