/*
 * Checks how an options record takes in subtitle items and settings. Items come from a list or an
 * SRT path, are validated as a whole, then stored with stripped texts and a duration; a refused
 * list leaves the record as it was. The setters are fed values outside their ranges, and the
 * fields are read back to see what was kept.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "KineticTestSupport.h"
#include "edit/RozuZuruviOptions.h"
#include "support/LogCapture.h"

using NQVideoEngine::Tindra::RozuZuruviOptions;
using NQVideoEngine::Tindra::SRTParser;
using NQVideoEngine::Tindra::TypeAnimationManager;
using Items = std::vector<SRTParser::SubtitleItem>;

namespace {

TEST(KineticOptionsTest, DefaultsOfANewRecord)
{
    // The braces of Items{} make this an object definition; with Items() the line would declare a
    // function.
    const RozuZuruviOptions o(Items{});
    EXPECT_TRUE(o.subtitles.empty());
    EXPECT_EQ(o.duration, 0);
    EXPECT_EQ(o.maxFontSize, 220u);
    EXPECT_EQ(o.minFontSize, 32u);
    EXPECT_EQ(o.lineSpace, 10u);
    EXPECT_FLOAT_EQ(o.rotateProbability, 0.5f);
    EXPECT_TRUE(o.colors.empty());
    EXPECT_EQ(o.edgeType, RozuZuruviOptions::Percent60);
    EXPECT_EQ(o.animationSpeed, TypeAnimationManager::Normal);
    EXPECT_EQ(o.animationStyle, TypeAnimationManager::Randomize);
}

TEST(KineticOptionsTest, LaterItemsAreCheckedAgainstTheFirstItemsEnd)
{
    struct Case {
        const char* label;
        Items items;
        bool accepted;
        long long duration;
    };
    // A later item may start before the first item's end by 100 ms but not by 200 ms. The third
    // item is held against the first's end too, so 950 passes against 1000 although the second
    // item runs to 4000. A lone item is not checked, hence 500 to 100 is accepted, with duration
    // 100, the end of the last item.
    const std::vector<Case> cases = {
        {"single empty item", {{0, 0, ""}}, true, 0},
        {"single reversed item", {{500, 100, "x"}}, true, 100},
        {"starts 50 ms early", {{0, 1000, "a"}, {950, 2000, "b"}}, true, 2000},
        {"starts 100 ms early", {{0, 1000, "a"}, {900, 2000, "b"}}, true, 2000},
        {"starts 200 ms early", {{0, 1000, "a"}, {800, 2000, "b"}}, false, 0},
        {"third before first end", {{0, 1000, "a"}, {1000, 2000, "b"}, {500, 2500, "c"}}, false, 0},
        {"third before second end", {{0, 1000, "a"}, {3000, 4000, "b"}, {950, 5000, "c"}}, true, 5000},
        {"zero length", {{0, 1000, "a"}, {2000, 2000, "b"}}, false, 0},
        {"empty text", {{0, 1000, "a"}, {2000, 3000, ""}}, false, 0},
        {"blank text", {{0, 1000, "a"}, {2000, 3000, "  "}}, true, 3000},
    };
    for (const Case& c : cases) {
        std::string log;
        // A new record for each row, so a refused list shows as the default zero items and zero
        // duration.
        RozuZuruviOptions o(Items{});
        log = nqtest::captureLog([&] { o.handleSubtitleItems(c.items); });
        EXPECT_EQ(o.subtitles.size(), c.accepted ? c.items.size() : 0u) << c.label;
        EXPECT_EQ(o.duration, c.duration) << c.label;
        EXPECT_EQ(log.find("数据错误！") != std::string::npos, !c.accepted) << c.label << ": " << log;
    }
}

TEST(KineticOptionsTest, RejectionKeepsEarlierItemsAndLogsTheFailingOne)
{
    RozuZuruviOptions o(Items{{0, 1000, "kept"}});
    // The second item starts 200 ms before the first ends, which refuses the whole list, its valid
    // first item included.
    const std::string log = nqtest::captureLog([&] {
        o.handleSubtitleItems({{0, 1000, "a"}, {800, 2000, "100% %s %n"}});
    });
    ASSERT_EQ(o.subtitles.size(), 1u);
    EXPECT_EQ(o.subtitles[0].text, "kept");
    EXPECT_EQ(o.duration, 1000);
    // The text is an argument of the message, never its format.
    EXPECT_NE(log.find("{800.000000, 2000.000000, 100% %s %n}"), std::string::npos) << log;
}

TEST(KineticOptionsTest, StoredTextsAreStrippedAfterValidation)
{
    // The blank third text passes because it is still one space long when checked; stripped first,
    // it would be empty and refuse the list.
    const RozuZuruviOptions o(Items{{0, 1000, "  first\n"}, {1000, 2000, "\tsecond line  "}, {2000, 3000, " "}});
    ASSERT_EQ(o.subtitles.size(), 3u);
    EXPECT_EQ(o.subtitles[0].text, "first");
    EXPECT_EQ(o.subtitles[1].text, "second line");
    EXPECT_EQ(o.subtitles[2].text, "");
    EXPECT_EQ(o.duration, 3000);
}

TEST(KineticOptionsTest, SrtPathGivesTheParsedItems)
{
    const std::string folder = kinetictest::workFolder("SrtPathGivesTheParsedItems");
    // The second cue starts at 1450, 50 ms before the first ends, which is within the tolerated
    // overlap.
    const std::string path = kinetictest::writeFile(folder, "two.srt",
        "1\r\n00:00:00,500 --> 00:00:01,500\r\n one \r\n\r\n2\r\n00:00:01,450 --> 00:00:03,000\r\ntwo\r\n");
    const RozuZuruviOptions o(path);
    ASSERT_EQ(o.subtitles.size(), 2u);
    EXPECT_EQ(o.subtitles[0].text, "one");
    EXPECT_EQ(o.subtitles[1].start, 1450);
    EXPECT_EQ(o.duration, 3000);

    const RozuZuruviOptions missing(folder + "/none.srt");
    EXPECT_TRUE(missing.subtitles.empty());
    EXPECT_EQ(missing.duration, 0);
}

TEST(KineticOptionsTest, SettersKeepValuesUsable)
{
    RozuZuruviOptions o(Items{});
    struct Probability {
        float in;
        float stored;
    };
    // Values are clamped to 0..1: -0.3 becomes 0, 7 becomes 1, and both ends are kept.
    for (const Probability& p :
        {Probability{-0.3f, 0}, Probability{7, 1}, Probability{0.25f, 0.25f}, Probability{0, 0}, Probability{1, 1}}) {
        o.setRotateProbability(p.in);
        EXPECT_FLOAT_EQ(o.rotateProbability, p.stored) << p.in;
    }

    struct Sizes {
        unsigned min;
        unsigned max;
        unsigned storedMin;
        unsigned storedMax;
    };
    const unsigned big = static_cast<unsigned>(INT_MAX);
    // A reversed pair is swapped, so 90 and 40 give minimum 40 and maximum 90. Sizes above INT_MAX
    // are lowered to it, which makes both sizes equal for the last pair.
    for (const Sizes& s : {Sizes{40, 90, 40, 90}, Sizes{90, 40, 40, 90}, Sizes{10, 4000000000u, 10, big},
             Sizes{4000000000u, 3000000000u, big, big}}) {
        o.setFontSize(s.min, s.max);
        EXPECT_EQ(o.minFontSize, s.storedMin) << s.min << "-" << s.max;
        EXPECT_EQ(o.maxFontSize, s.storedMax) << s.min << "-" << s.max;
    }

    for (int style : {0, 8, 20}) {
        o.setAnimationStyle(static_cast<TypeAnimationManager::AnimationStyle>(style));
        EXPECT_EQ(o.animationStyle, style);
    }
    // Style numbers run from 0 to 20; outside that range the setter stores None instead of the
    // number.
    for (int style : {-1, 21, 1000}) {
        o.setAnimationStyle(static_cast<TypeAnimationManager::AnimationStyle>(style));
        EXPECT_EQ(o.animationStyle, TypeAnimationManager::None) << style;
    }
}

TEST(KineticOptionsTest, EdgePercentByType)
{
    RozuZuruviOptions o(Items{});
    const float expected[] = {0.4f, 0.6f, 0.8f, 1.0f};
    for (int type = 0; type < 4; ++type) {
        o.setEdgeType(static_cast<RozuZuruviOptions::EdgeType>(type));
        EXPECT_FLOAT_EQ(o.getEdgePercent(), expected[type]) << type;
    }
    for (int type : {-1, 4, 9}) {
        o.setEdgeType(static_cast<RozuZuruviOptions::EdgeType>(type));
        EXPECT_FLOAT_EQ(o.getEdgePercent(), 1.0f) << type;
    }
}

TEST(KineticOptionsTest, ColoursFromNumbersAndTexts)
{
    RozuZuruviOptions o(Items{});
    o.addFontColor(0.25f, 0.5f, 1.0f);
    o.addFontColor("#80FF0000");
    o.addFontColor("#0F0");
    o.addFontColor("red");
    // The eight-digit form puts alpha first, so 80 hex gives 128/255 with full red, and #0F0
    // expands to pure green. A text not read as a colour, here the word red, still adds an entry:
    // opaque white.
    ASSERT_EQ(o.colors.size(), 4u);
    EXPECT_FLOAT_EQ(o.colors[0].g, 0.5f);
    EXPECT_FLOAT_EQ(o.colors[0].a, 1.0f);
    EXPECT_FLOAT_EQ(o.colors[1].a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(o.colors[1].r, 1.0f);
    EXPECT_FLOAT_EQ(o.colors[1].g, 0.0f);
    EXPECT_FLOAT_EQ(o.colors[2].g, 1.0f);
    EXPECT_FLOAT_EQ(o.colors[2].r, 0.0f);
    for (float channel : {o.colors[3].r, o.colors[3].g, o.colors[3].b, o.colors[3].a}) {
        EXPECT_FLOAT_EQ(channel, 1.0f);
    }
    o.clearColor();
    EXPECT_TRUE(o.colors.empty());
}

} // namespace
