/*
 * Checks the static tables that map effect match names to creation and clone functions against a
 * list of expected names and classes. The main test creates an effect for each row, gives it
 * keyframes and settings, clones it onto a second layer and compares source and clone through
 * their stream JSON. The remaining tests cover the exact set of names, lookups that give null,
 * replacing an entry, and the setters of one blur effect. Entries registered by a test stay in the
 * tables afterwards, so the name comparison skips those that start with "Test_".
 */
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <set>
#include <string>

#include "RegisteredRows.h"
#include "effects/PassThroughEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using effecttest::registeredRows;

namespace {

// Two effects count as equal here when this text is equal. The root stream writes itself into an
// object that is already open, hence the StartObject and EndObject around it.
std::string streamJson(const RenderEffect& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    effect.rootStream()->toJson(writer);
    writer.EndObject();
    return buffer.GetString();
}

// Gives every direct 1-D stream two keyframes, so that a clone that drops or shares values shows.
void animate(RenderEffect& effect)
{
    // Each matching stream gets its own pair of values: 1.5 to 3.5 for the first, 2.5 to 4.5 for
    // the second. A clone that mixes up two streams therefore gives different JSON as well.
    double value = 1.5;
    for (const std::shared_ptr<BaseStream>& child : effect.rootStream()->streams()) {
        // Children that are not keyframe streams cast to null and are passed over.
        auto stream = std::dynamic_pointer_cast<KeyframeStream>(child);
        if (stream && stream->valueType() == PropertyValue::kOneD) {
            stream->addKeyframe(0, PropertyValue(value), kInterpolatorLinear);
            stream->addKeyframe(500, PropertyValue(value + 2), kInterpolatorLinear);
            value += 1;
        }
    }
}

} // namespace

TEST(EffectRegistryTest, EveryRegisteredNameCreatesAndClonesItsClass)
{
    // Two hosts, so that the clone's parent can be told apart from the source's.
    RenderAVLayer host("host", 16, 8);
    RenderAVLayer other("other", 16, 8);
    for (const effecttest::RegisteredRow& row : registeredRows()) {
        SCOPED_TRACE(row.matchName);
        std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect(row.matchName, &host));
        ASSERT_TRUE(made);
        // typeid of the dereferenced pointer gives the class of the object itself, so a name wired
        // to the wrong class fails even when that object reports the expected name.
        EXPECT_EQ(std::type_index(typeid(*made)), row.type);
        EXPECT_EQ(made->matchName(), row.reported);
        EXPECT_EQ(made->rootStream()->name(), "");
        EXPECT_EQ(made->parent(), &host);
        EXPECT_EQ(made->deviceDetect(), row.matchName == "JX_Quick3D" || row.matchName == "JX_3D_Neon");

        animate(*made);
        made->setStandalone(true);
        made->setDefineVersion(1.0f);
        made->setOriginalDataRatio(Vec2i(1280, 720));
        made->setFollowAdjustmentHost(true);
        std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(made.get(), &other));
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), made.get());
        EXPECT_EQ(std::type_index(typeid(*clone)), row.type);
        EXPECT_EQ(clone->matchName(), row.reported);
        EXPECT_EQ(clone->parent(), &other);
        EXPECT_EQ(made->parent(), &host);
        EXPECT_TRUE(clone->standalone());
        EXPECT_FLOAT_EQ(clone->defineVersion(), 1.0f);
        EXPECT_EQ(clone->originalDataRatio(), Vec2i(1280, 720));
        EXPECT_TRUE(clone->followAdjustmentHost());
        // Equal JSON alone would also hold if the clone pointed at the same streams; the loop
        // after it rules that out by comparing pointers.
        EXPECT_EQ(streamJson(*clone), streamJson(*made));
        for (const std::shared_ptr<BaseStream>& child : made->rootStream()->streams()) {
            std::shared_ptr<BaseStream> copied = clone->rootStream()->stream(child->matchName());
            // Has to come before the inequality check, because a null result would also differ
            // from child and pass.
            ASSERT_TRUE(copied) << child->matchName();
            EXPECT_NE(copied, child) << child->matchName() << " is shared, not copied";
        }
    }
}

TEST(EffectRegistryTest, TheRegistryHoldsExactlyTheTableNames)
{
    std::set<std::string> expected;
    for (const effecttest::RegisteredRow& row : registeredRows()) {
        expected.insert(row.matchName);
    }
    EXPECT_EQ(registeredRows().size(), 84u);
    // A set folds repeated names together, so a table of 84 rows with one repeat would leave 83
    // here.
    EXPECT_EQ(expected.size(), 84u) << "the table names a match name twice";
    std::set<std::string> registered;
    for (const auto& entry : RenderEffectManager::constructors()) {
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // prefix test.
        if (entry.first.rfind("Test_", 0) != 0) {
            registered.insert(entry.first);
        }
    }
    EXPECT_EQ(registered, expected);
    for (const std::string& name : expected) {
        // Stops the test before at(), which throws for a key that is not there.
        ASSERT_TRUE(RenderEffectManager::copyConstructors().count(name)) << name;
        EXPECT_TRUE(RenderEffectManager::copyConstructors().at(name)) << name;
    }
}

TEST(EffectRegistryTest, UnknownNamesAndForeignClassesGiveNull)
{
    RenderAVLayer host("host", 4, 4);
    // Differences in case and a trailing space must miss too: the lookup is exact.
    for (const char* name : {"", "JX_Not_Registered", "jx_glow", "JX_Glow ", "ADBE Gaussian Blur 3"}) {
        EXPECT_EQ(RenderEffectManager::createEffect(name, &host), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(RenderEffectManager::cloneEffect(nullptr, &host), nullptr);
    PassThroughEffect unknown(&host, "JX_Not_Registered");
    EXPECT_EQ(RenderEffectManager::cloneEffect(&unknown, &host), nullptr);
    // A registered name on an object of another class must not be copied as that name's class.
    PassThroughEffect impostor(&host, "JX_Glow");
    EXPECT_EQ(RenderEffectManager::cloneEffect(&impostor, &host), nullptr);
}

TEST(EffectRegistryTest, RegisteringANameAgainKeepsTheSecondPair)
{
    auto maker = [](const char* name) {
        // Captures the pointer, not the text. The stored function may run much later, so name has
        // to outlive it, as the string literals passed below do.
        return [name](RenderLayer* host) -> RenderEffect* { return new PassThroughEffect(host, name); };
    };
    // The registered key differs from the name each creator gives its effect, so matchName()
    // reveals which of the two creators ran.
    RenderEffectManager::registerEffect("Test_Twice", maker("Test_First"), nullptr);
    RenderEffectManager::registerEffect("Test_Twice", maker("Test_Second"), nullptr);
    RenderAVLayer host("host", 4, 4);
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect("Test_Twice", &host));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->matchName(), "Test_Second");

    PassThroughEffect source(&host, "Test_Twice");
    EXPECT_EQ(RenderEffectManager::cloneEffect(&source, &host), nullptr) << "a null clone function gives null";
    RenderEffectManager::registerEffect("Test_Twice", nullptr, nullptr);
    EXPECT_EQ(RenderEffectManager::createEffect("Test_Twice", &host), nullptr) << "a null creation function";
}

TEST(EffectRegistryTest, GaussianBlurSetters)
{
    RenderAVLayer host("host", 4, 4);
    GaussianBlurEffect blur(&host);
    std::shared_ptr<KeyframeStream> scale = blur.rootStream()->getKeyframeStreamByMatchName("JX_Gaussian_Blur-0001");
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->name(), "Blur Scale");
    EXPECT_EQ(scale->valueType(), PropertyValue::kOneD);
    // With keyframes in place first, the checks below show that the setter clears them and puts
    // the value in the default.
    scale->addKeyframe(0, PropertyValue(1.0), kInterpolatorLinear);
    scale->addKeyframe(100, PropertyValue(9.0), kInterpolatorLinear);
    blur.setBlurScale(10.0f);
    EXPECT_EQ(scale->keyframeSize(), 0u);
    ASSERT_TRUE(scale->defaultValue());
    EXPECT_DOUBLE_EQ(scale->defaultValue()->number(), 10.0);

    const ColorT<float> red(1, 0, 0, 1);
    blur.setColor(red);
    // Resets the changed flag that the first setColor may have raised; otherwise the check after
    // the tiny change could not tell who raised it.
    blur.handleChanged();
    blur.setColor(ColorT<float>(1, 5e-7f, 0, 1));
    EXPECT_FALSE(blur.stateChanged()) << "a change within 1e-6 is no change";
    EXPECT_EQ(blur.color(), red);
    blur.setColor(ColorT<float>(1, 0, 0.5f, 1));
    EXPECT_TRUE(blur.stateChanged());
    EXPECT_EQ(blur.color(), ColorT<float>(1, 0, 0.5f, 1));
    GaussianBlurEffect copy(blur);
    EXPECT_EQ(copy.color(), ColorT<float>(1, 0, 0.5f, 1));
}
