/*
 * Checks that the parameters declared by effects and layer styles survive copying and reach the
 * object when a frame is prepared. Two tests walk the managers' registries: an entry is created,
 * its streams are filled by setEveryStream, it is cloned onto another layer, and
 * expectEqualStreams compares the two groups through the text that describe produces. The third
 * test works from a table: it sets one parameter by id, calls prepareForFrame at half a second and
 * reads the loaded value back, first from the object and then from a clone. Preparing must come
 * before reading, since the values checked are those loaded for that time.
 */
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "effects/blur/FastBlur.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/StrokeLayerStyle.h"

using namespace NQVideoEngine::Core;

namespace {

// Starting rfind at position 0 leaves it one place to match, so this is a plain prefix test. Keys
// it accepts are skipped by both registry tests and stay out of their counts.
bool registeredByATest(const std::string& key)
{
    return key.rfind("Test", 0) == 0;
}

std::string json(const std::function<void(JsonWriter&)>& write)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    write(writer);
    return buffer.GetString();
}

// Everything a copy of a stream must keep: ids, name, type, hold flag, default, keyframes with their values,
// interpolation and tangents.
std::string describe(const KeyframeStream& stream)
{
    std::string text = stream.matchName() + "|" + stream.name() + "|" + std::to_string(stream.valueType()) + "|"
        + (stream.holdOnly() ? "hold" : "blend") + "|";
    // A stream without a default leaves this field empty, so it cannot match a copy that has
    // gained one.
    if (stream.defaultValue()) {
        text += json([&](JsonWriter& w) { stream.defaultValue()->toJson(w); });
    }
    return text + "|" + json([&](JsonWriter& w) {
        w.StartObject();
        stream.toJson(w);
        w.EndObject();
    });
}

// A value of the stream's type that no declaration uses as its default; null for types left alone.
std::shared_ptr<PropertyValue> unusualValue(int type, double seed)
{
    const auto f = static_cast<float>(seed);
    switch (type) {
    case PropertyValue::kOneD:
        return std::make_shared<PropertyValue>(seed);
    case PropertyValue::kColor:
        // The seed goes into green, divided by 100 to stay in the colour range: 3.25 becomes
        // 0.0325, and the later keyframe at seed + 7 becomes 0.1025.
        return std::make_shared<PropertyValue>(ColorT<float>(0.25f, f / 100, 0.5f, 0.75f));
    case PropertyValue::k2D:
    case PropertyValue::kSpatial2D:
        return std::make_shared<PropertyValue>(Vec2T<float>(f, -f), type == PropertyValue::kSpatial2D);
    case PropertyValue::k3D:
    case PropertyValue::kSpatial3D:
        return std::make_shared<PropertyValue>(Vec3T<float>(f, 2 * f, -f), type == PropertyValue::kSpatial3D);
    default:
        return nullptr;
    }
}

// Gives each direct keyframe stream a new default and, every other one, keyframes with linear, Bezier and hold
// segments, so that a copy that drops, shares or re-defaults a stream shows.
void setEveryStream(NamedGroupStream& group)
{
    // The seed rises by 1.5 for each stream that is set (3.25, 4.75, 6.25), so two streams of one
    // type get different values and a copy that mixes them up shows.
    double seed = 3.25;
    bool animate = true;
    for (const std::shared_ptr<BaseStream>& child : group.streams()) {
        auto stream = std::dynamic_pointer_cast<KeyframeStream>(child);
        std::shared_ptr<PropertyValue> value = stream ? unusualValue(stream->valueType(), seed) : nullptr;
        // For a child that is no KeyframeStream, value is null too, so the first half of the test
        // keeps stream from being dereferenced.
        if (!value || stream->keyframeSize() > 0) {
            continue; // an unusual type, or a stream filed under a second id and already set
        }
        stream->setDefaultValue(*value);
        if (animate) {
            stream->addKeyframe(0, *value, kInterpolatorLinear);
            stream->addKeyframe(
                200, *unusualValue(stream->valueType(), seed + 7), Vec2T<float>(0.3f, 0.1f), Vec2T<float>(0.7f, 0.9f));
            stream->addKeyframe(400, *unusualValue(stream->valueType(), seed + 1), kInterpolatorHold);
        }
        animate = !animate;
        seed += 1.5;
    }
}

// The copy's group files the same keys to equal but separate streams, and a stream filed under two keys in the
// source is one stream under both keys in the copy.
void expectEqualStreams(const NamedGroupStream& source, const NamedGroupStream& copy)
{
    const std::vector<std::shared_ptr<BaseStream>> from = source.streams();
    const std::vector<std::shared_ptr<BaseStream>> to = copy.streams();
    // The loop indexes both vectors with i, so unequal sizes must stop here. A failed ASSERT
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        auto a = std::dynamic_pointer_cast<KeyframeStream>(from[i]);
        auto b = std::dynamic_pointer_cast<KeyframeStream>(to[i]);
        if (!a) {
            continue;
        }
        SCOPED_TRACE(a->matchName());
        ASSERT_TRUE(b);
        EXPECT_NE(a, b) << "shared, not copied";
        EXPECT_EQ(describe(*b), describe(*a));
        for (size_t j = 0; j < i; ++j) {
            // Compares the sharing pattern pair by pair: if keys 1 and 3 hold the same stream in
            // the source, to[1] and to[3] must be the same pointer, and if they differ there, they
            // must differ here.
            EXPECT_EQ(from[j] == from[i], to[j] == to[i]) << "keys " << j << " and " << i;
        }
    }
}

} // namespace

TEST(DeclaredParametersTest, EveryRegisteredEffectCopiesEqualStreams)
{
    RenderAVLayer host("host", 16, 8);
    RenderAVLayer other("other", 16, 8);
    int checked = 0;
    for (const auto& entry : RenderEffectManager::constructors()) {
        if (registeredByATest(entry.first)) {
            continue;
        }
        SCOPED_TRACE(entry.first);
        std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect(entry.first, &host));
        ASSERT_TRUE(made);
        setEveryStream(*made->rootStream());
        std::unique_ptr<RenderEffect> copy(RenderEffectManager::cloneEffect(made.get(), &other));
        ASSERT_TRUE(copy);
        expectEqualStreams(*made->rootStream(), *copy->rootStream());
        // A second generation, compared with the first object, shows whether a clone files its
        // streams well enough to be cloned itself.
        std::unique_ptr<RenderEffect> copyOfCopy(RenderEffectManager::cloneEffect(copy.get(), &host));
        ASSERT_TRUE(copyOfCopy);
        expectEqualStreams(*made->rootStream(), *copyOfCopy->rootStream());
        ++checked;
    }
    // Without this count the loop would also pass over a registry that is empty or short. The
    // number has to change when an effect is added or removed.
    EXPECT_EQ(checked, 84) << "every effect registers itself from its own file";
}

TEST(DeclaredParametersTest, EveryRegisteredLayerStyleCopiesEqualStreams)
{
    RenderAVLayer layer("layer", 16, 8);
    RenderAVLayer other("other", 16, 8);
    int checked = 0;
    for (const auto& entry : RenderLayerStyleManager::constructors()) {
        if (registeredByATest(entry.first)) {
            continue;
        }
        SCOPED_TRACE(entry.first);
        std::unique_ptr<RenderLayerStyle> made(RenderLayerStyleManager::createLayerStyle(entry.first, &layer));
        ASSERT_TRUE(made);
        // An empty group would make the comparison below pass with nothing compared.
        EXPECT_GT(made->rootStream()->streamSize(), 0u);
        setEveryStream(*made->rootStream());
        std::unique_ptr<RenderLayerStyle> copy(RenderLayerStyleManager::cloneLayerStyle(made.get(), &other));
        ASSERT_TRUE(copy);
        expectEqualStreams(*made->rootStream(), *copy->rootStream());
        EXPECT_EQ(copy->hasAnimation(), made->hasAnimation());
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

namespace {

// One parameter: set by its declared id in a new object (as a fixed value, or as keyframes from half the value at
// 0 ms to one and a half at 1000 ms), and what the object loaded at 500 ms.
struct LoadCase {
    const char* owner;
    const char* id;
    PropertyValue value;
    std::function<double(RenderPass&)> loaded;
    double expected;
};

template <class T> std::function<double(RenderPass&)> read(double (*get)(const T&))
{
    // Casting to a reference makes a pass of the wrong class throw std::bad_cast instead of being
    // read as T. Callers name T explicitly, because a lambda converts to the function pointer only
    // when the pointer's type is already fixed.
    return [get](RenderPass& pass) { return get(dynamic_cast<const T&>(pass)); };
}

std::unique_ptr<RenderPass> make(const std::string& owner, RenderAVLayer* layer)
{
    // The owner key alone does not tell which manager knows it. Styles are tried first, and a null
    // result passes the key on to the effects.
    if (RenderLayerStyle* style = RenderLayerStyleManager::createLayerStyle(owner, layer)) {
        return std::unique_ptr<RenderPass>(style);
    }
    return std::unique_ptr<RenderPass>(RenderEffectManager::createEffect(owner, layer));
}

std::unique_ptr<RenderPass> copyOf(RenderPass& pass, RenderAVLayer* layer)
{
    // The pass is known only by its base class, so the pointer cast, which gives null on a
    // mismatch, decides which manager clones it.
    if (auto* style = dynamic_cast<RenderLayerStyle*>(&pass)) {
        return std::unique_ptr<RenderPass>(RenderLayerStyleManager::cloneLayerStyle(style, layer));
    }
    return std::unique_ptr<RenderPass>(RenderEffectManager::cloneEffect(dynamic_cast<RenderEffect*>(&pass), layer));
}

PropertyValue scaled(const PropertyValue& value, float by)
{
    // Only the colour channels are scaled; alpha stays, so the keyframes differ in colour but not
    // in coverage.
    if (value.type() == PropertyValue::kColor) {
        const ColorT<float> c = value.color();
        return PropertyValue(ColorT<float>(c.r * by, c.g * by, c.b * by, c.a));
    }
    return PropertyValue(value.number() * by);
}

} // namespace

TEST(DeclaredParametersTest, AParameterSetByItsIdIsLoadedWhenPrepared)
{
    using DS = DropShadowLayerStyle;
    using CO = ColorOverlayLayerStyle;
    using ST = StrokeLayerStyle;
    const ColorT<float> teal(0.0f, 0.4f, 0.6f, 1.0f);
    // Expected values are in the unit the object keeps, not the one that is set: opacity 40 loads
    // as 0.4 and blur 9 as 3. Both offset rows fit tx = -distance * cos(angle): at 120 degrees,
    // -10 * cos(120) is 5; at 180 degrees tx equals the distance, left there at its default.
    const std::vector<LoadCase> cases = {
        {"JX_Fast_Blur", "JX_Fast_Blur-0002", PropertyValue(12.0),
            read<FastBlur>([](const FastBlur& e) -> double { return e.loadedAmount(); }), 12},
        {"JX_Fast_Blur", "JX_Fast_Blur-0001", PropertyValue(4.0),
            read<FastBlur>([](const FastBlur& e) -> double { return e.loadedStrength(); }), 4},
        {DS::kEnableKey, "dropShadow/mode2", PropertyValue(3.0),
            read<DS>([](const DS& s) -> double { return s.blendMode(); }), 3},
        {DS::kEnableKey, "dropShadow/color", PropertyValue(teal),
            read<DS>([](const DS& s) -> double { return s.color().b; }), 0.6},
        {DS::kEnableKey, "dropShadow/opacity", PropertyValue(40.0),
            read<DS>([](const DS& s) -> double { return s.opacity(); }), 0.4},
        {DS::kEnableKey, "dropShadow/blur", PropertyValue(9.0),
            read<DS>([](const DS& s) -> double { return s.blurSize(); }), 3},
        // Distance 10 at the default angle of 120 degrees: the light comes from 60 degrees below the x axis.
        {DS::kEnableKey, "dropShadow/distance", PropertyValue(10.0),
            read<DS>([](const DS& s) -> double { return s.offsetTransform().tx; }), 10 * std::cos(60 * M_PI / 180)},
        {DS::kEnableKey, "dropShadow/localLightingAngle", PropertyValue(180.0),
            read<DS>([](const DS& s) -> double { return s.offsetTransform().tx; }), 5},
        {CO::kEnableKey, "solidFill/mode2", PropertyValue(5.0),
            read<CO>([](const CO& s) -> double { return s.blendMode(); }), 5},
        {CO::kEnableKey, "solidFill/color", PropertyValue(teal),
            read<CO>([](const CO& s) -> double { return s.color().g; }), 0.4},
        {CO::kEnableKey, "solidFill/opacity", PropertyValue(30.0),
            read<CO>([](const CO& s) -> double { return s.opacity(); }), 0.3},
        {ST::kEnableKey, "frameFX/mode2", PropertyValue(2.0),
            read<ST>([](const ST& s) -> double { return s.blendMode(); }), 2},
        {ST::kEnableKey, "frameFX/color", PropertyValue(teal),
            read<ST>([](const ST& s) -> double { return s.color().b; }), 0.6},
        {ST::kEnableKey, "frameFX/size", PropertyValue(7.0), read<ST>([](const ST& s) -> double { return s.size(); }),
            7},
        {ST::kEnableKey, "frameFX/opacity", PropertyValue(60.0),
            read<ST>([](const ST& s) -> double { return s.opacity(); }), 0.6},
        {ST::kEnableKey, "frameFX/style", PropertyValue(2.0),
            read<ST>([](const ST& s) -> double { return s.strokePosition(); }), 2},
    };
    RenderAVLayer layer("layer", 16, 8);
    RenderAVLayer other("other", 16, 8);
    const TimeUnit half(0.5, 30.0);
    for (const LoadCase& c : cases) {
        for (bool keyframed : {false, true}) {
            SCOPED_TRACE(std::string(c.owner) + " " + c.id + (keyframed ? " keyframed" : " fixed"));
            std::unique_ptr<RenderPass> pass = make(c.owner, &layer);
            ASSERT_TRUE(pass);
            std::shared_ptr<KeyframeStream> stream = pass->rootStream()->getKeyframeStreamByMatchName(c.id);
            ASSERT_TRUE(stream);
            if (keyframed) {
                // 500 ms lies midway between the keys, so linear blending gives back the value
                // itself: for 12 the keys are 6 and 18, and the middle is 12. One expected number
                // thus serves both runs.
                stream->addKeyframe(0, scaled(c.value, 0.5f), kInterpolatorLinear);
                stream->addKeyframe(1000, scaled(c.value, 1.5f), kInterpolatorLinear);
            } else {
                stream->setDefaultValue(c.value);
            }
            EXPECT_EQ(pass->hasAnimation(), keyframed);
            pass->prepareForFrame(half);
            EXPECT_NEAR(c.loaded(*pass), c.expected, 1e-4);
            std::unique_ptr<RenderPass> copy = copyOf(*pass, &other);
            ASSERT_TRUE(copy);
            // Without this call the check could see what the first object had loaded rather than
            // what the clone's stream yields.
            copy->prepareForFrame(half);
            EXPECT_NEAR(c.loaded(*copy), c.expected, 1e-4) << "the copy loads its own copy of the stream";
        }
    }
}
