/*
 * Draws text tracks through the whole edit and checks the pixels read back, together with the
 * source, text document and matrix that a frame leaves on the track. The Edit helper creates a
 * track, puts it into a group and draws a chosen frame into a buffer that the tests scan for
 * bright pixels. Setters only change the track's record; the next draw carries the change into the
 * text document and the picture, so a test draws before it checks either. Later cases cover
 * copying, deleting, regrouping and nesting of tracks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rapidjson/document.h>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "media/AVSource.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/RenderManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "text/TextSourceProvider.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A 320x240 edit at 30 fps on a black background, drawn and read back whole; fonts from the Debian packages.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        NQVideoEngine::Core::RenderSettings::LoadSystemFont();
        manager.setDuration(10.0);
    }
    // Edit owns the last frame, which comes from drawToMemory and is released with free.
    ~Edit() { std::free(frame); }

    NQEditManagerInternal* session() { return manager.internal(); }
    // A grouped text track showing content from 0 s for 10 s.
    NQTextTrackImpl* text(const std::string& content, const char* font = kDejaVuSans)
    {
        auto* track = dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(10.0));
        track->setFontFile(font);
        track->setContent(content);
        // The group is made on first use and shared by the later tracks of the same Edit.
        if (group == nullptr) {
            group = manager.addGroupAtIndex(-1);
        }
        group->addTrack(track, 0.0);
        return track;
    }
    // Replaces the held frame, so pixels of an earlier frame must be counted before the next call.
    // True means a buffer exists and is exactly 320x240, which at() and the scanning loops rely
    // on, so tests assert on it first.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr && width == 320 && height == 240;
    }
    // Brightness of (x, y) from the top left.
    int at(int x, int y) const
    {
        // Rows follow each other without padding, four bytes to a pixel: (10, 2) starts at (2 *
        // 320 + 10) * 4 = 2600.
        const uint8_t* p = frame + (static_cast<size_t>(y) * width + x) * 4;
        // Taking the largest of the first three bytes makes the result independent of their colour
        // order; the fourth is ignored.
        return std::max({p[0], p[1], p[2]});
    }

    NQJXEditManager manager;
    NQJXTrackGroup* group = nullptr;
    uint8_t* frame = nullptr;
    int width = 0;
    int height = 0;
};

// Whether (x, y) lies inside the track's rectangle mapped by its transform, grown by margin pixels.
bool insideTrack(NQTextTrackImpl* track, float x, float y, float margin)
{
    const NQJXAffine m = track->trackTransform();
    const float det = m.a * m.d - m.b * m.c;
    const float dx = x - m.tx;
    const float dy = y - m.ty;
    // With a = d = 1.5, b = c = 0 and tx = 110, x = 125 gives u = 1.5 * 15 / 2.25 = 10.
    const float u = (m.d * dx - m.c * dy) / det;
    const float v = (-m.b * dx + m.a * dy) / det;
    // The lengths of the transformed axes turn the margin from screen pixels into track units: at
    // scale 1.5 a margin of 2 becomes about 1.33.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    const float hw = static_cast<float>(track->trackWidth()) / 2.0f + margin / sx;
    const float hh = static_cast<float>(track->trackHeight()) / 2.0f + margin / sy;
    return std::fabs(u) <= hw && std::fabs(v) <= hh;
}

} // namespace

TEST_F(GLTest, TextTrackDrawsItsTextOnlyInsideItsTransformedBox)
{
    const struct {
        const char* name;
        float x, y, scale, rotation;
    } cases[] = {
        {"centred", 160.0f, 120.0f, 1.0f, 0.0f},
        {"moved and scaled", 110.0f, 90.0f, 1.5f, 0.0f},
        {"rotated", 170.0f, 130.0f, 1.0f, 30.0f},
    };
    for (const auto& c : cases) {
        Edit edit;
        NQTextTrackImpl* track = edit.text("Hello");
        track->setTrackPosition(c.x, c.y);
        track->setTrackScale(c.scale, c.scale);
        track->setTrackRotation(c.rotation);
        ASSERT_TRUE(edit.draw(0)) << c.name;
        ASSERT_GT(track->trackWidth(), 60) << c.name;
        ASSERT_GT(track->trackHeight(), 20) << c.name;
        int lit = 0;
        int outside = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Half brightness as the limit leaves out the faint edge pixels of smoothed
                // glyphs.
                if (edit.at(x, y) < 128) {
                    continue;
                }
                ++lit;
                // Adding 0.5 tests the centre of the pixel; the margin of 2 allows for glyph edges
                // that spill slightly over the box.
                if (!insideTrack(track, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 2.0f)) {
                    ++outside;
                }
            }
        }
        // An empty frame would have no pixel outside the box either, so enough lit pixels are
        // required too.
        EXPECT_GT(lit, 150) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
        // The centre of the box is where the track is placed: the middle "l" strokes are near it.
        EXPECT_TRUE(insideTrack(track, c.x, c.y, 0.0f)) << c.name;
    }
}

TEST_F(GLTest, TextTrackFirstFrameSetsTheSourceAndConsumesTheMarks)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Hi");
    // Setting the font file and the content creates no source; that waits for the first draw.
    EXPECT_EQ(track->textChangeMarks(), 11u);
    EXPECT_TRUE(track->sourceID().empty());
    EXPECT_EQ(track->layerOriginSource(), nullptr);
    ASSERT_TRUE(edit.draw(0));
    EXPECT_EQ(track->textChangeMarks(), 0u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(track->sourceID().rfind("p_text_", 0), 0u) << track->sourceID();
    ASSERT_NE(track->layerOriginSource(), nullptr);
    EXPECT_EQ(track->layerOriginSource()->getTextProvider(), track->textEffects()->getCurrentProvider());
}

TEST_F(GLTest, TextTrackPushesTheRecordIntoTheTextDocument)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Box");
    track->setTextType(NQJXTextTypeBox);
    track->setBoxSize(150, 80);
    track->setStrokeWidth(2.0f);
    // This one style becomes two document fields: strokeStyle gives the order and strokeStyleAll
    // the "All" part.
    track->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFillAll);
    track->setAlignment(NQJXTextAlignmentCenter);
    ASSERT_TRUE(edit.draw(0));
    // Read after the draw, since the first frame is what gives the track its source.
    const auto& provider = track->textEffects()->getCurrentProvider();
    ASSERT_TRUE(provider);
    const NQVideoEngine::Core::TextDocument* document = provider->documentStream()->defaultValue()->document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->boxType, 1);
    EXPECT_EQ(document->box.width, 150u);
    EXPECT_EQ(document->box.height, 80u);
    EXPECT_TRUE(document->adaptive);
    EXPECT_TRUE(document->upToMaxSize);
    EXPECT_EQ(document->styledText.defaultStyle.strokeStyle, 0);
    EXPECT_TRUE(document->strokeStyleAll);
    EXPECT_EQ(document->alignment, 2);
    EXPECT_EQ(document->styledText.plainText(), "Box");
    EXPECT_EQ(document->styledText.defaultStyle.fontFile, kDejaVuSans);

    // Back to point text: the box flag is cleared at the next frame.
    track->setTextType(NQJXTextTypePoint);
    ASSERT_TRUE(edit.draw(1));
    // Fetched again, so the check does not depend on whether the frame changed the document in
    // place or replaced it.
    document = provider->documentStream()->defaultValue()->document();
    EXPECT_EQ(document->boxType, 0);
}

TEST_F(GLTest, TextTrackChangedContentShowsAtTheNextFrame)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("I");
    ASSERT_TRUE(edit.draw(0));
    // Captures the edit by reference, so each call counts the frame drawn last.
    auto litCount = [&edit]() {
        int lit = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                lit += edit.at(x, y) >= 128 ? 1 : 0;
            }
        }
        return lit;
    };
    const int before = litCount();
    const int widthBefore = track->trackWidth();
    track->setContent("WWWW");
    ASSERT_TRUE(edit.draw(1));
    EXPECT_GT(litCount(), before * 3);
    EXPECT_GT(track->trackWidth(), widthBefore * 3);
}

TEST_F(GLTest, TextTrackMvpIsIdentityBeforeTheFirstFrame)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("A");
    // A default-constructed matrix is the identity, and memcmp below compares its 16 floats bit
    // for bit.
    const NQVideoEngine::Core::Mat4T<float> identity;
    EXPECT_EQ(std::memcmp(track->mvpMatrix().data(), identity.data(), sizeof(float) * 16), 0);
    ASSERT_TRUE(edit.draw(0));
    EXPECT_NE(std::memcmp(track->mvpMatrix().data(), identity.data(), sizeof(float) * 16), 0);
    track->unprepare();
    EXPECT_EQ(std::memcmp(track->mvpMatrix().data(), identity.data(), sizeof(float) * 16), 0);

    // A size change drops the matrix and the point-text rectangle; the next frame makes them again.
    ASSERT_TRUE(edit.draw(1));
    // Computes the rectangle, so that its being stale further down can only come from
    // adaptToCompSize. The size passed there equals the current one and still drops both.
    track->trackWidth();
    track->adaptToCompSize(320, 240);
    EXPECT_EQ(std::memcmp(track->mvpMatrix().data(), identity.data(), sizeof(float) * 16), 0);
    EXPECT_TRUE(track->pointRectStale());
    ASSERT_TRUE(edit.draw(2));
    EXPECT_NE(std::memcmp(track->mvpMatrix().data(), identity.data(), sizeof(float) * 16), 0);
    // The text is drawn into a composition-sized picture.
    EXPECT_EQ(track->trackWidthInner(), 320);
    EXPECT_EQ(track->trackHeightInner(), 240);
}

TEST_F(GLTest, TextTrackCopyKeepsTheRecordAndDrawsOnItsOwnSource)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Hello");
    track->setFillColor(NQJXColor{1.0f, 0.0f, 0.0f, 1.0f});
    track->setFontSize(30.0f);
    ASSERT_TRUE(edit.draw(0));
    auto* copy = dynamic_cast<NQTextTrackImpl*>(edit.manager.cloneTrack(track->trackId()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->trackId(), track->trackId());
    EXPECT_EQ(copy->content(), "Hello");
    EXPECT_EQ(copy->fillColorInString(), "#FFFF0000");
    EXPECT_FLOAT_EQ(copy->fontSize(), 30.0f);
    // The copy has not been drawn yet, so its size comes from the copied record.
    EXPECT_EQ(copy->trackWidth(), track->trackWidth());
    // A clone does not join the group of its original; without this step it would not be drawn.
    edit.group->addTrack(copy, 0.0);
    ASSERT_TRUE(edit.draw(1));
    // With one shared source, deleting the copy would also take away what the original draws from.
    EXPECT_NE(copy->sourceID(), track->sourceID());
    EXPECT_FALSE(copy->sourceID().empty());

    // Deleted through the task list at the next draw, the copy takes its source with it.
    const std::string key = copy->sourceID();
    edit.manager.deleteTrack(copy->trackId());
    ASSERT_TRUE(edit.draw(2));
    EXPECT_EQ(edit.session()->render()->source(key), nullptr);
}

TEST_F(GLTest, TextTrackDrawsCjkTextWithTheCjkFont)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("中文字", kWqyMicroHei);
    ASSERT_TRUE(edit.draw(0));
    // Three full-width characters at the default size of 40 take about 120, so 80 leaves room for
    // side bearings.
    EXPECT_GT(track->trackWidth(), 80);
    int lit = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            lit += edit.at(x, y) >= 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200);
}

TEST_F(GLTest, TextTrackShowsAgainAfterLeavingAndRejoiningItsGroup)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Hello");
    auto litCount = [&edit]() {
        int lit = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                lit += edit.at(x, y) >= 128 ? 1 : 0;
            }
        }
        return lit;
    };
    ASSERT_TRUE(edit.draw(0));
    const int shown = litCount();
    // Without this check the final comparison could pass with two empty frames.
    ASSERT_GT(shown, 150);
    // Out of its group the track is unprepared and not drawn.
    edit.group->removeTrack(track->trackId());
    ASSERT_TRUE(edit.draw(1));
    EXPECT_EQ(litCount(), 0);
    edit.group->addTrack(track, 0.0);
    ASSERT_TRUE(edit.draw(2));
    EXPECT_EQ(litCount(), shown);
}

TEST_F(GLTest, TextTrackOfANestedCompositeIsDrawnThroughTheMediaTrackShowingIt)
{
    Edit edit;
    NQCompositeImpl* inner = edit.session()->createComposite(320, 240, 300, nullptr);
    ASSERT_NE(inner, nullptr);
    // Created on the inner composite rather than through Edit::text, which would put the track
    // into the outer edit and draw it directly.
    auto* track = dynamic_cast<NQTextTrackImpl*>(inner->createTextTrack(10.0));
    track->setFontFile(kDejaVuSans);
    track->setContent("Nested");
    track->setTrackPosition(80.0f, 60.0f);
    inner->addGroupAtIndex(-1)->addTrack(track, 0.0);
    NQJXMediaTrack* shown = edit.manager.createMediaTrack(NQJXResource(inner), 10.0, nullptr);
    ASSERT_NE(shown, nullptr);
    // Only the outer manager is drawn, so the text can reach the frame solely through this media
    // track.
    edit.manager.addGroupAtIndex(-1)->addTrack(shown, 0.0);
    ASSERT_TRUE(edit.draw(0));
    int lit = 0;
    int farAway = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (edit.at(x, y) >= 128) {
                ++lit;
                // The text is centred on (80, 60), so bright pixels right of 200 or below 130
                // would mean that its placement was lost on the way through.
                farAway += (x > 200 || y > 130) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(lit, 150);
    EXPECT_EQ(farAway, 0);
}
