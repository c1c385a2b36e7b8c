/*
 * Builds kinetic text scenes from subtitle lists and compares the resulting layers, links, timing
 * and keyframes with values worked out by hand. Each test fills the options, hands them to a
 * builder, runs build on a fresh composition and finds the created layers through the builder's id
 * list, whose order the helpers rely on. Expected positions are derived from the measured text
 * sizes, so they don't depend on exact font metrics. The last fixture draws a frame and looks at
 * its pixels. The font source is process-wide state, so the fixtures install their own and put the
 * previous one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KineticTestSupport.h"
#include "edit/RandomTool.h"
#include "edit/RozuZuruviBuilder.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "text/TextFontSource.h"
#include "text/TextTestSupport.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using NQVideoEngine::Tindra::RandomSeed;
using NQVideoEngine::Tindra::RandomTool;
using NQVideoEngine::Tindra::RozuZuruviBuilder;
using NQVideoEngine::Tindra::RozuZuruviOptions;
using NQVideoEngine::Tindra::SRTParser;
using NQVideoEngine::Tindra::TypeAnimationManager;
using Items = std::vector<SRTParser::SubtitleItem>;

namespace {

// The composition's centre is (320, 180), where the first line is expected to sit.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Flat copy of a keyframe: the time in milliseconds, the value and the interpolator that leads on
// from this key. A plain number is stored in x with y and z at 0.
struct Key {
    long long time;
    Vec3T<float> value;
    int type;
};

// Fonts of the process-wide source for the test: DejaVu Sans only.
class KineticFonts {
public:
    // The previous source is read in the initialiser list, before SetShared replaces it in the
    // body.
    KineticFonts()
        : mPrevious(TextFontSource::Shared())
        , mFonts(new TextFontLibrary(mFt.library))
    {
        mFonts->allowFolder("/usr/share/fonts/truetype");
        mFonts->registerFile(nqtext::kDejaVuSans);
        mFonts->setDefaultFile(nqtext::kDejaVuSans);
        TextFontSource::SetShared(mFonts.get());
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is switched
    // back while the library it points to still exists.
    ~KineticFonts() { TextFontSource::SetShared(mPrevious); }

private:
    TextFontSource* mPrevious;
    // Has to be declared before mFonts, which is built from its library handle. Members are
    // destroyed in reverse order, so the font library goes first and FreeType after it.
    nqtext::FreeTypeLibrary mFt;
    std::unique_ptr<TextFontLibrary> mFonts;
};

class KineticBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts are installed before the scene exists and removed after it is gone, so no text
        // layer of the scene outlives the font source.
        fonts.reset(new KineticFonts());
        scene.reset(new comptest::Template(kWidth, kHeight));
        scene->comp->setFrameRate(30);
        scene->comp->setCompDuration(TimeUnit(20.0, 30.0), false);
    }
    void TearDown() override
    {
        scene.reset();
        fonts.reset();
    }

    // Options with a fixed style, one font size and no turns, so that nothing but the text decides the layout.
    static RozuZuruviOptions fixedOptions(const Items& items, int style = TypeAnimationManager::Fade)
    {
        // The equal minimum and maximum pin the size to 60, and a turn probability of 0 keeps the
        // lines upright. Tests change single options on the returned copy.
        RozuZuruviOptions o(items);
        o.setFontFile(nqtext::kDejaVuSans);
        o.setFontSize(60, 60);
        o.setRotateProbability(0);
        o.setAnimationStyle(static_cast<TypeAnimationManager::AnimationStyle>(style));
        return o;
    }

    static Items lines(int count, long long step = 1000)
    {
        Items items;
        for (int i = 0; i < count; ++i) {
            items.push_back({i * step, (i + 1) * step, "Line " + std::to_string(i + 1)});
        }
        return items;
    }

    RenderLayer* layer(const std::string& id) const { return scene->comp->layer(id); }
    // The id list starts with the camera null and the camera, followed by a null and a text layer
    // per line. Line index 1 therefore has its null at 4 and its text at 5. The result is null if
    // the layer found is not a text layer.
    RenderTextLayer* textOf(const RozuZuruviBuilder& b, size_t line) const
    {
        return dynamic_cast<RenderTextLayer*>(layer(b.layerIds[3 + 2 * line]));
    }
    RenderLayer* nullOf(const RozuZuruviBuilder& b, size_t line) const { return layer(b.layerIds[2 + 2 * line]); }

    // The name must belong to a stream of the layer's transform, because the stream is used
    // without a check.
    static std::vector<Key> keys(RenderLayer* l, const std::string& name)
    {
        std::vector<Key> out;
        const auto s = l->transformManager()->rootStream()->getKeyframeStreamByMatchName(name);
        for (const auto& k : s->keyframes()) {
            const PropertyValue& v = *k.second->value();
            // Opacity and rotation hold a number, position holds a vector; folding both into one
            // type lets a single helper serve all streams.
            const Vec3T<float> value
                = PropertyValue::isNumberType(v.type()) ? Vec3T<float>(static_cast<float>(v.number()), 0, 0) : v.vec3();
            out.push_back({k.first, value, k.second->interpolatorType()});
        }
        return out;
    }

    // Text width and height: the text layer sits at (w/2, h/2) of its line null.
    static Vec2T<float> sizeOf(RenderTextLayer* text)
    {
        return Vec2T<float>(2 * text->position().x, 2 * text->position().y);
    }

    static void expectVec(const Vec3T<float>& got, const Vec3T<float>& want, const std::string& label)
    {
        EXPECT_NEAR(got.x, want.x, 1e-2) << label;
        EXPECT_NEAR(got.y, want.y, 1e-2) << label;
        EXPECT_NEAR(got.z, want.z, 1e-2) << label;
    }

    std::unique_ptr<KineticFonts> fonts;
    std::unique_ptr<comptest::Template> scene;
};

TEST_F(KineticBuilderTest, NoSubtitlesAddNothing)
{
    // With an empty list, build neither adds the camera rig nor touches the id list, which the
    // dummy entry proves.
    RozuZuruviBuilder builder(fixedOptions({}));
    builder.layerIds = {"kept"};
    builder.build(scene->comp.get());
    EXPECT_EQ(scene->comp->layerCount(), 0u);
    EXPECT_EQ(builder.layerIds, std::vector<std::string>{"kept"});
}

TEST_F(KineticBuilderTest, OneSubtitleGivesCameraRigAndOneLine)
{
    // The blanks around the word check the trimming: the text document below has to hold "Hello"
    // only.
    RozuZuruviBuilder builder(fixedOptions({{1000, 3000, " Hello "}}));
    builder.build(scene->comp.get());
    ASSERT_EQ(builder.layerIds.size(), 4u);
    RenderLayer* cameraNull = layer(builder.layerIds[0]);
    auto* camera = dynamic_cast<RenderCameraLayer*>(layer(builder.layerIds[1]));
    RenderLayer* lineNull = nullOf(builder, 0);
    RenderTextLayer* text = textOf(builder, 0);
    ASSERT_TRUE(cameraNull && camera && lineNull && text);
    EXPECT_TRUE(dynamic_cast<RenderNullLayer*>(cameraNull) != nullptr);
    EXPECT_TRUE(dynamic_cast<RenderNullLayer*>(lineNull) != nullptr);
    // Line null and text layer come last in the content group, the null first.
    const std::vector<RenderLayer*> list = scene->comp->layers();
    ASSERT_EQ(list.size(), 4u);
    // The two camera layers take the first two places of the list, and the line's layers follow.
    EXPECT_EQ(list[2], lineNull);
    EXPECT_EQ(list[3], text);

    // The camera hangs on its null and the text on its line null, so moving or turning a null
    // carries the child along. The first line null has no parent and is placed directly in the
    // composition.
    EXPECT_EQ(camera->linkedLayerID(), cameraNull->layerID());
    EXPECT_EQ(text->linkedLayerID(), lineNull->layerID());
    EXPECT_EQ(lineNull->linkedLayerID(), "");
    // The cast gives all entries of the braced list one type, which the range loop needs to deduce
    // it.
    for (RenderLayer* l : {cameraNull, lineNull, static_cast<RenderLayer*>(text)}) {
        EXPECT_NE(l->layerFlags() & 0x800, 0);
    }
    // The camera rig covers the time from 0 to the end of the last subtitle, 3000 ms, and not just
    // the subtitle's own span.
    EXPECT_NEAR(cameraNull->layerDuration().seconds(), 3.0, 1e-9);
    EXPECT_NEAR(camera->layerDuration().seconds(), 3.0, 1e-9);
    // Fade leads by 100 ms; the line lasts to the end of the last subtitle.
    for (RenderLayer* l : {lineNull, static_cast<RenderLayer*>(text)}) {
        // 1000 ms minus the lead of 100 ms gives 0.9 s, and from there to the end at 3.0 s leaves
        // 2.1 s.
        EXPECT_NEAR(l->layerInPoint().seconds(), 0.9, 1e-9);
        EXPECT_NEAR(l->layerStartTime().seconds(), 0.9, 1e-9);
        EXPECT_NEAR(l->layerDuration().seconds(), 2.1, 1e-9);
    }

    const TextDocument* d = text->textDocument();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->styledText.plainText(), "Hello");
    const PerCharStyle& style = d->styledText.defaultStyle;
    EXPECT_EQ(style.fontSize, 60);
    // No colour was added to the options, so the text is opaque white.
    EXPECT_EQ(style.fillColor, 0xFFFFFFFFu);
    EXPECT_EQ(style.fontFile, nqtext::kDejaVuSans);
    // The flags tell which fields of the style are set explicitly; a right value alone would not
    // prove that.
    for (uint32_t flag :
        {PerCharStyle::kSize, PerCharStyle::kFillColor, PerCharStyle::kFontFile, PerCharStyle::kFontFamily}) {
        EXPECT_TRUE(style.has(flag)) << flag;
    }

    const Vec2T<float> size = sizeOf(text);
    EXPECT_GT(size.x, 60);
    EXPECT_GT(size.y, 30);
    expectVec(lineNull->position(), Vec3T<float>(kWidth / 2.0f, kHeight / 2.0f, 0), "line null position");
    // The anchor is half the text size, the same point at which the text layer sits in the null.
    // The line therefore turns about its own middle, and the null's position is the centre of the
    // text.
    expectVec(lineNull->anchor(), Vec3T<float>(size.x / 2, size.y / 2, 0), "line null anchor");

    // The text width is to fill 0.6 of the view, and the needed view width is scaled by 50 / 36
    // into a distance. A text 216 wide needs a view of 360, which puts the camera at z = -500.
    const float depth = size.x / 0.6f * 50 / -36;
    const std::vector<Key> cam = keys(camera, "ADBE Position");
    // A single line needs no camera move, so there is one key that holds its value from the line's
    // start.
    ASSERT_EQ(cam.size(), 1u);
    EXPECT_EQ(cam[0].time, 900);
    EXPECT_EQ(cam[0].type, kInterpolatorHold);
    expectVec(cam[0].value, Vec3T<float>(0, 0, depth), "camera key");
    const std::vector<Key> target = keys(cameraNull, "ADBE Position");
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].time, 900);
    EXPECT_EQ(target[0].type, kInterpolatorHold);
    expectVec(target[0].value, Vec3T<float>(kWidth / 2.0f, kHeight / 2.0f, 0), "camera null key");
    const std::vector<Key> turn = keys(cameraNull, "ADBE Rotate Z");
    ASSERT_EQ(turn.size(), 1u);
    EXPECT_EQ(turn[0].type, kInterpolatorHold);
    EXPECT_EQ(turn[0].value.x, 0.0f);
    // The fade preset runs from the text's own start for its suggested length.
    const std::vector<Key> fade = keys(text, "ADBE Opacity");
    ASSERT_EQ(fade.size(), 2u);
    // Times in the text layer's own streams count from the layer's start, so the fade begins at 0
    // here and not at 900. The camera keys above are in composition time.
    EXPECT_EQ(fade[0].time, 0);
    EXPECT_EQ(fade[1].time, 275);
}

TEST_F(KineticBuilderTest, LineTimingFollowsStyleLeadAndSpeed)
{
    // The first two times are the in points of the line nulls, the third is the end of the camera
    // move to the second line, all in milliseconds.
    struct Case {
        const char* label;
        Items items;
        int style;
        int speed;
        long long firstStart;
        long long secondStart;
        long long secondMoveEnd;
    };
    // In the first case 50 - 100 would be negative and becomes 0, while the second line starts at
    // 2000 - 100 = 1900 and its move ends 334 ms later. In the last case the first lead is 1000 -
    // 833 = 167 ms. The second line's factor is 150 / 333, about 0.45, which cuts that lead to 75
    // ms and the camera move to 150 ms: 1925 and 2075.
    const std::vector<Case> cases = {
        // A first line earlier than its lead starts at 0.
        {"early first line", {{50, 2000, "a"}, {2000, 4000, "b"}}, TypeAnimationManager::Fade, 0, 0, 1900, 2234},
        // No style: no lead, the factor is the cap.
        {"no style", {{500, 2000, "a"}, {2000, 4000, "b"}}, TypeAnimationManager::None, 0, 500, 2000, 2334},
        {"no style slow", {{500, 2000, "a"}, {2000, 4000, "b"}}, TypeAnimationManager::None, 1, 500, 2000, 2501},
        // A short line shrinks the preset: half of 300 ms over 333 ms.
        {"short line", {{1000, 2000, "a"}, {2000, 2300, "b"}}, TypeAnimationManager::FastScale, 0, 833, 1925, 2075},
    };
    for (const Case& c : cases) {
        // A new composition per case keeps the layers of the previous build out of this one.
        scene.reset(new comptest::Template(kWidth, kHeight));
        scene->comp->setFrameRate(30);
        RozuZuruviOptions o = fixedOptions(c.items, c.style);
        o.setAnimationSpeed(static_cast<TypeAnimationManager::AnimationSpeed>(c.speed));
        RozuZuruviBuilder builder(o);
        builder.build(scene->comp.get());
        ASSERT_EQ(builder.layerIds.size(), 6u) << c.label;
        EXPECT_EQ(nullOf(builder, 0)->layerInPoint().millSeconds(), c.firstStart) << c.label;
        EXPECT_EQ(nullOf(builder, 1)->layerInPoint().millSeconds(), c.secondStart) << c.label;
        const std::vector<Key> cam = keys(layer(builder.layerIds[1]), "ADBE Position");
        // The first line gives one key, the second line two: the start and the end of the move.
        ASSERT_EQ(cam.size(), 3u) << c.label;
        EXPECT_EQ(cam[1].time, c.secondStart) << c.label;
        // The easing sits on the key that opens the move, and the closing key holds until
        // something else follows.
        EXPECT_EQ(cam[1].type, kInterpolatorCubicInOut) << c.label;
        EXPECT_EQ(cam[2].time, c.secondMoveEnd) << c.label;
        EXPECT_EQ(cam[2].type, kInterpolatorHold) << c.label;
    }
}

TEST_F(KineticBuilderTest, SecondLineHangsBelowTheFirstAndTheCameraFollows)
{
    RozuZuruviOptions o = fixedOptions({{0, 2000, "A wide first line"}, {2000, 4000, "short"}});
    o.setLineSpace(10);
    RozuZuruviBuilder builder(o);
    builder.build(scene->comp.get());
    ASSERT_EQ(builder.layerIds.size(), 6u);
    RenderLayer* first = nullOf(builder, 0);
    RenderLayer* second = nullOf(builder, 1);
    EXPECT_EQ(second->linkedLayerID(), first->layerID());
    const Vec2T<float> s1 = sizeOf(textOf(builder, 0));
    const Vec2T<float> s2 = sizeOf(textOf(builder, 1));
    // With equal widths, left-aligned and centred lines would have the same position, and the
    // check below could not tell them apart.
    ASSERT_GT(s1.x, s2.x);
    // Left-aligned, 10 pixels below the first text, in the first null's space.
    expectVec(second->position(), Vec3T<float>(s2.x / 2, s1.y + 10 + s2.y / 2, 0), "second null");
    expectVec(second->rotation(), Vec3T<float>(0, 0, 0), "second null rotation");

    // Camera move: from the first line's centre and depth to the second's over 334 ms.
    const Vec3T<float> firstCentre(kWidth / 2.0f, kHeight / 2.0f, 0);
    // The second null's position is relative to the first text's top left corner, so that corner
    // is added to get composition coordinates. With texts of 400 x 70 and 150 x 60 the centre is x
    // = 320 - 200 + 75 = 195 and y = 180 - 35 + 70 + 10 + 30 = 255.
    const Vec3T<float> secondCentre(
        kWidth / 2.0f - s1.x / 2 + s2.x / 2, kHeight / 2.0f - s1.y / 2 + s1.y + 10 + s2.y / 2, 0);
    // Fade's lead of 100 ms applies to the camera as well: the move starts with the second line's
    // layers, not with its subtitle time.
    const long long start = 2000 - 100;
    const std::vector<Key> target = keys(layer(builder.layerIds[0]), "ADBE Position");
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[1].time, start);
    EXPECT_EQ(target[1].type, kInterpolatorCubicInOut);
    expectVec(target[1].value, firstCentre, "move start");
    EXPECT_EQ(target[2].time, start + 334);
    EXPECT_EQ(target[2].type, kInterpolatorHold);
    expectVec(target[2].value, secondCentre, "move end");
    const std::vector<Key> cam = keys(layer(builder.layerIds[1]), "ADBE Position");
    ASSERT_EQ(cam.size(), 3u);
    // The narrower second line brings the camera closer, since the depth grows with the text
    // width.
    EXPECT_NEAR(cam[1].value.z, s1.x / 0.6f * 50 / -36, 1e-2);
    EXPECT_NEAR(cam[2].value.z, s2.x / 0.6f * 50 / -36, 1e-2);
    // No turn: one rotation key per line, all 0.
    const std::vector<Key> turn = keys(layer(builder.layerIds[0]), "ADBE Rotate Z");
    ASSERT_EQ(turn.size(), 2u);
    EXPECT_EQ(turn[1].time, start);
    EXPECT_EQ(turn[1].type, kInterpolatorHold);
}

TEST_F(KineticBuilderTest, EdgeShareSetsTheCameraDepth)
{
    // 9 lies outside the edge values tried before it and must still lead to a usable share.
    for (int edge : {0, 1, 2, 3, 9}) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        RozuZuruviOptions o = fixedOptions({{0, 1000, "Depth"}});
        o.setEdgeType(static_cast<RozuZuruviOptions::EdgeType>(edge));
        RozuZuruviBuilder builder(o);
        builder.build(scene->comp.get());
        const float w = sizeOf(textOf(builder, 0)).x;
        const std::vector<Key> cam = keys(layer(builder.layerIds[1]), "ADBE Position");
        ASSERT_EQ(cam.size(), 1u);
        // The share is read back from the options, so this checks that the builder uses it and not
        // which percentage belongs to which edge type.
        EXPECT_NEAR(cam[0].value.z, w / o.getEdgePercent() * 50 / -36, 1e-2) << edge;
    }
}

TEST_F(KineticBuilderTest, CertainTurnsMakeGroupsOfFourThenFive)
{
    Items items = lines(11);
    items[5].text = "A much wider sixth line";
    items[9].text = "X";
    items[10].text = "A much wider last line";
    RozuZuruviOptions o = fixedOptions(items);
    o.setRotateProbability(1);
    o.setLineSpace(10);
    RozuZuruviBuilder builder(o);
    builder.build(scene->comp.get());
    ASSERT_EQ(builder.layerIds.size(), 2u + 22u);
    for (size_t line = 0; line < 11; ++line) {
        const float expected = line == 4 ? 90.0f : line == 9 ? -90.0f : 0.0f;
        EXPECT_FLOAT_EQ(nullOf(builder, line)->rotation().z, expected) << line + 1;
    }
    // A turning line hangs by its side: its width runs down the previous line's space.
    const Vec2T<float> s4 = sizeOf(textOf(builder, 3));
    const Vec2T<float> s5 = sizeOf(textOf(builder, 4));
    // The quarter turn swaps the sides, so half the height is used across and half the width
    // downwards.
    expectVec(nullOf(builder, 4)->position(), Vec3T<float>(s5.y / 2, s4.y + 10 + s5.x / 2, 0), "line 5");
    const Vec2T<float> s9 = sizeOf(textOf(builder, 8));
    const Vec2T<float> s10 = sizeOf(textOf(builder, 9));
    expectVec(nullOf(builder, 9)->position(), Vec3T<float>(s9.x - s10.y / 2, s9.y + 10 + s10.x / 2, 0), "line 10");
    // Below a turn, lines are left-aligned in odd groups; in even groups a line wider than the group so far is
    // right-aligned with the line above.
    const Vec2T<float> s6 = sizeOf(textOf(builder, 5));
    ASSERT_GT(s6.x, s5.x);
    expectVec(nullOf(builder, 5)->position(), Vec3T<float>(s6.x / 2, s5.y + 10 + s6.y / 2, 0), "line 6");
    const Vec2T<float> s11 = sizeOf(textOf(builder, 10));
    ASSERT_GT(s11.x, s10.x);
    expectVec(nullOf(builder, 10)->position(), Vec3T<float>(s10.x - s11.x / 2, s10.y + 10 + s11.y / 2, 0), "line 11");

    // The camera turns with the text: 0, then 90 from line 5, then 0 from line 10.
    const std::vector<Key> turn = keys(layer(builder.layerIds[0]), "ADBE Rotate Z");
    const long long line5 = nullOf(builder, 4)->layerInPoint().millSeconds();
    const long long line10 = nullOf(builder, 9)->layerInPoint().millSeconds();
    std::vector<std::pair<long long, float>> turns;
    for (const Key& k : turn) {
        // Only keys that open a turn are eased, and their value is the angle before the turn. The
        // keys of lines without a turn and the ends of turns hold, so the filter drops them.
        if (k.type == kInterpolatorCubicInOut) {
            turns.emplace_back(k.time, k.value.x);
        }
    }
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0], std::make_pair(line5, 0.0f));
    EXPECT_EQ(turns[1], std::make_pair(line10, 90.0f));

    // Three groups: the first group's lines end where the third group begins; the others last to the end.
    for (size_t line = 0; line < 11; ++line) {
        RenderLayer* n = nullOf(builder, line);
        RenderLayer* t = textOf(builder, line);
        const double end = line < 4 ? line10 / 1000.0 : 11.0;
        EXPECT_NEAR((n->layerInPoint() + n->layerDuration()).seconds(), end, 1e-6) << line + 1;
        EXPECT_NEAR((t->layerInPoint() + t->layerDuration()).seconds(), end, 1e-6) << line + 1;
    }
}

TEST_F(KineticBuilderTest, StackWithoutThirdGroupKeepsEveryDuration)
{
    struct Case {
        int lines;
        float probability;
    };
    for (const Case& c : {Case{9, 1.0f}, Case{11, 0.0f}}) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        RozuZuruviOptions o = fixedOptions(lines(c.lines));
        o.setRotateProbability(c.probability);
        RozuZuruviBuilder builder(o);
        builder.build(scene->comp.get());
        int turned = 0;
        for (size_t line = 0; line < static_cast<size_t>(c.lines); ++line) {
            RenderLayer* n = nullOf(builder, line);
            turned += n->rotation().z != 0 ? 1 : 0;
            // Each line takes one second, so the line count is also the end time in seconds.
            EXPECT_NEAR((n->layerInPoint() + n->layerDuration()).seconds(), c.lines, 1e-6) << line + 1;
        }
        EXPECT_EQ(turned, c.probability > 0 ? 1 : 0) << c.lines;
    }
}

TEST_F(KineticBuilderTest, ColoursAndSizesComeFromTheSeededDraws)
{
    // Equal lengths: a size in [min, max]; different lengths: long lines from the lower half.
    struct Case {
        const char* label;
        Items items;
    };
    const std::vector<Case> cases = {
        {"equal lengths", {{0, 1000, "aaaa"}, {1000, 2000, "bbbb"}, {2000, 3000, "cccc"}}},
        {"mixed lengths", {{0, 1000, "a"}, {1000, 2000, "a much longer line"}, {2000, 3000, "mid line"}}},
    };
    const ColorT<float> palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    // Packed as alpha, red, green, blue from the highest byte down. An alpha of 0.5 gives 127.5,
    // which is cut to 127 or 0x7F.
    const uint32_t packed[] = {0xFFFF0000u, 0xFF00FF00u, 0x7F0000FFu};
    for (const Case& c : cases) {
        for (unsigned seedValue : {1u, 2u, 3u, 4u}) {
            scene.reset(new comptest::Template(kWidth, kHeight));
            RozuZuruviOptions o = fixedOptions(c.items);
            o.setFontSize(20, 120);
            for (const ColorT<float>& colour : palette) {
                o.addFontColor(colour.r, colour.g, colour.b);
                // The call above takes no alpha, so it is written into the entry that was just
                // added.
                o.colors.back().a = colour.a;
            }
            RozuZuruviBuilder builder(o);
            {
                // The shared seed covers the build only. The replay starts its own engine from the
                // same value and has to repeat the builder's draws in kind, range and order.
                kinetictest::ScopedSeed seed(seedValue);
                builder.build(scene->comp.get());
            }
            // Replay: per line a colour draw, then a size draw (no turn is eligible within three lines).
            RandomSeed replay;
            replay.engine.seed(seedValue);
            // Starts above the length of the texts used here, so the first text already replaces
            // it.
            size_t minLen = 1000;
            size_t maxLen = 0;
            for (const auto& item : c.items) {
                minLen = std::min(minLen, item.text.size());
                maxLen = std::max(maxLen, item.text.size());
            }
            for (size_t line = 0; line < c.items.size(); ++line) {
                const int colourDraw = RandomTool::RandomInt(replay, 0, 99);
                // The hundred possible draws are split over three colours: 0 to 33 for the first,
                // 34 to 66 for the second and 67 to 99 for the third.
                const size_t index = colourDraw <= 33 ? 0 : colourDraw <= 66 ? 1 : 2;
                int size = 0;
                if (minLen == maxLen) {
                    size = RandomTool::RandomInt(replay, 20, 120);
                } else {
                    // Relative length between the shortest text, 0, and the longest, 1. The mixed
                    // texts have 1, 18 and 8 characters, so "mid line" gets 7 / 17, about 0.41,
                    // and counts as short. Equal lengths would divide by zero, which is why they
                    // take the branch above.
                    const float rel
                        = static_cast<float>(c.items[line].text.size() - minLen) / static_cast<float>(maxLen - minLen);
                    const int r
                        = rel > 0.5f ? RandomTool::RandomInt(replay, 0, 100) : RandomTool::RandomInt(replay, 100, 200);
                    // The draw is a position in 200 steps between 20 and 120, cut to a whole
                    // number: 37 gives 38.5 and so 38. A draw of 100 gives 70 and is possible in
                    // both halves, so both comparisons below include it.
                    size = static_cast<int>(static_cast<float>(r) / 200.0f * 100.0f + 20.0f);
                    EXPECT_TRUE(rel > 0.5f ? size <= 70 : size >= 70) << c.label << " line " << line;
                }
                const PerCharStyle& style = textOf(builder, line)->textDocument()->styledText.defaultStyle;
                EXPECT_EQ(style.fillColor, packed[index]) << c.label << " seed " << seedValue << " line " << line;
                EXPECT_EQ(style.fontSize, size) << c.label << " seed " << seedValue << " line " << line;
                EXPECT_GE(style.fontSize, 20);
                EXPECT_LE(style.fontSize, 120);
            }
        }
    }
}

TEST_F(KineticBuilderTest, ColourChannelsOutsideTheUnitRangeAreClampedWhenPacked)
{
    RozuZuruviOptions o = fixedOptions({{0, 1000, "clamp"}});
    o.addFontColor(2.0f, -1.0f, 0.5f);
    RozuZuruviBuilder builder(o);
    builder.build(scene->comp.get());
    // 2.0 is limited to 0xFF and -1.0 to 0x00, while 0.5 becomes 0x7F. Without the limits a
    // channel could spill into its neighbours in the packed word.
    EXPECT_EQ(textOf(builder, 0)->textDocument()->styledText.defaultStyle.fillColor, 0xFFFF007Fu);
}

TEST_F(KineticBuilderTest, ClearRestoresTheLayerListAndRebuildsAfresh)
{
    RenderAVLayer* own = scene->solid(comptest::rgb(1, 0, 0), 10, 10, 5, 5);
    // The pointers are kept in list order, so the later comparisons prove both that the foreign
    // layer survives and that the order is unchanged.
    const std::vector<RenderLayer*> before = scene->comp->layers();
    RozuZuruviBuilder builder(fixedOptions(lines(3)));
    builder.build(scene->comp.get());
    // Three lines give three nulls and three texts, and the camera and its null bring the total to
    // 8.
    EXPECT_EQ(scene->comp->layerCount(), before.size() + 8);
    builder.clear(scene->comp.get());
    EXPECT_EQ(scene->comp->layers(), before);
    EXPECT_TRUE(builder.layerIds.empty());
    EXPECT_TRUE(scene->comp->cameraList().empty());

    // A second build without clear adds a second set; clear skips a layer already gone.
    builder.build(scene->comp.get());
    builder.build(scene->comp.get());
    EXPECT_EQ(scene->comp->layerCount(), before.size() + 16);
    RenderLayer* gone = layer(builder.layerIds[5]);
    // Taking a layer out of the composition does not free it, so the test deletes it. Its id stays
    // in the builder's list, and clear has to cope with an id that finds nothing.
    scene->comp->removeLayer(gone);
    delete gone;
    builder.clear(scene->comp.get());
    EXPECT_EQ(scene->comp->layers(), before);
    EXPECT_EQ(scene->comp->layers().front(), own);
}

TEST_F(KineticBuilderTest, SrtPathBuildsItsLines)
{
    const std::string folder = kinetictest::workFolder("SrtPathBuildsItsLines");
    const std::string path = kinetictest::writeFile(
        folder, "lines.srt", "1\n00:00:00,000 --> 00:00:01,000\nOne\n\n2\n00:00:01,000 --> 00:00:02,500\nTwo\n");
    RozuZuruviBuilder builder(path);
    // The file is parsed in the constructor, so the duration is known before build: the last line
    // ends at 00:00:02,500.
    EXPECT_EQ(builder.options.duration, 2500);
    // Options changed between construction and build still take effect, because build reads them
    // when it runs.
    builder.options.setAnimationStyle(TypeAnimationManager::None);
    builder.options.setFontFile(nqtext::kDejaVuSans);
    builder.build(scene->comp.get());
    ASSERT_EQ(builder.layerIds.size(), 6u);
    EXPECT_EQ(textOf(builder, 1)->textDocument()->styledText.plainText(), "Two");
}

class KineticBuilderDrawTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the scene is created.
        nqtest::GLTest::SetUp();
        fonts.reset(new KineticFonts());
        scene.reset(new comptest::Template(kWidth, kHeight));
    }
    void TearDown() override
    {
        scene.reset();
        fonts.reset();
    }
    std::unique_ptr<KineticFonts> fonts;
    std::unique_ptr<comptest::Template> scene;
};

TEST_F(KineticBuilderDrawTest, TwoLineBuildDrawsTextNearTheCentre)
{
    RozuZuruviOptions o({{0, 800, "Hello"}, {800, 1800, "World"}});
    o.setFontFile(nqtext::kDejaVuSans);
    o.setFontSize(72, 72);
    o.setRotateProbability(0);
    o.setAnimationStyle(TypeAnimationManager::None);
    RozuZuruviBuilder builder(o);
    builder.build(scene->comp.get());
    ASSERT_EQ(builder.layerIds.size(), 6u);

    // At 1.5 s the camera has settled on the second line: centred, about 60 % of the view wide.
    const drawtest::Picture p = scene->draw(1.5);
    ASSERT_EQ(p.width, kWidth);
    int lit = 0;
    // Both start outside the picture, so the first lit pixel sets them.
    int minX = kWidth;
    int maxX = -1;
    // The band covers rows 150 to 209 around the centre, where the second line is expected.
    for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* v = p.at(x, y);
            // All four bytes must be high, which counts white, mostly opaque pixels and drops the
            // faint edges of the letters.
            if (v[3] > 128 && v[0] > 128 && v[1] > 128 && v[2] > 128) {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_NEAR((minX + maxX) / 2.0, kWidth / 2.0, 20);
    // The width has to lie between 320 and 426 pixels; 60 % of 640 is 384, and the margin leaves
    // room for the blank space beside the letters.
    EXPECT_GT(maxX - minX, kWidth / 2);
    EXPECT_LT(maxX - minX, kWidth * 2 / 3);
    // The first line shows above it.
    int above = 0;
    // Rows 0 to 119 end well above the band of the second line, so its pixels are not counted
    // twice.
    for (int y = 0; y < kHeight / 2 - 60; ++y) {
        for (int x = 0; x < p.width; ++x) {
            above += p.alpha(x, y) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(above, 500);
}

} // namespace
