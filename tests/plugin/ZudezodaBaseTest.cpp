// The exporters' shared key writers: identifiers, frame rates, the asset order and the editor groups.
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/Zudezoda/CameraTemplateZudezoda.h"
#include "Model/Zudezoda/DynamicTemplateZudezoda.h"
#include "Model/Zudezoda/NormalTemplateZudezoda.h"

using namespace NQVideoEngine::Fennick;

namespace {

// The pattern fixes both the layout and the case: 8+4+4+4+12 hex digits make 32 characters, and
// four hyphens bring the length to 36. The anchors refuse braces around the text, and a capital A
// to F fails as well.
TEST(PluginZudezodaBase, UUIDsAreNewThirtySixCharacterLowerCaseHexGroupsUnlessASourceIsInstalled)
{
    const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    const QString first = BaseZudezoda::CreateStandardUUID();
    const QString second = BaseZudezoda::CreateStandardUUID();
    EXPECT_EQ(first.size(), 36);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    // An installed source replaces the generator completely: its string comes back unchanged, so
    // output that contains identifiers can be compared as fixed text.
    BaseZudezoda::SetUUIDSource([] { return QString("00000000-0000-0000-0000-000000000000"); });
    EXPECT_EQ(BaseZudezoda::CreateStandardUUID(), "00000000-0000-0000-0000-000000000000");
    // The source is static state shared by the whole process. Passing nullptr brings the generator
    // back; without this step, later tests in the same process would keep getting the fixed
    // string.
    BaseZudezoda::SetUUIDSource(nullptr);
    EXPECT_TRUE(form.match(BaseZudezoda::CreateStandardUUID()).hasMatch());
}

TEST(PluginZudezodaBase, FrameRateIsAnIntegerOrKeepsEveryDigitWithoutLiftingTheLimitForOthers)
{
    const struct {
        double rate;
        const char* integer; // nullptr: a number that reads back as the same double
    } cases[] = {
        {25.0, "25"},
        {30.0000000001, "30"},
        {24000.0 / 1001.0, nullptr},
        {30000.0 / 1001.0, nullptr},
        {12.5, nullptr},
    };
    for (const auto& c : cases) {
        // The writer is limited to three decimals here. The frame rate has to get round that limit
        // for its own number, and the 0.12345 written after it shows whether the limit holds
        // again, by coming out as 0.123.
        const std::string text = PluginTest::JsonText(
            [&](JsonWriter& writer) {
                writer.StartArray();
                BaseZudezoda::WriteFrameRate(writer, c.rate);
                writer.Double(0.12345);
                writer.EndArray();
            },
            3);
        ASSERT_EQ(text.back(), ']');
        const size_t comma = text.find(',');
        // Cuts out the first array element. For "[25,0.123]" the comma is at 3, so substr(1, 2)
        // gives "25".
        const std::string rate = text.substr(1, comma - 1);
        EXPECT_EQ(text.substr(comma), ",0.123]") << "the limit is back for the next number";
        if (c.integer) {
            EXPECT_EQ(rate, c.integer);
        } else {
            // Exact equality is intended: the text must read back as the very same double, which a
            // rate cut to 23.976 would not do for 24000/1001.
            EXPECT_EQ(std::strtod(rate.c_str(), nullptr), c.rate) << rate;
            // 12.5 is exact in four characters, so the length test would wrongly fail it. The
            // other two need more than "23.976" or "29.970" to survive the round trip.
            if (c.rate != 12.5) {
                EXPECT_GT(rate.size(), 7u) << "more than three decimals: " << rate;
            }
        }
    }
}

TEST(PluginZudezodaBase, AssetsAreOrderedEditableByGroupAndPositionThenTheOthersByDescendingIndex)
{
    AssetsBin bin;
    std::vector<AssetModel*> made;
    for (const char* key : {"a", "b", "c", "d", "e", "f"}) {
        made.push_back(bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 0, key, key, key, "x.png")));
    }
    DOM dom(kDOMTypeJX2);
    bin.setDocument(&dom);
    // The indices are deliberately out of insertion order (a=3, b=7, c=5), so neither insertion
    // order nor ascending index can pass for the expected b, c, a.
    made[0]->setIndex(3);
    made[1]->setIndex(7);
    made[2]->setIndex(5);
    bin.setAssetToEditable(made[3], true); // group 1
    bin.setAssetToEditable(made[4], true); // group 2
    bin.setAssetToEditable(made[5], true); // group 3
    // Position 0 puts f in front of d, although d was in the group first. This separates ordering
    // by position inside a group from ordering by insertion.
    bin.moveAssetToGroup(made[5], 1, 0);   // group 1: f, d; group 2: e
    std::vector<AssetModel*> sorted = bin.assets(false);
    // Sorts the vector in place. Editable assets come first as f, d (group 1) and e (group 2),
    // then the rest by falling index: b (7), c (5), a (3).
    BaseZudezoda::SortAssets(sorted);
    EXPECT_EQ(sorted, (std::vector<AssetModel*> {made[5], made[3], made[4], made[1], made[2], made[0]}));
}

TEST(PluginZudezodaBase, UIGroupsWriteSizeExtraOnlyWhenSetAndTheHiddenFlag)
{
    AssetsBin bin;
    DOM dom(kDOMTypeJX2);
    bin.setDocument(&dom);
    // A minimal concrete writer: the two overrides do nothing, so the inherited exportUIGroupInfo
    // can be called alone, without settings.
    struct Writer final : BaseZudezoda {
        using BaseZudezoda::BaseZudezoda;
        void exportDocument(AssetsBin*, DOM*, JsonWriter&, bool, bool, const std::function<void(float)>&) override {}
        bool collectAssetFiles(AssetsBin*, bool, DOMType) override { return true; }
    } writer(nullptr);
    // Captures the bin by reference, so each call writes the groups as they are at that moment.
    // The object is opened here because exportUIGroupInfo writes a key with its array, which needs
    // an enclosing object.
    auto groups = [&] {
        return PluginTest::JsonText(
            [&](JsonWriter& json) {
                json.StartObject();
                writer.exportUIGroupInfo(&bin, json, false);
                json.EndObject();
            },
            3);
    };
    EXPECT_EQ(groups(), R"({"ui_group":[]})");
    for (const char* key : {"a", "b"}) {
        bin.setAssetToEditable(
            bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 0, key, key, key, "x.png")), true);
    }
    // Group numbers start at 1, so group 1 is the first array element. Each group leaves one
    // setting out: group 1 has no extra data and gets no "extra" key, while group 2 has no size
    // and still writes [0,0].
    bin.setGroupSize(1, QSize(720, 1280));
    bin.setGroupExtraData(2, "note");
    bin.setGroupHiden(2, true);
    // "v" carries the hidden flag as it is: true stands for the hidden group 2, false for the
    // visible group 1.
    EXPECT_EQ(groups(), R"({"ui_group":[{"size":[720,1280],"v":false},{"size":[0,0],"extra":"note","v":true}]})");
}

TEST(PluginZudezodaBase, TheFactoryGivesTheKindsWriterAndNothingForNoSettingsOrAKindWithoutAWriter)
{
    EXPECT_EQ(BaseZudezoda::Zudezoda(nullptr), nullptr);
    // Settings of a kind for which no writer is registered. The factory must answer null here
    // instead of falling back to some default writer.
    struct Unknown final : ZudezodaExtraData {
        Unknown()
            : ZudezodaExtraData(static_cast<TemplateType>(8))
        {
        }
        void resetData() override {}
        void toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter&) override {}
    } unknown;
    EXPECT_EQ(BaseZudezoda::Zudezoda(&unknown), nullptr);
    std::unique_ptr<ZudezodaExtraData> dynamic(ZudezodaExtraData::Data(kTemplateDynamic));
    // The caller owns both objects. The writer is declared after the settings it was built from,
    // so it is destroyed first, while they still exist.
    std::unique_ptr<BaseZudezoda> dynamicWriter(BaseZudezoda::Zudezoda(dynamic.get()));
    EXPECT_NE(dynamic_cast<DynamicTemplateZudezoda*>(dynamicWriter.get()), nullptr);
    std::unique_ptr<ZudezodaExtraData> camera(ZudezodaExtraData::Data(kTemplateCamera));
    std::unique_ptr<BaseZudezoda> cameraWriter(BaseZudezoda::Zudezoda(camera.get()));
    EXPECT_NE(dynamic_cast<CameraTemplateZudezoda*>(cameraWriter.get()), nullptr);
}

// The normal, filter and sticker writers are registered like the other kinds: without their row there is none.
TEST(PluginZudezodaBase, TheNormalFilterAndStickerWritersAreRegistryRowsLikeTheOtherKinds)
{
    // The body empties and refills rows of the registry that other tests in this program also use,
    // so it runs through RunInChild.
    PluginTest::RunInChild([](const QString&) {
        const struct {
            TemplateType kind;
            BaseZudezoda::Factory factory;
            const std::type_info* writer;
        } cases[] = {
            {kTemplateNormal, [](ZudezodaExtraData* d) -> BaseZudezoda* { return new NormalTemplateZudezoda(d); },
                &typeid(NormalTemplateZudezoda)},
            {kTemplateFilter, [](ZudezodaExtraData* d) -> BaseZudezoda* { return new FilterTemplateZudezoda(d); },
                &typeid(FilterTemplateZudezoda)},
            {kTemplateSticker, [](ZudezodaExtraData* d) -> BaseZudezoda* { return new StickerTemplateZudezoda(d); },
                &typeid(StickerTemplateZudezoda)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            std::unique_ptr<ZudezodaExtraData> data(ZudezodaExtraData::Data(c.kind));
            std::unique_ptr<BaseZudezoda> registered(BaseZudezoda::Zudezoda(data.get()));
            ASSERT_NE(registered, nullptr);
            // typeid compares the exact dynamic type. A dynamic_cast would also accept a class
            // derived from the expected writer.
            EXPECT_TRUE(typeid(*registered) == *c.writer) << typeid(*registered).name();
            // A null factory takes the kind's writer away, so the lookup that follows must return
            // null. A writer returned there would have to come from somewhere other than the
            // registry.
            BaseZudezoda::Register(c.kind, nullptr);
            EXPECT_EQ(std::unique_ptr<BaseZudezoda>(BaseZudezoda::Zudezoda(data.get())), nullptr)
                << "no writer outside the registry";
            // Puts a working factory back, so the same settings object gets its writer again.
            BaseZudezoda::Register(c.kind, c.factory);
            std::unique_ptr<BaseZudezoda> again(BaseZudezoda::Zudezoda(data.get()));
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(typeid(*again) == *c.writer) << typeid(*again).name();
        }
    });
}

} // namespace
