/*
 * Feeds JSON text to a type-animation builder and checks the three places where it surfaces: the
 * attribute table, the render options derived from that table, and the JSON written back. Most
 * tests build from a valid two-item document with a few extra members appended, so a failure
 * points at those members. The table keeps values as given while the options hold the usable form,
 * so several tests compare the two. The last tests go through the factory, which picks a builder
 * by the document's type member and returns null when it finds no match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SmartTrackTestSupport.h"
#include "edit/NQBaseBuilder.h"
#include "edit/NQTypeAnimationBuilder.h"
#include "edit/RozuZuruviOptions.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace smarttest;
using NQVideoEngine::Tindra::TypeAnimationManager;

namespace {

// Text that fails to parse leaves the document null, so it is replaced by an empty object and the
// builder is constructed from something it can query. Well-formed text that is not an object, such
// as an array, reaches the constructor as it is.
std::unique_ptr<NQRozuZuruviBuilder> make(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError()) {
        document.SetObject();
    }
    return std::unique_ptr<NQRozuZuruviBuilder>(new NQRozuZuruviBuilder(nullptr, document));
}

// The text is copied out by length because the buffer is local and ends with this call.
std::string written(NQBaseBuilder& builder)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQBaseBuilder::Writer writer(buffer);
    builder.toJson(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

TEST(TypeAnimationBuilderTest, ItemsGiveDurationAndWriteBackWithAllAttributes)
{
    // Item times are whole milliseconds while the suggested duration is in seconds: the second
    // item ends at 3000, which gives 3.0.
    auto builder = make(twoItems());
    ASSERT_TRUE(builder->isValid());
    EXPECT_DOUBLE_EQ(builder->suggestDuration(), 3.0);
    EXPECT_EQ(builder->smartTrackType(), NQJXSmartTrackTypeTypeAnimation);

    const rapidjson::Document out = parse(written(*builder));
    ASSERT_TRUE(out["items"].IsArray());
    ASSERT_EQ(out["items"].Size(), 2u);
    EXPECT_EQ(out["items"][1]["start"].GetInt64(), 1500);
    EXPECT_EQ(out["items"][1]["end"].GetInt64(), 3000);
    EXPECT_STREQ(out["items"][1]["content"].GetString(), "World");
    EXPECT_FALSE(out.HasMember("srt"));
    EXPECT_FALSE(out.HasMember("pack")) << "no font file";
    // Attributes are written as a type and value pair even though this input set none of them, so
    // a document carries the defaults with it. Type 8 is the int kind and type 4 the double kind.
    const auto& attr = out["attr"];
    EXPECT_EQ(attr.MemberCount(), 10u);
    EXPECT_EQ(attr["min_f"]["type"].GetInt(), 8);
    EXPECT_EQ(attr["min_f"]["value"].GetInt(), 32);
    EXPECT_EQ(attr["rotate_prob"]["type"].GetInt(), 4);
    EXPECT_DOUBLE_EQ(attr["rotate_prob"]["value"].GetDouble(), 0.25);
    EXPECT_STREQ(attr["colors"]["value"].GetString(), "#FFFFFF");
    EXPECT_TRUE(attr["anim"]["value"].GetBool());
}

TEST(TypeAnimationBuilderTest, UnusableItemsLeaveTheBuilderInvalid)
{
    // Two sorts of bad input end the same way here. An element with missing or mistyped members is
    // skipped, which leaves no items at all. An item whose end precedes its start, 1500 to 1400,
    // invalidates the whole builder although the item before it is good.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no content", R"({"items":[{"start":0,"end":1500}]})"},
        {"content not a string", R"({"items":[{"start":0,"end":1500,"content":5}]})"},
        {"start not a number", R"({"items":[{"start":"0","end":1500,"content":"a"}]})"},
        {"empty items and no srt", R"({"items":[]})"},
        {"later item ends before it starts",
            R"({"items":[{"start":0,"end":1500,"content":"a"},{"start":1500,"end":1400,"content":"b"}]})"},
        {"not an object", "[1,2]"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(make(c.second)->isValid()) << c.first;
    }
    // A skipped element does not take the others with it.
    auto mixed = make(R"({"items":[{"start":0,"end":800},{"start":0,"end":900,"content":"kept"}]})");
    // The duration comes from the kept item, 900 ms giving 0.9, and the skipped one adds no
    // subtitle.
    ASSERT_TRUE(mixed->isValid());
    EXPECT_EQ(mixed->options().subtitles.size(), 1u);
    EXPECT_DOUBLE_EQ(mixed->suggestDuration(), 0.9);
}

TEST(TypeAnimationBuilderTest, TopLevelMembersReachTheOptions)
{
    // The check runs inside a lambda, so a failed ASSERT leaves that lambda alone and the loop
    // goes on to the next case. The label is what ties a failure to its case.
    struct Case {
        const char* label;
        std::string extra;
        std::function<void(const NQRozuZuruviBuilder&)> check;
    };
    // Covers how a raw member becomes an option. The probability is clamped to 0..1 on the way to
    // the options, so 1.7 becomes 1.0. A top-level member beats the same name under attr, so 60
    // wins over 50, but "space" is read from attr alone, so the top-level 99 is ignored and 14 is
    // used.
    const std::vector<Case> cases = {
        {"rotate_prob above 1", R"(,"rotate_prob":1.7)",
            [](const NQRozuZuruviBuilder& b) {
                NQJXVariant v;
                ASSERT_TRUE(b.attribute("rotate_prob", v));
                EXPECT_FLOAT_EQ(v.getFloat(), 1.7f) << "the table keeps what was given";
                EXPECT_FLOAT_EQ(b.options().rotateProbability, 1.0f);
            }},
        {"rotate_prob below 0", R"(,"rotate_prob":-0.2)",
            [](const NQRozuZuruviBuilder& b) { EXPECT_FLOAT_EQ(b.options().rotateProbability, 0.0f); }},
        {"two colours", R"(,"colors":"#FF0000;#00FF00")",
            [](const NQRozuZuruviBuilder& b) {
                // The text is split at the semicolon and the order is kept, so entry 0 is the red
                // and entry 1 the green.
                ASSERT_EQ(b.options().colors.size(), 2u);
                EXPECT_FLOAT_EQ(b.options().colors[0].r, 1.0f);
                EXPECT_FLOAT_EQ(b.options().colors[1].g, 1.0f);
                EXPECT_FLOAT_EQ(b.options().colors[1].r, 0.0f);
            }},
        {"anim false", R"(,"anim":false)",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(b.options().animationStyle, TypeAnimationManager::None); }},
        {"anim as a number is ignored", R"(,"anim":0)",
            [](const NQRozuZuruviBuilder& b) {
                // The member must be a JSON boolean. If 0 were converted to false the style would
                // be None, as in the case before.
                EXPECT_EQ(b.options().animationStyle, TypeAnimationManager::Randomize);
            }},
        {"speed out of range", R"(,"anim_speed":7)",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(static_cast<int>(b.options().animationSpeed), 7); }},
        {"family string", R"(,"family":"DejaVu Sans")",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(b.options().fontFamily, "DejaVu Sans"); }},
        {"family number is ignored", R"(,"family":3)",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(b.options().fontFamily, ""); }},
        {"sizes truncated", R"(,"min_f":40.9,"max_f":90.2)",
            [](const NQRozuZuruviBuilder& b) {
                // Fractions are dropped, not rounded: 40.9 gives 40 where rounding would give 41.
                EXPECT_EQ(b.options().minFontSize, 40u);
                EXPECT_EQ(b.options().maxFontSize, 90u);
            }},
        {"top level wins over attr", R"(,"attr":{"min_f":{"type":8,"value":50}},"min_f":60)",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(b.options().minFontSize, 60u); }},
        {"space only through attr", R"(,"space":99,"attr":{"space":{"type":8,"value":14}})",
            [](const NQRozuZuruviBuilder& b) { EXPECT_EQ(b.options().lineSpace, 14u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto builder = make(twoItems(c.extra));
        ASSERT_TRUE(builder->isValid());
        c.check(*builder);
    }
    auto emptied = make(twoItems(R"(,"colors":"#FF0000")"));
    // Setting an empty text succeeds, yet the colour list in the options must not end up empty.
    ASSERT_TRUE(emptied->setAttributeString("colors", ""));
    EXPECT_EQ(emptied->options().colors.size(), 1u) << "an empty colour text changes nothing";
}

TEST(TypeAnimationBuilderTest, OptionsRenderWhatTheTableReports)
{
    // A new builder applies the table's defaults, so the rotate probability it reports is the one it uses.
    auto builder = make(twoItems());
    NQJXVariant reported;
    ASSERT_TRUE(builder->attribute("rotate_prob", reported));
    // Comparing against the table catches the two drifting apart, and the next line pins the
    // default itself.
    EXPECT_FLOAT_EQ(builder->options().rotateProbability, reported.getFloat());
    EXPECT_FLOAT_EQ(builder->options().rotateProbability, 0.25f);
    ASSERT_EQ(builder->options().colors.size(), 1u);
}

TEST(TypeAnimationBuilderTest, FontSizesOfZeroOrAbsurdAreKeptInRange)
{
    struct Case {
        std::string extra;
        unsigned min;
        unsigned max;
    };
    // The lower bound has to be applied while the value is still signed. Turned into a 32-bit
    // unsigned number first, -5 would be 4294967291 and end up at the upper limit instead of 1.
    const std::vector<Case> cases = {
        {R"(,"min_f":0,"max_f":0)", 1, 1},
        {R"(,"min_f":-5,"max_f":10)", 1, 10},
        {R"(,"min_f":10,"max_f":2000000000)", 10, NQRozuZuruviBuilder::kMaxFontSize},
    };
    for (const Case& c : cases) {
        std::string log;
        std::unique_ptr<NQRozuZuruviBuilder> builder;
        // The range message is logged during construction, so the builder has to be made inside
        // the capture, and it is declared outside so that the checks below can still use it.
        log = nqtest::captureLog([&] { builder = make(twoItems(c.extra)); });
        EXPECT_EQ(builder->options().minFontSize, c.min) << c.extra;
        EXPECT_EQ(builder->options().maxFontSize, c.max) << c.extra;
        EXPECT_NE(log.find("is outside 1 to"), std::string::npos) << c.extra << ": " << log;
    }
}

TEST(TypeAnimationBuilderTest, ForeignTypeIsReadAsTheTypeAnimationKind)
{
    // A kind the class is not would write a document that drops the track when read back.
    std::unique_ptr<NQRozuZuruviBuilder> builder;
    const std::string log = nqtest::captureLog([&] { builder = make(twoItems(R"(,"type":3)")); });
    EXPECT_EQ(builder->smartTrackType(), NQJXSmartTrackTypeTypeAnimation);
    EXPECT_NE(log.find("read as a type-animation builder"), std::string::npos) << log;
    // Writing the type back as 0 is what lets the factory accept the document again.
    const rapidjson::Document out = parse(written(*builder));
    EXPECT_EQ(out["type"].GetInt(), 0);
    EXPECT_NE(NQBaseBuilder::CreateBuilderFromJson(nullptr, out), nullptr);
}

TEST(TypeAnimationBuilderTest, SettersRefuseUnknownNamesAndMarkDirty)
{
    auto builder = make(twoItems());
    // Clears the dirty flag, so that what is seen below can come only from the setters.
    builder->updateWithAttributes();
    ASSERT_FALSE(builder->isDirty());
    const auto before = builder->getAttributes();
    EXPECT_FALSE(builder->setAttribute("nope", NQJXVariant(1)));
    EXPECT_FALSE(builder->setAttributeFloat("nope", 1.0f));
    // A failed lookup must leave the output argument alone, so it starts with a value that would
    // show a change.
    NQJXVariant untouched(5);
    EXPECT_FALSE(builder->attribute("nope", untouched));
    EXPECT_EQ(untouched.getInt(), 5);
    EXPECT_TRUE(builder->getAttributes() == before);
    EXPECT_FALSE(builder->isDirty());

    // The setter refreshes the options itself: they show 0.5 before updateWithAttributes has run
    // again.
    EXPECT_TRUE(builder->setAttributeFloat("rotate_prob", 0.5f));
    EXPECT_TRUE(builder->isDirty());
    EXPECT_FLOAT_EQ(builder->options().rotateProbability, 0.5f);

    // The flag is cleared once more so that the reset has to raise it on its own. The reset also
    // rebuilds the options, taking them from 0.5 back to 0.25.
    builder->updateWithAttributes();
    builder->resetAttributes();
    EXPECT_TRUE(builder->isDirty());
    NQJXVariant v;
    ASSERT_TRUE(builder->attribute("rotate_prob", v));
    EXPECT_FLOAT_EQ(v.getFloat(), 0.25f);
    EXPECT_FLOAT_EQ(builder->options().rotateProbability, 0.25f);
}

TEST(TypeAnimationBuilderTest, AttributeValuesSurviveWritingAndReading)
{
    auto builder = make(twoItems());
    // The colour setter turns the text into a colour value, which is then written as type 4096
    // with four components instead of as a string.
    ASSERT_TRUE(builder->setAttributeColor("colors", "#FF0000"));
    ASSERT_TRUE(builder->setAttribute("min_f", NQJXVariant(32)));
    ASSERT_TRUE(builder->setAttribute("rotate_prob", NQJXVariant(0.25)));
    const rapidjson::Document out = parse(written(*builder));
    const auto& colour = out["attr"]["colors"];
    EXPECT_EQ(colour["type"].GetInt(), 4096);
    ASSERT_EQ(colour["value"].Size(), 4u);
    EXPECT_DOUBLE_EQ(colour["value"][0].GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(colour["value"][1].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(colour["value"][3].GetDouble(), 1.0);
    EXPECT_EQ(out["attr"]["min_f"]["type"].GetInt(), 8);
    EXPECT_EQ(out["attr"]["rotate_prob"]["type"].GetInt(), 4);

    auto back = NQBaseBuilder::CreateBuilderFromJson(nullptr, out);
    ASSERT_NE(back, nullptr);
    NQJXVariant v;
    ASSERT_TRUE(back->attribute("colors", v));
    ASSERT_TRUE(v.isColor());
    EXPECT_FLOAT_EQ(v.getColor().r, 1.0f);
    EXPECT_FLOAT_EQ(v.getColor().g, 0.0f);
    // Numbers keep the kind they were written with.
    ASSERT_TRUE(back->attribute("min_f", v));
    // This differs from reading a variant on its own, where type 8 comes back as a 64-bit integer
    // and type 4 as a float. Here the attribute gets its int and double kinds back.
    EXPECT_EQ(v.type(), 8);
    EXPECT_EQ(v.getInt(), 32);
    ASSERT_TRUE(back->attribute("rotate_prob", v));
    EXPECT_EQ(v.type(), 4);
    EXPECT_DOUBLE_EQ(v.getDouble(), 0.25);
    // The factory returns the base type, and the options are reached through the derived one.
    EXPECT_EQ(dynamic_cast<NQRozuZuruviBuilder*>(back.get())->options().minFontSize, 32u);
}

TEST(TypeAnimationBuilderTest, AttrMembersAreAppliedOrSkipped)
{
    // Members are judged one at a time: min_f is applied, a name that is not in the table is not
    // added to it, and max_f with a type that cannot be read is passed over.
    auto builder = make(twoItems(
        R"(,"attr":{"min_f":{"type":8,"value":40},"unknown":{"type":8,"value":1},"max_f":{"type":16384,"value":1}})"));
    EXPECT_EQ(builder->options().minFontSize, 40u);
    EXPECT_EQ(builder->getAttributes().count("unknown"), 0u);
    NQJXVariant v;
    ASSERT_TRUE(builder->attribute("max_f", v));
    EXPECT_EQ(v.getInt(), 220) << "an unreadable member keeps the value it had";
    EXPECT_EQ(builder->options().maxFontSize, 220u);
}

TEST(TypeAnimationBuilderTest, FactoryNeedsANumericTypeOfZero)
{
    struct Case {
        const char* json;
        bool made;
        bool logged;
    };
    // A type that is missing or a string is logged as a mismatch, while 1 is a proper number of
    // another kind and is turned down silently. The value 0.7 is accepted because it truncates to
    // 0.
    const std::vector<Case> cases = {
        {R"({"type":"0","items":[{"start":0,"end":100,"content":"a"}]})", false, true},
        {R"({"items":[{"start":0,"end":100,"content":"a"}]})", false, true},
        {R"({"type":1,"items":[{"start":0,"end":100,"content":"a"}]})", false, false},
        {R"({"type":0.7,"items":[{"start":0,"end":100,"content":"a"}]})", true, false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<NQBaseBuilder> builder;
        const rapidjson::Document document = parse(c.json);
        const std::string log
            = nqtest::captureLog([&] { builder = NQBaseBuilder::CreateBuilderFromJson(nullptr, document); });
        EXPECT_EQ(builder != nullptr, c.made) << c.json;
        EXPECT_EQ(log.find("json type not match!") != std::string::npos, c.logged) << c.json << ": " << log;
        // Several cases expect null, so the kind is checked only when a builder was made.
        if (builder) {
            EXPECT_EQ(builder->smartTrackType(), NQJXSmartTrackTypeTypeAnimation);
        }
    }
}
