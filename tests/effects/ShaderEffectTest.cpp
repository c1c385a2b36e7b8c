/*
 * Runs a small probe effect on the shared shader-effect base and compares the drawn pixels, cached
 * programs and sizes with what the base is expected to give. The probe registers one program per
 * mode in its constructor. Stream values reach its value struct when a frame is prepared, and the
 * loaded mode then picks the program key. The fixture uploads one asymmetric picture, and most
 * pixel tests draw it twice under changed conditions and compare the bytes. A result of width 0
 * stands for an effect that drew nothing, so width is checked before bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/ShaderEffect.h"
#include "gl/GLShader.h"
#include "properties/ProgressInterpolator.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A two-mode effect on the skeleton: mode 1 scales the input by a gain, mode 2 swaps red and blue too; both add
// a ramp of the output position so a wrong view port or a mirrored coordinate shows.
struct ProbeValues {
    float gain = 1.0f;
    // Zero-based, while the stream stores it one-based: stored 2 loads as 1, the program that
    // swaps red and blue.
    int mode = 0;
};

// SWAP is a placeholder that probeFragment() fills in, so this text does not compile as it stands.
// The gain scales alpha too, and the ramp is multiplied by that alpha to stay premultiplied. With
// a view port 24 wide the ramp runs from 0.5 / 24 in the first column to 23.5 / 24 in the last.
const char* const kProbeFragment = "varying vec2 uv;\n"
                                   "uniform sampler2D inputImage;\n"
                                   "uniform float gain;\n"
                                   "uniform vec2 viewPort;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    vec4 c = texture2D(inputImage, uv) * gain;\n"
                                   "    c.g = max(c.g, gl_FragCoord.x / viewPort.x * c.a);\n"
                                   "    gl_FragColor = SWAP;\n"
                                   "}\n";

std::string probeFragment(int mode)
{
    std::string source = kProbeFragment;
    const std::string swap = mode == 1 ? "c.bgra" : "c";
    // The 4 is the length of the placeholder. If the word were missing from the text, find() would
    // give npos and replace() would throw. Both swizzles leave green in place, so the ramp stays
    // in the same channel for either mode.
    source.replace(source.find("SWAP"), 4, swap);
    return source;
}

template <EffectCoords Coords> class Probe : public StreamedShaderEffect<Probe<Coords>, ProbeValues> {
public:
    using Base = StreamedShaderEffect<Probe<Coords>, ProbeValues>;
    static const char* name()
    {
        return Coords == EffectCoords::InCoords ? "Test_Probe_InCoords" : "Test_Probe_InputUv";
    }

    explicit Probe(RenderLayer* host)
        : Base(host, name(), "inputImage", Coords)
    {
        // The streams belong to each instance, while the table that describes them is shared by
        // the class.
        streamTable().create(*this);
        for (int mode = 0; mode < 2; ++mode) {
            this->registerShader(ShaderEffect::modeSuffix(mode), probeFragment(mode));
        }
    }
    Probe(const Probe& other)
        : Base(other)
    {
        // Copies the streams and not the loaded values; a clone holds the ProbeValues defaults
        // until its first prepared frame.
        streamTable().copy(*this, other);
    }

    // The key is built from the loaded mode, so it has to match a suffix registered in the
    // constructor. A mode other than 0 or 1 leads to a key without a program, and the draw is then
    // skipped.
    std::string drawKey() const override { return this->shaderKey(ShaderEffect::modeSuffix(this->mValues.mode)); }
    bool neutral() const override { return this->mValues.gain == 0.0f; }
    void setUniforms(GLShader& shader, const Vec2i& viewPort) const override
    {
        shader.setUniform1f("gain", this->mValues.gain);
        shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    }

private:
    // Gives the base template access to the private streamTable() of the class derived from it.
    friend Base;
    static const StreamTable<Probe, ProbeValues>& streamTable()
    {
        using Row = typename StreamTable<Probe, ProbeValues>::Row;
        // A function-local static is built once per template instance, at the first call. The two
        // coordinate variants therefore have separate tables, each with stream names that begin
        // with its own name().
        static const StreamTable<Probe, ProbeValues> table(&Probe::mStreams,
            {
                Row(std::string(name()) + "-0001", "Gain", PropertyValue::kOneD, 100).loads(&ProbeValues::gain, true),
                Row(std::string(name()) + "-0002", "Mode", PropertyValue::kOneD, 1).loads(&ProbeValues::mode, true),
            });
        return table;
    }
};

using InCoordsProbe = Probe<EffectCoords::InCoords>;
using InputUvProbe = Probe<EffectCoords::InputUv>;

// Registered under the same string that the constructor hands to the base, so the registered name
// and the effect's match name cannot drift apart.
const EffectRegistrar<InCoordsProbe> inCoordsRegistrar{InCoordsProbe::name()};
const EffectRegistrar<InputUvProbe> inputUvRegistrar{InputUvProbe::name()};

// Opaque, different in every pixel and not symmetric, so a mirrored or shifted image shows.
Picture pattern(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Green depends on the row alone: in a picture 12 rows high it is 0 in the first row
            // and 159 in the last, so an upside-down result cannot pass. Red and blue also change
            // along x, by 29 and 11 a column before wrapping at 256.
            p.set(x, y, (x * 29 + y * 7) % 256, (y * 61) % 256, (x * 11 + y * 43) % 256, 255);
        }
    }
    return p;
}

// The same picture stored upside down.
void animate(RenderEffect& effect, const std::string& stream, double from, double to)
{
    std::shared_ptr<KeyframeStream> s = effect.rootStream()->getKeyframeStreamByMatchName(stream);
    // A failed ASSERT leaves this helper but not the test that called it, and it needs the helper
    // to return void.
    ASSERT_TRUE(s) << stream;
    s->addKeyframe(0, PropertyValue(from, PropertyValue::kOneD), kInterpolatorLinear);
    s->addKeyframe(1000, PropertyValue(to, PropertyValue::kOneD), kInterpolatorLinear);
}

class ShaderEffectTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is set before the base SetUp() so that whatever is built there can already use
        // it.
        width = 24;
        height = 12;
        EffectGLTest::SetUp();
        // The layer spans the whole composition, so it is active at whichever frame time a test
        // draws.
        layer->setLayerDuration(comp->compDuration());
        picture = pattern(width, height);
        input = upload(picture);
    }

    // The defaults steer clear of the cases that draw nothing: gain 60 is not neutral and mode 2
    // has a program. Tests of those cases pass their own numbers.
    template <class E> std::unique_ptr<E> make(double gain = 60, double mode = 2)
    {
        auto effect = std::make_unique<E>(layer);
        setNumberStream(*effect, std::string(E::name()) + "-0001", gain);
        setNumberStream(*effect, std::string(E::name()) + "-0002", mode);
        return effect;
    }

    Picture picture;
    Texture input;
};

TEST_F(ShaderEffectTest, CloneByStreamCopyDrawsIdenticalPixels)
{
    auto source = make<InCoordsProbe>();
    animate(*source, std::string(InCoordsProbe::name()) + "-0001", 20, 90);
    const Picture before = drawEffect(source.get(), input, 0.5);
    // Without this check two draws that both failed would compare as equal empty pictures.
    ASSERT_EQ(before.width, width);

    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(source.get(), layer));
    auto* typed = dynamic_cast<InCoordsProbe*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->values().gain, ProbeValues().gain) << "the clone loads its values on its own first frame";
    EXPECT_TRUE(typed->hasAnimation()) << "the keyframes were copied";
    // The source's streams changing afterwards must not reach the clone: the streams are deep copies.
    setNumberStream(*source, std::string(InCoordsProbe::name()) + "-0002", 1);
    const Picture copied = drawEffect(clone.get(), input, 0.5);
    ASSERT_EQ(copied.width, width);
    EXPECT_EQ(copied.bytes, before.bytes);
    // Redrawing the source proves that the mode change above had an effect; otherwise the equality
    // of the clone would say nothing about separate streams.
    EXPECT_NE(drawEffect(source.get(), input, 0.5).bytes, before.bytes) << "the source changed its mode";
}

TEST_F(ShaderEffectTest, FlippedInputGivesTheSameUprightOutputForEitherCoordinateName)
{
    Picture stored = upsideDown(picture);
    Texture flipped = upload(stored);
    // The rows are stored upside down and the flag says so. The two cancel out when the effect
    // honours the flag, hence the demand for identical bytes.
    flipped->flipped = true;
    auto inCoords = make<InCoordsProbe>();
    auto inputUv = make<InputUvProbe>();
    for (RenderEffect* effect : std::vector<RenderEffect*>{inCoords.get(), inputUv.get()}) {
        const Picture upright = drawEffect(effect, input);
        const Picture mirrored = drawEffect(effect, flipped);
        ASSERT_EQ(upright.width, width) << effect->matchName();
        EXPECT_EQ(mirrored.bytes, upright.bytes) << effect->matchName();
    }
    // Both coordinate names draw the same image from the same program text.
    EXPECT_EQ(drawEffect(inCoords.get(), input).bytes, drawEffect(inputUv.get(), input).bytes);
}

TEST_F(ShaderEffectTest, TwoInstancesOnTwoLayersShareOneProgramPerKey)
{
    auto* second = new RenderAVLayer(comp.get());
    comp->addLayer(second, false, LayerGroupContent);
    // The second layer gets the fixture's settings object and not one of its own.
    second->setGLGlobalSettings(settings);
    auto a = make<InCoordsProbe>();
    InCoordsProbe b(second);
    for (int mode = 0; mode < 2; ++mode) {
        // The key is the match name plus the mode suffix and has no trace of the instance or
        // layer, which is what lets two effects meet at the same program.
        const std::string key = a->shaderKey(ShaderEffect::modeSuffix(mode));
        EXPECT_EQ(key, std::string("Test_Probe_InCoords_") + std::to_string(mode));
        GLShader* program = a->program(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_EQ(b.program(key), program) << key;
    }
    EXPECT_EQ(a->program(a->shaderKey("_7")), nullptr) << "a mode without a program";
}

TEST_F(ShaderEffectTest, AfterUnprepareTheNextDrawIsTheSame)
{
    auto effect = make<InCoordsProbe>();
    const Picture first = drawEffect(effect.get(), input);
    ASSERT_EQ(first.width, width);
    // The same object is drawn again without being rebuilt, so whatever unprepare() releases must
    // come back by itself on the next draw.
    effect->unprepare();
    const Picture again = drawEffect(effect.get(), input);
    ASSERT_EQ(again.width, width);
    EXPECT_EQ(again.bytes, first.bytes);
}

TEST_F(ShaderEffectTest, EmptyInputNeutralValueOrMissingProgramKeepTheInput)
{
    auto effect = make<InCoordsProbe>();
    effect->prepareForFrame(time);
    EXPECT_FALSE(effect->drawSelf(nullptr, time));
    // The temporary effect lives until the end of the full expression, so the raw pointer stays
    // valid during the draw.
    EXPECT_EQ(drawEffect(make<InCoordsProbe>(0).get(), input).width, 0) << "gain 0 is neutral";
    EXPECT_EQ(drawEffect(make<InCoordsProbe>(60, 9).get(), input).width, 0) << "mode 9 has no program";
}

TEST_F(ShaderEffectTest, OutputSizeIsOwnSizeExtendedSizeOrLayerSize)
{
    auto effect = make<InCoordsProbe>();
    EXPECT_EQ(effect->outputSize().x, 24);
    EXPECT_EQ(effect->outputSize().y, 12);
    layer->layerSizeExtendData().size = Vec2i(40, 30);
    EXPECT_EQ(effect->outputSize().x, 40);
    EXPECT_EQ(effect->outputSize().y, 30);
    // A zero size means that no extension is set, so the answer falls back to the layer's 24 x 12.
    layer->layerSizeExtendData().size = Vec2i(0, 0);
    EXPECT_EQ(effect->outputSize().x, 24);
    // A standalone effect answers with the size given to setSize() instead of its layer's.
    effect->setStandalone(true);
    effect->setSize(7, 5);
    EXPECT_EQ(effect->outputSize().x, 7);
    EXPECT_EQ(effect->outputSize().y, 5);
}

// A layer that records what it is asked for.
class RecordingLayer : public RenderAVLayer {
public:
    using RenderAVLayer::RenderAVLayer;
    void generateSourceTime(
        const TimeUnit&, std::map<std::string, std::vector<double>>&, std::set<std::string>&) override
    {
        // Counts the call and does not go on to the base implementation, so the test sees one step
        // of forwarding and nothing beyond it.
        ++asked;
    }
    int asked = 0;
};

// Exposes the layer-parameter steps of the skeleton.
class LayerProbe : public InCoordsProbe {
public:
    using InCoordsProbe::forwardSourceTime;
    using InCoordsProbe::InCoordsProbe;
    using InCoordsProbe::layerImage;
};

TEST_F(ShaderEffectTest, SourceTimeIsForwardedToAnotherVisibleLayerOnly)
{
    auto* other = new RecordingLayer(comp.get());
    comp->addLayer(other, false, LayerGroupContent);
    other->setLayerDuration(comp->compDuration());
    auto* self = new RecordingLayer(comp.get());
    comp->addLayer(self, false, LayerGroupContent);
    self->setLayerDuration(comp->compDuration());
    LayerProbe effect(self);
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> visited;
    // Of these four calls just the first may reach a layer. The others name the host itself, no
    // layer, and an id that is not in the composition. The map and the set are shared by all four.
    effect.forwardSourceTime(other->layerID(), time, times, visited);
    effect.forwardSourceTime(self->layerID(), time, times, visited);
    effect.forwardSourceTime("", time, times, visited);
    effect.forwardSourceTime("no such layer", time, times, visited);
    EXPECT_EQ(other->asked, 1);
    EXPECT_EQ(self->asked, 0) << "the effect's own layer is not asked again";
}

TEST_F(ShaderEffectTest, MissingReferencedLayerDrawsWithTheDefaultTexture)
{
    LayerProbe effect(layer);
    // The default texture is recognised by its GL id, which is compared with the id of each
    // returned image.
    const GLuint empty = settings->emptyTexture().id;
    for (const std::string& id : {std::string(), std::string("no such layer"), layer->layerID()}) {
        // The fixture's layer has no source image, so naming it gives the default texture as well.
        const EffectLayerImage image = effect.layerImage(id, input, time);
        ASSERT_TRUE(image.texture) << id;
        EXPECT_EQ(image.texture->id, empty) << id;
        EXPECT_EQ(image.layer, nullptr) << id;
    }
    // The flag changes what the same id means: the layer's own image is now what has been drawn so
    // far, which is the effect's input. Setting the effect standalone below takes that meaning
    // away again.
    layer->addLayerFlags(RenderLayer::kFlagAdjustment);
    EXPECT_EQ(effect.layerImage(layer->layerID(), input, time).texture->id, input->id)
        << "an adjustment layer naming itself takes the input";
    effect.setStandalone(true);
    EXPECT_EQ(effect.layerImage(layer->layerID(), input, time).texture->id, empty) << "an inner effect";
}

} // namespace
