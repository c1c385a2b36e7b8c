/*
 * Runs a table of effect records through JX1_EffectConstructor and checks the streams of the
 * effect that comes back. The records carry their data inline or name a data file, and writeFolder
 * has to put those files on disk before the Config that points at the folder is made. Each case
 * pairs the JSON text with a check; the loop at the end parses the text, builds the effect on one
 * shared layer and hands it to the check. Fixed values are read back as stream defaults, values
 * that change over frames as keyframes timed in milliseconds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../TemplateTestUtil.h"
#include "core/ColorT.h"
#include "effects/color/LookUpImageEffect.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// A template folder holding the keyed and per-frame data files of the cases.
std::string writeFolder()
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/jx1loaders/";
    // Clears what an earlier run left behind, so a data file dropped from the table below can't
    // still be found on disk.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "datas");
    std::ofstream(folder + "config.json")
        << q("{'config_v': 2, 'type': 1, 'fps': 25, 'size': [8, 8], 'duration': 50,"
             " 'main': 'main', 'comps': [{'name': 'main', 'layers': []}], 'assets': []}");
    // The files come in different shapes. An object gives each property a start index and a list
    // of values, or a plain value; an array of arrays gives one complete parameter list per frame.
    // Two are there to be refused: blinds_array.json is valid JSON with an array where an object
    // is wanted, and truncated.json breaks off inside a list.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"frame_keys.json", "{'f_scale_t': {'index': 0, 'value': 6}, 'frame_id': 'F', 'content_id': 7}"},
        {"shift_keys.json", "{'scale': {'index': 5, 'value': [[1, 1.2, 0.8]]}, 'order': 2.5}"},
        {"shift_order.json", "{'order': 2}"},
        {"shift_twice.json", "{'angle': {'index': 1, 'value': [10]}, 'angle': {'index': 3, 'value': [30]}}"},
        {"tint_frames.json", "[[0, 0, 0, 1, 1, 1, 1, 1, 0.25], [0, 0, 0, 1, 1, 1, 1, 1, 0.5]]"},
        {"blinds_array.json", "[{'completion': {'index': 0, 'value': [50]}}]"},
        {"pin_frames.json", "[[1, 2, 0, 0, 3, 4, 0, 0, 7, 8, 0, 0, 5, 6, 0, 0],"
                            " [11, 12, 0, 0, 13, 14, 0, 0, 17, 18, 0, 0, 15, 16, 0, 0]]"},
        {"truncated.json", "{'completion': {'index': 0, 'value': [5"},
    };
    for (const auto& file : files) {
        // The temporary stream closes at the end of the statement, so each file is flushed and
        // complete before Config or a loader opens it.
        std::ofstream(folder + "datas/" + file.first) << q(file.second);
    }
    return folder;
}

// Owns the built effect and lets a check reach a stream by match name. The lookup dereferences the
// effect, so the loop asserts that it isn't null before using the operator.
struct Effect {
    std::unique_ptr<RenderEffect> effect;
    std::shared_ptr<KeyframeStream> operator[](const std::string& id) const
    {
        return effect->rootStream()->getKeyframeStreamByMatchName(id);
    }
};

// Reads the stream's default, not a value at some time. A stream filled from per-frame data can
// therefore still report its initial value here, as the Tint file case shows with 100.
double value(const std::shared_ptr<KeyframeStream>& s)
{
    return s->defaultValue()->number();
}

// Flattens the keyframes into time and number pairs, so that one comparison covers how many keys
// there are, when they fall and what they hold. A stream without keys gives an empty list.
std::vector<std::pair<long long, double>> keys(const std::shared_ptr<KeyframeStream>& s)
{
    std::vector<std::pair<long long, double>> out;
    for (const auto& key : s->keyframes()) {
        out.emplace_back(key.first, key.second->value()->number());
    }
    return out;
}

} // namespace

TEST(JX1EffectLoadersTest, DedicatedLoadersReadTheirData)
{
    std::unique_ptr<Config> config;
    // The folder is written inside this call, since writeFolder runs while the constructor's
    // argument is evaluated.
    nqtest::captureLog([&] { config = std::make_unique<Config>(writeFolder(), false); });
    ASSERT_TRUE(config->isValid());
    RenderComp comp{nullptr, 100, 100, 300, "comp"};
    // This matches the fps of 25 in config.json, so a frame lasts 40 ms whichever of the two a
    // loader uses: index 5 falls at 200 and index 3 at 120.
    comp.setFrameRate(25);
    RenderAVLayer layer(&comp);

    using Check = std::function<void(const Effect&)>;
    // Some effects are built under another effect's streams: a Fast Blur record is checked on
    // JX_Gaussian_Blur-0001, and CC Power Pin and JX_Corner_Pin on the ADBE Corner Pin streams.
    // Keep that in mind when adding a case, as the name in the record may not be the prefix of the
    // match names.
    const std::vector<std::pair<std::string, Check>> cases = {
        {"{'name': 'JX_Super_Frame', 'data': [6, 'frame', 'content', 1, 2, 3, 4, 0, 5, 6, 7, 8, 2]}",
            [](const Effect& e) {
                // The first inline number is scaled on the way in, 6 / 3 = 2. The next case feeds
                // the same 6 through a file and expects 6, so the two routes must not share the
                // division.
                EXPECT_DOUBLE_EQ(value(e["JX_Super_Frame-0001"]), 2.0) << "divided by 3";
                EXPECT_EQ(e["JX_Super_Frame-0002"]->defaultValue()->text(), "frame");
                EXPECT_EQ(e["JX_Super_Frame-0003"]->defaultValue()->text(), "content");
                EXPECT_DOUBLE_EQ(value(e["JX_Super_Frame-0005"]), 1.0);
                EXPECT_DOUBLE_EQ(value(e["JX_Super_Frame-0017"]), 2.0);
            }},
        {"{'name': 'JX_Super_Frame', 'data': 'frame_keys.json'}",
            [](const Effect& e) {
                EXPECT_EQ(keys(e["JX_Super_Frame-0001"]), (std::vector<std::pair<long long, double>>{{0, 6.0}}))
                    << "not divided on the keyed route";
                EXPECT_EQ(e["JX_Super_Frame-0002"]->defaultValue()->text(), "F");
                // The file holds the integer 7. It must not be turned into the text "7".
                EXPECT_NE(e["JX_Super_Frame-0003"]->defaultValue()->text(), "7") << "a content_id that is no text";
            }},
        {"{'name': 'JX_Channel_Shift', 'data': 'shift_keys.json'}",
            [](const Effect& e) {
                // The value list holds one triple for index 5, so the three streams 0005 to 0007
                // get one key each, at 5 * 40 = 200 ms, with 1, 1.2 and 0.8 in that order.
                EXPECT_EQ(keys(e["JX_Channel_Shift-0005"]), (std::vector<std::pair<long long, double>>{{200, 1.0}}));
                // Stops this check before the indexing below would read past an empty list.
                ASSERT_EQ(keys(e["JX_Channel_Shift-0006"]).size(), 1u);
                EXPECT_NEAR(keys(e["JX_Channel_Shift-0006"])[0].second, 1.2, 1e-6);
                EXPECT_NEAR(keys(e["JX_Channel_Shift-0007"])[0].second, 0.8, 1e-6);
                // An order of 2.5 is not taken over, while the 2 of shift_order.json in the next
                // case is.
                EXPECT_NE(value(e["JX_Channel_Shift-0001"]), 2.5) << "an order that is no integer";
            }},
        {"{'name': 'JX_Channel_Shift', 'data': 'shift_order.json'}",
            [](const Effect& e) { EXPECT_DOUBLE_EQ(value(e["JX_Channel_Shift-0001"]), 2.0); }},
        {"{'name': 'JX_Channel_Shift', 'data': 'shift_twice.json'}",
            [](const Effect& e) {
                // The object names 'angle' twice and both members survive parsing. The first would
                // put 10 at 40 ms; the second leaves only 30 at 3 * 40 = 120 ms. Merging the two
                // would give two keys.
                EXPECT_EQ(keys(e["JX_Channel_Shift-0002"]), (std::vector<std::pair<long long, double>>{{120, 30.0}}))
                    << "the second occurrence clears the first";
            }},
        {"{'name': 'ADBE Tint', 'data': [0, 0, 0, 1, 1, 1, 1, 1, 0.4]}",
            [](const Effect& e) {
                // Nine numbers are two colours of four followed by an amount, which is stored as a
                // percentage: 0.4 becomes 40.
                EXPECT_EQ(e["ADBE Tint-0001"]->defaultValue()->color(), ColorT<float>(0, 0, 0, 1));
                EXPECT_EQ(e["ADBE Tint-0002"]->defaultValue()->color(), ColorT<float>(1, 1, 1, 1));
                EXPECT_NEAR(value(e["ADBE Tint-0003"]), 40.0, 1e-4);
            }},
        {"{'name': 'ADBE Tint', 'data': 'tint_frames.json'}",
            [](const Effect& e) {
                // One inner array per frame: 0.25 becomes 25 at 0 ms and 0.5 becomes 50 at 40 ms.
                // The default stays at 100, the same value a record without data ends up with.
                EXPECT_EQ(
                    keys(e["ADBE Tint-0003"]), (std::vector<std::pair<long long, double>>{{0, 25.0}, {40, 50.0}}));
                EXPECT_DOUBLE_EQ(value(e["ADBE Tint-0003"]), 100.0);
            }},
        {"{'name': 'ADBE Tint'}", [](const Effect& e) { EXPECT_DOUBLE_EQ(value(e["ADBE Tint-0003"]), 100.0); }},
        {"{'name': 'ADBE Tritone', 'data': [0, 0, 0, 1, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 0.3]}",
            [](const Effect& e) {
                // The data runs opposite to the stream numbers: the first colour lands in 0003,
                // the second in 0002 and the third in 0001. The last number is a fraction, so 0.3
                // becomes 30.
                EXPECT_EQ(e["ADBE Tritone-0003"]->defaultValue()->color(), ColorT<float>(0, 0, 0, 1))
                    << "shadows first";
                EXPECT_EQ(e["ADBE Tritone-0002"]->defaultValue()->color(), ColorT<float>(0.5f, 0.5f, 0.5f, 1));
                EXPECT_EQ(e["ADBE Tritone-0001"]->defaultValue()->color(), ColorT<float>(1, 1, 1, 1));
                EXPECT_NEAR(value(e["ADBE Tritone-0004"]), 30.0, 1e-4);
            }},
        {"{'name': 'JX_Look_Up_Image', 'data': {'layer': 12, 'type': 1, 'intensity': 0.8}}",
            [](const Effect& e) {
                // The class is checked as well as the streams, since the streams alone wouldn't
                // show that the right effect type was made.
                EXPECT_NE(dynamic_cast<LookUpImageEffect*>(e.effect.get()), nullptr);
                EXPECT_DOUBLE_EQ(value(e["JX_Look_Up_Image-0001"]), 1.0);
                // Intensity keeps its scale here, 0.8 stays 0.8, unlike the amounts of Tint and
                // Tritone.
                EXPECT_NEAR(value(e["JX_Look_Up_Image-0003"]), 0.8, 1e-6);
            }},
        {"{'name': 'JX_Look_Up_Image', 'data': {'layer': 'lut.png'}}",
            [](const Effect& e) { EXPECT_EQ(e["JX_Look_Up_Image-0002"]->defaultValue()->text(), "lut.png"); }},
        {"{'name': 'ADBE BEZMESH', 'data': {'corner': [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,"
         " 19, 20, 21, 22, 23, 24]}}",
            [](const Effect& e) {
                // The 24 numbers form 12 points, one per stream, so the first and last pairs pin
                // down both ends. A bare array in place of the object with 'corner' leaves the
                // point unset, as the next case checks.
                EXPECT_EQ(e["ADBE BEZMESH-0001"]->defaultValue()->vec2(), Vec2T<float>(1, 2));
                EXPECT_EQ(e["ADBE BEZMESH-0012"]->defaultValue()->vec2(), Vec2T<float>(23, 24));
            }},
        {"{'name': 'ADBE BEZMESH', 'data': [1, 2, 3, 4]}",
            [](const Effect& e) { EXPECT_NE(e["ADBE BEZMESH-0001"]->defaultValue()->vec2(), Vec2T<float>(1, 2)); }},
        {"{'name': 'ADBE Venetian Blinds', 'data': 'blinds_array.json'}",
            [](const Effect& e) { EXPECT_TRUE(keys(e["ADBE Venetian Blinds-0001"]).empty()); }},
        {"{'name': 'ADBE Venetian Blinds', 'data': 'truncated.json'}",
            [](const Effect& e) { EXPECT_TRUE(keys(e["ADBE Venetian Blinds-0001"]).empty()); }},
        {"{'name': 'ADBE Fast Blur', 'data': [12]}",
            [](const Effect& e) { EXPECT_DOUBLE_EQ(value(e["JX_Gaussian_Blur-0001"]), 12.0); }},
        {"{'name': 'CC Power Pin', 'data': [1, 2, 3, 4, 5, 6, 7, 8]}",
            [](const Effect& e) { EXPECT_EQ(e["ADBE Corner Pin-0004"]->defaultValue()->vec2(), Vec2T<float>(7, 8)); }},
        // The extended pin's corners run upper-left, upper-right, lower-right, lower-left, each followed by its
        // second point; the corner pin's streams take the four points as upper-left, upper-right, lower-left,
        // lower-right.
        {"{'name': 'JX_Corner_Pin', 'data': [1, 2, 91, 92, 3, 4, 93, 94, 7, 8, 95, 96, 5, 6, 97, 98]}",
            [](const Effect& e) {
                // The points sit at elements 0, 4, 8 and 12, and the 90s in between must not show
                // up. The third point (7, 8) goes to stream 0004 and the fourth (5, 6) to 0003.
                // The eight-number form further down has no such swap: its last pair goes straight
                // to 0004.
                EXPECT_EQ(e["ADBE Corner Pin-0001"]->defaultValue()->vec2(), Vec2T<float>(1, 2));
                EXPECT_EQ(e["ADBE Corner Pin-0002"]->defaultValue()->vec2(), Vec2T<float>(3, 4));
                EXPECT_EQ(e["ADBE Corner Pin-0003"]->defaultValue()->vec2(), Vec2T<float>(5, 6));
                EXPECT_EQ(e["ADBE Corner Pin-0004"]->defaultValue()->vec2(), Vec2T<float>(7, 8));
            }},
        {"{'name': 'JX_Corner_Pin', 'data': 'pin_frames.json'}",
            [](const Effect& e) {
                ASSERT_EQ(e["ADBE Corner Pin-0003"]->keyframeSize(), 2u);
                // The swap holds for each frame too. The first key of 0003 is the last point of
                // frame 0, and the last key of 0004 is the third point of frame 1, (17, 18).
                EXPECT_EQ(e["ADBE Corner Pin-0003"]->keyframes().begin()->second->value()->vec2(), Vec2T<float>(5, 6));
                EXPECT_EQ(e["ADBE Corner Pin-0004"]->keyframes().rbegin()->second->value()->vec2(),
                    Vec2T<float>(17, 18));
            }},
        {"{'name': 'JX_Corner_Pin', 'data': [1, 2, 3, 4, 5, 6, 7, 8]}",
            [](const Effect& e) { EXPECT_EQ(e["ADBE Corner Pin-0004"]->defaultValue()->vec2(), Vec2T<float>(7, 8)); }},
        {"{'name': 'JX_Super_Mosaic', 'data': [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]}",
            [](const Effect& e) {
                // The stream numbers don't follow the element positions: the eleventh value is
                // found under 1010 and the thirteenth under 0015.
                EXPECT_DOUBLE_EQ(value(e["JX_Super_Mosaic-1010"]), 11.0);
                EXPECT_DOUBLE_EQ(value(e["JX_Super_Mosaic-0015"]), 13.0);
            }},
        {"{'name': 'VIDEOCOPILOT VCReflect', 'data': [[0, 0], 1, 2, 3, 4, 1, 0, 0, 1, 5, 6, 7, 8, 9, 10, 11]}",
            [](const Effect& e) { EXPECT_DOUBLE_EQ(value(e["VIDEOCOPILOT VCReflect-0012"]), 11.0); }},
    };
    for (const auto& c : cases) {
        // Puts the record's JSON into each failure message, since the checks share one test.
        SCOPED_TRACE(c.first);
        rapidjson::Document doc = parseJson(q(c.first));
        Effect e;
        // ConstructEffect returns a raw pointer that the Effect takes over. It dies at the end of
        // each round, before the layer it was built on.
        std::string log = nqtest::captureLog(
            [&] { e.effect.reset(JX1_EffectConstructor::ConstructEffect(&layer, config.get(), doc)); });
        ASSERT_NE(e.effect, nullptr);
        for (const char* id : {"JX_Super_Frame-0001", "JX_Channel_Shift-0001", "ADBE Tint-0003", "ADBE Tritone-0004",
                 "JX_Look_Up_Image-0003", "ADBE BEZMESH-0001", "ADBE Venetian Blinds-0001", "JX_Gaussian_Blur-0001",
                 "ADBE Corner Pin-0004", "JX_Super_Mosaic-0015", "VIDEOCOPILOT VCReflect-0012"}) {
            // rfind from position 0 is a starts-with test. For 'ADBE Tint' it selects ADBE
            // Tint-0003, so a missing stream stops the test here with its id instead of crashing
            // in the check.
            if (std::string(id).rfind(doc["name"].GetString(), 0) == 0) {
                ASSERT_NE(e[id], nullptr) << id;
            }
        }
        c.second(e);
        // The missing keys alone wouldn't tell a file that failed to parse from one that had
        // nothing to offer, so the message is checked too.
        if (c.first.find("truncated") != std::string::npos) {
            EXPECT_NE(log.find("template data file 'truncated.json' unreadable"), std::string::npos)
                << "a truncated data file is logged: " << log;
        }
    }
}
