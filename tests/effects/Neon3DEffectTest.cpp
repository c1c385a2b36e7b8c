/*
 * Exercises the 3D neon effect first as plain arithmetic and then as drawn pixels. The arithmetic
 * tests write numbered streams, run one frame preparation so the values are loaded, and compare
 * the settings, copy matrices, uniforms and camera worked out from them; they need no drawing. The
 * GL tests upload a small ring, draw the effect over it and sample the picture at places where a
 * tube must or must not lie. Stream writes show up in the settings only after the next frame
 * preparation, so each check of loaded values follows that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EffectTestFixture.h"
#include "PassUniformCheck.h"
#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "effects/quick3d/Neon3DDistanceField.h"
#include "effects/quick3d/Neon3DEffect.h"
#include "gl/GLShader.h"
#include "gl/passes/PassDrawing.h"
#include "support/LogCapture.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The number is the one in the stream's match name, not its index in streams(): number 3 sits at
// index 1 because the numbering starts at 2 and has gaps.
std::string neonId(int number)
{
    return numberedStreamName("JX_3D_Neon", number);
}

// Where the ray of the scene camera through view pixel (x, y) (from the bottom-left) meets the plane z = 0 of an
// untransformed copy, in map coordinates, as the scene program computes it.
Vec2T<float> mapPointOfPixel(const Neon3DEffect::SceneCamera& camera, const Vec2i& size, float x, float y)
{
    // The ray starts at the view's centre and its depth is half the height times fov, so fov acts
    // as a ratio of distance to half height rather than as an angle. With a height of 96 and a fov
    // of 2 * zoom / 96 the depth is exactly -zoom.
    Vec3T<float> rd(x - size.x * 0.5f, y - size.y * 0.5f, -size.y * 0.5f * camera.fov);
    const Vec4T<float> turned = camera.rotation.mult(Vec4T<float>(rd.x, rd.y, rd.z, 0.0f));
    // Both the direction and the eye have y negated, so the ray is in the y-down space of the
    // copies; flipping only one of them would bend the result.
    rd = Vec3T<float>(turned.x, -turned.y, turned.z);
    const Vec3T<float> ro(camera.eyePos.x, -camera.eyePos.y, camera.eyePos.z);
    // Solves ro.z + t * rd.z = 0, so the ray must not run parallel to the plane. For the unturned
    // default camera t is 1: in a 128 x 96 view, pixel (0, 0) gives p = (-64, 48), which the last
    // line turns into map point (0, 0).
    const float t = -ro.z / rd.z;
    const Vec3T<float> p(ro.x + t * rd.x, ro.y + t * rd.y, 0.0f);
    return Vec2T<float>(p.x / size.x + 0.5f, 0.5f - p.y / size.y);
}

// A ring of the colour between radii inner and outer about (cx, cy), transparent elsewhere.
Picture ring(int w, int h, float cx, float cy, float inner, float outer, int r, int g, int b)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distances are taken from pixel centres, hence the added halves, and both radii count
            // as inside. With centre 20 and radii 4 to 6, pixel 25 is 5.5 away along its row and
            // is coloured.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d >= inner && d <= outer) {
                p.set(x, y, r, g, b, 255);
            }
        }
    }
    return p;
}

// Host layer and composition have the same 128 x 96 size, so expected values can be written from
// the half sizes 64 and 48. Each test builds its own effect on the host.
class Neon3DEffectTest : public ::testing::Test {
protected:
    RenderComp comp{nullptr, 128, 96, 30, "comp"};
    RenderLayer* host = nullptr;

    void SetUp() override
    {
        host = new RenderAVLayer(&comp);
        comp.addLayer(host, false, LayerGroupContent);
        host->setSize(128, 96);
    }

    // Settings are read from the streams while a frame is prepared, so a test sets its streams
    // first and calls this afterwards. The returned copy stays as it was when the streams change
    // later.
    Neon3DEffect::Settings loaded(Neon3DEffect& effect)
    {
        effect.prepareForFrame(TimeUnit(0.0, 30.0));
        return effect.values();
    }
};

} // namespace

TEST_F(Neon3DEffectTest, StreamsAreDeclaredInOrderAndLoadTheirDefaults)
{
    Neon3DEffect effect(host);
    // The match numbers skip 6, 7, 10, 11, 23, 24 and 34, so index and number drift apart: 8
    // single numbers and three runs of 9 make 35 streams. A stream that is added, dropped or moved
    // shifts the indices checked below.
    std::vector<int> numbers = {2, 3, 4, 5, 8, 9, 12, 13};
    for (int n = 14; n <= 22; ++n) {
        numbers.push_back(n);
    }
    for (int n = 25; n <= 33; ++n) {
        numbers.push_back(n);
    }
    for (int n = 35; n <= 43; ++n) {
        numbers.push_back(n);
    }
    ASSERT_EQ(effect.streams().size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_TRUE(effect.streams()[i]);
        EXPECT_EQ(effect.streams()[i]->matchName(), neonId(numbers[i]));
        EXPECT_EQ(effect.rootStream()->getKeyframeStreamByMatchName(neonId(numbers[i])), effect.streams()[i]);
    }
    // Spot checks tie indices to meanings: index 8 is number 14, index 15 is number 21 and index
    // 28 is number 37.
    EXPECT_EQ(effect.streams()[8]->name(), "Color 1");
    EXPECT_EQ(effect.streams()[15]->name(), "Color 8");
    EXPECT_EQ(effect.streams()[28]->name(), "Translate Z");

    const Neon3DEffect::Settings s = loaded(effect);
    EXPECT_FLOAT_EQ(s.strokeWidth, 5.0f);
    EXPECT_EQ(s.zCopies, 1);
    EXPECT_FLOAT_EQ(s.smooth, 2.0f);
    EXPECT_EQ(s.quality, 3);
    EXPECT_FLOAT_EQ(s.glowSize, 30.0f);
    EXPECT_FLOAT_EQ(s.glowOpacity, 0.3f);
    EXPECT_EQ(s.colorType, 0);
    EXPECT_EQ(s.colorCount, 1);
    EXPECT_FLOAT_EQ(s.colors[0].r, 0.2745f);
    EXPECT_FLOAT_EQ(s.colors[0].g, 0.7843f);
    EXPECT_FLOAT_EQ(s.colors[1].r, 1.0f);
    EXPECT_FLOAT_EQ(s.colors[2].g, 1.0f);
    EXPECT_FLOAT_EQ(s.colors[7].b, 1.0f);
    EXPECT_FLOAT_EQ(s.colors[7].r, 0.098f);
    EXPECT_EQ(s.translate1, Vec3T<float>(0, 0, 0));
    EXPECT_EQ(s.scale1, Vec3T<float>(1, 1, 1));
    EXPECT_EQ(s.translate2, Vec3T<float>(0, 0, -100));
    EXPECT_EQ(s.scale2, Vec3T<float>(1, 1, 1));
    EXPECT_TRUE(effect.distanceField()) << "made by the first frame";
}

TEST_F(Neon3DEffectTest, CountsAreLimitedAndUnknownMenuValuesTakeTheDefaults)
{
    // Each row writes one stream and names the integer setting it must end up in. Menu streams
    // count from 1 and settings from 0, so quality 4 loads as 3. An unknown quality becomes 3 on
    // either side of the range, whereas the colour type goes to the nearer end: 0 or less gives 0
    // and 9 gives 3.
    const struct {
        int number;
        double value;
        int Neon3DSettings::*field;
        int want;
    } cases[] = {
        {3, 25, &Neon3DSettings::zCopies, 20},
        {3, 20, &Neon3DSettings::zCopies, 20},
        {3, 0, &Neon3DSettings::zCopies, 1},
        {3, -4, &Neon3DSettings::zCopies, 1},
        {13, 0, &Neon3DSettings::colorCount, 1},
        {13, 12, &Neon3DSettings::colorCount, 8},
        {13, 3, &Neon3DSettings::colorCount, 3},
        {5, 1, &Neon3DSettings::quality, 0},
        {5, 4, &Neon3DSettings::quality, 3},
        {5, 0, &Neon3DSettings::quality, 3},
        {5, 9, &Neon3DSettings::quality, 3},
        {12, 1, &Neon3DSettings::colorType, 0},
        {12, 3, &Neon3DSettings::colorType, 2},
        {12, 4, &Neon3DSettings::colorType, 3},
        {12, 0, &Neon3DSettings::colorType, 0},
        {12, -2, &Neon3DSettings::colorType, 0},
        {12, 9, &Neon3DSettings::colorType, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << neonId(c.number) << " = " << c.value);
        Neon3DEffect effect(host);
        setNumberStream(effect, neonId(c.number), c.value);
        EXPECT_EQ(loaded(effect).*c.field, c.want);
        // The uniforms carry one matrix per copy, so their number has to follow the limited count:
        // a request for 25 copies yields 20 matrices.
        const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(effect.values(), Vec2i(64, 32), {});
        EXPECT_EQ(u.transforms.size(), static_cast<size_t>(effect.values().zCopies));
    }
}

TEST_F(Neon3DEffectTest, CopiesStepByTheSecondTransform)
{
    Neon3DEffect effect(host);
    // Three copies, the first moved by 10 in y, and a step that halves x (50 percent) and turns by
    // 90 degrees about z. The step's translation stays at its default of (0, 0, -100).
    setNumberStream(effect, neonId(3), 3);
    setNumberStream(effect, neonId(26), 10);
    setNumberStream(effect, neonId(41), 50);
    setNumberStream(effect, neonId(40), 90);
    const Neon3DEffect::Settings s = loaded(effect);
    const Mat4T<float> first = Neon3DEffect::CopyModel(s, 0);
    EXPECT_EQ(first.transformPoint(Vec3T<float>(0, 0, 0)), Vec3T<float>(0, -10, 0)) << "y points down in copy space";
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Mat4T<float> m = Neon3DEffect::CopyModel(s, i);
        const Vec3T<float> origin = m.transformPoint(Vec3T<float>(0, 0, 0));
        EXPECT_NEAR(origin.z, -100.0f * i, 1e-3) << "each copy 100 units behind the last";
        EXPECT_NEAR(origin.y, -10.0f, 1e-3);
    }
    // Copy 2 turned 180 degrees about z with a quarter of the x scale: (1, 0, 0) goes to (-0.25, 0, 0).
    const Vec3T<float> x = Neon3DEffect::CopyModel(s, 2).transformPoint(Vec3T<float>(1, 0, 0));
    EXPECT_NEAR(x.x, -0.25f, 1e-5);
    EXPECT_NEAR(x.y, -10.0f, 1e-5);
    EXPECT_NEAR(x.z, -200.0f, 1e-3);
    // Copy 1 is turned by -90 degrees about z (the sign of z angles flips with y): x goes to -y.
    const Vec3T<float> turned = Neon3DEffect::CopyModel(s, 1).transformPoint(Vec3T<float>(1, 0, 0));
    EXPECT_NEAR(turned.x, 0.0f, 1e-5);
    // Scale comes before the turn and the translation last: (1, 0, 0) shrinks to 0.5, turns onto
    // -y as -0.5, and the offset of -10 makes it -10.5.
    EXPECT_NEAR(turned.y, -10.0f - 0.5f, 1e-5);

    const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(s, Vec2i(64, 32), {});
    ASSERT_EQ(u.transforms.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The uniforms hold the inverse of each copy's model matrix, so model followed by uniform
        // must bring an arbitrary point back. The point has three different coordinates, so
        // swapped axes would show.
        const Vec3T<float> back
            = u.transforms[i].transformPoint(Neon3DEffect::CopyModel(s, i).transformPoint(Vec3T<float>(3, -7, 2)));
        EXPECT_NEAR(back.x, 3.0f, 1e-3);
        EXPECT_NEAR(back.y, -7.0f, 1e-3);
        EXPECT_NEAR(back.z, 2.0f, 1e-3);
    }
}

TEST_F(Neon3DEffectTest, UniformsOfAFrame)
{
    Neon3DEffect effect(host);
    // Percentages and the seed are rescaled on the way to the program: an opacity of 50 becomes
    // 0.5 and a seed of 123 becomes 0.0123, while stroke width and glow size pass through
    // unchanged.
    setNumberStream(effect, neonId(22), 123);
    setNumberStream(effect, neonId(2), 7.5);
    setNumberStream(effect, neonId(8), 12);
    setNumberStream(effect, neonId(9), 50);
    const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(loaded(effect), Vec2i(64, 32), {});
    EXPECT_EQ(u.viewSize, Vec2T<float>(64, 32));
    EXPECT_FLOAT_EQ(u.viewSizeFactor.x, 1.0f / 64);
    EXPECT_FLOAT_EQ(u.viewSizeFactor.y, 1.0f / 32);
    EXPECT_FLOAT_EQ(u.shapeRange, 2049.0f);
    // The factor is the reciprocal of the range above, 1 / 2049, just as viewSizeFactor is the
    // reciprocal of the view size. The two members of each pair have to change together.
    EXPECT_FLOAT_EQ(u.shapeRangeFactor, 0.00048804295f);
    EXPECT_FLOAT_EQ(u.colorSeed, 0.0123f);
    EXPECT_FLOAT_EQ(u.outlineSize, 7.5f);
    EXPECT_FLOAT_EQ(u.glowSize, 12.0f);
    EXPECT_FLOAT_EQ(u.glowOpacity, 0.5f);
    EXPECT_EQ(u.zCount, 1);
    EXPECT_FLOAT_EQ(u.userColors[1].g, 0.098f);
}

TEST_F(Neon3DEffectTest, CameraWorldMatrixCentresTheCompositionWithYUpAndZTowardsTheViewer)
{
    const int w = 128;
    const int h = 96;
    QuaternionT<float> q;
    q.setWithEuler(EulerT<float>(0.3f, -0.2f, 0.1f, RotationOrderXYZ));
    Mat4T<float> c0;
    c0.compose(Vec3T<float>(0, 0, 0), Vec3T<float>(30, 50, -400), q, Vec3T<float>(1, 1, 1));
    // Takes composition coordinates, with y down and the origin in a corner, to centred ones with
    // y up: (64, 48, 0) goes to the origin and (0, 0, 0) to (-64, 48, 0). Only the entries that
    // differ from the identity are set.
    Mat4T<float> a;
    a.at(1, 1) = -1;
    a.at(2, 2) = -1;
    a.at(0, 3) = -w / 2.0f;
    a.at(1, 3) = h / 2.0f;
    Mat4T<float> aInverse;
    ASSERT_TRUE(a.getInverse(aInverse));
    const Mat4T<float> flipY = Mat4T<float>::scaling(1, -1, 1);
    const Mat4T<float> flipYZ = Mat4T<float>::scaling(1, -1, -1);
    // Read from right to left, the factors after c0 cancel down to a plain flip of y: the
    // half-size shifts undo each other and z is negated twice. The expected matrix is thus c0 with
    // its camera-side y flipped, followed by the change of coordinates in a. The long form spells
    // out each step.
    const Mat4T<float> want = a * c0 * aInverse * flipY * Mat4T<float>::translation(-w / 2.0f, -h / 2.0f, 0) * flipYZ;
    const Mat4T<float> got = Neon3DEffect::cameraWorldMatrix(c0, w, h);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.data()[i], want.data()[i], 1e-3) << i;
    }
}

TEST_F(Neon3DEffectTest, WithoutACameraLayerTheDefaultCameraFramesTheLayer)
{
    Neon3DEffect effect(host);
    // 39.6 degrees across the composition's width: the zoom distance is 64 / tan(19.8 degrees), for a layer of
    // the composition's size and for one half as large, whose view pixels meet the map one to one all the same.
    const float zoom = 64.0f / std::tan(19.8f * 3.14159265f / 180.0f);
    // Zoom and eye distance follow the composition and stay at about 177.8 for both sizes; only
    // fov depends on the view's height, about 3.70 for 96 and 7.41 for 48. Multiplied by half the
    // height, either gives the same distance.
    for (const Vec2i size : {Vec2i(128, 96), Vec2i(64, 48)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        const Neon3DEffect::SceneCamera camera = effect.sceneCamera(TimeUnit(0.0, 30.0), size);
        EXPECT_NEAR(camera.fov, 2.0f * zoom / size.y, 1e-3);
        EXPECT_NEAR(camera.eyePos.x, 0.0f, 1e-3);
        EXPECT_NEAR(camera.eyePos.y, 0.0f, 1e-3);
        EXPECT_NEAR(camera.eyePos.z, zoom, 0.05);
        // Each row holds a position in the view as fractions of its size and the map point it must
        // hit. The two are equal throughout, so the unmoved layer exactly fills the view; the
        // uneven point (0.25, 0.75) would expose a flipped axis.
        const struct {
            float x, y, u, v;
        } rays[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.25f, 0.75f}};
        for (const auto& r : rays) {
            const Vec2T<float> t = mapPointOfPixel(camera, size, r.x * size.x, r.y * size.y);
            EXPECT_NEAR(t.x, r.u, 1e-3) << r.x << ", " << r.y;
            EXPECT_NEAR(t.y, r.v, 1e-3) << r.x << ", " << r.y;
        }
    }
}

TEST_F(Neon3DEffectTest, ACameraLayerOfTheCompositionReplacesTheDefaultCamera)
{
    RenderCameraLayer* layerCamera = comp.addCamera(Vec2T<float>(64, 48));
    layerCamera->setLayerDuration(TimeUnit(10.0, 30.0));
    const float zoom = layerCamera->getZoomLength();
    // Twice the zoom length at the same place: the picture is seen twice as large.
    layerCamera->setZoomLength(2.0f * zoom, true);
    comp.setActiveCamera(layerCamera);
    Neon3DEffect effect(host);
    const Vec2i size(128, 96);
    const Neon3DEffect::SceneCamera camera = effect.sceneCamera(TimeUnit(0.0, 30.0), size);
    // The doubled zoom gives a fov of 2 * (2 * zoom) / 96, while the eye stays at the old
    // distance. A corner ray therefore meets the plane at t = 0.5, at (-32, 24) instead of (-64,
    // 48), which is map point (0.25, 0.25).
    EXPECT_NEAR(camera.fov, 4.0f * zoom / 96.0f, 1e-3);
    EXPECT_NEAR(camera.eyePos.z, zoom, 0.05);
    const Vec2T<float> corner = mapPointOfPixel(camera, size, 0, 0);
    EXPECT_NEAR(corner.x, 0.25f, 1e-3);
    EXPECT_NEAR(corner.y, 0.25f, 1e-3);
}

TEST_F(Neon3DEffectTest, ACloneHasItsOwnStreamsAndNoDistanceField)
{
    Neon3DEffect effect(host);
    setNumberStream(effect, neonId(3), 4);
    // Preparing a frame gives the source its distance field. Without this step the check that the
    // clone has none would hold even if the pointer were copied.
    loaded(effect);
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect("JX_3D_Neon", host));
    ASSERT_TRUE(dynamic_cast<Neon3DEffect*>(made.get()));
    Neon3DEffect clone(effect);
    EXPECT_FALSE(clone.distanceField());
    ASSERT_EQ(clone.streams().size(), effect.streams().size());
    EXPECT_NE(clone.streams()[1], effect.streams()[1]);
    // The source changes after the copy was made. Each effect then loads its own stream, so a
    // shared stream would make the clone report 9 instead of 4.
    setNumberStream(effect, neonId(3), 9);
    EXPECT_EQ(loaded(clone).zCopies, 4);
    EXPECT_EQ(loaded(effect).zCopies, 9);
}

namespace {

// The view is square here and is set before the base class sets up. Tests that want another shape
// call resize themselves.
class Neon3DSceneGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 128;
        height = 128;
        EffectGLTest::SetUp();
    }
};

} // namespace

TEST_F(Neon3DSceneGLTest, EveryUniformTheScenePassSetsExistsInTheProgram)
{
    Neon3DEffect effect(layer);
    std::shared_ptr<GLShader> program = PassDrawing::registeredProgram(layer, "JX_3D_Neon");
    ASSERT_TRUE(program);
    Neon3DEffect::Settings s;
    // The largest copy count makes the uniforms fill all 20 matrices, so the whole range the pass
    // can send is covered.
    s.zCopies = 20;
    const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(s, Vec2i(width, height), {});
    const GLPass pass = Neon3DEffect::ScenePass(u, upload(Picture(4, 4)));
    EXPECT_EQ(pass.program, "JX_3D_Neon");
    expectPassUniformsExist(*program, pass, "scene pass");
    // What the pass's callback sets.
    std::vector<std::string> names = {"userColors", "cameraRotation"};
    for (int i = 0; i < 20; ++i) {
        names.push_back("transforms[" + std::to_string(i) + "]");
    }
    for (const std::string& name : names) {
        EXPECT_NE(program->getUniformLocation(name), -1) << name;
    }
}

TEST_F(Neon3DSceneGLTest, ARingGivesBrightPixelsOnTheRingAndNoAlphaFarFromIt)
{
    // A ring about (48, 80) from the bottom-left, between radii 24 and 30: tubes of radius 3 about both edges
    // cover radii 21 to 33, at full quality.
    Texture input = upload(ring(128, 128, 48, 80, 24, 30, 255, 255, 255));
    // The effect stays with the test: drawEffect does not take it over, so it is deleted here once
    // the picture has been read back.
    auto* effect = new Neon3DEffect(layer);
    setNumberStream(*effect, neonId(2), 3);
    setNumberStream(*effect, neonId(5), 1);
    setNumberStream(*effect, neonId(8), 5);
    const Picture out = drawEffect(effect, input);
    delete effect;
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 128);
    // Samples lie on all four sides and on one diagonal. Pixel (72, 80) is 24.5 from the centre
    // and (67, 99) about 27.6, both within the covered radii 21 to 33.
    const int onRing[][2] = {{72, 80}, {75, 80}, {21, 80}, {48, 104}, {48, 110}, {48, 53}, {67, 99}};
    for (const auto& p : onRing) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        EXPECT_GT(out.channel(p[0], p[1], 3), 0.95f);
        // The largest of the three channels is tested, so the check is about brightness and does
        // not depend on the tube's hue.
        EXPECT_GT(std::max({out.channel(p[0], p[1], 0), out.channel(p[0], p[1], 1), out.channel(p[0], p[1], 2)}), 0.8f);
    }
    // The hole, far away, and where the ring would lie if the picture came out upside down.
    const int away[][2] = {{48, 80}, {120, 8}, {100, 100}, {110, 20}, {48, 21}};
    for (const auto& p : away) {
        EXPECT_LT(out.channel(p[0], p[1], 3), 0.08f) << p[0] << ", " << p[1];
    }
}

TEST_F(Neon3DSceneGLTest, AHalfSizeLayerDrawsItsCopiesAtTheSizeOfAFullSizeOne)
{
    // A ring of radii 12 to 15 about the layer's centre, two copies (the second 100 units behind), no glow; on
    // the 128 x 128 composition's own size and on a 64 x 64 layer of it. Both show the same rings about their
    // centres, pixel for pixel.
    const auto draw = [&](int side) {
        resize(side, side);
        const float c = side / 2.0f;
        Texture input = upload(ring(side, side, c, c, 12, 15, 255, 255, 255));
        auto* effect = new Neon3DEffect(layer);
        setNumberStream(*effect, neonId(2), 2);
        setNumberStream(*effect, neonId(3), 2);
        setNumberStream(*effect, neonId(5), 1);
        setNumberStream(*effect, neonId(9), 0);
        const Picture out = drawEffect(effect, input);
        delete effect;
        return out;
    };
    const Picture full = draw(128);
    const Picture half = draw(64);
    ASSERT_EQ(full.width, 128);
    ASSERT_EQ(half.width, 64);
    writePng(full, "neon3d_full_size_layer.png");
    writePng(half, "neon3d_half_size_layer.png");
    int covered = 0;
    // Offsets from -31 to 31 keep the smaller picture within pixels 1 to 63, while the larger one
    // is read from 33 to 95.
    for (int y = -31; y < 32; ++y) {
        for (int x = -31; x < 32; ++x) {
            const float a = full.channel(64 + x, 64 + y, 3);
            // Counts covered pixels because two empty pictures would also agree everywhere; the
            // total is checked after the loop.
            covered += a > 0.5f ? 1 : 0;
            ASSERT_NEAR(half.channel(32 + x, 32 + y, 3), a, 0.1f) << "at " << x << ", " << y << " from the centre";
        }
    }
    // Both rings (tubes about both edges of each copy) and nothing else.
    EXPECT_GT(covered, 800);
    EXPECT_LT(full.channel(64, 64, 3), 0.1f);
    EXPECT_LT(full.channel(120, 120, 3), 0.1f);
}

TEST_F(Neon3DSceneGLTest, CopiesTakeLoopGradientOrLayerColours)
{
    // Copies side by side, 22 units apart, each a small ring whose tube at (25 + 22 i, 16) is hit head on; where
    // fewer than five are drawn the places of the others stay empty.
    resize(128, 32);
    Texture input = upload(ring(128, 32, 20, 16, 4, 6, 255, 128, 0));
    const ColorT<float> c1(0.2745f, 0.7843f, 1.0f, 1.0f);
    const ColorT<float> c2(1.0f, 0.098f, 0.098f, 1.0f);
    const ColorT<float> c3(0.098f, 1.0f, 0.098f, 1.0f);
    auto mid = [](const ColorT<float>& a, const ColorT<float>& b) {
        return ColorT<float>((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1.0f);
    };
    const ColorT<float> layerColour(1.0f, 128 / 255.0f, 0.0f, 1.0f);
    const struct {
        const char* name;
        int menu;
        int count;
        ColorT<float> copies[5];
    } cases[] = {
        {"loop", 1, 5, {c1, c2, c3, c1, c2}},
        {"gradient", 3, 5, {c1, mid(c1, c2), c2, mid(c2, c3), c3}},
        {"gradient of one copy", 3, 1, {c1}},
        {"layer colour", 4, 5, {layerColour, layerColour, layerColour, layerColour, layerColour}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* effect = new Neon3DEffect(layer);
        setNumberStream(*effect, neonId(5), 1);
        setNumberStream(*effect, neonId(2), 2);
        setNumberStream(*effect, neonId(3), c.count);
        setNumberStream(*effect, neonId(8), 1);
        setNumberStream(*effect, neonId(9), 0);
        setNumberStream(*effect, neonId(12), c.menu);
        setNumberStream(*effect, neonId(13), 3);
        // The step runs along x alone. Setting the z step to 0 overrides the default of -100,
        // which would make later copies smaller and move them off their sample points.
        setNumberStream(*effect, neonId(35), 22);
        setNumberStream(*effect, neonId(37), 0);
        const Picture out = drawEffect(effect, input);
        delete effect;
        ASSERT_EQ(out.width, 128);
        for (int i = 0; i < 5; ++i) {
            const int x = 25 + 22 * i;
            SCOPED_TRACE(i);
            // Places past the requested count are still sampled, to show that a lone copy leaves
            // them empty.
            if (i >= c.count) {
                EXPECT_LT(out.channel(x, 16, 3), 0.02f) << "no such copy";
                continue;
            }
            ASSERT_GT(out.channel(x, 16, 3), 0.95f);
            EXPECT_NEAR(out.channel(x, 16, 0), c.copies[i].r, 0.04f);
            EXPECT_NEAR(out.channel(x, 16, 1), c.copies[i].g, 0.04f);
            EXPECT_NEAR(out.channel(x, 16, 2), c.copies[i].b, 0.04f);
            // Tubes of radius 2 about the edges 4 and 6 cover 2 to 8 units from a copy's centre.
            // Pixel x + 6 is 11.5 from its own centre and 10.5 from the next, so it must be clear.
            EXPECT_LT(out.channel(x + 6, 16, 3), 0.02f) << "nothing between the copies";
        }
    }
}

TEST_F(Neon3DSceneGLTest, CopiesScaledToNothingAreLeftOut)
{
    // Five copies 22 units apart with the step's x scale 0: copy 0 keeps scale 1 (0 to the power 0), the others
    // have no inverse and must not be drawn anywhere, least of all over copy 0 at full size.
    resize(128, 32);
    Texture input = upload(ring(128, 32, 20, 16, 4, 6, 255, 128, 0));
    const ColorT<float> c1(0.2745f, 0.7843f, 1.0f, 1.0f);
    auto* effect = new Neon3DEffect(layer);
    setNumberStream(*effect, neonId(5), 1);
    setNumberStream(*effect, neonId(2), 2);
    setNumberStream(*effect, neonId(3), 5);
    setNumberStream(*effect, neonId(8), 1);
    setNumberStream(*effect, neonId(9), 0);
    setNumberStream(*effect, neonId(12), 1);
    setNumberStream(*effect, neonId(13), 3);
    setNumberStream(*effect, neonId(35), 22);
    setNumberStream(*effect, neonId(37), 0);
    setNumberStream(*effect, neonId(41), 0);
    // Prepared by hand because the uniforms are inspected before anything is drawn; values() would
    // otherwise not hold the streams set above.
    effect->prepareForFrame(time);
    const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(effect->values(), Vec2i(128, 32), {});
    ASSERT_EQ(u.transforms.size(), 5u);
    for (int i = 1; i < 5; ++i) {
        // A matrix of 16 zeros is the mark for a copy to skip. It cannot be confused with a real
        // inverse, whose last element is 1.
        for (float e : u.transforms[i].m) {
            ASSERT_EQ(e, 0.0f) << "copy " << i << " is marked to be skipped";
        }
    }
    const Picture out = drawEffect(effect, input);
    delete effect;
    ASSERT_EQ(out.width, 128);
    ASSERT_GT(out.channel(25, 16, 3), 0.95f);
    EXPECT_NEAR(out.channel(25, 16, 0), c1.r, 0.04f) << "copy 0 alone, in its own colour";
    EXPECT_NEAR(out.channel(25, 16, 1), c1.g, 0.04f);
    EXPECT_NEAR(out.channel(25, 16, 2), c1.b, 0.04f);
    for (int i = 1; i < 5; ++i) {
        EXPECT_LT(out.channel(25 + 22 * i, 16, 3), 0.02f) << "copy " << i;
    }
}

TEST_F(Neon3DSceneGLTest, AContextTooOldForTheSceneLogsOneErrorAndKeepsTheInput)
{
    // Settings that have not seen a frame know no GL version: too old for the scene program.
    auto old = std::make_shared<GLGlobalSettings>(nullptr);
    auto* other = new RenderAVLayer(comp.get());
    comp->addLayer(other, false, LayerGroupContent);
    // The layer gets its own settings object, separate from the one the fixture draws with, so the
    // version test fails for this layer alone.
    other->setGLGlobalSettings(old);
    other->addLayerFlags(RenderLayer::kFlagEffects);
    other->setSize(width, height);
    auto target = std::make_shared<GLRenderDestination>(width, height);
    old->frameBufferManager()->pushDestination(target);
    auto* effect = new Neon3DEffect(other);
    other->addEffect(effect);
    Texture input = upload(ring(128, 128, 64, 64, 14, 22, 255, 255, 255));
    const std::string log = nqtest::captureLog([&] {
        // Two frames are run to show that the error is not repeated. The RenderLayer versions are
        // called by name, which bypasses overrides in the derived layer and runs the base class's
        // own effect handling.
        for (int frame = 0; frame < 2; ++frame) {
            other->RenderLayer::prepareForFrame(time);
            EXPECT_FALSE(other->RenderLayer::drawSelf(input, time)) << "the chain keeps its input";
        }
    });
    const std::string message = "JX_3D_Neon effect requires Opengl ES3 or higher.";
    EXPECT_NE(log.find(message), std::string::npos) << log;
    // The first and last occurrence coincide only if the message appears exactly once.
    EXPECT_EQ(log.find(message), log.rfind(message)) << "logged once";
    // Undone in reverse: the destination is popped, the effect leaves the layer, and the layer
    // leaves the composition before it is deleted, so neither is left with a pointer to something
    // gone.
    old->frameBufferManager()->popDestination();
    other->removeEffect(effect, true);
    comp->removeLayer(other);
    delete other;
}

TEST_F(Neon3DSceneGLTest, AnEmptyTextureDrawsNothing)
{
    Neon3DEffect effect(layer);
    effect.prepareForFrame(time);
    // False means that no output was made, the same answer that lets a chain go on with its input.
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

// The copy transform, stroke and glow had no bound (a 720p frame took 20.8 s with them at 1e30, 1.4 s at the
// defaults, with no log line; the step's scale is raised to the copy's power). Past what can be drawn they are
// held within their bounds, with one log line naming them until the values are drawable again.
TEST_F(Neon3DEffectTest, ParametersPastWhatCanBeDrawnAreBoundedWithOneLogLine)
{
    // Each row lists the streams to set, the names expected in the log line, or null for no line,
    // and a check of the resulting settings.
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> streams;
        const char* logged;
        std::function<void(const Neon3DEffect::Settings&)> check;
    } cases[] = {
        {"defaults", {}, nullptr, [](const Neon3DEffect::Settings& s) { EXPECT_FLOAT_EQ(s.strokeWidth, 5.0f); }},
        {"stroke", {{2, 1e30}}, "stroke width",
            [](const Neon3DEffect::Settings& s) { EXPECT_FLOAT_EQ(s.strokeWidth, Neon3DEffect::kShapeRange); }},
        {"glow", {{8, 1e30}, {9, -1e30}}, "glow size, glow opacity",
            [](const Neon3DEffect::Settings& s) {
                EXPECT_FLOAT_EQ(s.glowSize, Neon3DEffect::kShapeRange);
                EXPECT_FLOAT_EQ(s.glowOpacity, 0.0f);
            }},
        {"translation", {{25, 1e30}, {37, -1e30}}, "translation",
            [](const Neon3DEffect::Settings& s) {
                EXPECT_FLOAT_EQ(s.translate1.x, Neon3DEffect::kMaxReach);
                EXPECT_FLOAT_EQ(s.translate2.z, -Neon3DEffect::kMaxReach);
            }},
        // 2 to the 19th power is past the bound by the last of 20 copies; 1e-30 leaves every copy but the first out.
        {"doubling copies", {{3, 20}, {41, 200}}, "copy scale",
            [](const Neon3DEffect::Settings& s) {
                EXPECT_NEAR(Neon3DEffect::CopyModel(s, 19).transformPoint(Vec3T<float>(1, 0, 0)).x, 1000.0f, 1e-2);
                // The bound applies to each copy's power, not to the step. Copy 9 keeps its true 2
                // to the 9th, 512, while copy 19 would reach 524288 and is held at 1000. Limiting
                // the step itself would shrink copy 9 as well.
                EXPECT_NEAR(Neon3DEffect::CopyModel(s, 9).transformPoint(Vec3T<float>(1, 0, 0)).x, 512.0f, 1e-3);
            }},
        {"vanishing copies", {{3, 4}, {42, 1e-28}}, "copy scale",
            [](const Neon3DEffect::Settings& s) {
                const Neon3DEffect::Uniforms u = Neon3DEffect::UniformsFor(s, Vec2i(64, 32), {});
                ASSERT_EQ(u.transforms.size(), 4u);
                // The last element tells a usable inverse from the all-zero mark: copy 0 has the
                // step's scale to the power 0, which is 1, and so stays drawable.
                EXPECT_NE(u.transforms[0].m[15], 0.0f);
                for (int i = 1; i < 4; ++i) {
                    EXPECT_EQ(u.transforms[static_cast<size_t>(i)].m[15], 0.0f) << "copy " << i << " is left out";
                }
            }},
        {"turns past a full turn", {{28, 720}, {40, 1e6}}, nullptr, [](const Neon3DEffect::Settings&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Neon3DEffect effect(host);
        for (const auto& stream : c.streams) {
            setNumberStream(effect, neonId(stream.first), stream.second);
        }
        const std::string log = nqtest::captureLog([&] { loaded(effect); });
        if (c.logged == nullptr) {
            EXPECT_EQ(log.find("JX_3D_Neon"), std::string::npos) << log;
        } else {
            // The bracket after the names closes the list, so the check also fails if the line
            // names a further parameter.
            EXPECT_NE(log.find(std::string("JX_3D_Neon: values past what can be drawn are held within their bounds: ")
                          + c.logged + " ("),
                std::string::npos)
                << log;
        }
        c.check(effect.values());
        // Same effect, same values, second load: the line must not come again.
        EXPECT_EQ(nqtest::captureLog([&] { loaded(effect); }).find("JX_3D_Neon"), std::string::npos) << "logged once";
    }
    // Drawable again, and past the bounds again: logged again.
    Neon3DEffect effect(host);
    setNumberStream(effect, neonId(2), 1e30);
    // The captured text is dropped on purpose; this load only puts the effect into its
    // already-logged state. The drawable value that follows has to clear that state, or the last
    // load would stay silent.
    nqtest::captureLog([&] { loaded(effect); });
    setNumberStream(effect, neonId(2), 5);
    EXPECT_TRUE(nqtest::captureLog([&] { loaded(effect); }).empty());
    setNumberStream(effect, neonId(2), 1e30);
    EXPECT_NE(nqtest::captureLog([&] { loaded(effect); }).find("stroke width"), std::string::npos);
}

// With every length, the glow and the copy transform at 1e30 and all 20 copies, the frame is still drawn.
TEST_F(Neon3DSceneGLTest, AFrameOfParametersAtTheirBoundsIsDrawn)
{
    Texture input = upload(ring(128, 128, 64, 64, 24, 30, 255, 255, 255));
    auto* effect = new Neon3DEffect(layer);
    setNumberStream(*effect, neonId(3), 20);
    // Covers stroke, glow, and both translations and scales. The turns are left out, since large
    // angles are not bounded.
    for (int number : {2, 8, 9, 25, 26, 27, 31, 32, 33, 35, 36, 37, 41, 42, 43}) {
        setNumberStream(*effect, neonId(number), 1e30);
    }
    Picture out;
    const std::string log = nqtest::captureLog([&] { out = drawEffect(effect, input); });
    delete effect;
    EXPECT_NE(log.find("values past what can be drawn are held within their bounds"), std::string::npos) << log;
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 128);
    for (int y = 0; y < 128; y += 16) {
        for (int x = 0; x < 128; x += 16) {
            for (int k = 0; k < 4; ++k) {
                // An overflow on the way to the picture would surface as an infinity or NaN, so a
                // coarse grid of 64 pixels is tested for finite values and not for particular
                // colours.
                ASSERT_TRUE(std::isfinite(out.channel(x, y, k))) << x << ", " << y;
            }
        }
    }
}
