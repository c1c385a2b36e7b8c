/*
 * Checks how Quick3DGeometryData turns an effect's numbered streams into a model record, and that
 * record into bounds, matrices and shader uniforms. Model is the shared harness: a test sets
 * stream defaults, calls frame() to read them and derive transform and bounds, then inspects the
 * data. The Rules tests do without the GL fixture: some compare boxes with points sampled through
 * the bend warp, others look at uniforms() as a list. The fixture at the end submits such records
 * to a linked scene program and reads the uniforms back through GL. Streams must be set before
 * frame() reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "Quick3DSceneProgram.h"
#include "effects/quick3d/Quick3DCurveSpace.h"
#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DGeometryData.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "gl/GLShader.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Stream numbers of model 1.
enum : int {
    // The bare numbers in the tests below, such as 15, 16, 18, 30, 56, 57 and 308, belong to the
    // same numbering.
    kMaterial = 4,
    kType = 5,
    kDepth = 8,
    kHole = 9,
    kHoleThickness = 10,
    kRadius = 12,
    kWidth = 13,
    kHeight = 14,
    kFrontCorner = 19,
    kBackCorner = 21,
    kFaceHeight = 22,
    kFaceGamma = 23,
    kBend = 26,
    kBendAxis = 27,
    kBendRadius = 28,
    kBendRotation = 29,
    kDecay = 33,
    kDecayLevel = 34,
    kDecaySeed = 37,
    kTranslateX = 55,
    kRotateZ = 60,
    kScaleX = 61,
    kScaleY = 62,
    kScaleZ = 63,
};

// A host layer with the effect's streams; scales of 100 % unless a test changes them.
class Model {
public:
    Model() : host("host", 64, 32), effect(&host)
    {
        // Unfilled scales read 0, which makes a model empty. Only the first model's scales are
        // filled here, so a test that needs another model to be non-empty sets that model's three
        // scales itself.
        for (int number : {kScaleX, kScaleY, kScaleZ}) {
            set(number, 100);
        }
    }
    void set(int number, double value, int model = 0)
    {
        // The model index is zero-based: model 1 uses the number as it stands, model 2 adds one
        // stride. Menus and checkboxes are stored as one-dimensional numbers too, so a menu entry
        // is passed as its one-based value.
        effect.rootStream()
            ->getKeyframeStreamByMatchName(Quick3DStreams::id(number + Quick3DGeometryData::kModelStride * model))
            ->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
    void setText(int number, const std::string& text)
    {
        effect.rootStream()
            ->getKeyframeStreamByMatchName(Quick3DStreams::id(number))
            ->setDefaultValue(PropertyValue(text));
    }
    // Reads model `model`, then transform and bounds without a model layer.
    void frame(int model = 0)
    {
        // The read comes first because the transform and the bounds are worked out from the values
        // it stores. The record is reused between calls, so a second frame() sees what the first
        // one left behind.
        data.read(effect.rootStream(), 0, model, &host);
        data.updateTransform(Vec2T<float>(0.0f, 0.0f));
        data.updateBounds(nullptr);
    }
    // The box as (lo, hi) per axis whatever the corner order.
    Vec3T<float> lo() const
    {
        const Vec3T<float>& a = data.boxCornerA();
        const Vec3T<float>& b = data.boxCornerB();
        // Corner A is not the minimum on each axis: a sphere of radius 25 has A = (-28, 28, 28)
        // and B = (28, -28, -28), so the smaller value is picked per axis.
        return Vec3T<float>(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    }
    Vec3T<float> hi() const
    {
        const Vec3T<float>& a = data.boxCornerA();
        const Vec3T<float>& b = data.boxCornerB();
        return Vec3T<float>(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    }
    bool inside(const Vec3T<float>& p) const
    {
        const Vec3T<float> l = lo();
        const Vec3T<float> h = hi();
        // The faces count as inside, so a solid that just touches its box passes.
        return p.x >= l.x && p.x <= h.x && p.y >= l.y && p.y <= h.y && p.z >= l.z && p.z <= h.z;
    }

    // The effect is built with a pointer to the host, so the host has to be declared, and thus
    // constructed, before it.
    RenderAVLayer host;
    Quick3DEffect effect;
    Quick3DGeometryData data;
};

// Sphere menu entry (one-based) and the others.
constexpr double kSphereEntry = 4;

// Counts the points of a grid over +-extent whose warped position lies in the solid, and those of them outside
// the model's box.
template <class Solid>
std::pair<int, int> solidOutsideBox(const Model& m, float extent, float step, Solid solid)
{
    // The amount is divided by 1024, the same scale as in the bendData uniform, so an amount of 4
    // warps with 4 / 1024 = 0.00390625.
    const Vec3T<float> bend(m.data.bendAmount() / 1024.0f, m.data.bendRotation(), 0.0f);
    int in = 0;
    int outside = 0;
    // An extent of 400 with step 8, or 200 with step 4, gives 101 samples per axis and about 1.03
    // million points. Whole-number steps keep the float counters exact, so the end value is
    // included.
    for (float x = -extent; x <= extent; x += step) {
        for (float y = -extent; y <= extent; y += step) {
            for (float z = -extent; z <= extent; z += step) {
                const Vec3T<float> p(x, y, z);
                // The warp leads from model space to the space of the unbent solid. Testing the
                // solid at q but the box at p therefore checks the bent shape without needing an
                // inverse of the warp.
                const Vec3T<float> q = m.data.bend() ? opCurveSpaceAxis(p, bend, m.data.bendAxis()) : p;
                if (solid(q)) {
                    ++in;
                    outside += m.inside(p) ? 0 : 1;
                }
            }
        }
    }
    return {in, outside};
}

} // namespace

TEST(Quick3DGeometryDataRules, SphereBoxHasTheMarginAndItsBendAboutXBoxEnclosesTheRotatedExtent)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kRadius, 100);
    m.frame();
    // The margin is 3 on each side: 100 + 3 = 103.
    EXPECT_EQ(m.lo(), Vec3T<float>(-103, -103, -103));
    EXPECT_EQ(m.hi(), Vec3T<float>(103, 103, 103));
    m.set(kBend, 1);
    m.set(kBendAxis, 1);
    m.frame();
    // With the bend enabled the box has to hold the 103 extent in any rotation: 103 * sqrt(3) =
    // 178.40 along the bend axis and 103 * sqrt(2) = 145.66 across it. The checks are one-sided,
    // so a larger box passes as well. No bend amount is set; the switch and the axis are enough to
    // widen the box.
    EXPECT_LE(m.lo().x, -178.40f);
    EXPECT_GE(m.hi().x, 178.40f);
    for (float v : {m.hi().y, m.hi().z, -m.lo().y, -m.lo().z}) {
        EXPECT_GE(v, 145.66f);
    }
}

TEST(Quick3DGeometryDataRules, BentModelsLieInsideTheirBoxes)
{
    // Both signs of amount and rotation appear, and each of the three axes is used with both
    // solids.
    const struct {
        double type;
        double axis;
        double amount;
        double rotation;
    } cases[] = {{kSphereEntry, 1, 4, 0}, {kSphereEntry, 2, -6, 30}, {kSphereEntry, 3, 8, -45},
        {5, 1, 3, 0}, {5, 2, 5, 60}, {5, 3, -3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " axis " << c.axis << " amount " << c.amount);
        Model m;
        m.set(kType, c.type);
        // All dimensions are filled whatever the type: entry 4 takes the radius, while entry 5
        // takes width, height and stream 15 as half-extents, which is why the solid below tests
        // against 120, 60 and 60.
        m.set(kRadius, 100);
        m.set(kWidth, 120);
        m.set(kHeight, 60);
        m.set(15, 60);
        m.set(kBend, 1);
        m.set(kBendAxis, c.axis);
        m.set(kBendRadius, c.amount);
        m.set(kBendRotation, c.rotation);
        m.frame();
        // Shader angles are radians; the CPU warp takes degrees, as the box does.
        const auto solid = [&](const Vec3T<float>& q) {
            if (c.type == kSphereEntry) {
                return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) <= 100.0f;
            }
            return std::fabs(q.x) <= 120.0f && std::fabs(q.y) <= 60.0f && std::fabs(q.z) <= 60.0f;
        };
        const std::pair<int, int> counts = solidOutsideBox(m, 400, 8, solid);
        // Guards against an empty sample, with which the next check would pass without testing
        // anything. For scale, an unbent sphere of radius 100 covers about 8,180 points at step 8
        // (4.19 million / 512).
        EXPECT_GT(counts.first, 1000);
        EXPECT_EQ(counts.second, 0);
    }
}

TEST(Quick3DGeometryDataRules, TriangularPrismLiesInsideItsBox)
{
    Model m;
    m.set(kType, 9);
    m.set(kWidth, 100);
    m.set(kHeight, 50);
    m.frame();
    // Equilateral triangle of inradius W/2 in xy, |z| <= H.
    const auto prism = [](const Vec3T<float>& q) {
        // The flat side lies at y = -50 and the apex at y = 100, where 0.5 * y reaches 50. At the
        // flat side 0.866 * |x| may reach 75, so the corners lie at |x| = 86.6. A box taken from
        // W/2 alone would cut off both the apex and the corners.
        return std::max(std::fabs(q.z) - 50.0f, std::max(0.866025f * std::fabs(q.x) + 0.5f * q.y, -q.y) - 50.0f)
            <= 0.0f;
    };
    const std::pair<int, int> counts = solidOutsideBox(m, 200, 4, prism);
    EXPECT_GT(counts.first, 1000);
    EXPECT_EQ(counts.second, 0);
}

TEST(Quick3DGeometryDataRules, PrimitiveBoxesByType)
{
    // Each bound is a dimension plus the margin of 3. Entries 3 and 8 halve the width (120 / 2 + 3
    // = 63), entry 5 takes it as a half-extent (120 + 3 = 123). Entry 7 adds radius and stream 16
    // (30 + 20 + 3 = 53). Entry 8 stands on y = 0 and rises to the full height, so its y range is
    // -3 to 43 and not symmetric.
    const struct {
        double entry;
        Vec3T<float> lo;
        Vec3T<float> hi;
    } cases[] = {
        {3, {-63, -3, -23}, {63, 3, 23}},
        {5, {-123, -43, -33}, {123, 43, 33}},
        {6, {-33, -43, -33}, {33, 43, 33}},
        {7, {-53, -23, -53}, {53, 23, 53}},
        {8, {-63, -3, -63}, {63, 43, 63}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Model m;
        m.set(kType, c.entry);
        // The same five values go to each type, so a box that used a dimension of another type
        // would show a wrong number.
        m.set(kRadius, 30);
        m.set(kWidth, 120);
        m.set(kHeight, 40);
        m.set(15, 30);
        m.set(16, 20);
        m.frame();
        EXPECT_EQ(m.lo(), c.lo);
        EXPECT_EQ(m.hi(), c.hi);
    }
}

TEST(Quick3DGeometryDataRules, LayerShapeDepthRunsBehindTheFrontAndBevelsWidenTheMargin)
{
    Model m;
    m.set(kType, 2);
    m.set(kDepth, 40);
    m.set(kFrontCorner, 10);
    m.set(kBackCorner, 10);
    m.set(kFaceHeight, 0);
    m.frame();
    // The front stays at z = 0 plus the margin, and the body extends towards negative z: 40 of
    // depth, 10 for each corner and 3 of margin add up to 63.
    EXPECT_EQ(m.lo().z, -63.0f);
    EXPECT_EQ(m.hi().z, 3.0f);
    EXPECT_EQ(m.data.maxBevelSize(), 15.0f);
    m.set(kHole, 1);
    m.set(kHoleThickness, 4);
    m.frame();
    // The hole adds its thickness to the bevel size: 15 + 4 = 19.
    EXPECT_EQ(m.data.maxBevelSize(), 19.0f);
    EXPECT_TRUE(m.data.empty(nullptr)) << "a layer shape without a model layer";
}

TEST(Quick3DGeometryDataRules, StreamValuesAreConvertedAsRead)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kScaleX, 100);
    m.set(kScaleY, 50);
    m.set(kScaleZ, 250);
    // The fraction is dropped before the division: 250.7 becomes 250 and then 2.5, not 2.507.
    m.set(kDecaySeed, 250.7);
    m.set(kDecayLevel, 1);
    m.set(kMaterial, 3);
    m.frame();
    EXPECT_EQ(m.data.scale(), Vec3T<float>(1.0f, 0.5f, 2.5f));
    EXPECT_FLOAT_EQ(m.data.decaySeed(), 2.5f);
    // Menu entries are stored one-based and kept zero-based, so level 1 reads 0 and material 3
    // reads 2.
    EXPECT_EQ(m.data.decayLevel(), 0);
    EXPECT_EQ(m.data.materialIndex(), 2);
    EXPECT_EQ(m.data.modelType(), Quick3DGeometryData::kSphere);
}

TEST(Quick3DGeometryDataRules, DecayLevelStaysWithinTheMenu)
{
    // Stored menu entries (1-based) -> the 0-based level the noise loop runs from.
    const struct {
        // The level is entry - 1 held within 0 to 7. Entry 9 would give 8 and becomes 7; an
        // unfilled 0 would give -1 and becomes 0. The huge values check that the limit also holds
        // far outside the menu.
        double entry;
        int level;
    } cases[] = {{1, 0}, {8, 7}, {9, 7}, {1e9, 7}, {0, 0}, {-1e9, 0}};
    for (const auto& c : cases) {
        Model m;
        m.set(kType, kSphereEntry);
        m.set(kDecayLevel, c.entry);
        m.frame();
        EXPECT_EQ(m.data.decayLevel(), c.level) << c.entry;
    }
}

TEST(Quick3DGeometryDataRules, OnlyTheTypesDimensionsAreRead)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kRadius, 30);
    m.set(kWidth, 120);
    m.frame();
    EXPECT_EQ(m.data.modelRadius(), 30.0f);
    // The width stream holds 120 here, yet the size stays 0 because a sphere does not read it.
    EXPECT_EQ(m.data.modelSize().x, 0.0f);
    m.set(kType, 5);
    // The new radius must not show up after the switch to entry 5. The record keeps the dimension
    // last read for a type that uses it, so a stale value here is expected and not a sign of a
    // failed read.
    m.set(kRadius, 70);
    m.frame();
    EXPECT_EQ(m.data.modelSize().x, 120.0f);
    EXPECT_EQ(m.data.modelRadius(), 30.0f) << "kept from the sphere";
}

TEST(Quick3DGeometryDataRules, StructuralChangesRaiseTheFlagAndDimensionsDoNot)
{
    // Values that merely feed a uniform leave the flag alone; choices such as type, material, bend
    // axis and the enable switches raise it.
    const struct {
        const char* name;
        int number;
        double value;
        bool raises;
    } cases[] = {{"Radius", kRadius, 140, false}, {"Translate X", kTranslateX, 5, false},
        {"Bend Radius", kBendRadius, 5, false}, {"Material", kMaterial, 2, true}, {"Model Type", kType, 5, true},
        {"Enable Bevel Twist", kBend, 1, true}, {"Bend Axis", kBendAxis, 3, true}, {"Enable Decay", kDecay, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.set(kType, kSphereEntry);
        m.set(kRadius, 100);
        // Material and bend axis start from a real entry, so the later values 2 and 3 are true
        // changes from a known state.
        m.set(kMaterial, 1);
        m.set(kBendAxis, 1);
        m.frame();
        EXPECT_TRUE(m.data.changed()) << "a new record starts changed";
        // The flag is cleared by the caller, not by a read. The second frame() with unchanged
        // streams then shows that reading alone does not raise it.
        m.data.clearChanged();
        m.frame();
        EXPECT_FALSE(m.data.changed());
        m.set(c.number, c.value);
        m.frame();
        EXPECT_EQ(m.data.changed(), c.raises);
    }
    // The hole switch is tried on a layer shape, apart from the table, whose cases all start from
    // a sphere.
    Model hole;
    hole.set(kType, 2);
    hole.frame();
    hole.data.clearChanged();
    hole.set(kHole, 1);
    hole.frame();
    EXPECT_TRUE(hole.data.changed()) << "Enable Hole";
}

TEST(Quick3DGeometryDataRules, ModelTwoReadsItsOwnStreams)
{
    Model m;
    m.set(kType, kSphereEntry, 1);
    m.set(kRadius, 42, 1);
    m.set(kScaleX, 100, 1);
    m.set(kScaleY, 100, 1);
    m.set(kScaleZ, 100, 1);
    // Model 1's radius is a decoy: reading it for model 2 would give 7 instead of 42.
    m.set(kRadius, 7);
    m.frame(1);
    EXPECT_EQ(m.data.modelType(), Quick3DGeometryData::kSphere);
    EXPECT_EQ(m.data.modelRadius(), 42.0f);
}

TEST(Quick3DGeometryDataRules, TransformComposesPositionRotationScaleAndOffset)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kTranslateX, 10);
    m.set(56, 20);
    m.set(57, 30);
    m.set(kRotateZ, 90);
    m.set(kScaleX, 200);
    m.frame();
    const Vec2T<float> offset(4.0f, -6.0f);
    m.data.updateTransform(offset);
    // The offset is added before scale and rotation: (-4, 6, 0) + (4, -6, 0) is the origin, which
    // neither of them moves, so the result is the bare translation (10, 20, 30).
    const Vec3T<float> origin = m.data.modelToWorld().transformPoint(Vec3T<float>(-4.0f, 6.0f, 0.0f));
    EXPECT_NEAR(origin.x, 10.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 20.0f, 1e-4f);
    EXPECT_NEAR(origin.z, 30.0f, 1e-4f);
    // A unit x step is scaled by 2 and turned a quarter about z.
    const Vec3T<float> step = m.data.modelToWorld().transformPoint(Vec3T<float>(-3.0f, 6.0f, 0.0f)) - origin;
    // The length is checked together with x = 0, which leaves y at +2 or -2; the direction of the
    // turn is not pinned down.
    EXPECT_NEAR(std::hypot(step.x, step.y), 2.0f, 1e-4f);
    EXPECT_NEAR(step.x, 0.0f, 1e-4f);
    const Vec3T<float> back = m.data.worldToModel().transformPoint(origin);
    EXPECT_NEAR(back.x, -4.0f, 1e-4f);
    EXPECT_NEAR(back.y, 6.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
    // No radius was set, so a sphere with unfilled dimensions still counts as a model; type and
    // scale decide here.
    EXPECT_FALSE(m.data.empty(nullptr));
}

TEST(Quick3DGeometryDataRules, ZeroScaleOnAnyAxisOrUnfilledStreamsGiveNoModel)
{
    for (int axis : {kScaleX, kScaleY, kScaleZ}) {
        SCOPED_TRACE(axis);
        Model m;
        m.set(kType, kSphereEntry);
        m.set(kRadius, 50);
        m.set(axis, 0);
        m.frame();
        EXPECT_TRUE(m.data.empty(nullptr)) << "a zero-size model, not a full-size one";
        // Restoring the scale on the same record shows that emptiness follows the latest read and
        // does not stick.
        m.set(axis, 100);
        m.frame();
        EXPECT_FALSE(m.data.empty(nullptr));
    }
    // Every stream unfilled: the type reads -1 and the scales 0.
    RenderAVLayer host("host", 8, 8);
    // Built without Model, whose constructor would fill the scales.
    Quick3DEffect effect(&host);
    Quick3DGeometryData data;
    data.read(effect.rootStream(), 0, 0, &host);
    data.updateTransform(Vec2T<float>(0.0f, 0.0f));
    data.updateBounds(nullptr);
    EXPECT_TRUE(data.empty(nullptr));
}

TEST(Quick3DGeometryDataRules, EmptyByType)
{
    // Entry 2 is empty because no model layer is passed, while 3, 4 and 9 need none. Entries 0, 1
    // and 10 name no model, so values on either side of the usable range are covered.
    const std::pair<double, bool> cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {9, false},
        {10, true}};
    for (const auto& c : cases) {
        Model m;
        m.set(kType, c.first);
        m.set(kRadius, 10);
        m.frame();
        EXPECT_EQ(m.data.empty(nullptr), c.second) << "menu entry " << c.first;
    }
}

TEST(Quick3DGeometryDataRules, LinkLayerIdThatNamesNoLayerLeavesIdentity)
{
    RenderComp comp(nullptr, 64, 32, 30, "comp");
    auto* host = new RenderAVLayer(&comp);
    comp.addLayer(host, false, LayerGroupContent);
    auto* linked = new RenderAVLayer(&comp);
    comp.addLayer(linked, false, LayerGroupContent);
    linked->setLayerId("linked");
    linked->setPosition(Vec3T<float>(5.0f, 6.0f, 7.0f));
    Quick3DEffect effect(host);
    // Takes a ready PropertyValue because this test writes both a number and a text, the layer id
    // in stream 308.
    auto set = [&effect](int number, const PropertyValue& value) {
        effect.rootStream()->getKeyframeStreamByMatchName(Quick3DStreams::id(number))->setDefaultValue(value);
    };
    set(kType, PropertyValue(kSphereEntry));
    Quick3DGeometryData data;
    set(308, PropertyValue(std::string("nobody")));
    // The link is resolved during the read, from the layers of the host's comp, so neither
    // updateTransform() nor updateBounds() is needed.
    data.read(effect.rootStream(), 0, 0, host);
    EXPECT_TRUE(data.linkTransform().isIdentity());
    set(308, PropertyValue(std::string("linked")));
    data.read(effect.rootStream(), 0, 0, host);
    EXPECT_EQ(data.linkLayerId(), "linked");
    const Mat4T<float> world = linked->getWorldTransform3d(TimeUnit(0.0, 1.0));
    // Without this the last check could pass on an identity left over from the failed lookup
    // above.
    ASSERT_FALSE(world.isIdentity());
    EXPECT_TRUE(data.linkTransform() == world);
}

TEST(Quick3DGeometryDataRules, UniformsFromTheStreamValues)
{
    // Streams set on a model of scale 100 % -> one uniform's values (an integer as its only value).
    const struct {
        // The uniform prefix is one-based while the model argument is zero-based: model 1 in this
        // table is "model2." in the shader. Worked values: a bend amount of 512 gives 512 / 1024 =
        // 0.5, a rotation of 90 degrees gives pi / 2, and a twist of 180 gives pi / 100. A face
        // gamma of 2 is sent as 1 / 2, and an unfilled one as 1 to avoid dividing by zero. The
        // decay level goes back to one-based, so the limited level 7 is sent as 8.
        const char* name;
        std::vector<std::pair<int, double>> streams;
        int model;
        const char* uniform;
        std::vector<float> values;
    } cases[] = {
        {"enabled", {{kType, kSphereEntry}}, 0, "model1.enable", {1}},
        {"model 2's index", {{kType, kSphereEntry}}, 1, "model2.index", {1}},
        {"material entry to index", {{kType, kSphereEntry}, {kMaterial, 2}}, 1, "model2.materialIndex", {1}},
        {"radius", {{kType, kSphereEntry}, {kRadius, 25}}, 0, "model1.modelRadius", {25}},
        {"shape range", {{kType, kSphereEntry}}, 0, "model1.shapeRange", {1024}},
        {"box corner A", {{kType, kSphereEntry}, {kRadius, 25}}, 0, "model1.minBounds", {-28, 28, 28}},
        {"box corner B", {{kType, kSphereEntry}, {kRadius, 25}}, 0, "model1.maxBounds", {28, -28, -28}},
        {"box size", {{kType, 5}, {kWidth, 10}, {kHeight, 20}, {15, 30}}, 0, "model1.modelSize", {10, 20, 30}},
        {"bend in radians and twist per hundred",
            {{kType, kSphereEntry}, {kBendRadius, 512}, {kBendRotation, 90}, {30, 180}}, 0, "model1.bendData",
            {0.5f, static_cast<float>(M_PI / 2), static_cast<float>(M_PI * 0.01)}},
        {"decay level one-based", {{kType, kSphereEntry}, {kDecayLevel, 1}}, 0, "model1.erosionLevel", {1}},
        {"decay level past the menu", {{kType, kSphereEntry}, {kDecayLevel, 20}}, 0, "model1.erosionLevel", {8}},
        {"decay seed per hundred", {{kType, kSphereEntry}, {kDecaySeed, 250}}, 0, "model1.erosionSeed", {2.5f}},
        {"hole as a float", {{kType, 2}, {kHole, 1}, {kHoleThickness, 4}}, 0, "model1.enableHole", {1}},
        {"hole thickness", {{kType, 2}, {kHole, 1}, {kHoleThickness, 4}}, 0, "model1.holeThickness", {4}},
        {"depth", {{kType, 2}, {kDepth, 40}}, 0, "model1.depth", {40}},
        {"face gamma 2", {{kType, 2}, {kFaceGamma, 2}}, 0, "model1.faceGamma", {0.5f}},
        {"face gamma 0.5", {{kType, 2}, {kFaceGamma, 0.5}}, 0, "model1.faceGamma", {2}},
        {"face gamma unfilled", {{kType, 2}, {kFaceGamma, 0}}, 0, "model1.faceGamma", {1}},
        {"front corner", {{kType, 2}, {kFrontCorner, 6}}, 0, "model1.frontCorner", {6}},
        {"front type menu as a float", {{kType, 2}, {18, 3}}, 0, "model1.frontType", {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        for (const auto& stream : c.streams) {
            m.set(stream.first, stream.second, c.model);
        }
        m.frame(c.model);
        // The layer-shape rows also pass a null model layer. empty() would report such a record as
        // empty, but uniforms() still lists its values; the choice between the two is left to the
        // caller.
        const Quick3DUniforms u = m.data.uniforms(c.model, 0, nullptr);
        const Quick3DUniform* found = u.find(c.uniform);
        ASSERT_TRUE(found);
        if (found->kind == Quick3DUniform::kInt) {
            ASSERT_EQ(c.values.size(), 1u);
            EXPECT_EQ(found->integer, c.values[0]);
        } else {
            // The component count is compared first, so the loop does not run past the values the
            // uniform really holds.
            ASSERT_EQ(found->count, static_cast<int>(c.values.size()));
            for (size_t i = 0; i < c.values.size(); ++i) {
                EXPECT_FLOAT_EQ(found->values[i], c.values[i]) << i;
            }
        }
    }
}

TEST(Quick3DGeometryDataRules, UniformTransformsMapWorldToModelAndBack)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kTranslateX, 10);
    m.set(kScaleY, 200);
    m.frame();
    const Quick3DUniforms u = m.data.uniforms(0, 0, nullptr);
    // "transform" leads from world to model and "transformInverse" from model to world, the
    // reverse of what modelToWorld() might suggest.
    const Quick3DUniform* to = u.find("model1.transform");
    const Quick3DUniform* back = u.find("model1.transformInverse");
    ASSERT_TRUE(to && back);
    EXPECT_EQ(to->kind, Quick3DUniform::kMatrix);
    EXPECT_EQ(to->count, 16);
    // The matrices are column-major: element 12 is the x translation and element 5 the y scale.
    // With x scale 1 the inverse translation is plainly -10, and a y scale of 200 % inverts to
    // 0.5.
    EXPECT_FLOAT_EQ(to->values[12], -10.0f) << "world to model undoes the translation";
    EXPECT_FLOAT_EQ(to->values[5], 0.5f);
    EXPECT_FLOAT_EQ(back->values[12], 10.0f);
    EXPECT_FLOAT_EQ(back->values[5], 2.0f);
}

TEST(Quick3DGeometryDataRules, PrimitivesHaveNoHeightMapAndEmptyModelsOnlyTheirFlag)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.frame();
    // The index passed here picks the uniform names and is independent of the one read: the record
    // comes from model 1's streams but is listed as model 2.
    const Quick3DUniforms u = m.data.uniforms(1, 2, nullptr);
    for (const char* name : {"modelMap[1]", "model2.heightMapSrcSize", "model2.heightMapBounds"}) {
        EXPECT_FALSE(u.find(name)) << name;
    }
    for (const std::string& name : u.names()) {
        // rfind() with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(name.rfind("model2.", 0), 0u) << name;
    }
    const Quick3DUniforms empty = Quick3DGeometryData::EmptyUniforms(1);
    ASSERT_EQ(empty.list.size(), 1u);
    EXPECT_EQ(empty.list[0].name, "model2.enable");
    EXPECT_EQ(empty.list[0].kind, Quick3DUniform::kInt);
    EXPECT_EQ(empty.list[0].integer, 0);
}

namespace {

// The scene program the effect builds, model 1 a layer shape and model 2 a sphere.
class Quick3DGeometryDataTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the effect is built on its layer.
        EffectGLTest::SetUp();
        effect = std::make_unique<Quick3DEffect>(layer);
        shader = quick3dtest::fullSceneProgram(*effect);
        ASSERT_TRUE(shader);
    }
    std::vector<float> floats(const std::string& name, int n)
    {
        // The preset -999 makes a read that wrote nothing stand out from a real 0. n must cover
        // all components of the uniform, because glGetUniformfv takes no buffer length and writes
        // the whole value.
        std::vector<float> v(static_cast<size_t>(n), -999.0f);
        const int location = shader->getUniformLocation(name);
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformfv(shader->program(), location, v.data());
        return v;
    }
    int integer(const std::string& name)
    {
        int v = -999;
        const int location = shader->getUniformLocation(name);
        // A location of -1 means the linked program has no active uniform of that name, which also
        // happens when the shader never uses it.
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformiv(shader->program(), location, &v);
        return v;
    }

    std::unique_ptr<Quick3DEffect> effect;
    std::shared_ptr<GLShader> shader;
};

} // namespace

TEST_F(Quick3DGeometryDataTest, SubmitWritesTheConvertedValues)
{
    Model m;
    m.set(kType, kSphereEntry, 1);
    m.set(kRadius, 25, 1);
    m.set(kMaterial, 2, 1);
    m.set(kDecayLevel, 1, 1);
    m.set(kDecaySeed, 250, 1);
    m.set(kBendRadius, 512, 1);
    m.set(kBendRotation, 90, 1);
    m.set(30, 180, 1);
    // The constructor filled only model 1's scales; without these the record would be empty and
    // the check before submit() would stop the test.
    for (int number : {kScaleX, kScaleY, kScaleZ}) {
        m.set(number, 100, 1);
    }
    m.frame(1);
    ASSERT_FALSE(m.data.empty(nullptr));
    m.data.submit(shader, 1, 3, nullptr);
    EXPECT_EQ(integer("model2.enable"), 1);
    EXPECT_EQ(integer("model2.index"), 1);
    EXPECT_EQ(integer("model2.materialIndex"), 1);
    EXPECT_EQ(integer("model2.erosionLevel"), 1);
    EXPECT_FLOAT_EQ(floats("model2.erosionSeed", 1)[0], 2.5f);
    EXPECT_EQ(floats("model2.modelRadius", 1)[0], 25.0f);
    EXPECT_EQ(floats("model2.shapeRange", 1)[0], 1024.0f);
    EXPECT_EQ(floats("model2.minBounds", 3), (std::vector<float>{-28, 28, 28}));
    EXPECT_EQ(floats("model2.maxBounds", 3), (std::vector<float>{28, -28, -28}));
    const std::vector<float> bend = floats("model2.bendData", 3);
    EXPECT_FLOAT_EQ(bend[0], 0.5f);
    EXPECT_FLOAT_EQ(bend[1], static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(bend[2], static_cast<float>(M_PI * 0.01));
    // Uniforms start at 0 after linking, so a 0 here shows that submitting index 1 wrote nothing
    // to the other model's switch.
    EXPECT_EQ(integer("model1.enable"), 0) << "model 1 untouched";
}

TEST_F(Quick3DGeometryDataTest, FaceGammaIsSubmittedAsItsReciprocal)
{
    // An unfilled Face Gamma reads 0; it submits 1 rather than infinity.
    const std::pair<double, float> cases[] = {{2, 0.5f}, {0.5, 2.0f}, {1, 1.0f}, {0, 1.0f}};
    for (const auto& c : cases) {
        Model m;
        m.set(kType, 2);
        m.set(kFaceGamma, c.first);
        m.frame();
        m.data.submit(shader, 0, 0, nullptr);
        EXPECT_EQ(floats("model1.faceGamma", 1)[0], c.second) << c.first;
    }
}

TEST_F(Quick3DGeometryDataTest, SubmitEmptyWritesOnlyEnable)
{
    Model m;
    m.set(kType, kSphereEntry);
    m.set(kRadius, 25);
    m.frame();
    // A full submit first leaves known values in the program, so that later writes, or their
    // absence, can be seen.
    m.data.submit(shader, 0, 0, nullptr);
    m.set(kType, 1);
    m.set(kRadius, 80);
    m.frame();
    ASSERT_TRUE(m.data.empty(nullptr));
    m.data.submitEmpty(shader, 0);
    EXPECT_EQ(integer("model1.enable"), 0);
    // Uniforms keep their value until written again. The radius still being 25, neither 80 nor 0,
    // shows that submitEmpty() left it alone; switching the model off is enough.
    EXPECT_EQ(floats("model1.modelRadius", 1)[0], 25.0f);
    EXPECT_EQ(integer("model1.index"), 0);
}
