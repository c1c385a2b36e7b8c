/*
 * Loads text style packages from folders written for each case and checks the values read from
 * their JSON, then how a package hands its styler to an effect. The usual path is folder,
 * resource, package: stylePackage() covers it, and some tests then call loadFromJson() again with
 * a document of their own. Styler values reach a StyleEffect only through applyStylerData(), which
 * copies the streams, map image, ratio and origin font size together. The remaining tests cover
 * input that is incomplete, mistyped or unreadable, where defaults or earlier values must hold.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQTextStylePackage.h"
#include "edit/include/NQJXResource.h"
#include "effects/blur/StyleEffect.h"
#include "media/FileResourceManager.h"
#include "media/FolderResource.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using edittest::packageFolder;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::KeyframeStream;
using NQVideoEngine::Core::StyleEffect;

namespace {

// Passed to packageFolder() as the module number of a text style, and used again as the folder
// type when a resource is made directly.
constexpr int kTextStyleModule = 7;

std::shared_ptr<NQTextStylePackage> stylePackage(const std::string& folder)
{
    const NQJXResource resource(NQJXResourceTypeTextStyle, folder);
    // An unusable resource marks the test as failed but does not stop it. The result is null if
    // the package is not of the text style type, so callers assert on the pointer.
    EXPECT_TRUE(resource.isValid()) << folder;
    return std::dynamic_pointer_cast<NQTextStylePackage>(NQPackage::createPackageFromResource(resource, nullptr));
}

// Takes the case label so that a failure inside the helper still tells which case it belongs to.
// The small tolerance absorbs the rounding of values such as 128 / 255.
void expectColor(const ColorT<float>& color, float r, float g, float b, float a, const std::string& label)
{
    EXPECT_NEAR(color.r, r, 1e-6) << label;
    EXPECT_NEAR(color.g, g, 1e-6) << label;
    EXPECT_NEAR(color.b, b, 1e-6) << label;
    EXPECT_NEAR(color.a, a, 1e-6) << label;
}

std::string stream(const std::string& id, int type, const std::string& value)
{
    // The value is a whole JSON member and not just a number, so a caller can pass either a
    // constant under "v" or a keyframe list under "k".
    return "{\"m\": \"JX_Layer_Styler-" + id + "\", \"g\": 0, \"t\": " + std::to_string(type) + ", " + value + "}";
}

// Solid red fill, a first stroke growing from 4 to 8 over one second, authored at 720x1280.
const std::string kStyler = "\"styler_e\": {\"m\": \"JX_Layer_Styler\", \"s\": [720, 1280], \"gs\": ["
    + stream("0003", 5, "\"v\": 2") + ", " + stream("0004", 6, "\"v\": [1, 0, 0, 1]") + ", "
    + stream("0036", 5, "\"k\": [{\"t\": 0, \"i\": 1, \"v\": 4}, {\"t\": 1, \"i\": 1, \"v\": 8}]") + "]}";

std::shared_ptr<KeyframeStream> effectStream(StyleEffect& effect, const std::string& id)
{
    // Uses the same match name prefix as stream(), so an id such as "0036" means the same stream
    // in the JSON and in the effect.
    return effect.rootStream()->getKeyframeStreamByMatchName("JX_Layer_Styler-" + id);
}

} // namespace

// Reads the plain style values with no styler present. The defaults are opaque white for both
// colours, width 0 and stroke style 3.
TEST(TextStylePackageTest, StyleTypeColoursAndStroke)
{
    const struct {
        const char* label;
        std::string extra;
        // Types 0 and 1 go on to read the "style" object. Type 2 and negative types stop before
        // it, so the fill and width in those cases are ignored, and a "style_s" member gives type
        // 2 even without a "style_t".
        int styleType;
        float fill[4];
        // An eight-digit colour has its alpha first: "#800000FF" is alpha 0x80 = 128, giving 128 /
        // 255, followed by red 0, green 0 and blue 1.
        float stroke[4];
        float width;
        // Depends on two keys. With "strokeOverFill" alone, true gives 2 and false gives 3; with
        // "strokeStyleAll" false beside it, they give 0 and 1. Without a "strokeOverFill" the
        // other key has no effect and 3 stays, and a number in place of a boolean counts as
        // absent.
        int strokeStyle;
    } cases[] = {
        {"style only", "\"style\": {\"fill\": \"#FF0000\", \"stroke\": \"#800000FF\", \"width\": 2.5}", 0, {1, 0, 0, 1},
            {0, 0, 1, 128.0f / 255}, 2.5f, 3},
        {"style type 1 reads the style", "\"style_t\": 1, \"style\": {\"fill\": \"#00FF00\", \"width\": 3}", 1,
            {0, 1, 0, 1}, {1, 1, 1, 1}, 3, 3},
        {"style type 2 reads nothing else", "\"style_t\": 2, \"style\": {\"fill\": \"#FF0000\", \"width\": 3}", 2,
            {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 3},
        {"negative style type stops too", "\"style_t\": -1, \"style\": {\"fill\": \"#FF0000\"}", -1, {1, 1, 1, 1},
            {1, 1, 1, 1}, 0, 3},
        {"engine style member", "\"style_s\": [], \"style\": {\"fill\": \"#FF0000\"}", 2, {1, 1, 1, 1}, {1, 1, 1, 1}, 0,
            3},
        {"stroke over fill", "\"style\": {\"strokeOverFill\": true}", 0, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 2},
        {"fill over stroke", "\"style\": {\"strokeOverFill\": false}", 0, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 3},
        {"per character, fill over stroke", "\"style\": {\"strokeStyleAll\": false, \"strokeOverFill\": false}", 0,
            {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 1},
        {"per character, stroke over fill", "\"style\": {\"strokeStyleAll\": false, \"strokeOverFill\": true}", 0,
            {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 0},
        {"stroke-all alone keeps the style", "\"style\": {\"strokeStyleAll\": false}", 0, {1, 1, 1, 1}, {1, 1, 1, 1}, 0,
            3},
        {"mistyped keys keep the defaults",
            "\"style_t\": \"2\", \"style\": {\"fill\": 255, \"width\": \"3\", \"strokeOverFill\": 1}", 0, {1, 1, 1, 1},
            {1, 1, 1, 1}, 0, 3},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The running index gives each case a folder of its own, so no case reads the
        // configuration of another.
        auto package = stylePackage(packageFolder("style" + std::to_string(index++), 1024, kTextStyleModule, c.extra));
        ASSERT_NE(package, nullptr) << c.label;
        EXPECT_TRUE(package->isValid()) << c.label;
        EXPECT_EQ(package->styleType(), c.styleType) << c.label;
        expectColor(package->getFillColor(), c.fill[0], c.fill[1], c.fill[2], c.fill[3], c.label);
        expectColor(package->getStrokeColor(), c.stroke[0], c.stroke[1], c.stroke[2], c.stroke[3], c.label);
        EXPECT_FLOAT_EQ(package->getStrokeWidth(), c.width) << c.label;
        EXPECT_EQ(package->getStrokeStyle(), c.strokeStyle) << c.label;
        EXPECT_FALSE(package->hasStyler()) << c.label;
    }
}

// A leading byte order mark must not stop the parser, and a second load must change only what its
// document contains.
TEST(TextStylePackageTest, ByteOrderMarkAndLaterLoads)
{
    // The last argument holds the three bytes of the UTF-8 byte order mark, placed ahead of the
    // JSON text.
    auto package = stylePackage(packageFolder(
        "bom", 1024, kTextStyleModule, "\"style\": {\"fill\": \"#0000FF\", \"width\": 1}", "\xEF\xBB\xBF"));
    ASSERT_NE(package, nullptr);
    expectColor(package->getFillColor(), 0, 0, 1, 1, "after the mark");

    // Loaded again on its own: neither member keeps the style type and reads the keys there are.
    rapidjson::Document again;
    // Has neither a style nor a style type, so only the font size can change: it becomes 30 while
    // the width stays at the 1 read from the folder.
    again.Parse("{\"f_size\": 30}");
    package->loadFromJson(again);
    EXPECT_EQ(package->styleType(), 0);
    EXPECT_FLOAT_EQ(package->originFontSize(), 30);
    EXPECT_FLOAT_EQ(package->getStrokeWidth(), 1);
    rapidjson::Document notObject;
    notObject.Parse("[1]");
    package->loadFromJson(notObject);
    // A document whose root is an array is ignored as a whole, so the size from the previous load
    // remains.
    EXPECT_FLOAT_EQ(package->originFontSize(), 30);
}

// Follows the styler from the package into an effect, including the values that accompany the
// streams.
TEST(TextStylePackageTest, StylerValuesReachTheEffect)
{
    const std::string folder
        = packageFolder("styler", 1024, kTextStyleModule, kStyler + ", \"styler_e_c\": \"map.png\", \"f_size\": 48");
    auto package = stylePackage(folder);
    ASSERT_NE(package, nullptr);
    ASSERT_TRUE(package->hasStyler());
    EXPECT_EQ(package->dataRatio().x, 720);
    EXPECT_EQ(package->dataRatio().y, 1280);

    StyleEffect effect(nullptr);
    // An earlier look's keyframes on a stream the package leaves alone are cleared.
    effectStream(effect, "0009")->addKeyframe(0, 5.0, NQVideoEngine::Core::kInterpolatorLinear);
    // Two keyframes on stream 0009, which kStyler does not contain. If applying only wrote the
    // streams it has, these would go on animating the effect.
    effectStream(effect, "0009")->addKeyframe(500, 9.0, NQVideoEngine::Core::kInterpolatorLinear);
    package->applyStylerData(&effect);

    EXPECT_EQ(effectStream(effect, "0009")->keyframeSize(), 0u);
    // The animated stroke arrives as keyframes, 4 at the start and 8 at one second, and not as a
    // single sampled value.
    EXPECT_EQ(effectStream(effect, "0036")->keyframeSize(), 2u);
    // The package gives out the full path below its assets folder, although the JSON holds only
    // the file name.
    EXPECT_EQ(effect.mapImage(), folder + "/assets/map.png");
    EXPECT_EQ(effect.originalDataRatio().x, 720);
    EXPECT_EQ(effect.originalDataRatio().y, 1280);
    EXPECT_FLOAT_EQ(effect.originFontSize(), 48);

    // The fill is worked out from the streams when a frame is prepared, so it can be read only
    // after this call.
    effect.prepareForFrame(NQVideoEngine::Core::TimeUnit(0.0, 25.0));
    ASSERT_EQ(effect.fillInfo().colors.size(), 1u);
    expectColor(effect.fillInfo().colors[0], 1, 0, 0, 1, "solid fill");

    // The package's streams are a template: the effect's copy is its own.
    effectStream(effect, "0036")->clearKeyframes();
    // Still two keyframes after the effect's own were cleared, so one package can be applied to
    // several effects without them disturbing each other.
    EXPECT_EQ(package->stylerStreams()->getKeyframeStreamByMatchName("JX_Layer_Styler-0036")->keyframeSize(), 2u);
}

// Without a styler, applying leaves the effect as it is, even if the package has a map image and a
// font size.
TEST(TextStylePackageTest, ApplyWithoutStylerChangesNothing)
{
    auto plain = stylePackage(packageFolder("plain", 1024, kTextStyleModule,
        "\"style\": {\"fill\": \"#FF0000\"}, \"styler_e\": {}, \"styler_e_c\": \"map.png\", \"f_size\": 20"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasStyler()) << "an empty styler object gives no styler";

    StyleEffect effect(nullptr);
    // Values that differ from those in the package, so that any write by the call below would be
    // seen.
    effect.setMapImage("/kept.png");
    effect.setOriginFontSize(30);
    effectStream(effect, "0009")->addKeyframe(0, 5.0, NQVideoEngine::Core::kInterpolatorLinear);
    plain->applyStylerData(&effect);
    EXPECT_EQ(effect.mapImage(), "/kept.png");
    EXPECT_FLOAT_EQ(effect.originFontSize(), 30);
    EXPECT_EQ(effectStream(effect, "0009")->keyframeSize(), 1u);

    // A styler without an origin font size hands the effect -1.
    auto styler = stylePackage(packageFolder("nosize", 1024, kTextStyleModule, kStyler));
    ASSERT_NE(styler, nullptr);
    // Applied to the same effect, which still holds "/kept.png" and 30. With a styler both are
    // replaced even though the package names neither: the image becomes empty and the size -1.
    styler->applyStylerData(&effect);
    EXPECT_FLOAT_EQ(effect.originFontSize(), -1);
    EXPECT_EQ(effect.mapImage(), "");
}

// A ratio that cannot be read costs only the ratio, which stays 0 by 0; the styler itself is still
// accepted.
TEST(TextStylePackageTest, OddRatioKeepsTheDefault)
{
    const struct {
        const char* label;
        const char* ratio;
        // Fractions are cut and not rounded, so 720.9 gives 720. Numbers written as strings are
        // not converted.
        int x, y;
    } cases[] = {
        {"one element", "[720]", 0, 0},
        {"strings", "[\"720\", \"1280\"]", 0, 0},
        {"fractions truncate", "[720.9, 1280.2]", 720, 1280},
        {"not an array", "{\"w\": 1}", 0, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string styler = "\"styler_e\": {\"m\": \"JX_Layer_Styler\", \"s\": " + std::string(c.ratio)
            + ", \"gs\": [" + stream("0003", 5, "\"v\": 2") + "]}";
        auto package = stylePackage(packageFolder("ratio" + std::to_string(index++), 1024, kTextStyleModule, styler));
        ASSERT_NE(package, nullptr) << c.label;
        EXPECT_TRUE(package->hasStyler()) << c.label;
        EXPECT_EQ(package->dataRatio().x, c.x) << c.label;
        EXPECT_EQ(package->dataRatio().y, c.y) << c.label;
    }
}

// A map image name is accepted only if it leads to a place inside the package's assets folder;
// otherwise the image stays empty and the log says so.
TEST(TextStylePackageTest, MapImageStaysInsideTheAssets)
{
    const std::string outside = edittest::testDir() + "/secret.png";
    ASSERT_TRUE(edittest::writeText(outside, "x"));
    const std::string folder = packageFolder("confined", 1024, kTextStyleModule, "\"style\": {}");
    mkdir((folder + "/assets").c_str(), 0700);
    // The link itself lies inside the assets and has an ordinary name, but its target does not, so
    // judging it takes the resolved path and not the text of the name.
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/assets/link.png").c_str()), 0);

    const struct {
        const char* label;
        const char* name;
        bool kept;
    } cases[] = {
        {"plain name", "map.png", true},
        {"sub folder", "maps/a.png", true},
        {"parent steps", "../../secret.png", false},
        {"absolute", "/etc/passwd", false},
        {"link out of the folder", "link.png", false},
    };
    for (const auto& c : cases) {
        rapidjson::Document document;
        document.Parse(("{\"style\": {}, \"styler_e_c\": \"" + std::string(c.name) + "\"}").c_str());
        auto package = stylePackage(folder);
        ASSERT_NE(package, nullptr) << c.label;
        // The package was already loaded from its folder, which names no image. The capture covers
        // only the second load, so the message found below belongs to the name under test.
        const std::string log = nqtest::captureLog([&] { package->loadFromJson(document); });
        if (c.kept) {
            EXPECT_EQ(package->mapImage(), folder + "/assets/" + c.name) << c.label;
        } else {
            EXPECT_EQ(package->mapImage(), "") << c.label;
            EXPECT_NE(log.find("Template file"), std::string::npos) << c.label << ": " << log;
        }
    }
}

// Plain style values are read whatever the template format, while a styler from the same document
// is ignored for a first-format folder.
TEST(TextStylePackageTest, StylerNeedsTheSecondTemplateFormat)
{
    // A first-format folder: the resource is not usable, yet its handle tells the format.
    const std::string folder = edittest::testDir() + "/first";
    mkdir(folder.c_str(), 0700);
    ASSERT_TRUE(edittest::writeText(folder + "/config.json", "{\"mod_type\": 7}"));
    // Goes to the file manager directly, because the usual route through NQJXResource does not
    // give a usable resource for such a folder.
    auto* resource = NQVideoEngine::Core::FileResourceManager::shared()->createFolderResource(
        folder, static_cast<NQVideoEngine::Core::AVFolderType>(kTextStyleModule));
    ASSERT_NE(resource, nullptr);
    NQTextStylePackage package(resource, NQJXResourceUserData());
    EXPECT_FALSE(package.isValid());

    rapidjson::Document document;
    document.Parse(("{\"style\": {\"width\": 2}, " + kStyler + "}").c_str());
    package.loadFromJson(document);
    // The width has been read although the package reports itself invalid, so the missing styler
    // is not simply the result of the document being rejected.
    EXPECT_FLOAT_EQ(package.getStrokeWidth(), 2);
    EXPECT_FALSE(package.hasStyler());
}

// A package whose main file cannot be used is still created but reports itself invalid, so callers
// have to ask isValid() and not just test the pointer.
TEST(TextStylePackageTest, UnreadableConfigurationIsInvalid)
{
    const std::string folder = packageFolder("broken", 1024, kTextStyleModule, "\"style\": {\"width\": 4}");
    const NQJXResource resource(NQJXResourceTypeTextStyle, folder);
    ASSERT_TRUE(resource.isValid());
    // The first package keeps the folder's engine resource cached while the main file is spoiled.
    std::shared_ptr<NQPackage> first = NQPackage::createPackageFromResource(resource, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isValid());

    // An empty file, JSON that breaks off, and well-formed JSON whose root is not an object; the
    // three must end the same way.
    for (const char* text : {"", "{\"style\": ", "[1, 2]"}) {
        ASSERT_TRUE(edittest::writeText(folder + "/jx.json", text));
        std::shared_ptr<NQPackage> later;
        const std::string log
            = nqtest::captureLog([&] { later = NQPackage::createPackageFromResource(resource, nullptr); });
        auto* style = dynamic_cast<NQTextStylePackage*>(later.get());
        ASSERT_NE(style, nullptr) << text;
        EXPECT_FALSE(style->isValid()) << text;
        // The width is the default 0 and not the 4 from the first package, so the later package
        // read the spoiled file and took nothing over from the earlier one.
        EXPECT_FLOAT_EQ(style->getStrokeWidth(), 0) << text;
        EXPECT_NE(log.find("Text style package"), std::string::npos) << text << ": " << log;
    }

    // A folder whose main file is empty from the start gives no usable resource at all.
    const std::string empty = packageFolder("empty", 1024, kTextStyleModule);
    // Here the file is emptied before the first resource is made from the folder, so unlike above
    // the failure already shows in the resource.
    ASSERT_TRUE(edittest::writeText(empty + "/jx.json", ""));
    EXPECT_FALSE(NQJXResource(NQJXResourceTypeTextStyle, empty).isValid());
}
