/*
 * Pins down the parameter streams that a Quick3DEffect creates: their match names, order, display
 * names, value types and values before a template fills them. Match names come from
 * Quick3DStreams::id, and the helpers ids and range turn streams or number ranges into name lists
 * that can be compared. The tests build the effect on a small RenderAVLayer and reach its streams
 * by position, by name through the root stream, or through the effect's accessors. The last test
 * also clones the effect, to show that the accessors of a clone lead to its own streams.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;

namespace {

// A null stream is listed as "<null>" and not dereferenced, so a gap shows up at its position when
// two lists are compared.
std::vector<std::string> ids(const std::vector<std::shared_ptr<KeyframeStream>>& streams)
{
    std::vector<std::string> out;
    for (const auto& stream : streams) {
        out.push_back(stream ? stream->matchName() : std::string("<null>"));
    }
    return out;
}

std::vector<std::string> ids(const std::vector<int>& numbers)
{
    std::vector<std::string> out;
    for (int number : numbers) {
        out.push_back(Quick3DStreams::id(number));
    }
    return out;
}

// Both ends are included: range(134, 139) gives six numbers. A last below first gives an empty
// list.
std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i) {
        out.push_back(i);
    }
    return out;
}

} // namespace

TEST(Quick3DStreamsTest, IdsArePaddedToFourDigits)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {4, "JX_Quick3D-0004"},
        {67, "JX_Quick3D-0067"},
        {297, "JX_Quick3D-0297"},
        {1000, "JX_Quick3D-1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quick3DStreams::id(c.first), c.second);
    }
}

TEST(Quick3DStreamsTest, TheEffectCreatesEveryStreamOnceInBlockOrder)
{
    RenderAVLayer host("host", 16, 8);
    Quick3DEffect effect(&host);
    const std::vector<std::string> created = ids(effect.streams());
    // The checks below index into the list, so a wrong count has to stop the test here. The 198
    // are 2 x 36 model, 2 link, 2 x 6 model layer, 2 x 42 material, 4 x 6 map layer and 4 settings
    // streams.
    ASSERT_EQ(created.size(), 198u);
    EXPECT_EQ(effect.rootStream()->streamSize(), 198u);
    // A set drops duplicates, so its size falls below 198 as soon as two streams share a match
    // name, which would make a lookup by name ambiguous.
    EXPECT_EQ(std::set<std::string>(created.begin(), created.end()).size(), 198u) << "a match name repeats";

    // Block boundaries: index of the first stream of each block and its match name.
    const std::vector<std::pair<size_t, std::string>> starts = {
        {0, "JX_Quick3D-0004"}, // model 1
        {36, "JX_Quick3D-0067"}, // model 2
        {72, "JX_Quick3D-0308"}, // link layers
        {74, "JX_Quick3D-0134"}, // model layer 1
        {80, "JX_Quick3D-0142"}, // model layer 2
        {86, "JX_Quick3D-0152"}, // material 1
        {128, "JX_Quick3D-0207"}, // material 2
        {170, "JX_Quick3D-0264"}, // map layer 1
        {194, "JX_Quick3D-0297"}, // render and blend settings
    };
    for (const auto& start : starts) {
        EXPECT_EQ(created[start.first], start.second) << "at " << start.first;
    }
    // These are the last streams of their blocks, each one place before a start listed above.
    // Fixing both sides of a boundary catches a stream that slipped into the neighbouring block.
    EXPECT_EQ(created[35], "JX_Quick3D-0063");
    EXPECT_EQ(created[71], "JX_Quick3D-0126");
    EXPECT_EQ(created[127], "JX_Quick3D-0203");
    EXPECT_EQ(created[169], "JX_Quick3D-0258");
    EXPECT_EQ(created[193], "JX_Quick3D-0293");
    // Creation order isn't numeric order: 0129 and 0130 come after 0297 and 0298, at the very end.
    EXPECT_EQ(std::vector<std::string>(created.end() - 4, created.end()),
        (std::vector<std::string>{"JX_Quick3D-0297", "JX_Quick3D-0298", "JX_Quick3D-0129", "JX_Quick3D-0130"}));

    // The colour stops of a material are interleaved with their colours.
    EXPECT_EQ(std::vector<std::string>(created.begin() + 106, created.begin() + 110),
        (std::vector<std::string>{"JX_Quick3D-0180", "JX_Quick3D-0181", "JX_Quick3D-0182", "JX_Quick3D-0183"}));
}

TEST(Quick3DStreamsTest, SpotChecksGiveTheDisplayNameAndValueType)
{
    struct Case {
        int number;
        const char* name;
        int type;
    };
    const Case cases[] = {
        {4, "Material", PropertyValue::kOneD},
        {67, "Material", PropertyValue::kOneD},
        {126, "Scale Z", PropertyValue::kOneD},
        {37, "Decay Seed", PropertyValue::kOneD},
        {308, "Link Layer1", PropertyValue::kText},
        {145, "ML2 Face Channel", PropertyValue::kOneD},
        {138, "ML1 Face Edge Mix Width", PropertyValue::kOneD},
        {156, "Base Color", PropertyValue::kColor},
        {211, "Base Color", PropertyValue::kColor},
        {228, "Center", PropertyValue::kSpatial3D},
        {194, "Color8", PropertyValue::kColor},
        {250, "Color Stop8", PropertyValue::kOneD},
        {255, "Color", PropertyValue::kColor},
        {258, "Intensity", PropertyValue::kOneD},
        {288, "L4", PropertyValue::kText},
        {293, "L4 Offset Y", PropertyValue::kOneD},
        {130, "Model Blend Factor", PropertyValue::kOneD},
    };
    RenderAVLayer host("host", 16, 8);
    Quick3DEffect effect(&host);
    for (const Case& c : cases) {
        const std::string id = Quick3DStreams::id(c.number);
        SCOPED_TRACE(id);
        // The lookup goes by match name, so these cases hold whatever the creation order is. A
        // missing stream ends the test before it is dereferenced.
        std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->name(), c.name);
        EXPECT_EQ(stream->valueType(), c.type);
    }
}

TEST(Quick3DStreamsTest, UnfilledStreamsReadZeroAndMenusReadMinusOne)
{
    RenderAVLayer host("host", 16, 8);
    Quick3DEffect effect(&host);
    // Captures the effect by reference, so the lambda must not outlive it.
    const auto stream = [&effect](int number) {
        return effect.rootStream()->getKeyframeStreamByMatchName(Quick3DStreams::id(number));
    };
    // The variables in this test start with values other than the expected ones, so a load that
    // wrote nothing would fail.
    float scaleX = 1.0f;
    KeyframeStream::LoadValueForTime(stream(61), 0, &scaleX, true);
    EXPECT_EQ(scaleX, 0.0f);
    // A menu counts its entries from 1 but is read as an index from 0: an unfilled 0 becomes -1,
    // and the 1 set below becomes 0.
    int modelType = 7;
    KeyframeStream::LoadValueForTime(stream(5), 0, &modelType, true);
    EXPECT_EQ(modelType, -1);
    std::string layer = "x";
    KeyframeStream::LoadValueForTime(stream(134), 0, &layer);
    EXPECT_EQ(layer, "");

    // A template value of 1 for "Model Type" is index 0, no model.
    stream(5)->setDefaultValue(PropertyValue(1.0));
    KeyframeStream::LoadValueForTime(stream(5), 0, &modelType, true);
    EXPECT_EQ(modelType, 0);
}

TEST(Quick3DStreamsTest, ReferencesFollowTheListsAndACloneRefersToItsOwnStreams)
{
    // Two runs of six with a gap: 140 and 141 don't belong to the model layers.
    std::vector<int> modelLayers = range(134, 139);
    for (int n : range(142, 147)) {
        modelLayers.push_back(n);
    }
    // Four map layers, 8 numbers apart, of which the first six are used: k = 0 gives 264 to 269
    // and k = 3 gives 288 to 293.
    std::vector<int> mapLayers;
    for (int k = 0; k < 4; ++k) {
        for (int n : range(264 + 8 * k, 269 + 8 * k)) {
            mapLayers.push_back(n);
        }
    }
    RenderAVLayer host("host", 16, 8);
    RenderAVLayer other("other", 16, 8);
    Quick3DEffect effect(&host);
    // The unique_ptr owns the clone through its base type; the cast pointer below only views it.
    std::unique_ptr<RenderEffect> made(RenderEffectManager::cloneEffect(&effect, &other));
    auto* clone = dynamic_cast<Quick3DEffect*>(made.get());
    ASSERT_TRUE(clone);

    // Both effects must give the same names, so the clone has to have its accessors set up as
    // fully as the original.
    for (const Quick3DEffect* e : {&effect, clone}) {
        SCOPED_TRACE(e == clone ? "clone" : "original");
        EXPECT_EQ(ids(e->modelLayerStreams()), ids(modelLayers));
        EXPECT_EQ(ids(e->mapLayerStreams()), ids(mapLayers));
        const std::map<std::string, std::shared_ptr<KeyframeStream>> singles = {
            {"JX_Quick3D-0297", e->antiAliasStream()},
            {"JX_Quick3D-0298", e->renderPrecisionStream()},
            {"JX_Quick3D-0129", e->modelBlendStream()},
            {"JX_Quick3D-0130", e->modelBlendFactorStream()},
        };
        // Compares pointers, not names: an accessor has to return the very stream that sits in the
        // tree of its own effect. A clone that still pointed at the original's streams would pass
        // the name lists above but fail here.
        for (const auto& single : singles) {
            EXPECT_EQ(single.second, e->rootStream()->getKeyframeStreamByMatchName(single.first)) << single.first;
        }
        for (const auto& stream : e->mapLayerStreams()) {
            EXPECT_EQ(stream, e->rootStream()->getKeyframeStreamByMatchName(stream->matchName()));
        }
        for (const auto& stream : e->modelLayerStreams()) {
            EXPECT_EQ(stream, e->rootStream()->getKeyframeStreamByMatchName(stream->matchName()));
        }
    }
    // Confirms that the two trees don't share streams, so setting a value on one effect can't
    // change the other.
    EXPECT_NE(clone->antiAliasStream(), effect.antiAliasStream());
    EXPECT_NE(clone->mapLayerStreams()[0], effect.mapLayerStreams()[0]);
}
