/*
 * Checks when drawToMemory can hand back the frame that draw() has just produced and when it has
 * to render again. The session's render count tells the two apart, and comparing whole frames
 * shows whether the pixels are right. Scene builds the same layered edit each time, so two scenes
 * given the same calls can stand in for each other. The tests draw, possibly change something,
 * then read through readBack(), where a reused frame leaves the count alone and a new one raises
 * it by one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit/MediaTrackTestSupport.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/TransitionTestSupport.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXShape.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using nqtest::GLTest;
using NQVideoEngine::Core::Driver;
using NQVideoEngine::Core::OpenGLSuite;

namespace {

// The text tracks load this font by path, so the glyph pixels depend on the file being installed
// on the machine.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// 9.5 s: where a 2 s transition between the abutting clips shows the second one.
constexpr long long kFrame = 285;

// A frame read back by drawToMemory.
struct Frame {
    // Four bytes per pixel, rows packed without padding; stays empty when the read-back gave
    // nothing.
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
    // The sizes are compared as well as the bytes, because a 160x120 and a 120x160 frame both hold
    // 76800 bytes.
    bool operator==(const Frame& other) const
    {
        return width == other.width && height == other.height && bytes == other.bytes;
    }
};

// Copies the frame into a vector and frees the buffer at once, so callers own nothing by hand. A
// null result is recorded as a non-fatal failure and gives a frame without bytes; two such frames
// could compare equal, but the test has failed by then.
Frame readBack(NQJXEditManager& edit)
{
    Frame frame;
    void* memory = edit.drawToMemory(frame.width, frame.height, true);
    if (memory == nullptr) {
        ADD_FAILURE() << "no frame";
        return frame;
    }
    const auto* bytes = static_cast<const uint8_t*>(memory);
    // The cast comes first so that the whole product, 160 * 120 * 4 = 76800 here, is computed in
    // size_t and not in int.
    frame.bytes.assign(bytes, bytes + static_cast<size_t>(frame.width) * frame.height * 4);
    std::free(memory);
    return frame;
}

// A 160x120 edit at 30 fps drawn top row first (flipped output, the engine's own target): a red-over-blue
// picture [0, 10) then a green one [10, 20) in the bottom group, a brightening adjustment track above them and a
// white text on top, each in its own group.
struct Scene {
    // A constructor cannot use the ASSERT macros, which return from the enclosing function, so a
    // failed step is recorded with ADD_FAILURE and the rest is left out. Tests therefore check
    // that text is set before they use a scene.
    explicit Scene(bool flip = true)
        : edit(NQJXOptions(kWidth, kHeight, 30), flip, 0, -1)
    {
        NQVideoEngine::Core::RenderSettings::LoadSystemFont();
        edit.setBackgroundColor(NQJXColor{0.0f, 0.0f, 0.0f, 1.0f});
        edit.setDuration(30.0);
        edit.options()->setTransitionType(NQJXTransitionTypeAbut);
        // Static, so the two pictures are made once and their paths are shared by every scene
        // built later.
        static const std::string split = mediatest::splitImage(kWidth, kHeight);
        static const std::string green = mediatest::solidImage("green.png", "green", kWidth, kHeight);
        // Groups are added at index -1 from the bottom up: the order of the addGroupAtIndex calls
        // in this constructor is the stacking order.
        bottom = edit.addGroupAtIndex(-1);
        first = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, split), 10.0);
        second = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, green), 10.0);
        if (first == nullptr || second == nullptr) {
            ADD_FAILURE() << "no media track";
            return;
        }
        bottom->addTrack(first, 0.0);
        bottom->addTrack(second, 10.0);
        adjustment = edit.createAdjustmentTrack(20.0);
        edit.addGroupAtIndex(-1)->addTrack(adjustment, 0.0);
        brighten = adjustment->addGenericEffect(NQJXGenericEffectColorAdjustment, 20.0, -1);
        if (brighten == nullptr) {
            ADD_FAILURE() << "no colour adjustment";
            return;
        }
        brighten->setAttributeFloat("brightness", 0.3f);
        text = edit.createTextTrack(20.0);
        text->setFontFile(kFont);
        text->setFontSize(40.0f);
        text->setFillColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
        text->setContent("Hi");
        top = edit.addGroupAtIndex(-1);
        top->addTrack(text, 0.0);
        // Frame 285 at 30 fps is 9.5 s, still inside the first clip's [0, 10). Changes to that
        // clip therefore show in the frame.
        edit.setCurrentFrame(kFrame);
    }

    // The tests compare differences of this count and rely on no absolute value.
    unsigned long long renders() { return edit.internal()->renderCount(); }

    // The pointers below are handed out by this edit and Scene never deletes them. Some changes in
    // the tests remove what they point to.
    NQJXEditManager edit;
    NQJXTrackGroup* bottom = nullptr;
    NQJXTrackGroup* top = nullptr;
    NQJXMediaTrack* first = nullptr;
    NQJXMediaTrack* second = nullptr;
    NQJXAdjustmentTrack* adjustment = nullptr;
    NQJXGenericEffect* brighten = nullptr;
    // Assigned after both early returns of the constructor, so a non-null value means that the
    // media tracks and the brightening effect exist too.
    NQJXTextTrack* text = nullptr;
};

} // namespace

// Two identical scenes are compared: one is drawn and then read twice, the other is only read. The
// second supplies the pixels that a reused frame must match.
TEST_F(GLTest, EditDrawThenDrawToMemoryRendersOnceWithTheLoneReadBackPixels)
{
    Scene drawn;
    Scene alone;
    ASSERT_NE(drawn.text, nullptr);
    ASSERT_NE(alone.text, nullptr);

    drawn.edit.draw();
    const unsigned long long afterDraw = drawn.renders();
    const Frame reused = readBack(drawn.edit);
    EXPECT_EQ(drawn.renders(), afterDraw) << "the frame just drawn is read back without drawing again";
    const Frame again = readBack(drawn.edit);
    EXPECT_EQ(drawn.renders(), afterDraw) << "and so is it a second time";

    // Nothing has drawn this scene yet, so drawToMemory has no frame to reuse and must render
    // exactly one.
    const unsigned long long before = alone.renders();
    const Frame rendered = readBack(alone.edit);
    EXPECT_EQ(alone.renders(), before + 1);
    ASSERT_EQ(rendered.width, kWidth);
    ASSERT_EQ(rendered.height, kHeight);
    EXPECT_TRUE(reused == rendered) << "the read-back equals a frame drawn by drawToMemory itself";
    EXPECT_TRUE(again == rendered);
}

// In each case a frame has been drawn, yet drawToMemory must still render. The expected pixels
// come from a reference scene that gets the same calls but never draw(), so its read-back cannot
// lean on an earlier frame.
TEST_F(GLTest, EditDrawToMemoryRendersWhenTheDrawnFrameIsNotTheOneItReads)
{
    // A 16x16 opaque yellow texture of the application.
    std::vector<uint8_t> yellow(16 * 16 * 4);
    // Blue is left at the zero the vector starts with; red, green and alpha at 255 make opaque
    // yellow.
    for (size_t i = 0; i < yellow.size(); i += 4) {
        yellow[i] = 255;
        yellow[i + 1] = 255;
        yellow[i + 3] = 255;
    }
    OpenGLSuite* gl = Driver::GL();
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, yellow.data());
    // The default minifying filter needs mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glBindTexture(GL_TEXTURE_2D, 0);

    struct Case {
        const char* name;
        bool flip;
        // Made before the first draw, then between draw() and drawToMemory().
        std::function<void(Scene&)> prepare;
        std::function<void(Scene&)> between;
    };
    // A callable that does nothing, so the loop can call prepare and between unconditionally;
    // calling an empty std::function would throw.
    const auto nothing = [](Scene&) {};
    const Case cases[] = {
        {"the session draws unflipped", false, nothing, nothing},
        {"another frame is current", true, nothing, [](Scene& s) { s.edit.setCurrentFrame(kFrame - 1); }},
        {"the render settings were handed out", true, [](Scene& s) { s.edit.renderSettings(); }, nothing},
        {"a task is queued", true, nothing, [](Scene& s) { s.edit.internal()->addContextSafeTask([] {}); }},
        {"an application texture is shown", true,
            [texture](Scene& s) {
                // The application can repaint such a texture through GL without any call to the
                // edit.
                NQJXMediaTrack* shown = s.edit.createMediaTrack(NQJXResource(texture, 16, 16, false), 20.0);
                ASSERT_NE(shown, nullptr);
                s.top->addTrack(shown, 0.0);
            },
            nothing},
        {"a sub-composite is shown", true,
            [](Scene& s) {
                NQJXComposite* inner = s.edit.createComposite(kWidth, kHeight, 20.0);
                ASSERT_NE(inner, nullptr);
                NQJXTextTrack* words = inner->createTextTrack(20.0);
                ASSERT_NE(words, nullptr);
                words->setFontFile(kFont);
                words->setContent("Inner");
                inner->addGroupAtIndex(-1)->addTrack(words, 0.0);
                // The composite becomes the resource of an ordinary media track, so the frame now
                // depends on content held outside the edit's own groups.
                NQJXMediaTrack* shown = s.edit.createMediaTrack(NQJXResource(inner), 20.0);
                ASSERT_NE(shown, nullptr);
                s.top->addTrack(shown, 0.0);
            },
            nothing},
    };
    for (const Case& c : cases) {
        Scene scene(c.flip);
        ASSERT_NE(scene.text, nullptr) << c.name;
        Scene reference(c.flip);
        c.prepare(reference);
        c.prepare(scene);
        // An ASSERT inside a prepare lambda only leaves that lambda, so the failure has to be
        // picked up here before the scene is used.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.name;
        c.between(reference);
        const Frame expected = readBack(reference.edit);

        scene.edit.draw();
        c.between(scene);
        // Counted after the change in between, so only what drawToMemory renders itself is
        // measured.
        const unsigned long long before = scene.renders();
        const Frame frame = readBack(scene.edit);
        EXPECT_EQ(scene.renders(), before + 1) << c.name;
        EXPECT_TRUE(frame == expected) << c.name << ": the frame a lone drawToMemory gives";
    }
    // The scenes live for one loop pass each, so none that shows the texture is left here.
    gl->glDeleteTextures(1, &texture);
}

// Each kind of change made between draw() and drawToMemory() is drawn by drawToMemory (no stale frame).
TEST_F(GLTest, EditDrawToMemoryAfterAChangeDrawsTheChangedFrame)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        // Made before the first draw.
        std::function<void(Scene&)> prepare = nullptr;
    };
    // Every change has to be visible at frame 285, since the loop expects different pixels. A
    // duration of 5.0 ends the first clip before 9.5 s, and a start of 9.8 puts it after that
    // time.
    const Case cases[] = {
        {"track duration", [](Scene& s) { s.first->setDuration(5.0); }},
        {"track start", [](Scene& s) { s.first->moveToTime(9.8); }},
        {"track enabled", [](Scene& s) { s.first->setEnable(false); }},
        {"position", [](Scene& s) { s.first->setTrackPosition(40.0f, 30.0f); }},
        {"scale", [](Scene& s) { s.first->setTrackScale(0.5f, 0.5f); }},
        {"rotation", [](Scene& s) { s.first->setTrackRotation(90.0f); }},
        {"opacity", [](Scene& s) { s.first->setTrackOpacity(0.25f); }},
        {"vertical flip", [](Scene& s) { s.first->setTrackVerticalFlip(true); }},
        {"keyframe",
            [](Scene& s) {
                s.first->addKeyframeData(
                    NQJXKeyframeTypeOpacity, 9000, NQJXVariant(0.0f), NQJXProgressInterpolatorHold);
            }},
        {"effect parameter", [](Scene& s) { s.brighten->setAttributeFloat("brightness", -0.4f); }},
        {"effect switched off through its member", [](Scene& s) { s.brighten->enabled = false; }},
        {"effect removed", [](Scene& s) { s.adjustment->removeGenericEffect(s.brighten->uuid()); }},
        {"effect added",
            [](Scene& s) {
                NQJXGenericEffect* blur = s.first->addGenericEffect(NQJXGenericEffectGaussianBlur, 20.0, -1);
                ASSERT_NE(blur, nullptr);
                blur->setAttributeFloat("radius", 10.0f);
            }},
        {"mask",
            [](Scene& s) {
                NQJXShape shape;
                shape.rect(0, 0, kWidth / 2.0f, kHeight);
                s.adjustment->setMaskShape(shape);
            }},
        {"text content", [](Scene& s) { s.text->setContent("Hello"); }},
        {"text colour",
            [](Scene& s) {
                s.text->setFillColor(NQJXColor{1.0f, 0.0f, 1.0f, 1.0f});
            }},
        {"text size", [](Scene& s) { s.text->setFontSize(20.0f); }},
        {"group disabled", [](Scene& s) { s.top->setEnable(false); }},
        {"group order", [](Scene& s) { s.edit.moveGroupTo(s.top->uuid(), 0); }},
        {"transition",
            [](Scene& s) {
                const std::string package = edittest::transitionPackage("tr");
                ASSERT_TRUE(s.first->setTransition(NQJXResource(NQJXResourceTypeTransition, package), 2.0));
            }},
        {"media replaced",
            [](Scene& s) {
                const std::string path = mediatest::solidImage("yellow.png", "yellow", kWidth, kHeight);
                ASSERT_TRUE(s.first->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, path)));
            }},
        {"track deleted", [](Scene& s) { s.edit.deleteTrack(s.text->trackId()); }},
        {"track created",
            [](Scene& s) {
                NQJXTextTrack* more = s.edit.createTextTrack(20.0);
                ASSERT_NE(more, nullptr);
                more->setFontFile(kFont);
                more->setFontSize(30.0f);
                more->setContent("More");
                s.top->addTrack(more, 0.0);
            }},
        {"background",
            [](Scene& s) {
                // The first picture fills the frame and would hide the background, so this case
                // shrinks it to half size before the first draw.
                s.edit.setBackgroundColor(NQJXColor{0.0f, 0.0f, 1.0f, 1.0f});
            },
            [](Scene& s) { s.first->setTrackScale(0.5f, 0.5f); }},
        {"edit size", [](Scene& s) { ASSERT_TRUE(s.edit.resetEditSize(kWidth / 2, kHeight / 2, false)); }},
        {"options", [](Scene& s) { ASSERT_TRUE(s.edit.resetOptions(NQJXOptions(kWidth * 2, kHeight, 30))); }},
        {"document", [](Scene& s) { ASSERT_TRUE(s.edit.loadFromJson("{}")); }},
    };
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_NE(scene.text, nullptr) << c.name;
        // Most cases leave prepare empty, and calling an empty std::function would throw.
        if (c.prepare) {
            c.prepare(scene);
        }
        scene.edit.draw();
        const unsigned long long drawn = scene.renders();
        const Frame unchanged = readBack(scene.edit);
        EXPECT_EQ(scene.renders(), drawn) << c.name << ": without a change the drawn frame is read back";
        // Draws once more so that a fresh, reusable frame exists right before the change; a missed
        // change would then return that stale frame.
        scene.edit.draw();
        c.change(scene);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        // From here on only scene.edit is used, because a change may have removed a track the
        // scene still points to, as "track deleted" does.
        const unsigned long long before = scene.renders();
        const Frame changed = readBack(scene.edit);
        EXPECT_EQ(scene.renders(), before + 1) << c.name << ": drawn again";
        EXPECT_FALSE(changed == unchanged) << c.name << ": the frame shows the change";
    }
}
