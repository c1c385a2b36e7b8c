/*
 * Checks the three generic face kinds (beauty, reshape and new beauty) from their attribute tables
 * down to the engine effects they own. Most cases build an effect through the registered kind,
 * with no need to add it to the track, and then compare attributes, engine streams, copies or
 * JSON. The last test goes through the track instead, because the effect manager's lookup of face
 * engines and the drawn picture depend on the effects being added there. Stored attribute values
 * and engine values are checked apart: the first stay as given, the second are clamped.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQGenericFaceBeautyEffect.h"
#include "edit/NQGenericFaceReshapeEffect.h"
#include "edit/NQGenericNewFaceBeautyEffect.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceTouch.h"
#include "properties/KeyframeStream.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// The edit is declared before the two raw pointers and is filled in the constructor body. The
// track may still be null afterwards, so each test asserts on it before use.
struct FaceEdit {
    FaceEdit()
    {
        comp = edit.composite(64, 64);
        track = addMedia(comp, splitImage(64, 64));
    }
    MediaEdit edit;
    NQCompositeImpl* comp = nullptr;
    NQMediaTrackImpl* track = nullptr;
};

// Returns a std::string, which copies the text out before the local buffer goes away.
std::string effectJson(NQGenericEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQGenericEffectImpl::Writer writer(buffer);
    effect.toJson(writer);
    return buffer.GetString();
}

// Builds an effect through the kind's create function, the caller owning the result. EXPECT_NE
// does not stop the function, so an unregistered type has to be turned into a null pointer here;
// the tests then assert on that.
std::unique_ptr<NQGenericEffectImpl> make(NQJXGenericEffectType type, NQRenderTrackImpl* track)
{
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(type);
    EXPECT_NE(kind, nullptr) << type;
    return std::unique_ptr<NQGenericEffectImpl>(kind != nullptr ? kind->create(track) : nullptr);
}

template <class Engine> bool engineIs(NQGenericEffectImpl& effect)
{
    return dynamic_cast<Engine*>(effect.internalEffect()) != nullptr;
}

} // namespace

TEST_F(GLTest, GenericFaceKindsListTheirDefaultsOnTheirEngineEffects)
{
    FaceEdit edit;
    ASSERT_NE(edit.track, nullptr);
    // Each list has to stand in the order in which getAttributes() iterates, because the loop
    // below walks both side by side. The variant constructors matter as well: NQJXVariant(0) and
    // NQJXVariant(0.0f) differ in type, and the type is compared.
    const struct {
        NQJXGenericEffectType type;
        std::vector<std::pair<std::string, NQJXVariant>> defaults;
    } cases[] = {
        {NQJXGenericEffectFaceBeauty,
            {{"blur", NQJXVariant(3.0f)}, {"pinking", NQJXVariant(0.0f)}, {"redden", NQJXVariant(0.0f)},
                {"skin_hue", NQJXVariant(0.05f)}, {"skin_range", NQJXVariant(10.0f)}, {"whiten", NQJXVariant(30.0f)}}},
        {NQJXGenericEffectFaceReshape,
            {{"bigEye", NQJXVariant(0.0f)}, {"chinStrength", NQJXVariant(0.0f)},
                {"foreHeadStrength", NQJXVariant(0.0f)}, {"noseStrength", NQJXVariant(0.0f)},
                {"noseWidth", NQJXVariant(0.0f)}, {"smallChin", NQJXVariant(0.0f)}, {"smallFace", NQJXVariant(0.0f)},
                {"smallMouth", NQJXVariant(0.0f)}}},
        {NQJXGenericEffectNewFaceBeauty,
            {{"adjust", NQJXVariant(0)}, {"coldwarm", NQJXVariant(0)}, {"complexion", NQJXVariant(0)},
                {"skin_seg", NQJXVariant(false)}}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NQGenericEffectImpl> effect = make(c.type, edit.track);
        ASSERT_NE(effect, nullptr);
        const auto& attributes = effect->getAttributes();
        // Has to be fatal: with fewer attributes than expected, the iterator below would run past
        // the end.
        ASSERT_EQ(attributes.size(), c.defaults.size()) << c.type;
        auto it = attributes.begin();
        for (const auto& d : c.defaults) {
            EXPECT_EQ(it->first, d.first);
            EXPECT_EQ(it->second.type(), d.second.type()) << d.first;
            EXPECT_EQ(it->second, d.second) << d.first;
            ++it;
        }
    }
    // The names cross over here: the beauty kind drives FaceTouch, while the engine class called
    // FaceBeauty belongs to the new beauty kind.
    NQFaceBeautyEffect beauty(edit.track);
    EXPECT_TRUE(engineIs<NQVideoEngine::Core::FaceTouch>(beauty));
    NQFaceReshapeEffect reshape(edit.track);
    EXPECT_TRUE(engineIs<NQVideoEngine::Core::FaceReshape>(reshape));
    NQNewFaceBeautyEffect newBeauty(edit.track);
    EXPECT_TRUE(engineIs<NQVideoEngine::Core::FaceBeauty>(newBeauty));
}

TEST_F(GLTest, GenericFaceBeautyClampsWhatReachesTheEngineStreams)
{
    FaceEdit edit;
    ASSERT_NE(edit.track, nullptr);
    // Engine streams: blur, skin range, whiten, redden, pinking.
    const struct {
        const char* name;
        NQJXVariant value;
        int stream;
        double expected;
    } cases[] = {
        {"blur", NQJXVariant(45.0f), 0, 30.0},
        {"blur", NQJXVariant(-1), 0, 0.0},
        {"blur", NQJXVariant(7.5f), 0, 7.5},
        {"skin_range", NQJXVariant(150.0f), 1, 100.0},
        {"whiten", NQJXVariant(55), 2, 55.0},
        {"redden", NQJXVariant(-3.0f), 3, 0.0},
        {"pinking", NQJXVariant(true), 4, 1.0},
    };
    for (const auto& c : cases) {
        // A new effect for each row, so that the other four streams still hold their defaults.
        NQFaceBeautyEffect beauty(edit.track);
        auto* engine = dynamic_cast<NQVideoEngine::Core::FaceTouch*>(beauty.internalEffect());
        ASSERT_NE(engine, nullptr);
        ASSERT_GE(engine->declaredStreams().size(), 5u);
        // The defaults in stream order. One slot is replaced by the row's value and all five are
        // compared, so a value that lands in the wrong stream fails too. For whiten 55 the
        // expected list is 3, 10, 55, 0, 0.
        std::vector<double> expected{3, 10, 30, 0, 0};
        EXPECT_TRUE(beauty.setAttribute(c.name, c.value));
        expected[c.stream] = c.expected;
        std::vector<double> values;
        for (size_t k = 0; k < 5; ++k) {
            // A start value that no row expects, so a stream that writes nothing shows up as a
            // mismatch.
            double v = -99.0;
            NQVideoEngine::Core::KeyframeStream::LoadValueForTime(engine->declaredStreams()[k], 0, &v, false);
            values.push_back(v);
        }
        EXPECT_EQ(values, expected) << c.name << " " << c.value.toJsonString();
        NQJXVariant stored;
        // Clamping applies on the way to the engine only: after blur is set to 45, the stream
        // holds 30 but the attribute still reads 45.
        ASSERT_TRUE(beauty.attribute(c.name, stored));
        EXPECT_EQ(stored, c.value) << "stored as given";
    }
}

TEST_F(GLTest, GenericFaceKindsStoreValuesUnchangedAndRefuseUnknownNames)
{
    FaceEdit edit;
    ASSERT_NE(edit.track, nullptr);
    // Values the attribute has to keep although they are out of range, of another type than the
    // default, or both: a float for the bool skin_seg, and a text for the integer adjust.
    const struct {
        NQJXGenericEffectType type;
        const char* name;
        NQJXVariant value;
    } cases[] = {
        {NQJXGenericEffectFaceBeauty, "blur", NQJXVariant(45.0f)},
        {NQJXGenericEffectFaceBeauty, "skin_hue", NQJXVariant(-0.2f)},
        {NQJXGenericEffectFaceReshape, "noseWidth", NQJXVariant(-50.0f)},
        {NQJXGenericEffectFaceReshape, "smallMouth", NQJXVariant(25)},
        {NQJXGenericEffectNewFaceBeauty, "skin_seg", NQJXVariant(0.5f)},
        {NQJXGenericEffectNewFaceBeauty, "adjust", NQJXVariant("text")},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NQGenericEffectImpl> effect = make(c.type, edit.track);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->setAttribute(c.name, c.value)) << c.name;
        NQJXVariant stored;
        ASSERT_TRUE(effect->attribute(c.name, stored));
        EXPECT_EQ(stored, c.value) << c.name;
        const auto before = effect->getAttributes();
        // Names are case sensitive: "Blur" is unknown even to the beauty kind, which has "blur".
        // The refusal must also leave the whole attribute table as it was, with no new entry.
        EXPECT_FALSE(effect->setAttribute("Blur", NQJXVariant(1.0f)));
        EXPECT_EQ(effect->getAttributes(), before);
    }
}

TEST_F(GLTest, GenericFaceKindsCopiesAreIndependentAndJsonRoundTrips)
{
    FaceEdit edit;
    ASSERT_NE(edit.track, nullptr);
    for (NQJXGenericEffectType type :
        {NQJXGenericEffectFaceBeauty, NQJXGenericEffectFaceReshape, NQJXGenericEffectNewFaceBeauty}) {
        std::unique_ptr<NQGenericEffectImpl> effect = make(type, edit.track);
        ASSERT_NE(effect, nullptr);
        const NQGenericEffectImpl::Attributes defaults = effect->getAttributes();
        // Grows by one per attribute, so that neighbours get different offsets and a mixed-up pair
        // is noticed. For the beauty kind, blur becomes 3 + 1.5 = 4.5 and pinking 0 + 3 = 3; for
        // the new beauty kind, adjust becomes 1 and coldwarm 2.
        int salt = 1;
        for (const auto& a : defaults) {
            // Keeps each value in the type of its default, so only the value changes. A bool has
            // no offset to add and is simply switched to true.
            const NQJXVariant value = a.second.isBool()     ? NQJXVariant(true)
                : a.second.type() == NQJXVariant::TypeFloat ? NQJXVariant(a.second.getFloat() + 1.5f * salt)
                                                            : NQJXVariant(static_cast<int>(a.second.getInt()) + salt);
            ASSERT_TRUE(effect->setAttribute(a.first, value));
            ++salt;
        }
        const NQGenericEffectImpl::Attributes set = effect->getAttributes();
        std::unique_ptr<NQGenericEffectImpl> copy(NQGenericEffectImpl::findKind(type)->copy(edit.track, effect.get()));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->internalEffect(), effect->internalEffect()) << "a copy has its own engine effect";
        // Resetting the source after the copy was made shows that the two share no attribute
        // storage: the source is back at its defaults while the copy keeps the changed set.
        effect->resetAttributes();
        EXPECT_EQ(effect->getAttributes(), defaults);
        EXPECT_EQ(copy->getAttributes(), set) << "type " << type;

        const std::string text = effectJson(*copy);
        rapidjson::Document json;
        json.Parse(text.c_str());
        std::unique_ptr<NQGenericEffectImpl> loaded(NQGenericEffectImpl::findKind(type)->fromJson(edit.track, json));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->genericEffectType(), type);
        ASSERT_EQ(loaded->getAttributes().size(), set.size());
        for (const auto& a : set) {
            NQJXVariant back;
            ASSERT_TRUE(loaded->attribute(a.first, back));
            // Compared as numbers and not as variants, so a value that comes back from JSON under
            // another numeric type still matches.
            EXPECT_DOUBLE_EQ(back.getDouble(), a.second.getDouble()) << a.first << " in " << text;
        }
    }
}

TEST_F(GLTest, GenericFaceKindsAreTheTracksFaceEnginesAndPassThePictureThrough)
{
    FaceEdit edit;
    ASSERT_NE(edit.track, nullptr);
    NQJXGenericEffect* reshape = edit.track->addGenericEffect(NQJXGenericEffectFaceReshape, 10.0, -1);
    NQJXGenericEffect* beauty = edit.track->addGenericEffect(NQJXGenericEffectNewFaceBeauty, 10.0, -1);
    ASSERT_NE(reshape, nullptr);
    ASSERT_NE(beauty, nullptr);
    NQGenericEffectManager* manager = edit.track->genericEffectManager();
    ASSERT_NE(manager, nullptr);
    // The manager has to hand out the very engine object that the added effect owns, hence the
    // comparison of pointers.
    EXPECT_EQ(manager->getFaceReshapeEffect(), dynamic_cast<NQGenericEffectImpl*>(reshape)->internalEffect());
    EXPECT_EQ(manager->getFaceBeautyEffect(), dynamic_cast<NQGenericEffectImpl*>(beauty)->internalEffect());
    EXPECT_EQ(edit.track->addGenericEffect(NQJXGenericEffectFaceReshape, 10.0, -1), nullptr)
        << "one face reshape per track";
    const drawtest::Picture p = drawAt(edit.comp, {edit.track}, 1.0);
    // Samples one point near each end of the 64 pixel height, red at y 8 and blue at y 56, with a
    // tolerance of 3 per channel.
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 0, 0, 255, 3)) << "the face kinds pass the picture through";
    EXPECT_TRUE(pixelNear(p, 32, 56, 0, 0, 255, 255, 3));
}
