#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "edit/NQFilterEffectImpl.h"
#include "edit/NQFilterManager.h"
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
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

// A filter package folder: a JX2 module (mod_type 2) whose main composition `main`, w x h at 25 fps for 10 s,
// is one solid of colour ("#rrggbb").
std::string filterPackage(const std::string& main, const std::string& colour, int w = 8, int h = 8)
{
    const std::string folder = edittest::testDir() + "/" + main;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":2,"uuid":")" << main
      << R"(-uuid","description":"filter","version":"1.0",)"
      << R"("fps":25,"size":[)" << w << "," << h << R"(],"duration":250,"main":")" << main << R"(","comps":[{"name":")"
      << main << R"(","id":1,"fps":25,"duration":250,"size":[)" << w << "," << h << R"(],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"fill","r":[0,0,10],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group",)"
      << R"("g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0
      << R"(,0]},{"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << R"(,0]}]}]}})"
      << R"(]}],"assets":[{"key":"fill","type":4,"name":")" << colour << R"(","size":[)" << w << "," << h << "]}]}";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return folder;
}

NQJXResource filterResource(const std::string& main, const std::string& colour)
{
    return NQJXResource(NQJXResourceTypeFilter, filterPackage(main, colour));
}

// A 320x240 edit at 30 fps with one full-frame red track [0, 10) in a group, drawn and read back whole.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        manager.setDuration(30.0);
        NQEditManagerInternal* s = manager.internal();
        track = addSolid(s, 320, 240, 0, 10, ColorT<float>(1, 0, 0, 1));
        s->addGroupAtIndex(-1)->addTrack(track, 0.0);
    }
    ~Edit() { std::free(frame); }

    Rgb draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int width = 0;
        int height = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        if (frame == nullptr || width != 320 || height != 240) {
            ADD_FAILURE() << "no frame";
            return {-1, -1, -1};
        }
        const uint8_t* p = frame + (static_cast<size_t>(120) * 320 + 160) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    SolidTrack* track = nullptr;
    uint8_t* frame = nullptr;
};

} // namespace

TEST_F(GLTest, FilterLaysItsTemplateOverTheTrackWithItsAlpha)
{
    Edit edit;
    NQJXFilterEffect* blue = edit.track->addFilter(filterResource("blue_f", "#0000ff"), 10.0, -1);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(edit.track->numFilters(), 1u);
    EXPECT_TRUE(near(edit.draw(30), {0, 0, 255})) << "an opaque blue filter covers the red track";

    const struct {
        float alpha;
        float stored;
        Rgb expected;
    } cases[] = {
        {0.5f, 0.5f, {128, 0, 127}},
        {-0.2f, 0.0f, {255, 0, 0}},
        {1.5f, 1.0f, {0, 0, 255}},
        {0.0f, 0.0f, {255, 0, 0}},
    };
    long long frame = 31;
    for (const auto& c : cases) {
        blue->setAlpha(c.alpha);
        EXPECT_FLOAT_EQ(blue->getAlpha(), c.stored) << c.alpha;
        EXPECT_TRUE(near(edit.draw(frame++), c.expected)) << "alpha " << c.alpha;
    }
    // At alpha 0 the filter is not visible, so nothing is drawn through the effect comp.
    EXPECT_FALSE(dynamic_cast<NQFilterEffectImpl*>(blue)->visibleAtTime(1.0));

    blue->setAlpha(1.0f);
    blue->enabled = false;
    EXPECT_TRUE(near(edit.draw(frame++), {255, 0, 0})) << "a disabled filter leaves the picture";
    blue->enabled = true;
    EXPECT_TRUE(edit.track->removeFilter(blue->uuid()));
    EXPECT_FALSE(edit.track->removeFilter("no-such-filter"));
    EXPECT_TRUE(near(edit.draw(frame++), {255, 0, 0})) << "the track shows its own picture once the filter is gone";
}

TEST_F(GLTest, FiltersStackInListOrder)
{
    Edit edit;
    NQJXFilterEffect* green = edit.track->addFilter(filterResource("green_s", "#00ff00"), 10.0, -1);
    NQJXFilterEffect* blue = edit.track->addFilter(filterResource("blue_s", "#0000ff"), 10.0, -1);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(near(edit.draw(30), {0, 0, 255})) << "the later filter is on top";
    blue->setAlpha(0.5f);
    EXPECT_TRUE(near(edit.draw(31), {0, 128, 127})) << "the top filter mixes with the one below, not the track";

    // A copy of the green filter put first goes beneath the others; one put last covers them.
    NQJXFilterEffect* front = edit.track->addFilterByCopy(green, 0);
    ASSERT_NE(front, nullptr);
    NQJXFilterEffect* red = edit.track->addFilter(filterResource("red_s", "#ff0000"), 10.0, 0);
    ASSERT_NE(red, nullptr);
    std::vector<NQJXFilterEffect*> listed;
    edit.track->getFilters(listed);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], red);
    EXPECT_EQ(listed[3], blue);
    green->setAlpha(0.0f);
    front->setAlpha(0.0f);
    // red (bottom), hidden greens, blue at half: red mixed with blue.
    EXPECT_TRUE(near(edit.draw(32), {128, 0, 127}));
}

TEST_F(GLTest, FilterFollowingTheStartDrawsOnlyInsideItsWindow)
{
    Edit edit;
    NQJXFilterEffect* blue = edit.track->addFilter(filterResource("blue_w", "#0000ff"), 2.0, -1);
    ASSERT_NE(blue, nullptr);
    blue->setEffectFollowType(NQJXEffectTimeFollowStart);
    blue->setStartTime(2.0);
    EXPECT_TRUE(near(edit.draw(30), {255, 0, 0})) << "1 s: before the window";
    EXPECT_TRUE(near(edit.draw(90), {0, 0, 255})) << "3 s: inside the window";
    EXPECT_TRUE(near(edit.draw(121), {255, 0, 0})) << "4 s: after the window";
}

TEST_F(GLTest, FilterRequestsThatAreRefusedReportTheirCode)
{
    Edit edit;
    const std::string transitionFolder = edittest::packageFolder("not_a_filter", 1024, 1);
    const struct {
        const char* label;
        NQJXResource resource;
        NQJX_ERROR_CODE code;
        const char* line;
    } cases[] = {
        {"filter folder taken as a transition", NQJXResource(NQJXResourceTypeTransition, transitionFolder),
            NQJX_INVALID_RESOURCE_TYPE, "Error Code: -202:"},
        {"empty resource", NQJXResource(), NQJX_INVALID_RESOURCE, "Error Code: -201:"},
    };
    for (const auto& c : cases) {
        NQJX_ERROR_CODE err = NQJX_NO_ERROR;
        NQJXFilterEffect* filter = nullptr;
        const std::string log = nqtest::captureLog([&] { filter = edit.track->addFilter(c.resource, 1.0, -1, &err); });
        EXPECT_EQ(filter, nullptr) << c.label;
        EXPECT_EQ(err, c.code) << c.label;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.label << ": " << log;
    }
    EXPECT_EQ(edit.track->numFilters(), 0u);

    // A text track takes no filter, even a valid one.
    SolidTrack text(edit.manager.internal(), 10, 10, ColorT<float>(1, 1, 1, 1), NQJXTrackTypeText);
    NQJX_ERROR_CODE textErr = NQJX_NO_ERROR;
    EXPECT_EQ(text.addFilter(filterResource("blue_t", "#0000ff"), 1.0, -1, &textErr), nullptr);
    EXPECT_EQ(textErr, NQJX_UNAVAILABLE_ON_TEXT_TRACK);
    EXPECT_EQ(text.numFilters(), 0u);

    // The filter itself refuses a wrong kind and keeps what it had.
    NQJXFilterEffect* blue = edit.track->addFilter(filterResource("blue_r", "#0000ff"), 10.0, -1);
    ASSERT_NE(blue, nullptr);
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    EXPECT_FALSE(blue->setResource(NQJXResource(NQJXResourceTypeTransition, transitionFolder), &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_EQ(blue->resource().resourceType(), NQJXResourceTypeFilter);
    EXPECT_TRUE(near(edit.draw(30), {0, 0, 255}));
}

TEST_F(GLTest, FiltersRoundTripThroughTrackJson)
{
    Edit edit;
    NQCompositeImpl* comp = edit.manager.internal();
    JsonTrack track(comp, 320, 240);
    NQJXFilterEffect* blue = track.addFilter(filterResource("blue_j", "#0000ff"), 3.0, -1);
    ASSERT_NE(blue, nullptr);
    blue->setAlpha(0.25f);
    blue->setStartTime(1.0);
    const std::string text = track.toJsonString();
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject()) << text;
    ASSERT_TRUE(doc.HasMember("base") && doc["base"].HasMember("f_eff")) << text;
    const rapidjson::Value& filters = doc["base"]["f_eff"]["filters"];
    ASSERT_TRUE(filters.IsArray());
    ASSERT_EQ(filters.Size(), 1u);
    EXPECT_TRUE(filters[0]["filter"]["pack"].IsString()) << "packages are written as link ids";
    EXPECT_EQ(text.find(blue->resource().resourcePath()), std::string::npos) << "never as paths";

    JsonTrack copy(comp, doc);
    ASSERT_EQ(copy.numFilters(), 1u);
    std::vector<NQJXFilterEffect*> listed;
    copy.getFilters(listed);
    EXPECT_FLOAT_EQ(listed[0]->getAlpha(), 0.25f);
    EXPECT_DOUBLE_EQ(listed[0]->startTime(), 1.0);
    EXPECT_DOUBLE_EQ(listed[0]->duration(), 3.0);
    EXPECT_EQ(listed[0]->uuid(), blue->uuid());
    EXPECT_EQ(listed[0]->resource().resourcePath(), blue->resource().resourcePath());

    // An alpha beyond 1 loads clamped; a filter without a package, or with an unknown link, is dropped.
    std::string edited = text;
    const std::string alpha = "\"alpha\":0.25";
    ASSERT_NE(edited.find(alpha), std::string::npos) << text;
    edited.replace(edited.find(alpha), alpha.size(), "\"alpha\":2");
    rapidjson::Document clamped;
    clamped.Parse(edited.c_str());
    JsonTrack second(comp, clamped);
    std::vector<NQJXFilterEffect*> loaded;
    second.getFilters(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_FLOAT_EQ(loaded[0]->getAlpha(), 1.0f);

    rapidjson::Document dropped;
    dropped.Parse(R"({"type":4,"solid":[320,240],"base":{"f_eff":{"filters":[{"base":{"dur":1}},)"
                  R"({"filter":{"pack":"unknown-link"}}]}}})");
    JsonTrack third(comp, dropped);
    EXPECT_EQ(third.numFilters(), 0u);
}
