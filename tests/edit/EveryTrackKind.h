/*
 * Builds one edit that holds a track of each kind, for tests that need wide coverage from a single
 * scene. The filler writes or looks up the media and package files, creates the tracks through the
 * edit's internal manager, places the visual ones on the timeline and returns their handles. A
 * failed creation is recorded as a test failure and leaves a null handle, and the rest of the edit
 * is still built.
 */
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "SmartTrackTestSupport.h"
#include "TemplateTrackTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXFilterEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXShape.h"
#include "edit/include/NQJXSmartTrack.h"
#include "edit/include/NQJXStickerTrack.h"
#include "edit/include/NQJXTemplateTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"

namespace edittest {

using namespace NQEdit;

// A sticker template (type 128) of one green solid, 1 s at 25 fps.
inline std::string stickerFolder()
{
    using namespace templatetest;
    return writeTemplate("sticker",
        templateJson(128, 40, 40, 25, 25, {layer(1, "dot", 40, 40, 20, 20, 0, 1)}, {solid("dot", "#00ff00", 40, 40)},
            R"(,"uuid":"sticker-uuid","sticker":{"anchor":1,"position":[0,0],"loop":true})"));
}

// The handles of an edit holding every track kind.
struct EveryKind {
    // The handles are plain pointers and this struct frees nothing. One stays null when its track
    // could not be created, so check it before use.
    NQJXMediaTrack* video = nullptr;
    NQJXMediaTrack* image = nullptr;
    NQJXMediaTrack* nested = nullptr;
    NQJXAudioTrack* audio = nullptr;
    NQJXTextTrack* text = nullptr;
    NQJXAdjustmentTrack* adjustment = nullptr;
    NQJXStickerTrack* sticker = nullptr;
    NQJXTemplateTrack* templ = nullptr;
    NQJXSmartTrack* smart = nullptr;
    NQJXFilterEffect* filter = nullptr;

    // Leaves out the audio track and the filter. The order is fixed and null handles are kept, so
    // the list has eight entries even after a failed creation.
    std::vector<NQJXRenderTrack*> visual() const
    {
        return {video, image, nested, text, adjustment, sticker, templ, smart};
    }
};

// Media, image, nested composite, audio, text, adjustment, sticker, template and smart tracks, with a filter,
// every file inside the scratch folder.
inline EveryKind fillEveryKind(NQJXEditManager& edit)
{
    EveryKind k;
    NQEditManagerInternal* s = edit.internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    // Gives each track a new group of its own, starting at 0 s, so the tracks overlap in time
    // instead of following one another. The checks here and below are EXPECT, since an ASSERT
    // cannot be used in a function that returns a value.
    auto grouped = [s](NQJXTrack* track) {
        EXPECT_NE(track, nullptr);
        if (track != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
    };
    k.video = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 2.0, &error);
    grouped(k.video);
    k.image = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 2.0, &error);
    grouped(k.image);
    NQCompositeImpl* sub = s->createComposite(64, 48, 50, nullptr);
    EXPECT_NE(sub, nullptr);
    if (sub != nullptr) {
        // The nested composite gets its content before it is wrapped as the resource of a media
        // track.
        mediatest::addMedia(sub, edittest::media("anim.gif"), 2.0);
        k.nested = s->createMediaTrack(NQJXResource(sub), 2.0, &error);
        grouped(k.nested);
    }
    // The audio track is not passed to grouped: it is checked for null but put into no group here.
    // It lasts 1 s, the visual tracks 2 s.
    k.audio = s->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
    EXPECT_NE(k.audio, nullptr);
    k.text = s->createTextTrack(2.0, &error);
    grouped(k.text);
    if (k.text != nullptr) {
        k.text->setContent("Hello");
        k.text->setFontSize(30.0f);
        k.text->setCharacterSpace(3);
    }
    k.adjustment = s->createAdjustmentTrack(2.0, &error);
    grouped(k.adjustment);
    if (k.adjustment != nullptr) {
        NQJXShape mask;
        mask.rect(0, 0, 40, 30);
        k.adjustment->setMaskShape(mask);
        // The float just above 1.65: its widened double cuts to 1.65, which reads back as the float below.
        k.adjustment->setMaskFeather(std::nextafter(1.65f, 2.0f));
    }
    k.sticker = s->createStickerTrack(NQJXResource(NQJXResourceTypeSticker, stickerFolder()), 2.0, &error);
    grouped(k.sticker);
    k.templ = s->createTemplateTrack(NQJXResource(NQJXResourceTypeTemplate,
                                         templatetest::writeTemplate("template", templatetest::redTemplateJson())),
        2.0, false, &error);
    grouped(k.templ);
    k.smart = s->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, smarttest::twoItems(), 2.0, &error);
    grouped(k.smart);
    if (k.smart != nullptr) {
        // An integer and a double attribute: neither may change its kind through a document.
        EXPECT_TRUE(k.smart->setAttribute("anim_speed", NQJXVariant(2)));
        EXPECT_TRUE(k.smart->setAttribute("rotate_prob", NQJXVariant(0.3)));
    }
    if (k.video != nullptr) {
        // The filter hangs on the video track, not on the timeline, so it exists only if that
        // track does.
        const std::string filter = edittest::packageFolder("filter", 1024, 2);
        k.filter = k.video->addFilter(NQJXResource(NQJXResourceTypeFilter, filter), 2.0, -1);
        EXPECT_NE(k.filter, nullptr);
    }
    return k;
}

} // namespace edittest
