/*
 * Checks what a text animation package reads from its configuration: the animator group, its
 * duration, the timing hints and an optional linear wipe. Some tests go through a folder and a
 * resource as an application would, others feed parsed JSON straight into NQEditTextAnimatorGroup.
 * The type of the Config passed in selects the format of the tree: JX2 is a nested property tree,
 * JX1 a list of animators handed to a reader that can be replaced. That reader is shared state
 * outside the group, so the test that replaces it has to put it back.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQTextAnimationPackage.h"
#include "edit/include/NQJXResource.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "text/TextAnimation.h"

using namespace NQEdit;
using edittest::packageFolder;
using NQVideoEngine::Core::BaseAnimation;
using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::TextAnimator;

namespace {

// Passed to packageFolder so that NQJXResource accepts the folder as a text animation.
constexpr int kTextAnimationModule = 8;

// Runs the whole path from folder to resource to package. The validity check is an EXPECT because
// ASSERT macros need a function returning void. The cast gives null for a package of another type,
// so callers assert on the result before using it.
std::shared_ptr<NQTextAnimationPackage> animationPackage(const std::string& folder)
{
    const NQJXResource resource(NQJXResourceTypeTextAnimation, folder);
    EXPECT_TRUE(resource.isValid()) << folder;
    return std::dynamic_pointer_cast<NQTextAnimationPackage>(NQPackage::createPackageFromResource(resource, nullptr));
}

// Parses with an explicit length and reports broken JSON as a test failure. The document is
// returned by move; where the result is passed on as a temporary, it lives only until that
// statement ends.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// A JX2 text property tree: a document of font size 72 and one animator fading the characters in.
const std::string kTextAnim
    = "\"text_anim\": {\"m\": \"ADBE Text Properties\", \"g\": 1, \"gs\": ["
      "{\"m\": \"ADBE Text Document\", \"g\": 0, \"t\": 12, \"v\": {\"c\": \"Hi\", \"s\": 72}},"
      "{\"m\": \"ADBE Text Animators\", \"g\": 2, \"gs\": [{\"m\": \"ADBE Text Animator\", \"g\": 1, \"i\": 0, "
      "\"gs\": [{\"m\": \"ADBE Text Animator Properties\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Text Opacity\", "
      "\"g\": 0, \"t\": 5, \"k\": [{\"t\": 0, \"i\": 1, \"v\": 0}, {\"t\": 1, \"i\": 1, \"v\": 100}]}]}]}]}]}";

// Calls made to the JX1 animator reader while installed.
struct LoaderCalls {
    // Installs a hook that captures this, so the object has to stay in place for as long as groups
    // are being read.
    LoaderCalls()
    {
        NQEditTextAnimatorGroup::setJX1AnimatorLoader(
            [this](Config* config, TextAnimator* animator, const rapidjson::Value& value, float fps) {
                configs.push_back(config);
                fpsSeen.push_back(fps);
                // A missing or mistyped "n" is stored as an empty name, so the three vectors stay
                // equally long and an index means the same call in each.
                names.push_back(value.HasMember("n") && value["n"].IsString() ? value["n"].GetString() : "");
                // Gives the animator one animation, as a real reader would; the test expects the
                // animator to be valid afterwards.
                animator->addAnimation(std::make_shared<NQVideoEngine::Core::AnimateOpacity>());
            });
    }
    // Runs even when an ASSERT leaves the test early, so later tests do not call a lambda whose
    // object is gone.
    ~LoaderCalls() { NQEditTextAnimatorGroup::setJX1AnimatorLoader(nullptr); }
    std::vector<Config*> configs;
    std::vector<float> fpsSeen;
    std::vector<std::string> names;
};

} // namespace

// Reads a complete JX2 package. The last argument of packageFolder is the UTF-8 byte order mark,
// which must not keep the configuration from loading.
TEST(TextAnimationPackageTest, SecondFormatPackageLoadsItsAnimators)
{
    auto package = animationPackage(packageFolder("anim", 1024, kTextAnimationModule,
        kTextAnim + ", \"textanim\": {\"follow_type\": 3, \"time_extend\": 2}", "\xEF\xBB\xBF"));
    ASSERT_NE(package, nullptr);
    EXPECT_TRUE(package->isValid());
    const auto& group = package->animation();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "anim package");
    EXPECT_EQ(group->textSize(), 72);
    ASSERT_EQ(group->animationSize(), 1u);
    // The group's stream tree has to hold the animator's own root stream, not a copy, so the same
    // pointer is expected on both sides.
    EXPECT_EQ(group->rootStream()->stream(0), group->animations()[0]->rootStream());
    EXPECT_NE(group->animations()[0]->getAnimation(BaseAnimation::kOpacity), nullptr);
    EXPECT_TRUE(group->userDataEnabled());
    EXPECT_DOUBLE_EQ(group->totalDuration(), 2.0) << "the folder's 50 frames at 25 fps";
    EXPECT_DOUBLE_EQ(group->displayDuration(), 2.0);
    EXPECT_EQ(package->timeFollowType(), 3);
    EXPECT_EQ(package->timeExtendType(), 2);
    EXPECT_EQ(package->linearWipe(), nullptr);
}

// An absent or mistyped hint reads as -1, which keeps it apart from a real 0. No type conversion
// takes place: 1.5 and the string "1" both count as absent. A wipe needs an object whose match
// name is that of the linear wipe; anything else leaves the pointer null.
TEST(TextAnimationPackageTest, TimingHintsAndWipe)
{
    const struct {
        const char* label;
        std::string extra;
        int follow, extend;
        bool wipe;
    } cases[] = {
        {"none", "", -1, -1, false},
        {"follow 0 stays 0", "\"textanim\": {\"follow_type\": 0, \"time_extend\": 0}", 0, 0, false},
        {"mistyped", "\"textanim\": {\"follow_type\": 1.5, \"time_extend\": \"1\"}", -1, -1, false},
        {"wipe",
            "\"l_wipe\": {\"m\": \"ADBE Linear Wipe\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Linear Wipe-0001\", "
            "\"g\": 0, \"t\": 5, \"v\": 40}]}",
            -1, -1, true},
        {"another effect is no wipe", "\"l_wipe\": {\"m\": \"ADBE Radial Wipe\", \"gs\": []}", -1, -1, false},
        {"wipe not an object", "\"l_wipe\": \"ADBE Linear Wipe\"", -1, -1, false},
    };
    // Gives each case a folder name of its own, so no case reads a configuration written for
    // another.
    int index = 0;
    for (const auto& c : cases) {
        auto package
            = animationPackage(packageFolder("hint" + std::to_string(index++), 1024, kTextAnimationModule, c.extra));
        ASSERT_NE(package, nullptr) << c.label;
        EXPECT_EQ(package->timeFollowType(), c.follow) << c.label;
        EXPECT_EQ(package->timeExtendType(), c.extend) << c.label;
        // Fatal on mismatch, because the block for the wipe case dereferences the pointer.
        ASSERT_EQ(package->linearWipe() != nullptr, c.wipe) << c.label;
        ASSERT_NE(package->animation(), nullptr) << c.label;
        // None of the cases has a "text_anim" member: the package still owns a group, only without
        // animators.
        EXPECT_EQ(package->animation()->animationSize(), 0u) << c.label;
        if (c.wipe) {
            auto percent = package->linearWipe()->rootStream()->getKeyframeStreamByMatchName("ADBE Linear Wipe-0001");
            ASSERT_NE(percent, nullptr);
            // The property carries a plain "v" and no keyframes, so its value is found as the
            // stream's default.
            EXPECT_DOUBLE_EQ(percent->defaultValue()->number(), 40.0);
        }
    }
}

// The duration is a count of frames and is divided by the rate: 50 / 25 = 2 s, 45 / 30 = 1.5 s
// with the default rate, and 25 / 12.5 = 2 s. The rate may be fractional, the frame count may not.
TEST(TextAnimationPackageTest, GroupTimingFromTheConfiguration)
{
    const struct {
        const char* label;
        const char* json;
        double total;
    } cases[] = {
        {"25 fps", "{\"fps\": 25, \"duration\": 50}", 2.0},
        {"default 30 fps", "{\"duration\": 45}", 1.5},
        {"fractional rate", "{\"fps\": 12.5, \"duration\": 25}", 2.0},
        {"duration not an integer", "{\"fps\": 25, \"duration\": 50.5}", 0},
        {"no duration", "{\"fps\": 25}", 0},
    };
    Config config;
    for (const auto& c : cases) {
        const rapidjson::Document document = parse(c.json);
        NQEditTextAnimatorGroup group(&config, document);
        // A total of 0 in the table marks a case where no duration is set; it is not the expected
        // value.
        if (c.total > 0) {
            EXPECT_DOUBLE_EQ(group.totalDuration(), c.total) << c.label;
        } else {
            // Compared with a fresh base group instead of a literal, so the test holds whatever
            // that default is.
            EXPECT_DOUBLE_EQ(group.totalDuration(), NQVideoEngine::Core::TextAnimatorGroup().totalDuration())
                << c.label;
        }
    }
}

// Varies the JX2 tree around the text document, which supplies the font size. In the first row the
// key at time 1 is listed before the key at time 0, and the size must be 64: the earliest key
// counts, not the first in the file. A wrong root name, a missing type or an empty value leaves
// the size at 0.
TEST(TextAnimationPackageTest, SecondFormatTreeVariants)
{
    Config config("{}", edittest::testDir(), NQVideoEngine::Core::ConfigTypeJX2);
    const struct {
        const char* label;
        std::string textAnim;
        int textSize;
        size_t animators;
    } cases[] = {
        {"document keyframes give the first size",
            "{\"m\": \"ADBE Text Properties\", \"gs\": [{\"m\": \"ADBE Text Document\", \"t\": 12, \"k\": ["
            "{\"t\": 1, \"i\": 1, \"v\": {\"c\": \"b\", \"s\": 20}}, {\"t\": 0, \"i\": 1, \"v\": {\"c\": \"a\", "
            "\"s\": 64}}]}]}",
            64, 0},
        {"another root match name",
            "{\"m\": \"ADBE Text Layer\", \"gs\": [{\"m\": \"ADBE Text Document\", "
            "\"t\": 12, \"v\": {\"s\": 50}}]}",
            0, 0},
        {"document without a type",
            "{\"m\": \"ADBE Text Properties\", \"gs\": [{\"m\": \"ADBE Text Document\", "
            "\"v\": {\"s\": 50}}]}",
            0, 0},
        {"empty document value",
            "{\"m\": \"ADBE Text Properties\", \"gs\": [{\"m\": \"ADBE Text Document\", "
            "\"t\": 12, \"v\": {}}]}",
            0, 0},
        {"elements without names are skipped",
            "{\"m\": \"ADBE Text Properties\", \"gs\": [1, {\"m\": 3}, {\"m\": \"ADBE Text Document\", \"t\": 12, "
            "\"v\": {\"s\": 33}}]}",
            33, 0},
    };
    for (const auto& c : cases) {
        const rapidjson::Document document = parse("{\"text_anim\": " + c.textAnim + "}");
        NQEditTextAnimatorGroup group(nullptr, document);
        // Loading reports whether animators were added, so it is false even for the rows where a
        // font size was read.
        EXPECT_FALSE(group.loadFromJson(&config, document)) << c.label;
        EXPECT_EQ(group.textSize(), c.textSize) << c.label;
        EXPECT_EQ(group.animationSize(), c.animators) << c.label;
    }
}

// Reads the JX1 layout, in which "text_anim" holds a "text_property" object and an "animator"
// array whose elements each go to the installed reader.
TEST(TextAnimationPackageTest, FirstFormatAnimatorsThroughTheReader)
{
    Config config("{}", edittest::testDir(), NQVideoEngine::Core::ConfigTypeJX1);
    LoaderCalls calls;
    const rapidjson::Document document
        = parse("{\"description\": \"wave\", \"fps\": 25, \"duration\": 50, \"text_anim\": {\"text_property\": "
                "{\"size\": 60}, \"animator\": [{\"n\": \"first\"}, {\"n\": \"second\"}]}}");
    // The null config applies to construction only; loadFromJson below gets the JX1 config and
    // reads the same document again.
    NQEditTextAnimatorGroup group(nullptr, document);
    EXPECT_EQ(group.animationSize(), 0u) << "without a template handle the tree is read as the second format";

    EXPECT_TRUE(group.loadFromJson(&config, document));
    EXPECT_EQ(group.name(), "wave");
    EXPECT_EQ(group.textSize(), 60);
    EXPECT_DOUBLE_EQ(group.totalDuration(), 2.0);
    ASSERT_EQ(group.animationSize(), 2u);
    EXPECT_TRUE(group.animations()[0]->isValid());
    // Names, rates and configs are compared as whole vectors, which fixes the number and order of
    // the calls as well as their arguments.
    EXPECT_EQ(calls.names, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(calls.fpsSeen, (std::vector<float>{25.0f, 25.0f}));
    EXPECT_EQ(calls.configs, (std::vector<Config*>{&config, &config}));

    // Without animators: the size is read and nothing is added.
    NQEditTextAnimatorGroup bare(&config, parse("{\"text_anim\": {\"text_property\": {\"size\": 44}}}"));
    EXPECT_EQ(bare.textSize(), 44);
    EXPECT_EQ(bare.animationSize(), 0u);
    // An empty array counts as no animators and gives false, like a missing one would add nothing.
    EXPECT_FALSE(bare.loadFromJson(&config, parse("{\"text_anim\": {\"animator\": []}}")));
    // Still two entries: neither the bare group nor the empty array reached the reader.
    EXPECT_EQ(calls.names.size(), 2u);
}

// Uses no LoaderCalls, so the animator is read without the test's hook.
TEST(TextAnimationPackageTest, FirstFormatAnimatorsAreReadByTheJX1TextReader)
{
    Config config("{}", edittest::testDir(), NQVideoEngine::Core::ConfigTypeJX1);
    const rapidjson::Document document
        = parse("{\"fps\": 25, \"text_anim\": {\"animator\": [{\"opacity\": {\"index\": 10, \"value\": [0, 100]}}]}}");
    // Held by pointer because the group is built inside the captured lambda and examined after it.
    std::unique_ptr<NQEditTextAnimatorGroup> group;
    const std::string log
        = nqtest::captureLog([&] { group = std::make_unique<NQEditTextAnimatorGroup>(&config, document); });
    EXPECT_EQ(log.find("not read"), std::string::npos) << log;
    ASSERT_EQ(group->animationSize(), 1u);
    const std::shared_ptr<TextAnimator> animator = group->animations()[0];
    ASSERT_TRUE(animator->isValid());
    const std::shared_ptr<BaseAnimation> opacity = animator->getAnimation(BaseAnimation::kOpacity);
    ASSERT_NE(opacity, nullptr);
    std::vector<long long> times;
    for (const auto& stream : opacity->streams()) {
        // An opacity animation may hold further streams; only the keys of the text opacity stream
        // are collected.
        if (stream->matchName() == "ADBE Text Opacity") {
            for (const auto& key : stream->keyframes()) {
                times.push_back(key.first);
            }
        }
    }
    // The values start at "index" and take one frame each: 10 / 25 s is 400 ms and 11 / 25 s is
    // 440 ms.
    EXPECT_EQ(times, (std::vector<long long>{400, 440})) << "frames 10 and 11 at 25 fps";
}

// The resource is made while the folder is intact and stays in use after jx.json is overwritten,
// so the failure comes from reading the package and not from the resource check.
TEST(TextAnimationPackageTest, UnreadableConfigurationIsInvalid)
{
    const std::string folder = packageFolder("broken", 1024, kTextAnimationModule, kTextAnim);
    const NQJXResource resource(NQJXResourceTypeTextAnimation, folder);
    ASSERT_TRUE(resource.isValid());
    std::shared_ptr<NQPackage> first = NQPackage::createPackageFromResource(resource, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isValid());

    // Three ways to be unreadable: no text at all, JSON cut off in the middle, and valid JSON
    // whose root is a string instead of an object.
    for (const char* text : {"", "{\"text_anim\": [", "\"text\""}) {
        ASSERT_TRUE(edittest::writeText(folder + "/jx.json", text));
        std::shared_ptr<NQPackage> later;
        const std::string log
            = nqtest::captureLog([&] { later = NQPackage::createPackageFromResource(resource, nullptr); });
        auto* animation = dynamic_cast<NQTextAnimationPackage*>(later.get());
        // Failure is expressed through the package's state, not a null pointer, so callers have to
        // test isValid() before they use animation().
        ASSERT_NE(animation, nullptr) << text;
        EXPECT_FALSE(animation->isValid()) << text;
        EXPECT_EQ(animation->animation(), nullptr) << text;
        EXPECT_NE(log.find("Text animation package"), std::string::npos) << text << ": " << log;
    }
}
