/*
 * Checks video effects on a track end to end: packages are written to disk as JSON templates,
 * added to a red solid track, drawn through an edit manager and judged by a few pixels of the
 * resulting frame. The templates shrink or shift the track picture by known fractions, so the
 * colour at a chosen point tells which template was applied and in what order. Several tests also
 * look at the render objects behind the picture, to see when a render is replaced and when the
 * comps it registered disappear. Those tests depend on the order of calls: draw, change the
 * content, then draw again.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "edit/NQVideoEffectImpl.h"
#include "edit/NQVideoEffectManager.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TrackJsonTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using trackjsontest::JsonTrack;

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 3)
{
    // The tolerance holds for each channel on its own, so small rounding in the GL passes is
    // accepted: (252, 3, 0) still counts as red at the default of 3, (251, 0, 0) does not.
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kBlack{0, 0, 0};

// A template layer showing source `key` for 10 s, its anchor at its centre (w x h), at position (x, y) and
// scale (sx, sy) in percent.
std::string layer(int id, const std::string& key, double w, double h, double x, double y, double sx, double sy)
{
    std::ostringstream s;
    // The anchor is the source's centre, so position says where that centre lands in the template.
    // For layer(2, "pic", 8, 8, 4, 4, 50, 50) the anchor is (4, 4), it lands on (4, 4), and at
    // half size the layer covers 2 to 6 on both axes. The key is inserted without JSON escaping,
    // so it must not contain quotes or backslashes.
    s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key << R"(","r":[0,0,10],)"
      << R"("ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
      << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2 << "," << h / 2 << R"(,0]},)"
      << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << x << "," << y << R"(,0]},)"
      << R"({"m":"ADBE Scale","g":0,"t":1,"v":[)" << sx << "," << sy << R"(,100]}]}]}})";
    return s.str();
}

// A video effect package folder: a w x h, 10 s template of the layers (bottom first) whose replaceable asset
// "pic" (w x h) receives the track picture; "mark" is a blue w x 1 solid. `videoeff` holds extra members of
// the "videoeff" object.
std::string effectPackage(const std::string& name, int w, int h, const std::string& layers,
    const std::string& videoeff = "", const std::string& main = "")
{
    const std::string folder = edittest::testDir() + "/" + name;
    // The result is not looked at, so a folder that already exists is simply used again and its
    // jx.json written anew. Tests that need separate packages must therefore pass different names.
    mkdir(folder.c_str(), 0700);
    const std::string sz = "[" + std::to_string(w) + "," + std::to_string(h) + "]";
    std::ostringstream s;
    // 250 frames at 25 fps give the 10 s that the layers span. "main" normally repeats the name of
    // the single comp; passing a different main yields a package whose main comp does not exist.
    // The text in videoeff is pasted right after the "asset" member, so it has to begin with a
    // comma, as in ,"size_adapt":1.
    s << R"({"config_v":3,"type":1024,"mod_type":3,"uuid":")" << name
      << R"(-uuid","description":"video effect","version":"1.0","fps":25,"size":)" << sz
      << R"(,"duration":250,"main":")" << (main.empty() ? name : main) << R"(","comps":[{"name":")" << name
      << R"(","id":1,"fps":25,"duration":250,"size":)" << sz << R"(,"layers":[)" << layers << "]}],"
      << R"("assets":[{"key":"pic","type":4,"name":"#ffffff","size":[)" << w << "," << h << "]},"
      << R"({"key":"mark","type":4,"name":"#0000ff","size":[)" << w << R"(,1]}],)"
      << R"("videoeff":{"asset":"pic")" << videoeff << "}}";
    // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return folder;
}

NQJXResource effectResource(const std::string& folder)
{
    return NQJXResource(NQJXResourceTypeVideoEffect, folder);
}

// The whole picture shown through the template at its full size.
std::string plainPackage(const std::string& name, int w, int h, const std::string& videoeff = "")
{
    // Centre on centre at 100 percent makes the layer cover the template exactly, so a drawn frame
    // shows the track picture with nothing of the template around it.
    return effectPackage(name, w, h, layer(1, "pic", w, h, w / 2.0, h / 2.0, 100, 100), videoeff);
}

// An edit of w x h at 30 fps with one red track (tw x th, default the edit size) [0, 10) in a group.
struct Edit {
    // A track size of 0 stands for the edit's size. The ratio test passes its own track size to
    // vary the track's aspect ratio while the output stays the same.
    Edit(int w, int h, int tw = 0, int th = 0)
        : width(w)
        , height(h)
        , manager(NQJXOptions(w, h, 30), false, 0, -1)
    {
        manager.setDuration(30.0);
        NQEditManagerInternal* s = manager.internal();
        track = addSolid(s, tw > 0 ? tw : w, th > 0 ? th : h, 0, 10, ColorT<float>(1, 0, 0, 1));
        s->addGroupAtIndex(-1)->addTrack(track, 0.0);
    }
    ~Edit() { std::free(frame); }

    // Draws the frame at index / 30 seconds, so draw(15) shows 0.5 s. The previous buffer is
    // released first, which means pixels have to be read before the next draw. A null or wrongly
    // sized frame gives false, and callers assert on that because at() relies on both the buffer
    // and its width.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int w = 0;
        int h = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(w, h, true));
        return frame != nullptr && w == width && h == height;
    }
    // Rows count from the top and pixels are four bytes apart; alpha is dropped. In a 320 wide
    // frame at(160, 5) reads from byte (5 * 320 + 160) * 4 = 7040. There is no range check, so x
    // and y must lie inside the edit.
    Rgb at(int x, int y) const
    {
        const uint8_t* p = frame + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    int width;
    int height;
    NQJXEditManager manager;
    SolidTrack* track = nullptr;
    // Owned by this struct and released with free(), both before each new draw and in the
    // destructor. It is null until the first draw.
    uint8_t* frame = nullptr;
};

// Gives access to the render and size adaptation state that the tests read through the
// implementation class. The cast yields null for a null effect, so callers assert on the effect
// before they use the result.
NQVideoEffectImpl* impl(NQJXVideoEffect* effect)
{
    return dynamic_cast<NQVideoEffectImpl*>(effect);
}

} // namespace

// An 8x8 template with a blue mark along its top row and the asset at half size in its centre, over a 16:9
// track: fitting covers the track (the mark is cut off) and letterboxes the picture inside the asset;
// stretching shows the mark and fills the asset.
TEST_F(GLTest, VideoEffectSizeAdaptLetterboxesOrStretches)
{
    // Fitting scales the 8x8 template by 320 / 8 = 40 and cuts 70 pixels off the top and bottom,
    // so row 5 shows template row 75 / 40 = 1.9, below the mark and above the asset. Stretching
    // scales rows by 180 / 8 = 22.5, so row 5 is template row 0.2, inside the mark, and row 30 is
    // row 1.3, between mark and asset. Column 40 is template column 1 in both cases, left of the
    // asset that starts at 2.
    const std::string layers = layer(1, "mark", 8, 1, 4, 0.5, 100, 100) + "," + layer(2, "pic", 8, 8, 4, 4, 50, 50);
    const struct {
        const char* label;
        NQJXEffectSizeAdaptType adapt;
        size_t comps;
        Rgb top, bar, middle;
    } cases[] = {
        {"fit", NQJXEffectSizeAdaptFit, 2, kBlack, kBlack, kRed},
        {"stretch", NQJXEffectSizeAdaptStretch, 1, kBlue, kBlack, kRed},
    };
    for (const auto& c : cases) {
        // A new edit for each case keeps the effect of the previous case from being chained in
        // front of this one.
        Edit edit(320, 180);
        NQJX_ERROR_CODE err = NQJX_ERROR;
        NQJXVideoEffect* effect = edit.track->addVideoEffect(
            effectResource(effectPackage(std::string("square_") + c.label, 8, 8, layers)), 10.0, c.adapt, -1, &err);
        ASSERT_NE(effect, nullptr) << c.label;
        EXPECT_EQ(err, NQJX_NO_ERROR) << c.label;
        ASSERT_TRUE(edit.draw(15)) << c.label;
        NQVideoEffectImpl::RenderData* render = impl(effect)->currentRender();
        ASSERT_NE(render, nullptr) << c.label;
        // The second comp is the one that letterboxes the track picture into the asset. Stretching
        // has no use for it and gets by with the template's own comp.
        EXPECT_EQ(render->compIds.size(), c.comps) << c.label << ": an adaptation comp only when fitting";
        EXPECT_TRUE(near(edit.at(160, 5), c.top)) << c.label << ": the template's top row";
        // Fitting: asset rows 0.86 to 1.71 of 8 are bars; stretching: outside the asset.
        EXPECT_TRUE(near(edit.at(160, 30), c.bar)) << c.label;
        EXPECT_TRUE(near(edit.at(160, 90), c.middle)) << c.label;
        EXPECT_TRUE(near(edit.at(40, 90), kBlack)) << c.label << ": left of the asset";
    }
}

TEST_F(GLTest, VideoEffectAdaptsOnlyWhenAspectRatiosDifferByMoreThanAHundredth)
{
    // The difference of the two ratios decides: 321 / 180 is 0.0056 away from 16 / 9 and passes as
    // equal, 322 / 180 is 0.0111 away and gets the adaptation comp. The last row is far off on
    // purpose, 1.78 against 1.
    const struct {
        int trackW, trackH, resW, resH;
        bool adapted;
    } cases[] = {
        {320, 180, 16, 9, false},
        {321, 180, 16, 9, false}, // 1.7833 against 1.7778
        {322, 180, 16, 9, true}, // 1.7889 against 1.7778
        {320, 180, 8, 8, true},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.trackW) + "x" + std::to_string(c.trackH) + " over "
            + std::to_string(c.resW) + "x" + std::to_string(c.resH);
        Edit edit(320, 180, c.trackW, c.trackH);
        // Track width and package width together are different in each case, so no case writes
        // over the package of another.
        const std::string name = "ratio_" + std::to_string(c.trackW) + "_" + std::to_string(c.resW);
        NQJXVideoEffect* effect = edit.track->addVideoEffect(
            effectResource(plainPackage(name, c.resW, c.resH)), 10.0, NQJXEffectSizeAdaptFit, -1);
        ASSERT_NE(effect, nullptr) << label;
        ASSERT_TRUE(edit.draw(3)) << label;
        NQVideoEffectImpl::RenderData* render = impl(effect)->currentRender();
        ASSERT_NE(render, nullptr) << label;
        ASSERT_NE(render->replaceSource, nullptr) << label;
        EXPECT_EQ(render->compIds.size(), c.adapted ? 2u : 1u) << label;
        EXPECT_EQ(render->adaptComp != nullptr, c.adapted) << label;
        if (!c.adapted) {
            EXPECT_EQ(render->replaceSource->width(nullptr), c.resW) << label << ": the asset's own size";
        }
        // The centre cannot tell the two ways apart, since letterboxing leaves it red as well. It
        // shows that the picture gets through either way.
        EXPECT_TRUE(near(edit.at(160, 90), kRed)) << label;
    }
}

// The first effect squeezes the picture into the left half, the last into the right half; one whose template
// cannot be built sits between them.
TEST_F(GLTest, VideoEffectsChainInListOrderAndSkipOneWithoutARender)
{
    // The 320x240 edit and the 8x6 templates are both 4:3, so no size adaptation shifts the
    // sampled positions. Half the width centred at 2 covers template columns 0 to 4, which is the
    // left 160 pixels; centred at 6 it covers the right 160.
    Edit edit(320, 240);
    const std::string left = effectPackage("left", 8, 6, layer(1, "pic", 8, 6, 2, 3, 50, 100));
    const std::string right = effectPackage("right", 8, 6, layer(1, "pic", 8, 6, 6, 3, 50, 100));
    // The main comp "absent" is not among the package's comps. Adding the effect still succeeds
    // and it stays in the list, but it never gets a render.
    const std::string unbuilt = effectPackage("unbuilt", 8, 6, layer(1, "pic", 8, 6, 4, 3, 100, 100), "", "absent");
    NQJXVideoEffect* first = edit.track->addVideoEffect(effectResource(left), 10.0, -1);
    NQJXVideoEffect* broken = nullptr;
    // The add runs inside the capture because the template error is logged during that call.
    const std::string log
        = nqtest::captureLog([&]() { broken = edit.track->addVideoEffect(effectResource(unbuilt), 10.0, -1); });
    NQJXVideoEffect* last = edit.track->addVideoEffect(effectResource(right), 10.0, -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(log.find("video effect template error"), std::string::npos) << log;
    EXPECT_EQ(edit.track->numVideoEffects(), 3u);

    // The first effect leaves red in columns 0 to 160. The last one squeezes that result into 160
    // to 320, so red ends up in 160 to 240. In the opposite order red would sit in 80 to 160,
    // which is why columns 120 and 200 are both sampled.
    ASSERT_TRUE(edit.draw(3));
    EXPECT_EQ(impl(broken)->currentRender(), nullptr);
    EXPECT_TRUE(near(edit.at(40, 120), kBlack));
    EXPECT_TRUE(near(edit.at(120, 120), kBlack));
    EXPECT_TRUE(near(edit.at(200, 120), kRed)) << "the left half of the first effect's output";
    EXPECT_TRUE(near(edit.at(280, 120), kBlack)) << "the right half of the first effect's output";

    // Without the first effect the last one works on the track picture itself.
    first->enabled = false;
    ASSERT_TRUE(edit.draw(4));
    EXPECT_TRUE(near(edit.at(120, 120), kBlack));
    EXPECT_TRUE(near(edit.at(280, 120), kRed));
    // With none visible the track shows its own picture.
    last->setDuration(0.0);
    // The last effect has no length, the first is disabled and the middle one has no render, so
    // nothing is left in the chain.
    ASSERT_TRUE(edit.draw(5));
    EXPECT_TRUE(near(edit.at(40, 120), kRed));
    EXPECT_TRUE(near(edit.at(280, 120), kRed));
}

TEST_F(GLTest, VideoEffectSizeAdaptTypeComesFromTheCallerTheDocumentOrThePackage)
{
    Edit edit(320, 180);
    NQEditManagerInternal* session = edit.manager.internal();
    // The rows rank the sources: a value given by the caller or the document beats the package,
    // and the package beats the default of 1. The set flag is true only for the first two, so a
    // value taken from the package is not reported as chosen for this effect.
    const struct {
        const char* label;
        int packageAdapt; // -1: the package names none
        int argument; // -1: none given
        int document; // -1: no "s_adapt"
        int expected;
        bool set;
    } cases[] = {
        {"package default", -1, -1, -1, 1, false},
        {"package's choice", 0, -1, -1, 0, false},
        {"caller over package", 0, 1, -1, 1, true},
        {"document 1 over package 0", 0, -1, 1, 1, true},
        {"document 0 over package 1", 1, -1, 0, 0, true},
    };
    // Numbers the package folders, so that each case reads its own size_adapt.
    int n = 0;
    for (const auto& c : cases) {
        const std::string extra = c.packageAdapt >= 0 ? ",\"size_adapt\":" + std::to_string(c.packageAdapt) : "";
        const NQJXResource resource = effectResource(plainPackage("adapt_" + std::to_string(n++), 8, 8, extra));
        NQVideoEffectImpl* effect = nullptr;
        if (c.document >= 0) {
            // The document refers to its package by the link the session hands out, so the
            // resource has to be registered before the JSON text is put together.
            const std::string link = session->addResource(resource);
            const std::string text = R"({"base":{"type":6,"dur":2},"v_eff":{"s_adapt":)" + std::to_string(c.document)
                + R"(,"pack":")" + link + R"("}})";
            rapidjson::Document doc;
            doc.Parse(text.c_str());
            effect = edit.track->videoEffectManager()->addVideoEffectFromJson(doc, -1);
        } else if (c.argument >= 0) {
            effect
                = impl(edit.track->addVideoEffect(resource, 2.0, static_cast<NQJXEffectSizeAdaptType>(c.argument), -1));
        } else {
            // This overload has no adaptation argument at all, which is what leaves the set flag
            // false.
            effect = impl(edit.track->addVideoEffect(resource, 2.0, -1));
        }
        ASSERT_NE(effect, nullptr) << c.label;
        EXPECT_EQ(static_cast<int>(effect->sizeAdaptType()), c.expected) << c.label;
        // The flag is checked apart from the type because 0 is a real choice: the last row must
        // count as set although its value is 0.
        EXPECT_EQ(effect->sizeAdaptSet(), c.set) << c.label;
    }
}

TEST_F(GLTest, VideoEffectRequestsThatAreRefusedReportTheirCode)
{
    Edit edit(320, 180);
    const std::string folder = plainPackage("refused", 8, 8);
    const std::string filter = edittest::packageFolder("filter_pkg", 1024, 2);
    // Neighbouring checks expect different codes, so a call that left err untouched would be
    // caught by the value remaining from the call before it.
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    EXPECT_EQ(edit.track->addVideoEffect(NQJXResource(), 1.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    EXPECT_EQ(edit.track->addVideoEffect(NQJXResource(NQJXResourceTypeFilter, filter), 1.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_EQ(edit.track->addVideoEffectByCopy(nullptr, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    // None of the refused requests may leave a half made effect in the list.
    EXPECT_EQ(edit.track->numVideoEffects(), 0u);

    NQJXVideoEffect* effect = edit.track->addVideoEffect(effectResource(folder), 1.0, -1);
    ASSERT_NE(effect, nullptr);
    // Replacing the resource of an existing effect follows the same type rule as adding one, and
    // on refusal the effect keeps its old package path.
    EXPECT_FALSE(impl(effect)->setResource(NQJXResource(NQJXResourceTypeFilter, filter), &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_EQ(effect->resource().resourcePath(), folder) << "a refused resource changes nothing";
    EXPECT_EQ(edit.track->getVideoEffect(effect->uuid()), effect);
    EXPECT_TRUE(edit.track->removeVideoEffect(effect->uuid()));
    EXPECT_FALSE(edit.track->removeVideoEffect(effect->uuid()));
    EXPECT_EQ(edit.track->numVideoEffects(), 0u);
}

TEST_F(GLTest, VideoEffectCopyIsIndependentOfItsSource)
{
    Edit edit(320, 240);
    NQJXVideoEffect* source = edit.track->addVideoEffect(
        effectResource(effectPackage("copy_left", 8, 6, layer(1, "pic", 8, 6, 2, 3, 50, 100))), 10.0,
        NQJXEffectSizeAdaptStretch, -1);
    ASSERT_NE(source, nullptr);
    source->setStartTime(0.5);

    // The second track starts outside any group, so it is not drawn until it takes the place of
    // the first one below.
    auto* other = addSolid(edit.manager.internal(), 320, 240, 0, 10, ColorT<float>(1, 0, 0, 1));
    NQJXVideoEffect* copy = other->addVideoEffectByCopy(source, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->uuid(), source->uuid());
    EXPECT_DOUBLE_EQ(copy->startTime(), 0.5);
    EXPECT_EQ(impl(copy)->sizeAdaptType(), NQJXEffectSizeAdaptStretch);
    // The adaptation was given explicitly to the source, so the copy has to carry the flag along
    // with the type.
    EXPECT_TRUE(impl(copy)->sizeAdaptSet());
    EXPECT_EQ(copy->resource().resourcePath(), source->resource().resourcePath());

    // The source changes and goes; the copy keeps its own render and still draws on its track.
    source->setStartTime(2.0);
    EXPECT_DOUBLE_EQ(copy->startTime(), 0.5);
    ASSERT_TRUE(edit.track->removeVideoEffect(source->uuid()));
    edit.manager.internal()->groupAtIndex(0)->removeTrack(edit.track->trackId());
    edit.manager.internal()->groupAtIndex(0)->addTrack(other, 0.0);
    // Frame 30 is 1 s: past the copy's start at 0.5 s but before the 2.0 s the source was moved
    // to. A copy that still followed its source would not be visible here and column 280 would be
    // red.
    ASSERT_TRUE(edit.draw(30));
    ASSERT_NE(impl(copy)->currentRender(), nullptr);
    EXPECT_TRUE(near(edit.at(40, 120), kRed));
    EXPECT_TRUE(near(edit.at(280, 120), kBlack));
}

TEST_F(GLTest, VideoEffectsRoundTripThroughTrackJson)
{
    Edit edit(320, 180);
    JsonTrack track(edit.manager.internal(), 320, 180);
    // The two effects differ in package, duration and adaptation type, so a swapped order or a
    // lost member shows up in the comparison further down.
    NQJXVideoEffect* fit = track.addVideoEffect(effectResource(plainPackage("json_a", 8, 8)), 0.75, -1);
    NQJXVideoEffect* stretch = track.addVideoEffect(
        effectResource(plainPackage("json_b", 8, 8, ",\"size_adapt\":1")), 1.5, NQJXEffectSizeAdaptStretch, -1);
    ASSERT_NE(fit, nullptr);
    ASSERT_NE(stretch, nullptr);
    const std::string text = track.toJsonString();
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    // Type and size are asserted before the members are indexed, because rapidjson's operator[]
    // requires an object or array that really holds the element.
    ASSERT_TRUE(doc.IsObject() && doc["base"].HasMember("v_eff")) << text;
    const rapidjson::Value& list = doc["base"]["v_eff"]["v_effs"];
    ASSERT_TRUE(list.IsArray() && list.Size() == 2) << text;
    // Stretch is written as 0 while the package itself says 1. Loading has to take the value from
    // the document, otherwise the second effect would come back with the package's type.
    EXPECT_EQ(list[1]["v_eff"]["s_adapt"].GetInt(), 0) << text;
    EXPECT_TRUE(list[1]["v_eff"]["pack"].IsString()) << text;

    JsonTrack copy(edit.manager.internal(), doc);
    std::vector<NQJXVideoEffect*> listed;
    copy.getVideoEffects(listed);
    // Fatal on purpose, since the loop below indexes both entries.
    ASSERT_EQ(listed.size(), 2u);
    const NQJXVideoEffect* originals[] = {fit, stretch};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(listed[i]->duration(), const_cast<NQJXVideoEffect*>(originals[i])->duration()) << i;
        EXPECT_EQ(
            listed[i]->resource().resourcePath(), const_cast<NQJXVideoEffect*>(originals[i])->resource().resourcePath())
            << i;
        EXPECT_EQ(impl(listed[i])->sizeAdaptType(), impl(const_cast<NQJXVideoEffect*>(originals[i]))->sizeAdaptType())
            << i;
    }
    EXPECT_EQ(listed[1]->type(), NQJXEffectTypeVideoEffect);
}

// A rebuild asked for from a thread without the GL context leaves the render being drawn alone; the drawing
// thread retires it at its next frame.
TEST_F(GLTest, VideoEffectRebuildRetiresTheDrawnRenderOnTheDrawingThread)
{
    Edit edit(320, 180);
    NQJXVideoEffect* effect = edit.track->addVideoEffect(effectResource(plainPackage("rebuild", 8, 8)), 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(edit.draw(3));
    NQVideoEffectImpl::RenderData* drawn = impl(effect)->currentRender();
    ASSERT_NE(drawn, nullptr);
    // The names are copied out because the render that holds them is gone by the time they are
    // looked up again.
    const std::vector<std::string> comps = drawn->compIds;
    NQVideoEngine::Core::RenderManager* render = edit.track->manager();

    // Joined at once, so nothing runs in parallel with the checks. What matters is that the
    // request comes from a thread other than the one that draws.
    std::thread api([&]() { edit.track->videoEffectManager()->markTrackContentChanged(); });
    api.join();
    EXPECT_EQ(impl(effect)->currentRender(), drawn);
    for (const std::string& name : comps) {
        EXPECT_NE(render->comp(name), nullptr) << name << " is still the drawn render's";
    }

    ASSERT_TRUE(edit.draw(4));
    ASSERT_NE(impl(effect)->currentRender(), nullptr);
    EXPECT_NE(impl(effect)->currentRender()->mainComp, nullptr);
    // Finding none of the old names also shows that the new render registered its comps under
    // different ones.
    for (const std::string& name : comps) {
        EXPECT_EQ(render->comp(name), nullptr) << name << " went with the retired render";
    }
    EXPECT_TRUE(near(edit.at(160, 90), kRed));
}

// A content change gives up the track's texture source; until the next frame makes a new one the track shows its
// own source, and its effects keep working on it.
TEST_F(GLTest, VideoEffectTrackKeepsItsPictureWhenItsContentChanges)
{
    Edit edit(320, 240);
    ASSERT_NE(edit.track->addVideoEffect(
                  effectResource(effectPackage("keep_left", 8, 6, layer(1, "pic", 8, 6, 2, 3, 50, 100))), 10.0, -1),
        nullptr);
    // This first frame gives the track the texture source that the content change then takes away.
    ASSERT_TRUE(edit.draw(3));
    ASSERT_TRUE(near(edit.at(40, 120), kRed));
    edit.track->markTrackContentChanged();
    EXPECT_FALSE(edit.track->sourceID().empty()) << "the track still shows a source";
    ASSERT_TRUE(edit.draw(4));
    EXPECT_TRUE(near(edit.at(40, 120), kRed));
    // Black on the right shows that the effect is still applied; the bare track picture would be
    // red here too.
    EXPECT_TRUE(near(edit.at(280, 120), kBlack));
}

// Rebuilds of an effect that is not drawn leave renders behind; the drawing thread releases them while it
// leaves the effect out.
TEST_F(GLTest, VideoEffectRendersRetiredWhileHiddenAreReleasedByTheDrawingThread)
{
    Edit edit(320, 180);
    NQJXVideoEffect* effect = edit.track->addVideoEffect(effectResource(plainPackage("hidden", 8, 8)), 1.0, -1);
    ASSERT_NE(effect, nullptr);
    NQVideoEngine::Core::RenderManager* render = edit.track->manager();
    // Nothing has been drawn yet, so this call supplies the render by itself. The name is kept as
    // a string because the render may be gone later.
    ASSERT_NE(impl(effect)->getCurrentRender(), nullptr);
    const std::string first = impl(effect)->getCurrentRender()->name();
    edit.track->videoEffectManager()->markTrackContentChanged();
    ASSERT_NE(impl(effect)->getCurrentRender(), nullptr);
    const std::string second = impl(effect)->getCurrentRender()->name();
    EXPECT_NE(second, first);
    EXPECT_NE(render->comp(first), nullptr) << "kept until the drawing thread lets it go";

    ASSERT_TRUE(edit.draw(60)); // 2 s: past the effect's second
    // currentRender() is empty once a frame leaves the effect out, although a finished render is
    // still waiting, as the last check shows.
    EXPECT_EQ(impl(effect)->currentRender(), nullptr);
    EXPECT_EQ(render->comp(first), nullptr);
    EXPECT_NE(render->comp(second), nullptr) << "the waiting render stays";
}

// A size change rebuilds the render from the package already read: with the main file gone from the folder the
// rebuilt render still draws the template, under names of its own.
TEST_F(GLTest, VideoEffectRebuildForASizeChangeDoesNotReadThePackageAgain)
{
    Edit edit(320, 240);
    const std::string folder = effectPackage("no_reread", 8, 6, layer(1, "pic", 8, 6, 2, 3, 50, 100));
    NQJXVideoEffect* effect = edit.track->addVideoEffect(effectResource(folder), 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(edit.draw(3));
    ASSERT_TRUE(near(edit.at(280, 120), kBlack)) << "the template covers the right half";
    NQVideoEffectImpl::RenderData* first = impl(effect)->currentRender();
    ASSERT_NE(first, nullptr);
    // Copied as a string, since the first render is retired by the draws below.
    const std::string firstName = first->mainComp->name();
    // The test proves something only if the file is really gone, so a failed removal ends it here.
    ASSERT_EQ(std::remove((folder + "/jx.json").c_str()), 0);

    // Two rounds, so that a rebuild that follows another rebuild is covered as well as the first
    // one.
    for (long long frame : {4, 5}) {
        edit.track->markTrackContentChanged();
        ASSERT_TRUE(edit.draw(frame));
        NQVideoEffectImpl::RenderData* rebuilt = impl(effect)->currentRender();
        ASSERT_NE(rebuilt, nullptr) << "frame " << frame;
        EXPECT_NE(rebuilt->mainComp->name(), firstName);
        EXPECT_TRUE(near(edit.at(40, 120), kRed)) << "frame " << frame;
        // A rebuild that lost the template would leave the plain track picture, red on this side.
        EXPECT_TRUE(near(edit.at(280, 120), kBlack)) << "frame " << frame;
    }
}
