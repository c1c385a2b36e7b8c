#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "Quick3DScene.h"
#include "Quick3DSceneProgram.h"
#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "support/LogCapture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLightLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using namespace quick3dtest;

namespace {

// A square composition and layer of side pixels with an opaque grey input. Without a camera layer the default
// camera looks down -z at the composition's centre, the world origin, from zoom units in front (y up); a
// model at the origin is drawn centred.
class Quick3DSceneTest : public EffectGLTest {
protected:
    explicit Quick3DSceneTest(int side = 128)
    {
        width = side;
        height = side;
    }
    void SetUp() override
    {
        EffectGLTest::SetUp();
        Picture grey(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                grey.set(x, y, 128, 128, 128, 255);
            }
        }
        input = upload(grey);
        effect = new Quick3DEffect(layer);
    }
    void TearDown() override
    {
        delete effect;
        for (RenderLayer* extra : extras) {
            comp->removeLayer(extra);
            delete extra;
        }
        EffectGLTest::TearDown();
    }
    // A light of the composition at (x, y, z) in composition pixels, aimed at the composition's centre.
    RenderLightLayer* light(int type, float x, float y, float z, float intensity = 100)
    {
        auto* made = new RenderLightLayer(comp.get(), type);
        comp->addLayer(made, false, LayerGroupContent);
        made->setLayerDuration(TimeUnit(10.0, 30.0));
        made->setIntensity(intensity);
        made->setColor(ColorT<float>(1, 1, 1, 1));
        made->setPosition(Vec3T<float>(x, y, z));
        made->setAnchor(Vec3T<float>(width / 2.0f, height / 2.0f, 0.0f));
        extras.push_back(made);
        return made;
    }

    Texture input;
    Quick3DEffect* effect = nullptr;
    std::vector<RenderLayer*> extras;
};

float level(const Picture& p, int x, int y, int c)
{
    return p.channel(x, y, c);
}

} // namespace

TEST_F(Quick3DSceneTest, LitSphereHasALitCentreAndTransparentCorners)
{
    sphere(*effect, 0, 40, 0, 0, 0);
    whiteMaterial(*effect, 0, kBlinnPhongEntry);
    // In front of the sphere, on the camera's axis.
    light(RenderLightLayer::Point, 64, 64, -300);
    const Picture out = drawEffect(effect, input);
    ASSERT_EQ(out.width, 128);
    EXPECT_EQ(out.at(64, 64)[3], 255);
    EXPECT_GT(level(out, 64, 64, 0), 0.5f) << "well above the ambient 0.1";
    EXPECT_GT(level(out, 64, 64, 0), level(out, 64, 40, 0)) << "brightest where the normal faces the light";
    for (const auto& corner : {std::make_pair(0, 0), std::make_pair(127, 0), std::make_pair(0, 127),
             std::make_pair(127, 127)}) {
        EXPECT_EQ(out.at(corner.first, corner.second)[3], 0) << corner.first << ", " << corner.second;
    }
}

TEST_F(Quick3DSceneTest, ASpotLightWithoutFeatherLightsOnlyInsideItsCone)
{
    // A cone of 10 degrees from 260 units in front of the sphere's face covers about 23 units around its centre.
    sphere(*effect, 0, 40, 0, 0, 0);
    whiteMaterial(*effect, 0, kBlinnPhongEntry);
    RenderLightLayer* spot = light(RenderLightLayer::Spot, 64, 64, -300);
    spot->setConeAngle(10);
    spot->setConeFeather(0);
    const Picture out = drawEffect(effect, input);
    ASSERT_EQ(out.width, 128);
    EXPECT_GT(level(out, 64, 64, 0), 0.5f) << "inside the cone";
    EXPECT_NEAR(level(out, 64 + 32, 64, 0), 0.1f, 1.5f / 255) << "outside: the ambient term only";
    EXPECT_NEAR(level(out, 64, 64 - 32, 1), 0.1f, 1.5f / 255);
}

TEST_F(Quick3DSceneTest, WithoutLightsTheModelsShowTheAmbientTerm)
{
    // Ambient 0.1, no light of any kind, white albedo and full ambient occlusion.
    const std::pair<double, float> cases[] = {{kBlinnPhongEntry, 0.1f}, {kPBREntry, std::pow(0.1f, 1.0f / 2.2f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Quick3DEffect scene(layer);
        sphere(scene, 0, 40, 0, 0, 0);
        whiteMaterial(scene, 0, c.first);
        scene.prepareForFrame(time);
        Quick3DSceneShader program;
        program.prepare(&scene);
        std::shared_ptr<GLShader> shader = program.shader();
        ASSERT_TRUE(shader);
        GLPassRunner runner;
        GLPass pass;
        pass.shader = shader.get();
        pass.flipFromInput = false;
        pass.uniforms = [&](GLShader&) {
            scene.submitFrame(shader);
            shader->setUniform3f("ambient", 0.1f, 0.1f, 0.1f);
            for (const char* count : {"pointLightCount", "spotLightCount", "parallelLightCount"}) {
                shader->setUniform1i(count, 0);
            }
        };
        const Picture out = drawInto(width, height, [&] { return runner.draw(settings.get(), pass); });
        ASSERT_EQ(out.width, width);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(level(out, 64, 64, ch), c.second, 1.5f / 255) << ch;
        }
        EXPECT_EQ(out.at(64, 64)[3], 255);
        EXPECT_EQ(out.at(2, 2)[3], 0);
    }
}

TEST_F(Quick3DSceneTest, AnimatedRadiusKeepsTheProgramWhileHoleAndBendRebuildIt)
{
    const struct {
        const char* name;
        double type;
        int number;
        double value;
        bool rebuilt;
    } cases[] = {{"radius", kSphereEntry, kRadius, 30, false}, {"bend", kSphereEntry, kBend, 1, true},
        {"hole", 2, kHole, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DEffect scene(layer);
        sphere(scene, 0, 40, 0, 0, 0);
        whiteMaterial(scene, 0, kBlinnPhongEntry);
        set(scene, kModelType, c.type);
        if (c.number == kRadius) {
            auto radius = stream(scene, kRadius);
            radius->addKeyframe(0, PropertyValue(40.0, PropertyValue::kOneD), kInterpolatorLinear);
            radius->addKeyframe(1000, PropertyValue(10.0, PropertyValue::kOneD), kInterpolatorLinear);
        }
        drawEffect(&scene, input, 0.0);
        const std::shared_ptr<GLShader> first = scene.sceneShader().shader();
        ASSERT_TRUE(first);
        if (c.number != kRadius) {
            set(scene, c.number, c.value);
        }
        const Picture out = drawEffect(&scene, input, 0.5);
        EXPECT_EQ(scene.sceneShader().shader() != first, c.rebuilt);
        if (c.number == kRadius) {
            EXPECT_FLOAT_EQ(scene.modelData(0)->modelRadius(), 25.0f);
            EXPECT_EQ(out.at(64, 64)[3], 255);
            EXPECT_EQ(out.at(64, 64 + 36)[3], 0) << "the smaller sphere of the later frame";
        }
    }
}

TEST_F(Quick3DSceneTest, AModelThatAppearsIsDrawn)
{
    // A scale of 0 leaves the sphere without a transform: no model. Restoring it changes no text-relevant value.
    sphere(*effect, 0, 40, 0, 0, 0);
    whiteMaterial(*effect, 0, kBlinnPhongEntry);
    set(*effect, kScaleX, 0);
    Picture out = drawEffect(effect, input);
    ASSERT_EQ(out.width, 128);
    EXPECT_EQ(out.at(64, 64)[3], 0);
    set(*effect, kScaleX, 100);
    out = drawEffect(effect, input);
    ASSERT_EQ(out.width, 128);
    EXPECT_EQ(out.at(64, 64)[3], 255);
}

TEST_F(Quick3DSceneTest, UnknownBlendMenuValuesCombineAsTheFirstMode)
{
    for (double entry : {0.0, 7.0, 40.0}) {
        SCOPED_TRACE(entry);
        Quick3DEffect scene(layer);
        sphere(scene, 0, 20, -30, 0, 0);
        sphere(scene, 1, 20, 30, 0, 0);
        whiteMaterial(scene, 0, kBlinnPhongEntry);
        set(scene, kModelBlend, entry);
        const Picture out = drawEffect(&scene, input);
        EXPECT_EQ(scene.modelBlend(), 0);
        EXPECT_EQ(scene.sceneShader().blendMode(), 0);
        ASSERT_EQ(out.width, 128);
        // Composition pixels 30 either side of the centre, at the camera's scale of the front faces.
        EXPECT_EQ(out.at(64 - 33, 64)[3], 255) << "model 1";
        EXPECT_EQ(out.at(64 + 33, 64)[3], 255) << "model 2, black with material 2 off";
        EXPECT_EQ(out.at(64, 64)[3], 0) << "between the spheres";
    }
}

TEST_F(Quick3DSceneTest, OverlappingModelsShowTheMaterialOfTheNearerSurface)
{
    sphere(*effect, 0, 25, -20, 0, 0, 1);
    sphere(*effect, 1, 25, 20, 0, 0, 2);
    whiteMaterial(*effect, 0, kBlinnPhongEntry);
    whiteMaterial(*effect, 1, kBlinnPhongEntry);
    setColor(*effect, kBaseColor, 1, 0, 0, 1);
    setColor(*effect, kBaseColor + kMaterialStride, 0, 0, 1, 1);
    set(*effect, kModelBlend, 1);
    const Picture out = drawEffect(effect, input);
    ASSERT_EQ(out.width, 128);
    for (int x : {40, 56}) {
        EXPECT_EQ(out.at(x, 64)[0], 255) << x;
        EXPECT_EQ(out.at(x, 64)[2], 0) << x;
    }
    for (int x : {72, 88}) {
        EXPECT_EQ(out.at(x, 64)[0], 0) << x;
        EXPECT_EQ(out.at(x, 64)[2], 255) << x;
    }
}

TEST_F(Quick3DSceneTest, DepthGradientMixesItsColourOverTheBaseModel)
{
    // A white Blinn-Phong sphere of radius 40 lit by the ambient white; the gradient is spherical around the
    // origin, so every hit lies 40 units out.
    const struct {
        const char* name;
        int colours;
        double far;
        double intensity;
        float r, g, b;
    } cases[] = {
        {"one colour", 1, 1000, 100, 1, 0, 0},
        {"beyond the end takes the last colour", 2, 10, 50, 0.5f, 1, 0.5f},
        {"near the start keeps the first", 2, 4000, 100, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DEffect scene(layer);
        sphere(scene, 0, 40, 0, 0, 0);
        whiteMaterial(scene, 0, kBlinnPhongEntry);
        set(scene, kDepthEnable, 1);
        set(scene, kDepthType, 2);
        set(scene, kColorCount, c.colours);
        setColor(scene, kColor1, 1, 0, 0, 1);
        set(scene, kStop1, 0);
        setColor(scene, kColor1 + 2, 0, 1, 0, 1);
        set(scene, kStop1 + 2, 100);
        set(scene, 178, c.far);
        set(scene, 196, c.intensity);
        const Picture out = drawEffect(&scene, input);
        ASSERT_EQ(out.width, 128);
        EXPECT_NEAR(level(out, 64, 64, 0), c.r, 2.0f / 255);
        EXPECT_NEAR(level(out, 64, 64, 1), c.g, 2.0f / 255);
        EXPECT_NEAR(level(out, 64, 64, 2), c.b, 2.0f / 255);
    }
}

TEST_F(Quick3DSceneTest, AntiAliasMenuFiveAveragesEightByEightSamplesAtEdges)
{
    sphere(*effect, 0, 40, 0, 0, 0);
    whiteMaterial(*effect, 0, kBlinnPhongEntry);
    const Picture sharp = drawEffect(effect, input);
    set(*effect, kAntiAlias, 5);
    const Picture smooth = drawEffect(effect, input);
    ASSERT_EQ(sharp.width, 128);
    ASSERT_EQ(smooth.width, 128);
    std::shared_ptr<GLShader> shader = effect->sceneShader().shader();
    int samples = 0;
    nqtest::GLEnvironment::gl()->glGetUniformiv(shader->program(), shader->getUniformLocation("antiAliasSamples"), &samples);
    EXPECT_EQ(samples, 8);
    // Edge pixels (where a 2 x 2 block of first samples differs) take partial coverage; the outline of the
    // sphere is about 260 pixels long.
    int partial = 0;
    int sharpPartial = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int a = smooth.at(x, y)[3];
            partial += a > 0 && a < 255 ? 1 : 0;
            const int b = sharp.at(x, y)[3];
            sharpPartial += b > 0 && b < 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(sharpPartial, 0);
    EXPECT_GT(partial, 150);
    EXPECT_EQ(smooth.at(64, 64)[0], sharp.at(64, 64)[0]) << "the inside is one sample";
}

TEST_F(Quick3DSceneTest, ACloneSamplesItsOwnStreams)
{
    sphere(*effect, 0, 40, 0, 0, 0);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect, layer));
    auto* copy = dynamic_cast<Quick3DEffect*>(clone.get());
    ASSERT_TRUE(copy);
    set(*copy, kRadius, 15);
    set(*copy, kAntiAlias, 3);
    copy->prepareForFrame(time);
    effect->prepareForFrame(time);
    EXPECT_FLOAT_EQ(copy->modelData(0)->modelRadius(), 15.0f);
    EXPECT_FLOAT_EQ(effect->modelData(0)->modelRadius(), 40.0f);
    EXPECT_EQ(copy->antiAlias(), 2);
    EXPECT_EQ(effect->antiAlias(), -1) << "unfilled";
    ASSERT_EQ(copy->streams().size(), effect->streams().size());
    EXPECT_NE(copy->antiAliasStream(), effect->antiAliasStream());
    EXPECT_EQ(copy->antiAliasStream(), stream(*copy, kAntiAlias));
    for (size_t i = 0; i < copy->mapLayerStreams().size(); ++i) {
        EXPECT_NE(copy->mapLayerStreams()[i], effect->mapLayerStreams()[i]);
    }
}

namespace {

// A layer whose effect chain a test runs as drawing does: what runEffects returns is what the layer composites.
class ChainLayer : public RenderAVLayer {
public:
    using RenderAVLayer::RenderAVLayer;
    using RenderAVLayer::runEffects;
};

} // namespace

TEST_F(Quick3DSceneTest, TooOldAContextLogsOnceAndKeepsTheInput)
{
    // Settings that never learnt a GL version count as a context too old for the scene program.
    auto old = std::make_shared<GLGlobalSettings>(nullptr);
    auto target = std::make_shared<GLRenderDestination>(width, height);
    old->frameBufferManager()->pushDestination(target);
    layer->setGLGlobalSettings(old);
    sphere(*effect, 0, 40, 0, 0, 0);
    Picture first;
    Picture second;
    const std::string log = nqtest::captureLog([&] {
        first = drawEffect(effect, input);
        second = drawEffect(effect, input, 0.5);
    });
    old->frameBufferManager()->popDestination();
    layer->setGLGlobalSettings(settings);
    const std::string message = "JX_Quick3D effect requires Opengl ES3 or higher.";
    ASSERT_NE(log.find(message), std::string::npos) << log;
    EXPECT_EQ(log.find(message), log.rfind(message)) << "logged once";
    EXPECT_EQ(first.width, 0) << "the chain keeps its input";
    EXPECT_EQ(second.width, 0);
    EXPECT_EQ(effect->modelData(0)->modelType(), 0) << "the frame was never prepared";
    EXPECT_FALSE(effect->sceneShader().shader()) << "nor drawn";
}

TEST_F(Quick3DSceneTest, TooOldAContextPassesTheInputPicturesOn)
{
    // Red left, blue right, a green bottom row: what the layer composites must be this picture, not a blank.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.set(x, y, x < width / 2 ? 255 : 0, y == 0 ? 255 : 0, x < width / 2 ? 0 : 255, 255);
        }
    }
    const Texture shown = upload(picture);
    auto old = std::make_shared<GLGlobalSettings>(nullptr);
    auto target = std::make_shared<GLRenderDestination>(width, height);
    old->frameBufferManager()->pushDestination(target);
    auto* chain = new ChainLayer(comp.get());
    comp->addLayer(chain, false, LayerGroupContent);
    extras.push_back(chain);
    chain->setLayerDuration(TimeUnit(10.0, 30.0));
    chain->setGLGlobalSettings(old);
    chain->addLayerFlags(RenderLayer::kFlagEffects);
    chain->setSize(width, height);
    chain->layerSizeExtendData().baseSize = Vec2i(width, height);
    chain->layerSizeExtendData().size = Vec2i(width, height);
    Quick3DEffect scene(chain);
    sphere(scene, 0, 40, 0, 0, 0);
    whiteMaterial(scene, 0, kBlinnPhongEntry);
    chain->addEffect(&scene);
    std::vector<Picture> frames;
    const std::string log = nqtest::captureLog([&] {
        for (double seconds : {0.0, 0.5}) {
            const TimeUnit at(seconds, 30.0);
            chain->RenderLayer::prepareForFrame(at);
            const std::shared_ptr<GLTexture> out = chain->runEffects(shown, at);
            frames.push_back(out ? readPicture(*out) : Picture());
        }
    });
    chain->removeEffect(&scene, false);
    old->frameBufferManager()->popDestination();
    EXPECT_NE(log.find("JX_Quick3D effect requires Opengl ES3 or higher."), std::string::npos) << log;
    for (const Picture& frame : frames) {
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        EXPECT_EQ(frame.bytes, picture.bytes) << "the input, pixel for pixel";
    }
    EXPECT_FALSE(scene.sceneShader().shader()) << "no scene drawn";
}

TEST(Quick3DEffectRules, RenderValuesFromTheMenus)
{
    const struct {
        const char* name;
        double antiAlias;
        double blend;
        double factor;
        double precision;
        int enable;
        int samples;
        float mix;
        float inverse;
        float step;
    } cases[] = {
        {"anti-alias off", 1, 1, 0, 100, 0, -1, 0.512f, 1 / 0.512f, 1},
        {"two samples", 2, 1, 0, 100, 1, 2, 0.512f, 1 / 0.512f, 1},
        {"eight samples", 5, 1, 0, 100, 4, 8, 0.512f, 1 / 0.512f, 1},
        {"anti-alias past the menu", 6, 1, 0, 100, 0, -1, 0.512f, 1 / 0.512f, 1},
        {"anti-alias unfilled", 0, 1, 0, 100, 0, -1, 0.512f, 1 / 0.512f, 1},
        {"mix blend", 1, 6, 50, 100, 0, -1, 0.5f, 1, 1},
        {"subtract blend", 1, 3, 50, 100, 0, -1, 25.6f, 1 / 25.6f, 1},
        {"blend past the menu", 1, 9, 50, 100, 0, -1, 25.6f, 1 / 25.6f, 1},
        {"exported precision", 1, 1, 0, 120, 0, -1, 0.512f, 1 / 0.512f, 0.82f},
        {"double precision", 1, 1, 0, 200, 0, -1, 0.512f, 1 / 0.512f, 0.1f},
        {"precision that would stop the march", 1, 1, 0, 300, 0, -1, 0.512f, 1 / 0.512f, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderAVLayer host("host", 64, 32);
        Quick3DEffect effect(&host);
        set(effect, kAntiAlias, c.antiAlias);
        set(effect, kModelBlend, c.blend);
        set(effect, kModelBlendFactor, c.factor);
        set(effect, kRenderPrecision, c.precision);
        effect.prepareForFrame(TimeUnit(0.0, 30.0));
        std::map<std::string, GLPassValue> values;
        for (const GLPassValue& v : effect.renderValues()) {
            values[v.name] = v;
        }
        ASSERT_EQ(values.count("enableAntiAlias"), 1u);
        EXPECT_EQ(values["enableAntiAlias"].values[0], c.enable);
        EXPECT_EQ(values.count("antiAliasSamples"), c.samples < 0 ? 0u : 1u);
        if (c.samples >= 0) {
            EXPECT_EQ(values["antiAliasSamples"].values[0], c.samples);
        }
        EXPECT_NEAR(values["modelMix"].values[0], c.mix, 1e-4f);
        EXPECT_NEAR(values["inverseModelMix"].values[0], c.inverse, 1e-4f);
        EXPECT_NEAR(values["stepFactor"].values[0], c.step, 1e-5f);
    }
}

TEST_F(Quick3DSceneTest, MaterialIndexesPastTheMaterialsGiveTheShadowMatteOrNothing)
{
    // Lit everywhere (no shadow cast): the matte is transparent like an unknown index; material 1 is opaque.
    const std::pair<double, int> cases[] = {{1, 255}, {3, 0}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Quick3DEffect scene(layer);
        sphere(scene, 0, 40, 0, 0, 0, c.first);
        whiteMaterial(scene, 0, kBlinnPhongEntry);
        const Picture out = drawEffect(&scene, input);
        ASSERT_EQ(out.width, 128);
        EXPECT_EQ(out.at(64, 64)[3], c.second);
    }
}

namespace {

// A 128 x 128 composition with a source table for map layers.
class Quick3DMapSceneTest : public LayerTableGLTest {
protected:
    Quick3DMapSceneTest()
    {
        width = 128;
        height = 128;
    }
};

} // namespace

TEST_F(Quick3DMapSceneTest, BaseColourFromAMapLayerFollowsTheUVMapping)
{
    // The map shows red on its left half and blue on its right, clamped at its edges. Probes on the sphere's
    // face 20 pixels either side of its centre: the planar mappings (front: the map's 128 pixels over 256 model
    // units; box and biplanar: over the 128 / 5 units around the origin, mostly from the xy plane there) put red
    // left and blue right; the sphere mapping puts both probes at longitudes in the map's right half.
    Picture map(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            map.set(x, y, x < 64 ? 255 : 0, 0, x < 64 ? 0 : 255, 255);
        }
    }
    imageLayer(map, "map");
    Texture input = upload(map);
    const struct {
        const char* name;
        double menu;
        bool leftRed;
        bool rightRed;
    } cases[] = {{"biplanar", 1, true, false}, {"box", 2, true, false}, {"sphere", 3, false, false},
        {"front", 4, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DEffect effect(layer);
        sphere(effect, 0, 40, 0, 0, 0);
        whiteMaterial(effect, 0, kBlinnPhongEntry);
        set(effect, kUVMapping, c.menu);
        set(effect, kBaseColorType, 2);
        setText(effect, 264, "map");
        set(effect, 265, 4);
        set(effect, 266, 100);
        set(effect, 267, 100);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, 128);
        for (const auto& probe : {std::make_pair(44, c.leftRed), std::make_pair(84, c.rightRed)}) {
            const uint8_t* p = out.at(probe.first, 64);
            EXPECT_EQ(p[3], 255) << probe.first;
            EXPECT_GT(probe.second ? p[0] : p[2], 200) << probe.first;
            EXPECT_LT(probe.second ? p[2] : p[0], 30) << probe.first;
        }
        EXPECT_EQ(out.at(2, 2)[3], 0);
        ASSERT_TRUE(effect.mapLayerData(0)->mapLayer());
        EXPECT_EQ(effect.mapLayerData(0)->mapLayer()->layerID(), "map");
        EXPECT_TRUE(effect.mapLayerData(1)->empty()) << "map layers without an id stay empty";
    }
}

TEST_F(Quick3DMapSceneTest, SourceTimesAskTheMapLayersAndTheSelectedModelLayer)
{
    // Each layer asked enters its id in the visited set; the effect's own layer and unknown ids are not asked.
    Picture picture(4, 4);
    for (const char* id : {"map", "shape", "unused"}) {
        imageLayer(picture, id);
    }
    layer->setLayerId("host");
    Quick3DEffect effect(layer);
    setText(effect, 264, "map");
    setText(effect, 272, "host");
    setText(effect, 280, "nobody");
    // Model 1 extrudes model layer 2; model layer 1 names a layer no model uses.
    set(effect, kModelType, 2);
    set(effect, 6, 2);
    setText(effect, 134, "unused");
    setText(effect, 142, "shape");
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> visited{"host"};
    effect.generateSourceTime(TimeUnit(0.5, 30.0), times, visited);
    EXPECT_EQ(visited, (std::set<std::string>{"host", "map", "shape"}));
}

namespace {

// A field of the frame with its array indexes dropped: "pointLights[].color".
std::string field(const std::string& name)
{
    std::string out;
    bool inIndex = false;
    for (char c : name) {
        if (c == '[') {
            inIndex = true;
            out += c;
        } else if (c == ']') {
            inIndex = false;
            out += c;
        } else if (!inIndex) {
            out += c;
        }
    }
    return out;
}

} // namespace

TEST_F(Quick3DMapSceneTest, FrameUniformsAreTheFieldsOfTheSceneProgramTheEffectDraws)
{
    // Model 1 extrudes the bar of model layer 1 with a hole, bent and decaying; model 2 is a bent, decaying
    // sphere of the PBR material, smoothly joined to it; materials sampling all four maps, one light of each
    // listed kind and anti-aliasing: every field of the scene program in use.
    Picture bar(32, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            bar.set(x, y, 255, 255, 255, 255);
        }
    }
    imageLayer(bar, "bar");
    imageLayer(bar, "map");
    for (int type : {RenderLightLayer::Point, RenderLightLayer::Spot, RenderLightLayer::Parallel}) {
        auto* light = new RenderLightLayer(comp.get(), type);
        comp->addLayer(light, false, LayerGroupContent);
        light->setLayerDuration(TimeUnit(10.0, 30.0));
        light->setPosition(Vec3T<float>(64, 64, -300));
        extras.push_back(light);
    }
    Texture input = upload(bar);
    Quick3DEffect effect(layer);
    set(effect, kModelType, 2);
    set(effect, 6, 1);
    setText(effect, 134, "bar");
    set(effect, 135, 1);
    set(effect, 8, 10);
    set(effect, kHole, 1);
    set(effect, 10, 2);
    for (int shift : {0, kModelStride}) {
        set(effect, kBend + shift, 1);
        set(effect, 28 + shift, 100);
        set(effect, 33 + shift, 1);
        set(effect, 36 + shift, 50);
    }
    for (int n : {kScaleX, kScaleY, kScaleZ}) {
        set(effect, n, 100);
    }
    sphere(effect, 1, 10, 30, 0, 0, 2);
    mappedMaterials(effect);
    set(effect, kModelBlend, 2);
    for (int k = 0; k < 4; ++k) {
        setText(effect, 264 + 8 * k, "map");
        set(effect, 266 + 8 * k, 100);
        set(effect, 267 + 8 * k, 100);
    }
    set(effect, kAntiAlias, 2);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, 128);
    const std::shared_ptr<GLShader> program = effect.sceneShader().shader();
    ASSERT_TRUE(program);
    ASSERT_NE(program->program(), 0u) << "built by the draw";
    const std::set<std::string> active = activeUniforms(program->program());
    const Quick3DUniforms frame = effect.frameUniforms();
    ASSERT_TRUE(frame.find("modelMap[0]")) << "model 1 is drawn as a layer shape";
    ASSERT_TRUE(frame.find("map[3]"));
    ASSERT_TRUE(frame.find("antiAliasSamples"));
    std::set<std::string> written;
    for (const std::string& name : frame.names()) {
        EXPECT_EQ(active.count(name), 1u) << name << " is not a field of the program";
        written.insert(field(name));
    }
    // The other way: every field of the program that is not a material's is written by the frame. The sphere's
    // record goes whole to its distance function, so the program keeps its height map fields unread.
    for (const std::string& name : active) {
        if (name.find("Material") != std::string::npos || name.rfind("model2.heightMap", 0) == 0) {
            continue;
        }
        EXPECT_EQ(written.count(field(name)), 1u) << name << " of the program is never written";
    }
}

namespace {

class Quick3DTemplateTest : public nqtest::GLTest { };

} // namespace

TEST_F(Quick3DTemplateTest, ALayerShapeModelExtrudesTheLayerItsModelLayerNames)
{
    // Model 1 is a layer shape of model layer 1, whose "ML1 Layer" names a white 32 x 8 bar kept out of the
    // frame; the red Blinn-Phong extrusion, lit by the ambient white alone, shows the bar's outline at the
    // centre over the black background.
    Config config(std::string(NQ_TEST_DATA_DIR) + "/templates/render_quick3d_layer", false);
    ASSERT_TRUE(config.isValid());
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    context.setCurrentCompTime(TimeUnit(0.0, 25.0));
    int width = 0;
    int height = 0;
    unsigned char* pixels = context.drawToMemory(width, height, true);
    ASSERT_NE(pixels, nullptr);
    const QImage frame = QImage(pixels, width, height, width * 4, QImage::Format_RGBA8888_Premultiplied).copy();
    free(pixels);
    context.unprepare();
    frame.save(QString::fromStdString(std::string(NQ_TEST_WORK_DIR) + "/quick3d_layer_shape.png"), "PNG");
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    const auto red = [&](int x, int y) {
        const QColor c = frame.pixelColor(x, y);
        return c.red() > 200 && c.green() < 30 && c.blue() < 30;
    };
    const auto black = [&](int x, int y) {
        const QColor c = frame.pixelColor(x, y);
        return c.red() < 10 && c.green() < 10 && c.blue() < 10;
    };
    // Inside the bar: its centre, near its ends and near its top and bottom edges.
    for (const auto& p : {std::make_pair(32, 32), std::make_pair(19, 32), std::make_pair(45, 32),
             std::make_pair(32, 30), std::make_pair(32, 34)}) {
        EXPECT_TRUE(red(p.first, p.second)) << p.first << ", " << p.second;
    }
    // Past its ends and above and below it: as wide as the bar and no taller.
    for (const auto& p : {std::make_pair(12, 32), std::make_pair(52, 32), std::make_pair(32, 24),
             std::make_pair(32, 40), std::make_pair(2, 2)}) {
        EXPECT_TRUE(black(p.first, p.second)) << p.first << ", " << p.second;
    }
}
