/*
 * Recolours the input through a look-up image taken from another layer of the same composition, a
 * colour cube laid out as square tiles. The constructor registers one program per tile layout;
 * prepareForFrame loads layout and intensity from the streams, and drawSelf finds the layer, gets
 * its texture and runs the pass. getLayer is the shared way to the look-up layer, for drawing as
 * well as for collecting source times.
 */
#include "effects/color/LookUpImageEffect.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/SinglePassDrawing.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LookUpImageEffect::kMatchName = "JX_Look_Up_Image";

namespace {

const EffectRegistrar<LookUpImageEffect> registrar{LookUpImageEffect::kMatchName};

// std::to_string writes six decimals, so a whole number such as 8 becomes 8.000000, which GLSL
// reads as a float and not an int.
std::string literal(double value)
{
    std::string text = std::to_string(value);
    return text;
}

} // namespace

std::string LookUpImageEffect::fragmentSource(int layout)
{
    // Layout 0 is a 512 pixel image of 8 x 8 tiles, giving 64 blue levels on tiles 64 pixels wide;
    // any other value means 64 pixels, 4 x 4 tiles and 16 levels.
    const int k = layout == 0 ? 8 : 4;
    const int levels = k * k;
    const int image = layout == 0 ? 512 : 64;
    const std::string tiles = literal(k);
    const std::string w = literal(1.0 / k);
    // Half a texel of inset keeps reads between the centres of a tile's first and last texels, so
    // linear filtering does not pick up the neighbouring tile. In layout 0, red 1 lands at (0.5 +
    // 63) / 512 from the tile's left edge.
    const std::string half = literal(0.5 / image);
    const std::string inner = literal(1.0 / k - 1.0 / image);
    const std::string declarations = "uniform sampler2D lookUpTexture;\n"
                                     "uniform float flip_source;\n"
                                     "uniform float intensity;\n"
                                     "vec2 tileCoord(float j, vec3 c)\n"
                                     "{\n"
                                     "    float row = floor(j / "
        + tiles
        + ");\n"
          "    float column = j - row * "
        + tiles
        + ";\n"
          "    float x = column * "
        + w + " + " + half + " + " + inner
        + " * c.r;\n"
          "    float y = 1.0 - (row * "
        + w + " + " + half + " + " + inner
        + " * c.g);\n"
          "    return vec2(x, y * sign(flip_source) + step(flip_source, 0.0));\n"
          "}\n";
    // Blue falls between two tiles, which are mixed by its fraction. In layout 0, blue 0.5 gives b
    // = 31.5: half of tile 31 (row 3, column 7) and half of tile 32 (row 4, column 0).
    const std::string body = "    float b = c.b * " + literal(levels - 1)
        + ";\n"
          "    vec3 lower = texture2D(lookUpTexture, tileCoord(floor(b), c)).rgb;\n"
          "    vec3 upper = texture2D(lookUpTexture, tileCoord(ceil(b), c)).rgb;\n"
          "    vec3 looked = mix(lower, upper, fract(b));\n"
          "    gl_FragColor = vec4(mix(c, looked, intensity) * texel.a, texel.a);\n";
    return SinglePassDrawing::straightColorFragment(declarations, body);
}

const StreamTable<LookUpImageEffect>& LookUpImageEffect::streamTable()
{
    using Row = StreamTable<LookUpImageEffect>::Row;
    using E = LookUpImageEffect;
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("JX_Look_Up_Image-0001", "Look Up Type", PropertyValue::kOneD, 1, true)
                .in(&E::mTypeStream)
                .loads(&E::mLayout, true),
            Row("JX_Look_Up_Image-0002", "Look Up Layer", PropertyValue::kText, PropertyValue(std::string()), true)
                .in(&E::mLayerStream),
            Row("JX_Look_Up_Image-0003", "Intensity", PropertyValue::kOneD, 100)
                .in(&E::mIntensityStream)
                .loads(&E::mIntensity, true),
        });
    return table;
}

LookUpImageEffect::LookUpImageEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    addShaderToManger(0);
    addShaderToManger(1);
}

LookUpImageEffect::LookUpImageEffect(const LookUpImageEffect& other)
    : RenderEffect(other)
    , mLayerIndex(other.mLayerIndex)
    , mLayerId(other.mLayerId)
{
    streamTable().copy(*this, other);
}

LookUpImageEffect::~LookUpImageEffect() = default;

// The suffix must match the name drawSelf builds from mLayout.
void LookUpImageEffect::addShaderToManger(int layout)
{
    GLPassRunner::RegisterProgram(mParent, std::string(kMatchName) + "_" + std::to_string(layout), fragmentSource(layout));
}

void LookUpImageEffect::setLayerId(int index)
{
    mLayerIndex = index;
}

// A layer id wins over the index, and an id that finds nothing does not fall back to it. The
// result may be null.
RenderLayer* LookUpImageEffect::getLayer()
{
    // Read at time 0, so the choice of layer does not follow the frame time.
    KeyframeStream::LoadValueForTime(mLayerStream, 0, &mLayerId);
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    if (comp == nullptr) {
        return nullptr;
    }
    if (!mLayerId.empty()) {
        return comp->layer(mLayerId);
    }
    const std::vector<RenderLayer*> layers = comp->layers();
    const int count = static_cast<int>(layers.size());
    if (mLayerIndex < 0 || mLayerIndex >= count) {
        return nullptr;
    }
    // The index counts from the end of the list: with five layers, 0 is layers[4] and 4 is
    // layers[0].
    return layers[static_cast<size_t>(count - 1 - mLayerIndex)];
}

void LookUpImageEffect::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& keys)
{
    RenderLayer* found = getLayer();
    auto* lookUp = dynamic_cast<RenderAVLayer*>(found);
    // Skipping the effect's own layer keeps the request from coming back to the layer it started
    // from.
    if (lookUp == nullptr || found == mParent || !lookUp->visibleAt(time) || !lookUp->hasContent()) {
        return;
    }
    lookUp->generateSourceTime(time, sourceTimes, keys);
}

void LookUpImageEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    RenderEffect::prepareForFrame(time);
}

bool LookUpImageEffect::hasAnimation()
{
    return (mIntensityStream && mIntensityStream->hasAnimation()) || (mLayerStream && mLayerStream->hasAnimation());
}

// Clearing mShader makes the next drawSelf fetch the program again.
void LookUpImageEffect::unprepare()
{
    mShader = nullptr;
    mRunner.release();
    RenderEffect::unprepare();
}

bool LookUpImageEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    RenderLayer* found = getLayer();
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    // Settings exist only when mParent does, so mParent can be used below without another check.
    if (!input || found == nullptr || !settings) {
        return false;
    }
    std::shared_ptr<GLTexture> table;
    auto* lookUp = dynamic_cast<RenderAVLayer*>(found);
    if (lookUp != nullptr && lookUp->hasContent() && !standalone()) {
        // The look-up layer sits in the parent composition, so the time is converted from this
        // layer's own.
        table = ReferencedLayer::TextureOf(mParent, lookUp, input, mParent->localTimeToParentTime(time));
    }
    if (!table) {
        // A layer that gives no texture does not fail the draw: the pass runs with the empty
        // texture, and table is non-null from here on.
        table = std::make_shared<GLTexture>(settings->emptyTexture());
    }
    if (mShader == nullptr) {
        mShader = mRunner.program(settings.get(), std::string(kMatchName) + "_" + std::to_string(mLayout));
    }
    if (mShader == nullptr) {
        return false;
    }
    // The quad stage flips the coordinates by the input; the look-up image is read with its own flip.
    GLPass pass;
    // texture_j1x is the picture being recoloured; flip_source is taken from the look-up texture,
    // whose orientation may differ from the input's.
    pass.shader = mShader;
    pass.inputs = {GLPassInput("texture_j1x", *input, 0), GLPassInput("lookUpTexture", *table, 1)};
    pass.values = {GLPassValue::Float("flip_source", PassDrawing::flipValue(*table)),
        GLPassValue::Float("intensity", mIntensity)};
    return mRunner.draw(settings.get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
