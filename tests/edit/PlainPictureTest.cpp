#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "ResourceTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/CompositingRoad.h"
#include "gl/GLWorkCounter.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using NQVideoEngine::Core::CompositingRoad;
using NQVideoEngine::Core::GLWorkCounter;

namespace {

struct Road {
    explicit Road(bool direct)
        : was(CompositingRoad::direct())
    {
        CompositingRoad::setDirect(direct);
    }
    ~Road() { CompositingRoad::setDirect(was); }
    bool was;
};

// Frame index drawn and read back as the export reads it (drawToMemory), and the draw calls that took.
struct Read {
    std::vector<unsigned char> pixels;
    long long draws = 0;
};

Read readFrame(NQJXEditManager& edit, long long index)
{
    Read read;
    // Another frame first: the read draws this one anew rather than reading back the last drawing of it.
    edit.setCurrentFrame(index + 1);
    edit.draw();
    edit.setCurrentFrame(index);
    GLWorkCounter::reset();
    GLWorkCounter::setEnabled(true);
    int w = 0;
    int h = 0;
    void* memory = edit.drawToMemory(w, h, true);
    GLWorkCounter::setEnabled(false);
    read.draws = GLWorkCounter::counts().draws;
    if (memory != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(memory);
        read.pixels.assign(bytes, bytes + static_cast<size_t>(w) * h * 4);
        std::free(memory);
    }
    return read;
}

NQJXMediaTrack* addClip(NQJXEditManager& edit, const std::string& file)
{
    NQJXMediaTrack* track = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, file));
    EXPECT_NE(track, nullptr) << file;
    if (track != nullptr) {
        EXPECT_TRUE(edit.addGroupAtIndex(-1)->addTrack(track, 0.0));
    }
    return track;
}

class PlainPictureTest : public nqtest::GLTest { };

} // namespace

// A plain clip (one upright 8-bit opaque video of the edit's size, placed where it starts, without effects) is read
// back without a draw on the direct road, and gives the bytes the isolated road draws. Anything that a pass would
// change for it keeps the passes: partial opacity, a smaller clip, a track above it, a clip with alpha, a turned
// clip.
TEST_F(PlainPictureTest, PlainClipIsReadWithoutDrawingAndAnythingElseDrawsAsBefore)
{
    const std::string alpha = mediatest::makeMedia("alpha.mov",
        "-f lavfi -i 'testsrc2=s=640x360:r=30:d=1,format=argb,colorchannelmixer=aa=0.5' -c:v qtrle -pix_fmt argb");
    const std::string small = mediatest::makeMedia("small.mp4",
        "-f lavfi -i testsrc2=s=320x180:r=30:d=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    const std::string turned = mediatest::makeMedia("turned.mp4",
        "-i '" + edittest::media("scene.mp4") + "' -c copy -metadata:s:v:0 rotate=180");
    struct Case {
        const char* what;
        std::function<void(NQJXEditManager&)> build;
        bool drawn; // whether the direct road still draws
    };
    const Case cases[] = {
        {"plain clip", [](NQJXEditManager& edit) { addClip(edit, edittest::media("scene.mp4")); }, false},
        {"at 99 % opacity",
            [](NQJXEditManager& edit) {
                if (NQJXMediaTrack* track = addClip(edit, edittest::media("scene.mp4"))) {
                    track->setTrackOpacity(0.99f);
                }
            },
            true},
        {"smaller than the edit", [&](NQJXEditManager& edit) { addClip(edit, small); }, true},
        {"under another track",
            [](NQJXEditManager& edit) {
                addClip(edit, edittest::media("scene.mp4"));
                addClip(edit, edittest::media("pic.png"));
            },
            true},
        {"with alpha", [&](NQJXEditManager& edit) { addClip(edit, alpha); }, true},
        {"turned by 180 degrees", [&](NQJXEditManager& edit) { addClip(edit, turned); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NQJXEditManager edit(NQJXOptions(640, 360, 30), false, 0, -1);
        c.build(edit);
        for (long long index : {0LL, 17LL, 29LL}) {
            SCOPED_TRACE(index);
            Read direct;
            Read isolated;
            {
                Road road(true);
                direct = readFrame(edit, index);
            }
            {
                Road road(false);
                isolated = readFrame(edit, index);
            }
            ASSERT_EQ(direct.pixels.size(), 640u * 360 * 4);
            EXPECT_TRUE(direct.pixels == isolated.pixels) << "the roads differ";
            EXPECT_GT(isolated.draws, 0);
            if (c.drawn) {
                EXPECT_GT(direct.draws, 0);
            } else {
                EXPECT_EQ(direct.draws, 0);
            }
        }
    }
}
