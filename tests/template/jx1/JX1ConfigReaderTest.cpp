#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../TemplateTestUtil.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/ConfigUtils.h"
#include "template/TemplateJson.h"
#include "template/jx1/JX1_ConfigUtils.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

const std::string kJx1 = std::string(NQ_TEST_DATA_DIR) + "/jx1/";

std::string fixture(const std::string& name)
{
    return nqtest::readFile(kJx1 + name + "/config.json");
}

std::vector<std::string> keys(const std::vector<TemplateAsset>& assets)
{
    std::vector<std::string> out;
    for (const TemplateAsset& asset : assets) {
        out.push_back(asset.key);
    }
    return out;
}

// A JX1 reader of text without name-conflict resolution.
std::unique_ptr<JX1_ConfigUtils> reader(const std::string& text, bool summaryOnly = false)
{
    std::unique_ptr<JX1_ConfigUtils> out;
    nqtest::captureLog([&] { out = std::make_unique<JX1_ConfigUtils>(summaryOnly, text, false); });
    return out;
}

} // namespace

// The main composition's size, duration and colour override the top level; the kind loses its text-animation
// bit; single-precision frame rates; composition rates rounded.
TEST(JX1ConfigReaderTest, SummaryOfACompositionDocument)
{
    const auto r = reader(fixture("normal"));
    ASSERT_TRUE(r->isValid());
    EXPECT_EQ(r->getWidth(), 1280);
    EXPECT_EQ(r->getHeight(), 720);
    EXPECT_EQ(r->getFrameCount(), 150u);
    EXPECT_DOUBLE_EQ(r->getFps(), 25.0);
    EXPECT_DOUBLE_EQ(r->getDuration(), 6.0);
    EXPECT_EQ(r->getTemplateType(), TemplateTypeNormal); // 513 = 0x201
    EXPECT_EQ(r->getBackgroundColor(), ColorT<float>(0, 0, 0, 1));
    EXPECT_EQ(r->getMainCompName(), "main");
    EXPECT_EQ(r->getVersion(), "1.2.0");
    EXPECT_EQ(r->getMinCoreVersion(), "1.0");
    EXPECT_EQ(r->getUIVersion(), "1.0");
    EXPECT_EQ(r->getUUid(), "normal-uuid");
    EXPECT_EQ(r->getDescription(), "a normal template");
    EXPECT_EQ(r->attrSettings(), 1);
    ASSERT_NE(r->mainComp(), nullptr);
    EXPECT_EQ(r->mainComp()->name, "main");
    EXPECT_EQ(r->comps().size(), 2u);
    EXPECT_DOUBLE_EQ(r->comps().at("nested")->fps, 30.0);
    EXPECT_DOUBLE_EQ(r->comps().at("main")->fps, 25.0);

    // Layer skeletons: defaults and rounded ranges; a two-element range is not read here.
    const auto& layers = r->mainComp()->layers;
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[1]->type, 4097);
    EXPECT_FLOAT_EQ(layers[1]->stretch, 0.5f);
    EXPECT_EQ(std::vector<int>(layers[1]->range, layers[1]->range + 3), (std::vector<int>{0, 10, 141}));
    EXPECT_EQ(std::vector<int>(layers[3]->range, layers[3]->range + 3), (std::vector<int>{0, 0, 0}));
    const auto& nested = r->comps().at("nested")->layers;
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0]->type, 0x400);
    EXPECT_FLOAT_EQ(nested[0]->stretch, 1.0f);
    EXPECT_EQ(nested[0]->comp, r->comps().at("nested"));

    // A text layer's frame rate is that of the composition of the first layer showing it.
    EXPECT_DOUBLE_EQ(r->getTextLayerFps("clip"), 30.0);
    EXPECT_DOUBLE_EQ(r->getTextLayerFps("nobody"), 25.0);

    const std::string text = q("{'fps': 29.97, 'duration': 10, 'comps': [{'name': '', 'fps': 29.97, "
                               "'size': [10, 20]}, {'name': 'x'}]}");
    const auto rounded = reader(text);
    EXPECT_EQ(rounded->getFps(), 29.9699993133544921875);
    EXPECT_EQ(rounded->getWidth(), 10); // no "main": the composition named "" is the main one
    EXPECT_DOUBLE_EQ(rounded->comps().at("")->fps, 30.0);
    EXPECT_EQ(rounded->comps().at("x")->fps, rounded->getFps());

    // Namesakes: the summary reads the first, the main composition record is the last, the table keeps the first.
    const auto twice = reader(q("{'fps': 25, 'main': 'm', 'comps': [{'name': 'm', 'size': [1, 1], 'layers': "
                                "[{'source': 'a'}]}, {'name': 'm', 'size': [2, 2], 'layers': []}]}"));
    EXPECT_EQ(twice->getWidth(), 1);
    ASSERT_NE(twice->mainComp(), nullptr);
    EXPECT_TRUE(twice->mainComp()->layers.empty());
    EXPECT_EQ(twice->comps().at("m")->layers.size(), 1u);

    const auto summary = reader(fixture("normal"), true);
    EXPECT_TRUE(summary->isValid());
    EXPECT_EQ(summary->getWidth(), 1280);
    EXPECT_TRUE(summary->getReplaceableAsset().empty());
    EXPECT_TRUE(summary->assets().empty());
}

TEST(JX1ConfigReaderTest, DynamicDocumentsReadTheTopLevelOnly)
{
    const auto r = reader(fixture("dynamic"));
    ASSERT_TRUE(r->isValid());
    EXPECT_EQ(r->getTemplateType(), TemplateTypeDynamic);
    EXPECT_EQ(r->getWidth(), 720);
    EXPECT_EQ(r->getHeight(), 1280);
    EXPECT_EQ(r->getFrameCount(), 0u);
    EXPECT_EQ(r->getMainCompName(), "");
    EXPECT_EQ(r->getBackgroundColor(), ColorT<float>(0, 1, 0, 1));
    EXPECT_EQ(r->fillType(), 1);
    ASSERT_NE(r->entrance(), nullptr);
    ASSERT_NE(r->exit(), nullptr);
    EXPECT_EQ(r->foreground(), nullptr);
    EXPECT_EQ(r->segments().size(), 1u);
    EXPECT_EQ(r->sourceComps().size(), 3u);
    EXPECT_EQ(r->comps().size(), 1u);
    EXPECT_DOUBLE_EQ(r->comps().at("other1")->fps, 24.0);

    // Slots: c1 (twice) and c2 directly, c3 through the composition o1 names.
    EXPECT_EQ(r->segments()[0]->slotKeys, (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(r->entrance()->slotKeys, (std::vector<std::string>{"c2"}));
    EXPECT_TRUE(r->exit()->slotKeys.empty());
    // Slot c1 has the UI key photo: photo.1 and photo.2 relate, photo.4 follows a gap, the others do not fit.
    const auto& related = r->segments()[0]->relatedAssets;
    ASSERT_EQ(related.size(), 3u);
    EXPECT_EQ(keys(related[0]), (std::vector<std::string>{"title1", "title2"}));
    EXPECT_TRUE(related[1].empty());
    EXPECT_TRUE(r->entrance()->relatedAssets.empty());

    // Dynamic assets keep their presets (strings only) and full-precision frame rates.
    EXPECT_EQ(r->assets().at("title1").preset, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(r->assets().at("c1").fps, 29.97);
    EXPECT_EQ(keys(r->getReplaceableAsset()), (std::vector<std::string>{"c1", "c2"}));

    // By UI key: the layers in search order; the first match decides even when its source is no asset.
    EXPECT_EQ(r->getAssetByUIKey("photo").key, "c1");
    EXPECT_EQ(r->getAssetByUIKey("logo").key, "");
    EXPECT_EQ(r->getAssetByUIKey("none").key, "");
    // The JSON of an asset by UI key comes from the asset table.
    EXPECT_EQ(r->getAssetJsonForUIKey("photo.1"),
        q("{'key':'title1','ui_key':'photo.1','name':'t1','type':6,"
          "'preset':['p0',5,'p1']}"));
}

// A composition that shows itself through its own asset is walked once, not forever.
TEST(JX1ConfigReaderTest, SelfShowingCompositionsEndTheSlotWalk)
{
    const std::string text
        = q("{'type': 2, 'fps': 30, 'size': [4, 4],"
            "'segments': [{'name': 's', 'layers': [{'type': 4097, 'source': 'loop', 'ui_key': 'k'}]}],"
            "'others': [{'name': 'o', 'layers': [{'type': 4097, 'source': 'loop', 'ui_key': 'k.1'},"
            "{'type': 1, 'source': 'slot', 'ui_key': 'k'}]}],"
            "'sources': [{'name': 'src'}],"
            "'assets': [{'key': 'loop', 'name': 'o', 'type': 3}, {'key': 'slot', 'name': 'src', 'type': 3}]}");
    const auto r = reader(text);
    ASSERT_TRUE(r->isValid());
    EXPECT_EQ(r->segments()[0]->slotKeys, (std::vector<std::string>{"slot"}));
}

TEST(JX1ConfigReaderTest, AssetTablesAndLookups)
{
    const auto r = reader(fixture("normal"));
    const std::map<std::string, TemplateAsset>& assets = r->assets();
    ASSERT_EQ(assets.size(), 5u);
    const TemplateAsset& photo = assets.at("photo");
    EXPECT_EQ(photo.type, TemplateAsset::kMedia);
    EXPECT_EQ(photo.width, 640);
    EXPECT_EQ(photo.height, 480);
    EXPECT_TRUE(photo.hasUi);
    EXPECT_TRUE(photo.audio);
    EXPECT_EQ(photo.uiType, 1);
    EXPECT_EQ(assets.at("title").extra, "title_anim.json");
    // Composition documents: single-precision rates, no presets, and a UI always keeps its sound.
    const TemplateAsset& clip = assets.at("clip");
    EXPECT_EQ(clip.fps, static_cast<double>(29.97f));
    EXPECT_TRUE(clip.preset.empty());
    EXPECT_TRUE(clip.audio);
    EXPECT_EQ(r->compAssets().size(), 1u);
    EXPECT_EQ(r->compAssets().count("nestedAsset"), 1u);
    EXPECT_EQ(photo.assetJson,
        q("{'key':'photo','ui_key':'photo','name':'photo.png','type':1,'size':[640,480],"
          "'ui':{'type':1}}"));
    EXPECT_EQ(keys(r->getReplaceableAsset()), (std::vector<std::string>{"photo", "title", "clip"}));

    // Replaceable assets in document order; the first asset of a key wins the lookups, which go in key order.
    const auto ordered = reader(q("{'fps': 25, 'assets': [{'key': 'a1', 'ui': {}}, {'key': 'a2'}, {'key': 'a3', "
                                  "'ui': {}}, {'key': 'b', 'ui_key': 'photo', 'name': 'first'}, {'key': 'a', "
                                  "'ui_key': 'photo', 'ui': {}}, {'key': 'a', 'name': 'second', 'ui': {}}]}"));
    EXPECT_EQ(keys(ordered->getReplaceableAsset()), (std::vector<std::string>{"a1", "a3", "a", "a"}));
    EXPECT_EQ(ordered->getAssetByUIKey("photo").key, "a");
    EXPECT_EQ(ordered->getAssetByUIKey("photo").name, "");
    EXPECT_EQ(ordered->getAssetJsonForUIKey("photo"), q("{'key':'a','ui_key':'photo','ui':{}}"));
    EXPECT_EQ(ordered->getAssetByUIKey("nothing").key, "");
    EXPECT_EQ(ordered->getAssetJsonForUIKey("nothing"), "");
}

TEST(JX1ConfigReaderTest, ReadersTakeConsecutivePrefixes)
{
    const std::string text = fixture("normal");
    JX1_ConfigUtils first(true, text, false);
    JX1_ConfigUtils second(true, text, false);
    const long a = std::stol(first.prefix());
    EXPECT_EQ(first.prefix(), std::to_string(a) + "&");
    EXPECT_EQ(second.prefix(), std::to_string(a + 1) + "&");
}

// Every composition name and asset key gets the reader's prefix; layers get uuids and integer parents become
// the parent's uuid (out of range: empty).
TEST(JX1ConfigReaderTest, NameConflictResolution)
{
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(false, fixture("normal"), true); });
    ASSERT_TRUE(r->isValid());
    const std::string p = r->prefix();
    EXPECT_EQ(r->getMainCompName(), p + "main");
    ASSERT_NE(r->mainComp(), nullptr);
    EXPECT_EQ(r->mainComp()->name, p + "main");
    EXPECT_EQ(r->comps().count(p + "nested"), 1u);
    EXPECT_EQ(r->assets().count(p + "photo"), 1u);
    EXPECT_EQ(r->compAssets().at(p + "nestedAsset").name, p + "nested");
    EXPECT_EQ(r->assets().at(p + "photo").name, "photo.png");
    EXPECT_EQ(r->assets().at(p + "photo").uiKey, "photo");

    rapidjson::Document doc = parseJson(r->configContent());
    const rapidjson::Value& layers = doc["comps"][0]["layers"];
    EXPECT_EQ(std::string(layers[0]["source"].GetString()), p + "photo");
    EXPECT_EQ(std::string(layers[0]["uuid"].GetString()), "photo-layer");
    EXPECT_EQ(std::string(layers[0]["ui_key"].GetString()), "photo");
    const std::string generated = layers[1]["uuid"].GetString();
    EXPECT_EQ(generated.rfind("layer_", 0), 0u) << generated;
    EXPECT_NE(generated, layers[2]["uuid"].GetString());
    EXPECT_EQ(std::string(layers[1]["parent"].GetString()), "photo-layer"); // parent 0
    EXPECT_EQ(std::string(layers[2]["parent"].GetString()), ""); // parent 7 of four layers
    EXPECT_FALSE(layers[0].HasMember("parent"));
    EXPECT_EQ(r->layersBySource().count(p + "photo"), 1u);

    // Rewriting small documents: names, keys, offsets and parents.
    const auto probeReader = reader("{}", true);
    const JX1_ConfigUtils& probe = *probeReader;
    const std::string P = probe.prefix();
    const auto resolve = [&probe](const std::string& text) { return probe.resolveConflict(q(text)); };
    EXPECT_EQ(resolve("{'main': 'main1', 'comps': [{'name': 'main1', 'layers': [{'source': 'img1', 'uuid': 'u'}, "
                      "{'source': '', 'uuid': 'v'}]}], 'assets': [{'key': 'img1', 'name': 'photo.jpg', 'type': 1}, "
                      "{'key': 'c', 'name': 'comp2', 'type': 3}]}"),
        q("{'main':'" + P + "main1','comps':[{'name':'" + P + "main1','layers':[{'source':'" + P
            + "img1','uuid':'u'},{'source':'','uuid':'v'}]}],'assets':[{'key':'" + P
            + "img1','name':'photo.jpg','type':1},{'key':'" + P + "c','name':'" + P + "comp2','type':3}]}"));
    EXPECT_EQ(resolve("{'type': 2, 'segments': [{'name': 'seg1'}], 'entrance': {'name': 'in'}, 'offsets': "
                      "{'seg1': -5}, 'comps': [{'name': 'untouched'}]}"),
        q("{'type':2,'segments':[{'name':'" + P + "seg1'}],'entrance':{'name':'" + P + "in'},'offsets':{'" + P
            + "seg1':-5},'comps':[{'name':'untouched'}]}"));
    rapidjson::Document parents = parseJson(
        resolve("{'comps': [{'layers': [{'type': 1}, {'uuid': 'u2', 'parent': 0}, {'uuid': 5, 'parent': 'x'}]}]}"));
    const rapidjson::Value& resolved = parents["comps"][0]["layers"];
    EXPECT_EQ(std::string(resolved[1]["parent"].GetString()), resolved[0]["uuid"].GetString());
    EXPECT_EQ(std::string(resolved[2]["parent"].GetString()), "x");
    EXPECT_TRUE(resolved[2]["uuid"].IsString()); // a uuid that is not a string is replaced
    EXPECT_EQ(resolve("not json"), "not json");
    EXPECT_EQ(resolve("[1]"), "[1]");
}

TEST(JX1ConfigReaderTest, InvalidDocumentsKeepTheirText)
{
    const std::string bad = "{\"fps\": 25, \"comps\": [";
    for (const std::string& text : {bad, std::string("[1, 2]"), std::string("")}) {
        std::unique_ptr<JX1_ConfigUtils> r;
        nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(text, 2ul, true); });
        EXPECT_FALSE(r->isValid()) << text;
        EXPECT_EQ(r->configContent(), text);
        EXPECT_EQ(r->getWidth(), 0);
        EXPECT_EQ(r->getTemplateType(), TemplateTypeNormal);
        EXPECT_TRUE(r->assignments().empty());
    }
    const auto good = std::make_unique<JX1_ConfigUtils>(fixture("normal"), 2ul, false);
    EXPECT_EQ(good->assignments().size(), 2u);
}

// Without a frame rate the template is invalid and has no duration, rather than an infinite one.
TEST(JX1ConfigReaderTest, MissingFrameRateMakesTheTemplateInvalid)
{
    for (const char* text : {"{'duration': 150, 'size': [4, 4]}", "{'fps': 0, 'duration': 150}",
             "{'fps': '25', 'duration': 150}", "{'type': 2, 'size': [4, 4]}"}) {
        std::unique_ptr<JX1_ConfigUtils> r;
        const std::string log
            = nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(false, q(text), false); });
        EXPECT_FALSE(r->isValid()) << text;
        EXPECT_EQ(r->getDuration(), 0) << text;
        EXPECT_TRUE(std::isfinite(r->getDuration()));
        EXPECT_NE(log.find("Template invalid: frame rate 0"), std::string::npos) << log;
    }
}

TEST(JX1ConfigReaderTest, CopiesReloadTheContent)
{
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(fixture("normal"), 1ul, true); });
    JX1_ConfigUtils copy(*r);
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.getWidth(), 1280);
    EXPECT_EQ(copy.getFps(), 25);
    EXPECT_EQ(copy.getTemplateType(), TemplateTypeNormal);
    EXPECT_EQ(keys(copy.getReplaceableAsset()), keys(r->getReplaceableAsset()));
    EXPECT_EQ(copy.configContent(), r->configContent());
    EXPECT_EQ(copy.assignments().size(), 1u);
    // The names in the content carry the reader's prefix, and so does the copy.
    EXPECT_EQ(copy.prefix(), r->prefix());
    EXPECT_EQ(copy.getMainCompName(), copy.prefix() + "main");

    JX1_ConfigUtils parametric(4, 4, 25, 10, "main", TemplateTypeNormal);
    JX1_ConfigUtils parametricCopy(parametric);
    EXPECT_TRUE(parametricCopy.isValid());
    EXPECT_EQ(parametricCopy.getUUid(), "");
}

// A folder with config.json and no jx.json is a JX1 template.
TEST(JX1ConfigReaderTest, ConfigOpensJx1Folders)
{
    std::unique_ptr<Config> config;
    nqtest::captureLog([&] { config = std::make_unique<Config>(kJx1 + "normal", false); });
    EXPECT_EQ(config->configType(), ConfigTypeJX1);
    ASSERT_TRUE(config->isValid());
    EXPECT_EQ(config->mainCompWidth(), 1280);
    EXPECT_EQ(config->mainCompHeight(), 720);
    EXPECT_DOUBLE_EQ(config->frameRate(), 25.0);
    EXPECT_EQ(config->duration(), 150u);
    EXPECT_DOUBLE_EQ(config->durationInSeconds(), 6.0);
    EXPECT_EQ(config->mainCompName(), config->prefix() + "main");
    EXPECT_EQ(config->replaceableAssets().size(), 3u);
    EXPECT_EQ(config->getAssetJsonForUIKey("title"),
        q("{'key':'" + config->prefix()
            + "title','ui_key':'title','name':'Title','type':6,"
              "'text_anim':'title_anim.json','ui':{'type':3}}"));

    const Config copy(*config);
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.prefix(), config->prefix());

    // The format factory picks the reader from the text.
    std::unique_ptr<ConfigUtils> made(ConfigUtils::CreateConfigUtils(fixture("dynamic"), 0ul));
    ASSERT_NE(dynamic_cast<JX1_ConfigUtils*>(made.get()), nullptr);
    EXPECT_TRUE(made->isValid());
    EXPECT_EQ(made->getFps(), 30);
}
