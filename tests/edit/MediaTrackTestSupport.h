#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQMediaTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "tree/DrawTestUtil.h"
#include "tree/RenderComp.h"

namespace mediatest {

using namespace NQEdit;

// A file made with the ffmpeg command line in this test's own folder (named after the test, inside the
// process's scratch folder); empty with a failure when ffmpeg fails.
inline std::string makeMedia(const std::string& name, const std::string& arguments)
{
    const std::string out = edittest::testDir() + "/" + name;
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "could not make " << name;
        return "";
    }
    return out;
}

// A w x h PNG, red over blue (the top half red).
inline std::string splitImage(int w, int h)
{
    return makeMedia("split.png",
        "-f lavfi -i color=c=red:s=" + std::to_string(w) + "x" + std::to_string(h)
            + " -vf drawbox=x=0:y=" + std::to_string(h / 2) + ":w=" + std::to_string(w)
            + ":h=" + std::to_string(h - h / 2) + ":color=blue:t=fill -frames:v 1");
}

inline std::string solidImage(const std::string& name, const std::string& colour, int w, int h)
{
    return makeMedia(
        name, "-f lavfi -i color=c=" + colour + ":s=" + std::to_string(w) + "x" + std::to_string(h) + " -frames:v 1");
}

// A 1 s video of one colour at 30 fps.
inline std::string solidVideo(const std::string& name, int w, int h)
{
    return makeMedia(name,
        "-f lavfi -i color=c=gray:s=" + std::to_string(w) + "x" + std::to_string(h)
            + ":r=30:d=1,format=yuv420p -c:v libx264 -preset ultrafast");
}

struct MediaEdit {
    MediaEdit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQEditManagerInternal* session() { return manager.internal(); }
    NQCompositeImpl* composite(int w, int h) { return session()->createComposite(w, h, 300, nullptr); }
    NQJXEditManager manager;
};

inline NQMediaTrackImpl* impl(NQJXMediaTrack* track)
{
    return dynamic_cast<NQMediaTrackImpl*>(track);
}

// A media track of the composite in a new group at display time 0; null (with a failure) when refused.
inline NQMediaTrackImpl* addMedia(NQCompositeImpl* comp, const std::string& path, double duration = 0.0)
{
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* track = comp->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), duration, &error);
    EXPECT_EQ(error, NQJX_NO_ERROR) << path;
    if (track == nullptr) {
        return nullptr;
    }
    comp->addGroupAtIndex(-1)->addTrack(track, 0.0);
    return impl(track);
}

// The layers drawn in order (bottom first) at composite time t, over the comp's opaque white.
inline drawtest::Picture drawAt(
    NQCompositeImpl* comp, const std::vector<NQVideoEngine::Core::RenderAVLayer*>& layers, double t)
{
    comp->setCurrentTime(t);
    const NQVideoEngine::Core::TimeUnit time(t, comp->renderComp()->frameRate());
    std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings = comp->renderComp()->glGlobalSettings();
    settings->updateBeforeDraw(time);
    std::shared_ptr<NQVideoEngine::Core::GLTexture> out = comp->drawOnceForTemp(layers, nullptr, nullptr, true, true);
    settings->updateAfterDraw(time);
    EXPECT_TRUE(out != nullptr);
    return out ? drawtest::Picture::of(*out) : drawtest::Picture();
}

} // namespace mediatest
