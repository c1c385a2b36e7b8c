/*
 * Checks how template readers are built from JSON text and what they report: format detection,
 * defaults, validity, key prefixing, copying and refusal. Fixtures are written with single quotes
 * and pass through q() before a factory sees them. The factories hand back a raw pointer, null
 * when the text is refused, and the tests take ownership of it. A reader that was created can
 * still be invalid, so a null result and isValid() are separate outcomes here. Calls expected to
 * log run inside captureLog, with the result variable declared outside the lambda so that it
 * outlives the capture.
 */
#include "template/ConfigUtils.h"
#include "template/TemplateJson.h"
#include "template/bodymovin/BM_ConfigUtils.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils_Normal.h"

#include "FakeDynamicKind.h"
#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// Takes ownership of the factory's raw pointer, so the result is null when the text is refused and
// callers assert on it first. With resolve set, a full read rewrites composition names, sources
// and asset keys with the reader's prefix; tests that compare with the given text turn it off or
// read the summary.
std::unique_ptr<JX2_ConfigUtils> readJx2(const std::string& json, bool summaryOnly = false, bool resolve = true)
{
    return std::unique_ptr<JX2_ConfigUtils>(JX2_ConfigUtils::CreateConfigUtils(q(json), summaryOnly, resolve));
}

// The top level and the main composition disagree on purpose: 40 against 250 frames, 100x50
// against 1280x720, red against green. A test can therefore tell which of the two a value came
// from. Sources and keys come as strings, integers, an empty string and a double to cover the
// paths of the key rewriting.
const char* kNormal = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [100, 50], 'duration': 40, 'main': 'main',"
                      " 'uuid': 'u-1', 'version': '1.2.3', 'ui_version': '2.0', 'minimal_core_version': '3.0',"
                      " 'description': 'd', 'mod_type': 3, 'settings': {'attr': 1}, 'bg': '#FF0000',"
                      " 'comps': [{'name': 'main', 'duration': 250, 'size': [1280, 720], 'bg': '#00FF00',"
                      "   'layers': [{'a': 1, 's': '3', 'ui_key': 'photo', 'r': [0, 0, 10], 'e': 1},"
                      "              {'a': 2, 's': 12, 'r': [1, 2]}, {'a': 3, 's': ''}, {'a': '4', 's': 1.5},"
                      "              {'a': 5, 's': 'c1', 'r': [0, 0, 10]}]},"
                      "  {'name': 'pre', 'fps': 29.97, 'layers': []}],"
                      " 'assets': [{'key': '3', 'type': 1, 'name': 'a.png', 'ui_key': 'photo', 'ui': {'audio': 0}},"
                      "            {'key': 'c1', 'type': 3, 'name': 'pre', 'ui': {}},"
                      "            {'key': 12, 'type': 4, 'name': '#FFFFFF'}]}";

} // namespace

// A full read lets the main composition override the top-level frame count, size and background.
// The frame rate stays the top-level 25 because "main" has none of its own.
TEST(JX2ConfigReaderTest, ReadsTheSummaryAndTheMainComposition)
{
    const auto reader = readJx2(kNormal);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isNormal());
    EXPECT_TRUE(reader->isValid());
    EXPECT_EQ(reader->getTemplateType(), TemplateTypeNormal);
    EXPECT_EQ(reader->getFps(), 25);
    EXPECT_EQ(reader->getFrameCount(), 250u);
    // The main composition's 250 frames at 25 fps make 10 s; the top-level 40 frames would have
    // given 1.6 s.
    EXPECT_DOUBLE_EQ(reader->getDuration(), 10);
    EXPECT_EQ(reader->getWidth(), 1280);
    EXPECT_EQ(reader->getHeight(), 720);
    // Six hex digits give an opaque colour: 00 FF 00 becomes (0, 1, 0) with alpha 1.
    EXPECT_EQ(reader->getBackgroundColor(), ColorT<float>(0, 1, 0, 1));
    EXPECT_EQ(reader->getMainCompName(), reader->prefix() + "main");
    EXPECT_EQ(reader->getUUid(), "u-1");
    EXPECT_EQ(reader->getVersion(), "1.2.3");
    EXPECT_EQ(reader->getUIVersion(), "2.0");
    EXPECT_EQ(reader->getMinCoreVersion(), "3.0");
    EXPECT_EQ(reader->getDescription(), "d");
    EXPECT_EQ(reader->getModuleType(), 3);
    EXPECT_EQ(reader->attrSettings(), 1);
    // The fixture has no "interpolate_key", so this is the default.
    EXPECT_TRUE(reader->interpolateKey());
    // regex_match must cover the whole string, so the prefix is digits followed by one "&" and
    // nothing else.
    EXPECT_TRUE(std::regex_match(reader->prefix(), std::regex("[0-9]+&")));

    // comps() and mainComp() are reached through the normal kind, hence the checked cast before
    // they are used.
    const auto* normal = dynamic_cast<const JX2_ConfigUtils_Normal*>(reader.get());
    ASSERT_NE(normal, nullptr);
    ASSERT_EQ(normal->comps().size(), 2u);
    EXPECT_EQ(normal->comps().at(reader->prefix() + "pre")->fps, 30); // rounded
    EXPECT_EQ(normal->mainComp()->fps, 25); // the template's
    EXPECT_TRUE(normal->mainComp()->used);
    const auto& layers = normal->mainComp()->layers;
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0]->layerId, "1");
    EXPECT_EQ(layers[0]->uiKey, "photo");
    // The third number of "r": [0, 0, 10] is the duration.
    EXPECT_EQ(layers[0]->duration, 10);
    // A layer refers back to its composition through a handle that must be locked, and it has to
    // lead to the very object the reader holds as main composition.
    EXPECT_EQ(layers[0]->comp.lock(), normal->mainComp());
    EXPECT_EQ(layers[1]->startTime, 0); // "r" with two numbers is ignored
    EXPECT_EQ(layers[1]->inPoint, 0);
    EXPECT_EQ(layers[3]->layerId, ""); // a string "a" is not read here
    // No layer in the fixture gives a stretch, so 1 is the default.
    EXPECT_FLOAT_EQ(layers[3]->stretch, 1.0f);
}

// Keys have to change together wherever they are used: a layer finds its asset through "s" and
// "key", and a composition asset finds its composition through "name". Prefixing one side alone
// would break the lookup.
TEST(JX2ConfigReaderTest, PrefixesCompositionNamesSourcesAndAssetKeys)
{
    const auto reader = readJx2(kNormal);
    ASSERT_TRUE(reader);
    const std::string p = reader->prefix();
    const rapidjson::Document content = parseJson(reader->configContent());
    EXPECT_EQ(content["main"].GetString(), p + "main");
    const auto& layers = content["comps"][0]["layers"];
    EXPECT_EQ(layers[0]["s"].GetString(), p + "3");
    EXPECT_EQ(layers[1]["s"].GetString(), p + "12"); // an integer becomes a prefixed string
    // An empty source stays empty instead of turning into a bare prefix, so it still reads as "no
    // source".
    EXPECT_EQ(layers[2]["s"].GetString(), std::string());
    // Integers are turned into prefixed strings, but a double such as 1.5 is left as it was.
    EXPECT_TRUE(layers[3]["s"].IsDouble());
    EXPECT_EQ(content["comps"][1]["name"].GetString(), p + "pre");
    EXPECT_EQ(content["assets"][0]["key"].GetString(), p + "3");
    EXPECT_EQ(content["assets"][0]["name"].GetString(), std::string("a.png")); // media names stay
    EXPECT_EQ(content["assets"][1]["name"].GetString(), p + "pre"); // composition names follow
    EXPECT_EQ(content["assets"][2]["key"].GetString(), p + "12");
    // The rewritten document is written out again without white space. The check works because no
    // string value in the fixture contains a space.
    EXPECT_EQ(reader->configContent().find(' '), std::string::npos);

    // The model holds the rewritten keys.
    EXPECT_EQ(reader->layersBySource().count(p + "3"), 1u);
    EXPECT_EQ(reader->layersBySource().count(""), 1u); // the empty and the non-string sources
    EXPECT_EQ(reader->layersBySource().at("").size(), 2u);
    EXPECT_EQ(reader->assets().count(p + "12"), 1u);
    // Of the three assets only "c1" has type 3, the type whose name refers to a composition.
    EXPECT_EQ(reader->compAssets().size(), 1u);
    // The returned JSON carries the rewritten key, so it matches configContent() and not the text
    // that was passed in.
    EXPECT_EQ(reader->getAssetJsonForUIKey("photo"),
        q("{'key':'" + p + "3','type':1,'name':'a.png','ui_key':'photo','ui':{'audio':0}}"));
    EXPECT_EQ(reader->getAssetJsonForUIKey("none"), "");
    EXPECT_EQ(reader->getAssetByUIKey("photo").key, p + "3");
    // An unknown UI key yields a default asset; callers recognise it by the empty key.
    EXPECT_EQ(reader->getAssetByUIKey("none").key, "");

    // The two assets with a "ui" object are replaceable, "3" and "c1" in document order; "12" has
    // none. Audio is on unless "ui" turns it off: 'audio': 0 gives false, the empty object of "c1"
    // gives true.
    const auto assets = reader->getReplaceableAsset();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_FALSE(assets[0].audio);
    EXPECT_TRUE(assets[1].audio);

    // Without rewriting the text is kept as given.
    const auto plain = readJx2(kNormal, false, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->configContent(), q(kNormal));
    EXPECT_EQ(plain->getMainCompName(), "main");
}

TEST(JX2ConfigReaderTest, SummaryOnlyReadsTheTopLevel)
{
    const auto reader = readJx2(kNormal, true);
    ASSERT_TRUE(reader);
    // A summary leaves the text untouched even though resolve is true here, so no prefix appears
    // in it.
    EXPECT_EQ(reader->configContent(), q(kNormal));
    EXPECT_EQ(reader->getMainCompName(), "");
    // Compositions are not read, so the top-level 40 frames, size and red background show through
    // where a full read reports those of "main".
    EXPECT_EQ(reader->getFrameCount(), 40u);
    EXPECT_EQ(reader->getWidth(), 100);
    EXPECT_EQ(reader->getBackgroundColor(), ColorT<float>(1, 0, 0, 1));
    EXPECT_TRUE(reader->assets().empty());
    EXPECT_TRUE(reader->getReplaceableAsset().empty());
    EXPECT_TRUE(reader->isValid());
}

// Type 513 is read as the same kind as 1, just as 514 is taken as dynamic further down.
TEST(JX2ConfigReaderTest, ReadsKindsAssetsAndEditableProperties)
{
    const auto reader = readJx2("{'type': 513, 'fps': 30, 'size': [10, 10], 'interpolate_key': false,"
                                " 'editable_props': [{'t': 0, 'id': 'p', 'g': 'outermost'}],"
                                " 'assets': [{'key': 'k', 'ui': {}, 'name': 'first'}, 5,"
                                "            {'key': 'k', 'ui': {'audio': 'yes'}, 'name': 'second'}, {'name': 'n'}]}");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getTemplateType(), TemplateTypeNormal);
    EXPECT_FALSE(reader->interpolateKey());
    ASSERT_EQ(reader->getEditablePropertys().size(), 1u);
    EXPECT_EQ(reader->getEditablePropertys()[0]->id, "p");
    const auto replaceable = reader->getReplaceableAsset();
    // The list and the map treat the repeated key "k" differently: both records are listed as
    // replaceable, while the map keeps the first. The 5 is skipped, and the last asset has no
    // "ui". An 'audio' of 'yes' is no refusal of audio, so the flag stays true.
    ASSERT_EQ(replaceable.size(), 2u);
    EXPECT_TRUE(replaceable[1].audio);
    EXPECT_EQ(reader->assets().at(reader->prefix() + "k")->name, "first");
    // A missing key is stored under the plain empty string, without the prefix.
    EXPECT_EQ(reader->assets().count(""), 1u); // an asset without a key
}

TEST(JX2ConfigReaderTest, AFrameRateOrSizeOutOfRangeMakesTheTemplateInvalid)
{
    struct Case {
        const char* json;
        bool valid;
    };
    // Sizes are accepted from 1 up to 16384 per side, so 16385 is the first value refused. A
    // missing, zero, negative, textual or non-finite frame rate is refused as well. In the last
    // case the main composition's [0, 0] overrides the valid top-level [5, 5] and makes the
    // template invalid.
    const Case cases[] = {
        {"{'fps': 25, 'size': [1, 1]}", true},
        {"{'fps': 25.5, 'size': [16384, 16384]}", true},
        {"{'size': [100, 100], 'duration': 10}", false},
        {"{'fps': 0, 'size': [100, 100]}", false},
        {"{'fps': -25, 'size': [100, 100]}", false},
        {"{'fps': '25', 'size': [100, 100]}", false},
        {"{'fps': 1e300, 'size': [100, 100]}", false}, // infinite at single precision
        {"{'fps': 25}", false},
        {"{'fps': 25, 'size': [0, 100]}", false},
        {"{'fps': 25, 'size': [-5, 100]}", false},
        {"{'fps': 25, 'size': [100, 16385]}", false},
        {"{'fps': 25, 'size': [100000, 100000]}", false},
        {"{'fps': 25, 'main': 'm', 'comps': [{'name': 'm', 'size': [0, 0]}], 'size': [5, 5]}", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JX2_ConfigUtils> reader;
        nqtest::captureLog([&] { reader = readJx2(c.json); });
        // A bad value does not stop the reader from being created; it exists and reports itself
        // invalid.
        ASSERT_TRUE(reader) << c.json;
        EXPECT_EQ(reader->isValid(), c.valid) << c.json;
        // Dividing frames by a zero rate would give infinity, as with 10 frames and no "fps", or
        // NaN for zero frames. Callers must get a finite number, and 0 for an invalid template.
        EXPECT_TRUE(std::isfinite(reader->getDuration())) << c.json;
        if (!c.valid) {
            EXPECT_EQ(reader->getDuration(), 0) << c.json;
        }
    }
}

TEST(JX2ConfigReaderTest, ANegativeDurationMakesTheTemplateInvalid)
{
    struct Case {
        const char* json;
        bool valid;
        bool summaryValid; // a summary reads only the top-level duration
    };
    // Zero is a valid duration, and the smallest 64-bit integer must be caught like -1. For
    // compositions, the main one's -10 counts, while the -10 of "o" is ignored because "o" is not
    // shown as main. The summary does not look at compositions, so it stays valid in both cases.
    const Case cases[] = {
        {"{'fps': 25, 'size': [8, 8], 'duration': 0}", true, true},
        {"{'fps': 25, 'size': [8, 8], 'duration': -1}", false, false},
        {"{'fps': 25, 'size': [8, 8], 'duration': -9223372036854775808}", false, false},
        {"{'fps': 25, 'size': [8, 8], 'duration': -1.5}", true, true}, // not an integer: ignored
        {"{'fps': 25, 'size': [8, 8], 'main': 'm', 'comps': [{'name': 'm', 'duration': 10}]}", true, true},
        {"{'fps': 25, 'size': [8, 8], 'main': 'm', 'comps': [{'name': 'm', 'duration': -10}]}", false, true},
        {"{'fps': 25, 'size': [8, 8], 'main': 'm', 'comps': [{'name': 'm'}, {'name': 'o', 'duration': -10}]}", true,
            true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JX2_ConfigUtils> reader;
        const std::string log = nqtest::captureLog([&] { reader = readJx2(c.json); });
        ASSERT_TRUE(reader) << c.json;
        EXPECT_EQ(reader->isValid(), c.valid) << c.json;
        // The message must appear exactly when the full read is invalid. The "-" at the end of the
        // searched text is the sign of the reported duration.
        EXPECT_EQ(log.find("Template invalid: duration -") == std::string::npos, c.valid) << c.json << ": " << log;
        std::unique_ptr<JX2_ConfigUtils> summary;
        nqtest::captureLog([&] { summary = readJx2(c.json, true); });
        ASSERT_TRUE(summary) << c.json;
        EXPECT_EQ(summary->isValid(), c.summaryValid) << c.json;
    }
}

TEST(JX2ConfigReaderTest, RefusesTextThatIsNotAJsonObject)
{
    struct Case {
        std::string text;
        const char* message;
    };
    // A parser that recurses once per bracket could exhaust the stack on 100000 levels, so nesting
    // has to be cut off by a limit.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The limit must also hold inside a member of an otherwise proper object, and 600 levels are
    // already beyond it.
    const std::string deepMember = "{\"fps\": 25, \"x\": " + std::string(600, '[') + std::string(600, ']') + "}";
    // "No error." is the parser's own message for well-formed text: the array and the string
    // parse, and are refused because the root is not an object. An empty message means that just
    // the start of the log line is checked.
    const Case cases[] = {
        {"", "The document is empty."},
        {"[1, 2]", "No error."},
        {"\"text\"", "No error."},
        {"{\"fps\": 25", ""},
        {"{\"fps\": 25} {}", ""},
        {deep, "Nesting too deep."},
        {deepMember, "Nesting too deep."},
    };
    for (const Case& c : cases) {
        JX2_ConfigUtils* reader = nullptr;
        const std::string log
            = nqtest::captureLog([&] { reader = JX2_ConfigUtils::CreateConfigUtils(c.text, false, true); });
        // The nested texts run to 200000 characters, so failure output shows the first 40.
        EXPECT_EQ(reader, nullptr) << c.text.substr(0, 40);
        // Frees a reader that was created against expectation; deleting null does nothing.
        delete reader;
        EXPECT_NE(log.find(std::string("CreateConfigUtils json parse failed: ") + c.message), std::string::npos)
            << c.text.substr(0, 40) << ": " << log;
    }
}

TEST(JX2ConfigReaderTest, SkipsMembersAndRecordsOfTheWrongShape)
{
    // Each document is an object, so a reader must come out, and the wrongly shaped parts fall
    // back to defaults: normal type, 0 frames, white background, key interpolation on. For example
    // 'duration': -3 counts as 0 frames, '#' and '#-1' are no colours, and 'interpolate_key': 0 is
    // not a boolean and so does not switch it off.
    const char* cases[] = {
        "{'fps': 25, 'size': [10, 10], 'comps': 5, 'assets': {}, 'main': 7, 'editable_props': {}}",
        "{'fps': 25, 'size': 'big', 'comps': [5, 'x', null, {'layers': 7}, {'layers': [1, [], {'r': 'x'},"
        " {'r': [1, 'a', 2]}, {'r': [1, 2, 3], 'e': 'x', 'a': 1.5, 'ui_key': 3}]}], 'settings': 3}",
        "{'fps': 25, 'main': 'm', 'comps': [{'name': 'm', 'duration': -5, 'size': [1], 'bg': 1,"
        " 'layers': [{'s': {'x': 1}}]}], 'assets': [[], {'key': [], 'type': 3, 'name': {}}]}",
        "{'fps': 25, 'type': '1', 'duration': -3, 'bg': '#', 'uuid': 1, 'interpolate_key': 0, 'size': [1.5, 2]}",
        "{'fps': 25, 'bg': '#-1', 'comps': [{'name': ['a']}], 'main': ''}",
    };
    for (const char* json : cases) {
        std::unique_ptr<JX2_ConfigUtils> reader;
        nqtest::captureLog([&] { reader = readJx2(json); });
        ASSERT_TRUE(reader) << json;
        EXPECT_EQ(reader->getTemplateType(), TemplateTypeNormal) << json;
        EXPECT_EQ(reader->getFrameCount(), 0u) << json;
        EXPECT_EQ(reader->getBackgroundColor(), ColorT<float>(1, 1, 1, 1)) << json;
        EXPECT_TRUE(reader->interpolateKey()) << json;
        // The results are not compared; these two calls must simply get through the malformed
        // layers and assets that were read.
        reader->getReplaceableAssetTimeRange();
        reader->getAssetByUIKey("");
    }
}

// Calling the constructor directly goes around the factory's check of the root, so the class
// itself has to cope with an array: invalid, text kept as given although resolve is true, and no
// time ranges.
TEST(JX2ConfigReaderTest, ANormalReaderOnARootOfAnotherTypeIsEmpty)
{
    rapidjson::Document array = parseJson("[1, 2]");
    std::unique_ptr<JX2_ConfigUtils_Normal> reader;
    nqtest::captureLog([&] { reader = std::make_unique<JX2_ConfigUtils_Normal>("[1, 2]", array, false, true); });
    EXPECT_FALSE(reader->isValid());
    EXPECT_EQ(reader->configContent(), "[1, 2]");
    EXPECT_TRUE(reader->getReplaceableAssetTimeRange().empty());
}

TEST(JX2ConfigReaderTest, CopiesShareTheRecords)
{
    const auto reader = readJx2(kNormal);
    ASSERT_TRUE(reader);
    // The overload that takes a reader makes the copy, and picks the kind from the source reader.
    const std::unique_ptr<JX2_ConfigUtils> copy(JX2_ConfigUtils::CreateConfigUtils(reader.get()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isNormal());
    EXPECT_EQ(copy->prefix(), reader->prefix());
    EXPECT_EQ(copy->configContent(), reader->configContent());
    // This compares the pointers, not the contents: original and copy hold the same asset record,
    // so a change made through one is seen through the other. The equal prefix is what keeps the
    // shared keys valid in the copy.
    EXPECT_EQ(copy->assets().at(reader->prefix() + "3"), reader->assets().at(reader->prefix() + "3"));
    EXPECT_EQ(copy->getReplaceableAssetTimeRange().size(), 2u);
    EXPECT_EQ(JX2_ConfigUtils::CreateConfigUtils(nullptr), nullptr);
}

TEST(JX2ConfigReaderTest, DynamicDocumentsGoToTheDynamicKind)
{
    // "segments" is a single object here, not a list, and its names and sources must still be
    // prefixed.
    const std::string dynamic = q("{'type': 514, 'fps': 25, 'size': [10, 10], 'segments': {'name': 's',"
                                  " 'layers': [{'s': 'a'}]}}");
    {
        // An empty kind is installed while this object lives, which makes the factory refuse
        // dynamic documents. The inner block ends it before the next scope installs the test's own
        // kind.
        const nqtest::DynamicKindScope noKind{JX2_ConfigUtils::DynamicKind()};
        JX2_ConfigUtils* none = nullptr;
        const std::string log
            = nqtest::captureLog([&] { none = JX2_ConfigUtils::CreateConfigUtils(dynamic, false, true); });
        EXPECT_EQ(none, nullptr);
        EXPECT_NE(log.find("dynamic templates are not supported"), std::string::npos);
    }
    nqtest::DynamicKindScope scope;
    const std::unique_ptr<JX2_ConfigUtils> reader(
        JX2_ConfigUtils::CreateConfigUtils(dynamic, std::vector<JxReplaceableAssetInfo>(3), false, true));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->isNormal());
    EXPECT_EQ(reader->getTemplateType(), TemplateTypeDynamic);
    // The cast is unchecked and relies on the scope above having made FakeDynamic the dynamic
    // kind. It recorded the three files given to the factory.
    EXPECT_EQ(static_cast<nqtest::FakeDynamic&>(*reader).placed, 3u);
    const rapidjson::Document content = parseJson(reader->configContent());
    EXPECT_EQ(content["segments"]["name"].GetString(), reader->prefix() + "s");
    EXPECT_EQ(content["segments"]["layers"][0]["s"].GetString(), reader->prefix() + "a");
    const std::unique_ptr<JX2_ConfigUtils> copy(JX2_ConfigUtils::CreateConfigUtils(reader.get()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isNormal());
}

TEST(ConfigUtilsTest, DetectsTheFormat)
{
    enum Kind { None, JX1, JX2, BM };
    struct Case {
        const char* json;
        Kind kind;
    };
    // The order of the checks decides. "v" together with "fr" means BM, whatever their types and
    // even next to "config_v". Next comes an integer "config_v": 2 is JX1, 3 and 7 are JX2.
    // Without one, an integer "type" is needed, and the layers are probed: a string "source" means
    // JX1, anything else, such as 5 or no layers, means JX2.
    const Case cases[] = {
        {"{'v': 1, 'fr': 2}", BM},
        {"{'v': '5.0', 'fr': 'x', 'config_v': 3}", BM},
        {"{'v': 1, 'config_v': 2}", JX1},
        {"{'config_v': 3, 'fps': 25, 'size': [1, 1]}", JX2},
        {"{'config_v': 7, 'fps': 25, 'size': [1, 1]}", JX2},
        {"{'config_v': '3'}", None}, // not an integer, and no integer "type"
        {"{'config_v': '3', 'type': 1}", JX2},
        {"{'type': 1, 'comps': [{'layers': [{'source': 'a'}]}]}", JX1},
        {"{'type': 1, 'comps': [{'layers': [{'source': 5}]}]}", JX2},
        {"{'type': 1, 'comps': [{'layers': []}]}", JX2},
        {"{'type': 1, 'comps': 5}", JX2},
        {"{'type': 2, 'segments': [{'layers': [{'source': 'a'}]}]}", JX1},
        {"{'type': 2, 'comps': [{'layers': [{'source': 'a'}]}]}", JX2}, // dynamic: the probe is the segments
        {"{'type': 2}", JX2},
        {"[1]", None},
        {"{'fps': 25}", None},
        {"{'type': 1.5}", None},
        {"not json", None},
    };
    for (const Case& c : cases) {
        ConfigUtils* reader = nullptr;
        // The unsigned long argument selects the overload that takes a number of replacement
        // files.
        nqtest::captureLog([&] { reader = ConfigUtils::CreateConfigUtils(q(c.json), 2ul); });
        // Ownership is taken before the checks; the raw pointer stays usable for the casts below.
        const std::unique_ptr<ConfigUtils> owned(reader);
        switch (c.kind) {
        case None:
            EXPECT_EQ(reader, nullptr) << c.json;
            break;
        case JX1:
            EXPECT_NE(dynamic_cast<JX1_ConfigUtils*>(reader), nullptr) << c.json;
            break;
        case JX2:
            EXPECT_NE(dynamic_cast<JX2_ConfigUtils*>(reader), nullptr) << c.json;
            break;
        case BM:
            EXPECT_NE(dynamic_cast<BM_ConfigUtils*>(reader), nullptr) << c.json;
            break;
        }
    }
    // Without a dynamic kind a dynamic document gives no reader.
    const nqtest::DynamicKindScope noKind{JX2_ConfigUtils::DynamicKind()};
    ConfigUtils* created = nullptr;
    nqtest::captureLog([&] { created = ConfigUtils::CreateConfigUtils(q("{'type': 2}"), 0ul); });
    const std::unique_ptr<ConfigUtils> dynamic(created);
    EXPECT_EQ(dynamic, nullptr);
}

TEST(ConfigUtilsTest, TheReplacementDocumentFactoryRefusesTheDocumentsTheReaderRefuses)
{
    // The factory used to fall back to a valid reader without files where the reader built from the same
    // replacement document is invalid: one answer now, refused.
    const std::string jx1 = q("{'config_v': 2, 'type': 1, 'fps': 25, 'size': [4, 4], 'duration': 10, 'main': 'm'}");
    const std::string jx2 = q("{'config_v': 3, 'fps': 25, 'size': [4, 4]}");
    // A replacement document must be a JSON array, which may be empty. Empty text, text that does
    // not parse and a bare object are refused, even if the object would be a proper entry of the
    // array.
    const struct {
        const char* document;
        bool taken;
    } cases[] = {
        {"[]", true},
        {"[{\"main_file\": \"a.png\"}]", true},
        {"", false},
        {"not json", false},
        {"{\"main_file\": \"a.png\"}", false},
        {"[1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string document = c.document;
        // Builds the reader directly from the same document, as the reference for the factory:
        // where this one is invalid, the factory must return null for both formats.
        const JX1_ConfigUtils constructed(jx1, document, false, false);
        EXPECT_EQ(constructed.isValid(), c.taken);
        for (const std::string& text : {jx1, jx2}) {
            ConfigUtils* made = nullptr;
            const std::string log
                = nqtest::captureLog([&] { made = ConfigUtils::CreateConfigUtils(text, document, true); });
            const std::unique_ptr<ConfigUtils> reader(made);
            EXPECT_EQ(reader != nullptr, c.taken) << text;
            if (reader) {
                EXPECT_TRUE(reader->isValid()) << text;
            } else {
                EXPECT_NE(log.find("the replacement document is refused"), std::string::npos) << log;
            }
        }
    }
    // The replacement document is acceptable here, so the null comes from the template text, whose
    // root is an array.
    EXPECT_EQ(ConfigUtils::CreateConfigUtils(std::string("[1]"), std::string("[]"), false), nullptr);
    // An absurd number of files is refused, not allocated.
    ConfigUtils* huge = nullptr;
    nqtest::captureLog([&] { huge = ConfigUtils::CreateConfigUtils(q("{'config_v': 3}"), ~0ul); });
    EXPECT_EQ(huge, nullptr);
}

TEST(ConfigUtilsTest, ParametricJx1Summary)
{
    struct Case {
        int width, height;
        double fps;
        unsigned long frames;
        const char* name;
        bool valid;
    };
    // The first case is valid and each later one spoils a single argument, so a failure points to
    // the check that is missing.
    const Case cases[] = {
        {1280, 720, 25, 100, "main", true},
        {0, 720, 25, 100, "main", false},
        {1280, 0, 25, 100, "main", false},
        {1280, 720, 0, 100, "main", false},
        {1280, 720, 25, 0, "main", false},
        {1280, 720, 25, 100, "", false},
    };
    for (const Case& c : cases) {
        JX1_ConfigUtils reader(c.width, c.height, c.fps, c.frames, c.name, TemplateTypeNormal);
        EXPECT_EQ(reader.isValid(), c.valid) << c.width << " " << c.height << " " << c.fps << " " << c.frames;
    }
    // No JSON is involved, so the versions are fixed defaults and the UUID is generated or preset
    // but not empty. The duration follows from the arguments: 100 frames / 25 fps = 4 s.
    JX1_ConfigUtils reader(1280, 720, 25, 100, "main", TemplateTypeFilter);
    EXPECT_EQ(reader.getVersion(), "1.0");
    EXPECT_EQ(reader.getMinCoreVersion(), "1.0");
    EXPECT_EQ(reader.getUIVersion(), "2.0");
    EXPECT_FALSE(reader.getUUid().empty());
    EXPECT_EQ(reader.getTemplateType(), TemplateTypeFilter);
    EXPECT_DOUBLE_EQ(reader.getDuration(), 4);
    // With zero frames and zero rate the division would be 0 / 0; the duration has to be 0 instead
    // of NaN.
    JX1_ConfigUtils placeholder(0, 0, 0, 0, "", TemplateTypeNone);
    EXPECT_EQ(placeholder.getDuration(), 0);
    JX1_ConfigUtils copy(reader);
    // A copy keeps the prefix because it refers to the same keys, while readers created separately
    // get different ones, which keeps equal names in two templates apart.
    EXPECT_EQ(copy.prefix(), reader.prefix());
    EXPECT_NE(placeholder.prefix(), reader.prefix());
}
