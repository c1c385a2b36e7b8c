/*
 * Checks the generic colour and key effects from the attribute call through to the engine effect
 * and, for the LUT and the matrix, to a drawn pixel. The first tests take colour adjustment, LUT
 * and colour matrix one at a time and look at defaults, clamping and values of the wrong type. The
 * later ones run a shared table of kinds through copying and JSON, then load hand-written JSON
 * that is partial or malformed. Throughout, the attribute table and the engine are checked
 * separately, because a value can be stored without being applied.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "GenericEffectTestSupport.h"
#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQGenericColorAdjustment.h"
#include "edit/NQGenericColorMatrix.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQGenericLut.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/ColorMatrixEffect.h"
#include "effects/color/LutEffect.h"
#include "effects/color/MultiColorAdjustEffect.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::ColorMatrixEffect;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::GLTexture;
using NQVideoEngine::Core::LutEffect;
using NQVideoEngine::Core::MultiColorAdjustEffect;
using NQVideoEngine::Core::RenderEffect;
using NQVideoEngine::Core::TimeUnit;

namespace {

using ColourTrack = generictest::OwnSourceTrack;
using generictest::Edit;
using generictest::engineOf;
using generictest::impl;
using generictest::shownPixel;

// The size check ends this helper and not the calling test, so a missing pixel is reported once
// and the test goes on. The expected list must hold four values, as its size is not checked.
void expectPixelNear(const std::vector<int>& got, const std::vector<int>& want, int tolerance, const std::string& what)
{
    ASSERT_EQ(got.size(), 4u) << what;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
    }
}

// A 2x2x2 cube file, red fastest; each entry maps through f.
template <class F> std::string cubeFile(const std::string& name, F f)
{
    // Each channel goes through f by itself, so f(v) = 1 - v turns the entry for red 1, green 0,
    // blue 0 into 0 1 1. The engine fills in the colours between the eight corners.
    std::string text = "LUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b) {
        for (int g = 0; g < 2; ++g) {
            for (int r = 0; r < 2; ++r) {
                text += std::to_string(f(r)) + " " + std::to_string(f(g)) + " " + std::to_string(f(b)) + "\n";
            }
        }
    }
    const std::string path = edittest::testDir() + "/" + name;
    EXPECT_TRUE(edittest::writeText(path, text));
    return path;
}

std::string effectJson(NQGenericEffectImpl& effect)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQGenericEffectImpl::Writer writer(buffer);
    effect.toJson(writer);
    return buffer.GetString();
}

// An absent attribute gives a word instead of an empty text, so a failed comparison says what went
// wrong.
std::string attributeText(NQJXGenericEffect* effect, const std::string& name)
{
    NQJXVariant value;
    return effect->attribute(name, value) ? value.toJsonString() : "missing";
}

// The expected value's type picks the comparison, and the other value is converted to it by its
// getter. That lets an integer match although its tag changed in JSON, and lets a double such as
// 0.4 match after being read back as a float.
void expectSameValue(const NQJXVariant& got, const NQJXVariant& want, const std::string& what)
{
    if (want.isString()) {
        EXPECT_EQ(got.getString(), want.getString()) << what;
    } else if (want.isColor()) {
        const NQJXColor a = got.getColor();
        const NQJXColor b = want.getColor();
        EXPECT_EQ((std::vector<float>{a.r, a.g, a.b, a.a}), (std::vector<float>{b.r, b.g, b.b, b.a})) << what;
    } else if (want.isMat4()) {
        // The type has to be settled before the elements are read, so a value that is not a matrix
        // ends the comparison here.
        ASSERT_TRUE(got.isMat4()) << what;
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(got.getMat4().m[i], want.getMat4().m[i]) << what << " element " << i;
        }
    } else if (want.isInteger()) {
        EXPECT_EQ(got.getInt64(), want.getInt64()) << what;
    } else {
        EXPECT_FLOAT_EQ(got.getFloat(), want.getFloat()) << what;
    }
}

NQJXMat4 identityRows()
{
    NQJXMat4 m{};
    for (int i = 0; i < 4; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal, which is the same whether the sixteen values
        // are taken by rows or by columns.
        m.m[i * 5] = 1.0f;
    }
    return m;
}

} // namespace

TEST_F(GLTest, GenericColourAdjustmentDefaultsSwitchNothingOnAndValuesClamp)
{
    Edit edit;
    NQJXGenericEffect* effect = edit.track()->addGenericEffect(NQJXGenericEffectColorAdjustment, 5.0, -1);
    auto* engine = engineOf<MultiColorAdjustEffect>(effect);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->matchName(), "JX_Multi_Color_Adjust");
    // The mask has one bit for each adjustment in use, so 0 means that creating the effect
    // switched nothing on.
    EXPECT_EQ(engine->validSettings(), 0);

    const struct {
        const char* name;
        // The adjustment's bit in the engine's mask. The bits skip from 256 to 4096, so they
        // cannot be worked out from a row's position.
        int setting;
    } table[] = {{"brightness", 1}, {"contrast", 2}, {"saturation", 4}, {"sharpen", 8}, {"highlight", 16},
        {"shadow", 32}, {"exposure", 64}, {"hue", 128}, {"temperature", 256}, {"top_left", 4096}, {"top_right", 8192},
        {"bottom_right", 16384}, {"bottom_left", 32768}, {"tint", 65536}};
    // Matches the number of rows in the table, so an attribute added to the effect without a row
    // here is noticed.
    EXPECT_EQ(impl(effect)->getAttributes().size(), 14u);
    for (const auto& row : table) {
        EXPECT_EQ(attributeText(effect, row.name), NQJXVariant(0.0f).toJsonString()) << row.name;
        ASSERT_TRUE(effect->setAttributeFloat(row.name, 0.5f)) << row.name;
        EXPECT_NEAR(engine->getValueForSetting(static_cast<MultiColorAdjustEffect::Settings>(row.setting)), 0.5f, 1e-6)
            << row.name;
        EXPECT_NE(engine->validSettings() & row.setting, 0) << row.name;
        // Going back to 0 must clear the bit, and it also leaves the engine neutral for the next
        // row.
        ASSERT_TRUE(effect->setAttributeFloat(row.name, 0.0f));
        EXPECT_EQ(engine->validSettings() & row.setting, 0) << row.name << " back to 0 switches it off";
    }

    // Highlight does not go below 0, so -0.5 arrives as 0 and its bit stays clear.
    ASSERT_TRUE(effect->setAttributeFloat("highlight", -0.5f));
    EXPECT_EQ(engine->validSettings() & MultiColorAdjustEffect::Highlights, 0) << "clamped to 0 stays off";
    // An integer is accepted for a float attribute, and 2 is then limited to 1.
    ASSERT_TRUE(effect->setAttribute("brightness", NQJXVariant(2)));
    EXPECT_FLOAT_EQ(engine->getValueForSetting(MultiColorAdjustEffect::Brightness), 1.0f);
}

TEST_F(GLTest, GenericColourLutIdentityKeepsAndInvertingInvertsPixels)
{
    Edit edit;
    const std::string folder = edittest::testDir();
    // Access is granted by a static call and so is not tied to this test's objects. It comes
    // before the first LUT is set, and the guard below takes it back.
    NQVideoEngine::Core::EffectFileAccess::allowFolder(folder);
    // Withdraws the folder in its destructor, so that this also happens when a failed ASSERT
    // leaves the test early.
    struct Disallow {
        std::string folder;
        ~Disallow() { NQVideoEngine::Core::EffectFileAccess::disallowFolder(folder); }
    } disallow{folder};
    const std::string identity = cubeFile("identity.cube", [](int v) { return static_cast<double>(v); });
    const std::string inverting = cubeFile("invert.cube", [](int v) { return 1.0 - v; });
    ColourTrack* track = edit.track();
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectLut, 5.0, -1);
    ASSERT_NE(effect, nullptr);
    auto* engine = engineOf<LutEffect>(effect);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->matchName(), "JX_LUT");
    EXPECT_EQ(engine->lutSize(), 0) << "no LUT by default";
    EXPECT_EQ(attributeText(effect, "opacity"), NQJXVariant(100).toJsonString());
    EXPECT_EQ(attributeText(effect, "lut"), NQJXVariant("").toJsonString());

    // The source pixel has three different channel values, so swapped channels would show as well.
    const std::vector<int> original = {51, 102, 204, 255};
    expectPixelNear(shownPixel(gl(), track), original, 2, "no LUT");
    ASSERT_TRUE(effect->setAttributeString("lut", identity));
    // The size is the one given in the cube file's header, which shows that the file was parsed.
    EXPECT_EQ(engine->lutSize(), 2);
    expectPixelNear(shownPixel(gl(), track), original, 2, "identity");
    ASSERT_TRUE(effect->setAttributeString("lut", inverting));
    // Each colour channel is 255 minus the original: 255 - 51 = 204, 255 - 102 = 153, 255 - 204 =
    // 51. Alpha is left alone.
    const std::vector<int> inverted = {204, 153, 51, 255};
    expectPixelNear(shownPixel(gl(), track), inverted, 2, "inverting");

    const std::string missing = edittest::testDir() + "/missing.cube";
    // Starts as true, so the check for false below cannot pass unless the call inside the lambda
    // assigned it.
    bool result = true;
    const std::string log = nqtest::captureLog([&] { result = effect->setAttributeString("lut", missing); });
    EXPECT_FALSE(result);
    EXPECT_NE(log.find("文件不存在"), std::string::npos) << log;
    EXPECT_NE(log.find(missing), std::string::npos) << log;
    // After a failed load the two sides differ: the attribute names the missing file while the
    // engine goes on drawing with the inverting LUT.
    EXPECT_EQ(attributeText(effect, "lut"), NQJXVariant(missing).toJsonString()) << "the table holds the new path";
    expectPixelNear(shownPixel(gl(), track), inverted, 2, "the previous LUT stays in use");

    EXPECT_TRUE(effect->setAttributeString("lut", ""));
    EXPECT_EQ(engine->lutSize(), 0);
    expectPixelNear(shownPixel(gl(), track), original, 2, "an empty path removes the LUT");

    // The return value tells whether the attribute was accepted, not whether the engine changed.
    EXPECT_TRUE(effect->setAttribute("lut", NQJXVariant(3))) << "a number is stored, not applied";
}

TEST_F(GLTest, GenericColourLutOpacityClampsInTheEngine)
{
    Edit edit;
    NQJXGenericEffect* effect = edit.track()->addGenericEffect(NQJXGenericEffectLut, 5.0, -1);
    auto* engine = engineOf<LutEffect>(effect);
    ASSERT_NE(engine, nullptr);
    // The default opacity in the engine's own scale serves as the reference, so the test needs no
    // fixed number for it.
    const float full = engine->opacity();
    ASSERT_TRUE(effect->setAttribute("opacity", NQJXVariant(150)));
    // The engine loads its opacity when a frame is prepared, so each change needs this call before
    // it is read.
    engine->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(engine->opacity(), full) << "150 reaches the engine as 100";
    ASSERT_TRUE(effect->setAttribute("opacity", NQJXVariant(50)));
    engine->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(engine->opacity(), full / 2);
}

TEST_F(GLTest, GenericColourMatrixIsGivenRowByRow)
{
    Edit edit;
    ColourTrack* track = edit.track();
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectColorMatrix, 5.0, -1);
    auto* engine = engineOf<ColorMatrixEffect>(effect);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->matchName(), "JX_ColorMatrix");
    EXPECT_TRUE(engine->matrix().isIdentity());
    EXPECT_FLOAT_EQ(engine->opacity(), 100.0f);
    const std::vector<int> original = {51, 102, 204, 255};
    expectPixelNear(shownPixel(gl(), track), original, 2, "identity");

    const struct {
        // Index in row order, row * 4 + column, where the row is the output channel and column 3
        // is a constant offset. Element 3 adds 0.5 to red: 51 + 127.5 gives about 178. Element 1
        // adds green to red: 51 + 102 = 153. Element 12 adds red to alpha, which is already full,
        // so the pixel stays the same.
        int element;
        float value;
        std::vector<int> pixel;
    } cases[] = {
        {3, 0.5f, {178, 102, 204, 255}},
        {1, 1.0f, {153, 102, 204, 255}},
        {12, 1.0f, {51, 102, 204, 255}},
    };
    for (const auto& c : cases) {
        // Starts from identity each time, so the cases do not add up.
        NQJXMat4 rows = identityRows();
        rows.m[c.element] = c.value;
        ASSERT_TRUE(effect->setAttributeMat4("matrix", rows));
        const int r = c.element / 4;
        const int col = c.element % 4;
        // The engine keeps its matrix by columns, so the value moves to the transposed place:
        // element 3 (row 0, column 3) is found at 12, and element 1 at 4.
        EXPECT_FLOAT_EQ(engine->matrix().m[4 * col + r], c.value) << c.element;
        expectPixelNear(shownPixel(gl(), track), c.pixel, 2, "m" + std::to_string(c.element));
    }

    // Puts the engine back to identity first, so the check after the string shows that it left the
    // matrix as it was.
    ASSERT_TRUE(effect->setAttributeMat4("matrix", identityRows()));
    EXPECT_TRUE(effect->setAttributeString("matrix", "x")) << "stored, not applied";
    EXPECT_TRUE(engine->matrix().isIdentity());
}

// Each kind with a value that differs from its default, and one that differs again.
struct KindCase {
    NQJXGenericEffectType type;
    const char* name;
    NQJXVariant changed;
    // Has to differ from changed but may equal the kind's default, as the identity does in the
    // matrix row.
    NQJXVariant changedAgain;
};

std::vector<KindCase> kindCases()
{
    NQJXMat4 grade = identityRows();
    // A red offset of 0.25 in row order. It is off the diagonal, so a matrix transposed on the way
    // would not compare equal.
    grade.m[3] = 0.25f;
    return {
        {NQJXGenericEffectColorAdjustment, "contrast", NQJXVariant(0.3f), NQJXVariant(-0.6f)},
        {NQJXGenericEffectChromaKey, "similarity", NQJXVariant(0.4), NQJXVariant(0.9)},
        {NQJXGenericEffectMultipleColorKey, "colors_str", NQJXVariant("#F00;#0F0"), NQJXVariant("#00F")},
        {NQJXGenericEffectTrackMatte, "type", NQJXVariant(2), NQJXVariant(3)},
        {NQJXGenericEffectLut, "opacity", NQJXVariant(40), NQJXVariant(70)},
        {NQJXGenericEffectColorMatrix, "matrix", NQJXVariant(grade), NQJXVariant(identityRows())},
    };
}

TEST_F(GLTest, GenericColourAndKeyCopiesAreIndependent)
{
    Edit edit;
    ColourTrack* first = edit.track();
    ColourTrack* second = edit.track();
    for (const KindCase& c : kindCases()) {
        NQJXGenericEffect* original = first->addGenericEffect(c.type, 5.0, -1);
        ASSERT_NE(original, nullptr) << c.type;
        ASSERT_TRUE(original->setAttribute(c.name, c.changed));
        NQJXGenericEffect* copy = second->addGenericEffectByCopy(original, -1);
        ASSERT_NE(copy, nullptr) << c.type;
        EXPECT_EQ(copy->genericEffectType(), c.type);
        // Compares the whole table, so attributes left at their defaults must be copied too.
        for (const auto& entry : impl(original)->getAttributes()) {
            EXPECT_EQ(attributeText(copy, entry.first), entry.second.toJsonString()) << c.type << " " << entry.first;
        }
        RenderEffect* ownEngine = impl(original)->internalEffect();
        RenderEffect* copyEngine = impl(copy)->internalEffect();
        ASSERT_NE(copyEngine, nullptr);
        EXPECT_NE(copyEngine, ownEngine) << c.type;
        // Changes the copy and then reads both: a shared table would show the new value on the
        // original as well.
        ASSERT_TRUE(copy->setAttribute(c.name, c.changedAgain));
        EXPECT_EQ(attributeText(original, c.name), c.changed.toJsonString()) << c.type;
        EXPECT_EQ(attributeText(copy, c.name), c.changedAgain.toJsonString()) << c.type;
    }
    // The copy's engine effect is set from the other's values.
    NQJXGenericEffect* chroma = first->addGenericEffect(NQJXGenericEffectChromaKey, 5.0, -1);
    ASSERT_TRUE(chroma->setAttribute("similarity", NQJXVariant(0.4)));
    NQJXGenericEffect* copy = second->addGenericEffectByCopy(chroma, -1);
    auto* engine = engineOf<NQVideoEngine::Core::ChromaKeyEffect>(copy);
    ASSERT_NE(engine, nullptr);
    // The engine works on a scale a thousand times larger, so the attribute 0.4 reads as 400 here.
    EXPECT_NEAR(engine->similarity(), 400.0f, 1e-2);
    ASSERT_TRUE(copy->setAttribute("similarity", NQJXVariant(0.9)));
    // Independence is checked in the engine too: with the copy now at 0.9, the original must still
    // read 400.
    EXPECT_NEAR(engineOf<NQVideoEngine::Core::ChromaKeyEffect>(chroma)->similarity(), 400.0f, 1e-2);
}

TEST_F(GLTest, GenericColourAndKeyJsonRoundTripsEveryKind)
{
    Edit edit;
    ColourTrack* track = edit.track();
    for (const KindCase& c : kindCases()) {
        NQJXGenericEffect* original = track->addGenericEffect(c.type, 5.0, -1);
        ASSERT_NE(original, nullptr) << c.type;
        ASSERT_TRUE(original->setAttribute(c.name, c.changed));
        const std::string text = effectJson(*impl(original));
        rapidjson::Document document;
        document.Parse(text.c_str());
        // Stops here on malformed text, so a writing error is not mistaken for a reading error
        // below.
        ASSERT_FALSE(document.HasParseError()) << text;
        const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(c.type);
        ASSERT_NE(kind, nullptr) << c.type;
        std::unique_ptr<NQGenericEffectImpl> read(kind->fromJson(track, document));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->genericEffectType(), c.type);
        // The identifier is part of the JSON, so a loaded effect keeps it instead of getting a new
        // one.
        EXPECT_EQ(read->uuid(), original->uuid());
        // Read back by value; the reader gives integers and floats back under its own tags.
        for (const auto& entry : impl(original)->getAttributes()) {
            NQJXVariant got;
            ASSERT_TRUE(read->attribute(entry.first, got)) << c.type << " " << entry.first;
            // The original's value is passed as the expected one, so its type and not the reader's
            // tag chooses the comparison.
            expectSameValue(got, entry.second, std::to_string(c.type) + " " + entry.first);
        }
    }
}

TEST_F(GLTest, GenericColourAndKeyReadFromJsonAppliesOnlyWhatItHolds)
{
    Edit edit;
    ColourTrack* track = edit.track();
    // Gives similarity and leaves out smoothness, whose two sides are then compared separately.
    const char* text = R"({"gen":{"g_type":1,"attr":{"similarity":{"type":4,"value":0.5}}}})";
    rapidjson::Document document;
    document.Parse(text);
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(NQJXGenericEffectChromaKey);
    ASSERT_NE(kind, nullptr);
    std::unique_ptr<NQGenericEffectImpl> read(kind->fromJson(track, document));
    ASSERT_NE(read, nullptr);
    // The table still lists the kind's default for an attribute that the JSON leaves out.
    EXPECT_EQ(attributeText(read.get(), "smoothness"), NQJXVariant(0.07).toJsonString());
    auto* engine = engineOf<NQVideoEngine::Core::ChromaKeyEffect>(read.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_NEAR(engine->similarity(), 500.0f, 1e-2);
    // An engine effect made directly, with no attributes applied, supplies the expected
    // smoothness. It needs a prepared frame before its value can be read.
    NQVideoEngine::Core::ChromaKeyEffect fresh(track);
    fresh.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(engine->smoothness(), fresh.smoothness()) << "the engine keeps its own initial value";
}

TEST_F(GLTest, GenericColourMatrixReadFromJsonKeepsAndAppliesTheMatrix)
{
    Edit edit;
    ColourTrack* track = edit.track();
    // Sixteen values by rows; the fourth, 0.5, is the red offset.
    const char* text
        = R"({"gen":{"g_type":11,"attr":{"matrix":{"type":16384,"value":[1,0,0,0.5,0,1,0,0,0,0,1,0,0,0,0,1]}}}})";
    rapidjson::Document document;
    document.Parse(text);
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(NQJXGenericEffectColorMatrix);
    ASSERT_NE(kind, nullptr);
    std::unique_ptr<NQGenericEffectImpl> read(kind->fromJson(track, document));
    ASSERT_NE(read, nullptr);
    NQJXVariant matrix;
    ASSERT_TRUE(read->attribute("matrix", matrix));
    ASSERT_TRUE(matrix.isMat4());
    // The attribute stays in row order, index 3, while the engine check below finds the same
    // number at 4 * 3 + 0 = 12.
    EXPECT_FLOAT_EQ(matrix.getMat4().m[3], 0.5f);
    auto* engine = engineOf<ColorMatrixEffect>(read.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_FLOAT_EQ(engine->matrix().m[12], 0.5f) << "the red offset reaches the engine";

    // One list is too short; the other has sixteen entries, but the last is not a number.
    const char* bad[] = {
        R"({"gen":{"g_type":11,"attr":{"matrix":{"type":16384,"value":[1,0,0]}}}})",
        R"({"gen":{"g_type":11,"attr":{"matrix":{"type":16384,"value":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,"x"]}}}})",
    };
    for (const char* json : bad) {
        rapidjson::Document d;
        d.Parse(json);
        std::unique_ptr<NQGenericEffectImpl> kept(kind->fromJson(track, d));
        // An unreadable matrix does not make the load fail: an effect is still returned, and its
        // attribute is still a matrix.
        ASSERT_NE(kept, nullptr) << json;
        NQJXVariant out;
        ASSERT_TRUE(kept->attribute("matrix", out));
        ASSERT_TRUE(out.isMat4()) << json;
        EXPECT_FLOAT_EQ(out.getMat4().m[3], 0.0f) << "keeps the identity default: " << json;
    }
}
