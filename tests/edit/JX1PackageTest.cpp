#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ResourceTestSupport.h"
#include "TrackTestSupport.h"
#include "TransitionTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/NQTextAnimationEffectImpl.h"
#include "edit/NQTextEffectInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextAnimator.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::ColorT;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of the JX1 package folder tests/data/jx1/packages/<kind> in this test's folder.
std::string package(const std::string& kind)
{
    const std::string folder = edittest::testDir() + "/" + kind;
    std::filesystem::remove_all(folder);
    std::filesystem::copy(
        std::string(NQ_TEST_DATA_DIR) + "/jx1/packages/" + kind, folder, std::filesystem::copy_options::recursive);
    return folder;
}

// A 320x240 edit at 25 fps on black, drawn whole.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 25), false, 0, -1)
    {
        manager.setDuration(10.0);
        session()->setBackgroundColor(ColorT<float>(0, 0, 0, 1));
    }
    ~Edit() { std::free(frame); }

    NQEditManagerInternal* session() { return manager.internal(); }
    SolidTrack* red()
    {
        SolidTrack* track = addSolid(session(), 320, 240, 0, 10, ColorT<float>(1, 0, 0, 1));
        session()->addGroupAtIndex(-1)->addTrack(track, 0.0);
        return track;
    }
    NQTextTrackImpl* text()
    {
        NQVideoEngine::Core::RenderSettings::LoadSystemFont();
        auto* track = dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(10.0));
        track->setFontFile(kDejaVuSans);
        track->setContent("Hi");
        manager.addGroupAtIndex(-1)->addTrack(track, 0.0);
        return track;
    }
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int width = 0;
        int height = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr && width == 320 && height == 240;
    }
    const uint8_t* at(int x, int y) const { return frame + (static_cast<size_t>(y) * 320 + x) * 4; }
    // Pixels of the last frame whose channels are all within 40 of (r, g, b).
    int count(int r, int g, int b) const
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; ++i) {
            const uint8_t* p = frame + static_cast<size_t>(i) * 4;
            n += std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40 ? 1 : 0;
        }
        return n;
    }

    NQJXEditManager manager;
    uint8_t* frame = nullptr;
};

::testing::AssertionResult isGreen(const uint8_t* p)
{
    if (p[0] < 15 && p[1] > 240 && p[2] < 15) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ")";
}

} // namespace

// Packages whose JX1 template shows green: a full-frame solid for the sticker, template and filter, a solid over
// the left half of the track's picture for the video effect and the video animation. Each is built through the
// JX1 loader; the red track is below the three effects.
TEST_F(GLTest, JX1PackagesDrawTheirTemplate)
{
    const struct {
        const char* kind;
        NQJXResourceType type;
        bool rightGreen; // else the right half shows the red track through the template
    } cases[] = {
        {"sticker", NQJXResourceTypeSticker, true},
        {"template", NQJXResourceTypeTemplate, true},
        {"filter", NQJXResourceTypeFilter, true},
        {"videoeffect", NQJXResourceTypeVideoEffect, false},
        {"videoanim", NQJXResourceTypeVideoAnimation, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Edit edit;
        const NQJXResource resource(c.type, package(c.kind));
        ASSERT_TRUE(resource.isValid());
        NQJX_ERROR_CODE error = NQJX_ERROR;
        bool made = false;
        const std::string log = nqtest::captureLog([&] {
            switch (c.type) {
            case NQJXResourceTypeFilter:
                made = edit.red()->addFilter(resource, 10.0, -1, &error) != nullptr;
                break;
            case NQJXResourceTypeVideoEffect:
                made = edit.red()->addVideoEffect(resource, 10.0, -1, &error) != nullptr;
                break;
            case NQJXResourceTypeVideoAnimation:
                made = edit.red()->addAnimation(resource, 10.0, -1, &error) != nullptr;
                break;
            default: {
                NQJXTrack* track = c.type == NQJXResourceTypeSticker
                    ? static_cast<NQJXTrack*>(edit.session()->createStickerTrack(resource, 10.0, &error))
                    : static_cast<NQJXTrack*>(edit.session()->createTemplateTrack(resource, 0.0, false, &error));
                made = track != nullptr && edit.session()->addGroupAtIndex(-1)->addTrack(track, 0.0);
            }
            }
        });
        ASSERT_TRUE(made) << log;
        EXPECT_EQ(error, NQJX_NO_ERROR);
        EXPECT_EQ(log.find("template error"), std::string::npos) << log;
        ASSERT_TRUE(edit.draw(0));
        EXPECT_TRUE(isGreen(edit.at(20, 20)));
        EXPECT_TRUE(isGreen(edit.at(100, 200)));
        const uint8_t* right = edit.at(300, 120);
        if (c.rightGreen) {
            EXPECT_TRUE(isGreen(right));
        } else {
            EXPECT_TRUE(right[0] > 240 && right[1] < 15 && right[2] < 15)
                << int(right[0]) << "," << int(right[1]) << "," << int(right[2]);
        }
    }
}

// A template whose solid fades in over frames 0 to 10: halfway at frame 5 when the resource keeps interpolation
// on, still transparent when it turns it off (the keyframes of the JX1 template then hold).
TEST_F(GLTest, JX1TemplatePackageKeyframesFollowTheResourceInterpolation)
{
    for (const bool interpolate : {true, false}) {
        SCOPED_TRACE(interpolate ? "interpolating" : "holding");
        Edit edit;
        NQJXResource resource(NQJXResourceTypeTemplate, package("fade"));
        resource.setInterpolatorEnable(interpolate);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXTemplateTrack* track = edit.session()->createTemplateTrack(resource, 0.0, false, &error);
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(edit.session()->addGroupAtIndex(-1)->addTrack(track, 0.0));
        ASSERT_TRUE(edit.draw(5));
        EXPECT_NEAR(edit.at(160, 120)[1], interpolate ? 128 : 0, 6);
    }
}

// The bubble's text asset is found among the JX1 assets; the track then shows the bubble's green box.
TEST_F(GLTest, JX1BubblePackageShowsItsTemplate)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    ASSERT_TRUE(edit.draw(0));
    EXPECT_EQ(edit.count(0, 255, 0), 0);
    const NQJXResource bubble(NQJXResourceTypeTextBubble, package("bubble"));
    ASSERT_TRUE(bubble.isValid());
    std::string log = nqtest::captureLog([&] { EXPECT_TRUE(track->setBubble(bubble)); });
    auto* holder = dynamic_cast<NQTextEffectInternal*>(track->textHolder());
    ASSERT_NE(holder, nullptr);
    NQTextEffectInternal::TextRenderData* data = holder->getCurrentBubbleData();
    ASSERT_NE(data, nullptr) << log;
    EXPECT_NE(data->textProvider, nullptr);
    EXPECT_EQ(track->trackWidth(), 240);
    EXPECT_EQ(track->trackHeight(), 120);
    ASSERT_TRUE(edit.draw(1));
    ASSERT_TRUE(edit.draw(2));
    EXPECT_GT(edit.count(0, 255, 0), 240 * 120 / 2) << "the box of the bubble shows";
}

// A JX1 text animation's animator holds the opacity of every character at 0: the text disappears.
TEST_F(GLTest, JX1TextAnimationPackageHidesTheCharacters)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    ASSERT_TRUE(edit.draw(0));
    const int shown = edit.count(255, 255, 255);
    ASSERT_GT(shown, 20) << "the text is drawn in white";
    const NQJXResource resource(NQJXResourceTypeTextAnimation, package("textanim"));
    ASSERT_TRUE(resource.isValid());
    std::string log;
    NQJXTextAnimationEffect* made = nullptr;
    log = nqtest::captureLog([&] { made = track->addTextAnimation(resource, 2.0, -1); });
    auto* animation = dynamic_cast<NQTextAnimationEffectImpl*>(made);
    ASSERT_NE(animation, nullptr) << log;
    ASSERT_NE(animation->getCurrentGroup(), nullptr);
    EXPECT_EQ(animation->getCurrentGroup()->animationSize(), 1u);
    ASSERT_TRUE(edit.draw(1));
    ASSERT_TRUE(edit.draw(2));
    EXPECT_LT(edit.count(255, 255, 255), shown / 10) << "the animator hides the characters";
}

// A JX1 track animation whose two samples hold the opacity at one half (one sample alone is no animation).
TEST_F(GLTest, JX1TrackAnimationPackageFadesTheTrack)
{
    Edit edit;
    SolidTrack* track = edit.red();
    const NQJXResource resource(NQJXResourceTypeTrackAnimation, package("trackanim"));
    ASSERT_TRUE(resource.isValid());
    NQJX_ERROR_CODE error = NQJX_ERROR;
    ASSERT_NE(track->addTrackAnimation(resource, 2.0, -1, &error), nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    ASSERT_TRUE(edit.draw(0));
    const uint8_t* p = edit.at(160, 120);
    EXPECT_NEAR(p[0], 128, 4) << "half opacity over black";
    EXPECT_LT(p[1], 5);
}

// A red track ending at 5 s hands over to a blue one through a JX1 transition of 1 s that shows its second input
// (the incoming track) during the first half and its first input (the outgoing one) during the second.
TEST_F(GLTest, JX1TransitionPackageShowsItsInputsInTurn)
{
    Edit edit;
    edit.session()->options()->setTransitionType(NQJXTransitionTypeAbut);
    edittest::ColourTrack* a = edittest::addColourTrack(edit.session(), 0.0, 5.0, ColorT<float>(1, 0, 0, 1));
    edittest::ColourTrack* b = edittest::addColourTrack(edit.session(), 5.0, 5.0, ColorT<float>(0, 0, 1, 1));
    NQJX_ERROR_CODE error = NQJX_ERROR;
    const std::string log = nqtest::captureLog([&] {
        EXPECT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, package("transition")), 1.0, &error));
    });
    EXPECT_EQ(error, NQJX_NO_ERROR) << log;
    NQJXTrackGroup* group = edit.session()->addGroupAtIndex(-1);
    group->addTrack(a, 0.0);
    group->addTrack(b, 5.0);
    // The transition runs from 4.5 s to 5.5 s: frame 118 is 4.72 s, frame 130 is 5.2 s.
    ASSERT_TRUE(edit.draw(118));
    EXPECT_NEAR(edit.at(160, 120)[2], 255, 4) << "the incoming blue track first";
    EXPECT_LT(edit.at(160, 120)[0], 5);
    ASSERT_TRUE(edit.draw(130));
    EXPECT_NEAR(edit.at(160, 120)[0], 255, 4) << "then the outgoing red one";
    EXPECT_LT(edit.at(160, 120)[2], 5);
}
