// The settings of one template kind: the factories' defaults, resets, and the keys each kind writes into its
// main document.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Model/AssetModel.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::JsonText;

namespace {

// toJson writes members only, so an object is opened and closed around it to make valid JSON. The
// tests compare the returned text as a whole, which pins the order of the keys and the form of the
// numbers as well as their values.
std::string Keys(ZudezodaExtraData& data, const std::vector<AssetModel*>& assets = {})
{
    return JsonText(
        [&](JsonWriter& writer) {
            writer.StartObject();
            data.toJson(assets, nullptr, writer);
            writer.EndObject();
        },
        3);
}

// The one key fills two constructor arguments, so the tests can recognise an asset by it in the
// JSON. The size is set after construction and stays 0 by 0 unless given. The caller owns the
// asset, and the vectors in the tests hold raw pointers, so the unique_ptr must outlive them.
std::unique_ptr<AssetModel> Asset(
    const char* key, const char* displayName, int type = AssetModel::kTypeFile, int width = 0, int height = 0)
{
    std::unique_ptr<AssetModel> asset(new AssetModel(nullptr, type, 1, key, key, displayName, QString()));
    asset->setSize(width, height);
    return asset;
}

// Shared by the factory test and the reset test, so a changed default shows up in both. The
// position must read 50.0, not 50, because the match is on text.
const char* const kStickerDefaults = R"({"sticker":{"absolute":false,"anchor":5,"position":[50.0,50.0],)"
                                     R"("loop_type":1,"start_time":0,"end_time":0,"loop_num":10,"loop":true,)"
                                     R"("interval":0}})";

} // namespace

TEST(PluginExportSettings, FactoryGivesEachKindItsDefaultKeys)
{
    struct Case {
        int type;
        const char* keys; // null: no object
    };
    // "{}" and null are different results: types 1 and 4 give an object that writes no keys, while
    // 0, 8, 512 and 1024 give no object at all.
    const Case cases[] = {
        {1, "{}"},
        {2, R"({"expand":2})"},
        {4, "{}"},
        {128, kStickerDefaults},
        {256,
            R"({"camera":{"filling":0,"loop_type":1,"start_time":0,"end_time":0,"loop_num":10,"loop":true,)"
            R"("camera_Key":"","interval":0}})"},
        {0, nullptr},
        {8, nullptr},
        {512, nullptr},
        {1024, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZudezodaExtraData> data(ZudezodaExtraData::Data(static_cast<TemplateType>(c.type)));
        // The cases without an object must leave the loop here, as everything below dereferences
        // data.
        if (!c.keys) {
            EXPECT_EQ(data, nullptr) << c.type;
            continue;
        }
        // ASSERT rather than EXPECT, since going on with a null pointer would crash the test
        // program instead of reporting the type.
        ASSERT_NE(data, nullptr) << c.type;
        EXPECT_EQ(data->templateType(), c.type);
        EXPECT_FALSE(data->animationDataInplace()) << c.type;
        EXPECT_EQ(Keys(*data), c.keys) << c.type;
    }
}

TEST(PluginExportSettings, ResetRestoresDefaultsButKeepsCameraKeyAndDescription)
{
    StickerTemplateZudezodaExtraData sticker;
    sticker.absolute = true;
    sticker.anchor = 1;
    sticker.position[0] = 3;
    sticker.timing.loopType = 2;
    sticker.timing.endTime = 40;
    sticker.timing.cycleInterval = 3;
    sticker.setMainCompDescription("Sticker");
    // Shows that the changes above reach the JSON; otherwise the comparison after resetData would
    // pass even if the reset did nothing.
    EXPECT_NE(Keys(sticker), kStickerDefaults);
    sticker.resetData();
    EXPECT_EQ(Keys(sticker), kStickerDefaults);
    // Checked on the field itself: it returns to 10 while the "interval" key in the defaults reads
    // 0, so that key does not show this value.
    EXPECT_EQ(sticker.timing.cycleInterval, 10);
    EXPECT_EQ(sticker.mainCompDescription(), "Sticker");

    CameraTemplateZudezodaExtraData camera;
    camera.cameraKey = "ak3";
    camera.filling = 5;
    camera.timing.loop = false;
    camera.resetData();
    // filling goes from 5 back to 0 and loop from false to true, but camera_Key still names the
    // asset set before the reset.
    EXPECT_EQ(Keys(camera),
        R"({"camera":{"filling":0,"loop_type":1,"start_time":0,"end_time":0,"loop_num":10,)"
        R"("loop":true,"camera_Key":"ak3","interval":0}})");

    DynamicTemplateZudezodaExtraData dynamic;
    dynamic.setFillType(7);
    EXPECT_EQ(Keys(dynamic), R"({"expand":7})");
    dynamic.resetData();
    EXPECT_EQ(dynamic.fillType(), 2);
}

TEST(PluginExportSettings, ModuleKeysByModuleType)
{
    auto text = Asset("ak1", "Title", AssetModel::kTypeText);
    auto video1 = Asset("ak2", "JX_video1", AssetModel::kTypeFile, 1280, 720);
    auto video2 = Asset("ak3", "JX_video2 clip");
    auto laterVideo1 = Asset("ak4", "JX_video1 again", AssetModel::kTypeFile, 640, 360);
    // The order matters, because two names start with JX_video1. The transition takes the later
    // one (ak4) as "first", while videoeff, videoanim and the trackanim size take the earlier one
    // (ak2, 1280 by 720). The words after JX_video2 in ak3's name do not stop it from matching.
    const std::vector<AssetModel*> all = {text.get(), video1.get(), video2.get(), laterVideo1.get()};
    // No text asset and no JX_video1, to show what a module writes when its asset is absent.
    const std::vector<AssetModel*> none = {video2.get()};

    struct Case {
        int module;
        // -1 leaves the key out, whereas 0 is a real value: module 3 with sizeAdapt 0 writes
        // "size_adapt":0.
        int follow, extend, sizeAdapt;
        bool interpolate;
        const std::vector<AssetModel*>* assets;
        const char* keys;
    };
    // A missing asset has different effects: modules 3 and 5 still write their empty object,
    // module 6 drops "bubble" altogether, and module 1 omits just "first". A setting can also be
    // ignored by the module, as sizeAdapt 1 is for module 4 and all three settings are for module
    // 2. Modules 2, 7 and 66 write nothing beyond interpolate_key.
    const Case cases[] = {
        {1, -1, -1, -1, false, &all, R"({"interpolate_key":false,"transition":{"first":"ak4","second":"ak3"}})"},
        {1, -1, -1, -1, false, &none, R"({"interpolate_key":false,"transition":{"second":"ak3"}})"},
        {3, -1, -1, -1, true, &all, R"({"interpolate_key":true,"videoeff":{"asset":"ak2"}})"},
        {3, 1, 2, 0, false, &all,
            R"({"interpolate_key":false,"videoeff":{"asset":"ak2","follow_type":1,"time_extend":2,"size_adapt":0}})"},
        {3, -1, -1, -1, false, &none, R"({"interpolate_key":false,"videoeff":{}})"},
        {4, 3, -1, 1, false, &all, R"({"interpolate_key":false,"videoanim":{"asset":"ak2","follow_type":3}})"},
        {5, 1, 1, -1, false, &all,
            R"({"interpolate_key":false,"trackanim":{"follow_type":1,"time_extend":1,"asset_size":[1280,720]}})"},
        {5, -1, -1, -1, false, &none, R"({"interpolate_key":false,"trackanim":{}})"},
        {6, -1, -1, -1, false, &all, R"({"interpolate_key":false,"bubble":{"text_source":"ak1"}})"},
        {6, -1, -1, -1, false, &none, R"({"interpolate_key":false})"},
        {8, -1, 2, -1, false, &all, R"({"interpolate_key":false,"textanim":{"time_extend":2}})"},
        {2, 1, 1, 1, false, &all, R"({"interpolate_key":false})"},
        {7, -1, -1, -1, false, &all, R"({"interpolate_key":false})"},
        {66, -1, -1, -1, false, &all, R"({"interpolate_key":false})"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZudezodaExtraData> data(ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(c.module)));
        ASSERT_EQ(data->templateType(), kTemplateEditSDK);
        // The static_cast has no check at run time; the assertion on templateType above is what
        // justifies it.
        auto* edit = static_cast<EditTemplateZudezodaExtraData*>(data.get());
        edit->setTimeFollowType(c.follow);
        edit->setTimeExtendType(c.extend);
        edit->setSizeAdaptType(c.sizeAdapt);
        edit->setEnableInterpolate(c.interpolate);
        EXPECT_EQ(Keys(*edit, *c.assets), c.keys) << c.module;
    }
}

TEST(PluginExportSettings, ModuleTimingSupportInlineAnimationAndReset)
{
    struct Case {
        int module;
        bool timing;
        bool videoEffect;
        bool inplace;
    };
    // The three answers are independent: module 4 supports timing without inline animation, module
    // 7 the reverse, and module 3 alone is a video effect. 66 stands beside 1 to 9 as a value far
    // outside their run and answers false to all.
    const Case cases[] = {{1, false, false, false}, {2, false, false, false}, {3, true, true, false},
        {4, true, false, false}, {5, true, false, true}, {6, false, false, false}, {7, false, false, true},
        {8, true, false, true}, {9, false, false, false}, {66, false, false, false}};
    for (const Case& c : cases) {
        EditTemplateZudezodaExtraData data(static_cast<ModuleType>(c.module));
        EXPECT_EQ(data.supportTimeFollowType(), c.timing) << c.module;
        EXPECT_EQ(data.supportTimeExtendType(), c.timing) << c.module;
        EXPECT_EQ(data.isVideoEffectType(), c.videoEffect) << c.module;
        EXPECT_EQ(data.animationDataInplace(), c.inplace) << c.module;
    }
    EditTemplateZudezodaExtraData data(kModuleTextAnimation);
    data.setTimeFollowType(2);
    data.setTimeExtendType(3);
    data.setEnableInterpolate(true);
    data.resetData();
    EXPECT_EQ(data.getTimeFollowType(), -1);
    EXPECT_EQ(data.moduleType(), kModuleTextAnimation);
    // The reset drops follow_type and time_extend by returning them to -1, but interpolate_key
    // stays true and the module type still selects "textanim".
    EXPECT_EQ(Keys(data), R"({"interpolate_key":true,"textanim":{}})");
}
