/*
 * Fills a layer with copies of another layer's picture, plain or mirrored, by working backwards:
 * for an output pixel the shader finds the matching source pixel and wraps it into one tile.
 * prepareForFrame loads the stream values into mValues and drawSelf uses them, so a draw depends
 * on the prepare before it. InverseAffine turns those values into six numbers, which go to the
 * fragment shader with the layer and source sizes. generateSourceTime reads its stream directly
 * and does not touch mValues.
 */
#include "effects/geometry/SimpleTile.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/ShaderEffect.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleTile::kMatchName = "JX_Simple_Tile";

namespace {

const EffectRegistrar<SimpleTile> registrar{SimpleTile::kMatchName};

// The whole part of c selects the tile and its fraction the place within it. mod(n, 1) is 0, so
// mode 1 keeps the fraction, while mode 2 reverses it in odd tiles: c.x = 1.25 reads 0.25 in mode
// 1 and 0.75 in mode 2. Negative tiles follow the same rule, since floor(-0.25) is -1 and mod(-1,
// 2) is 1.
const char* const kFragment = R"(
varying vec2 uv;
uniform sampler2D source;
uniform vec2 viewPort;
uniform vec2 sourceSize;
uniform float flip;
uniform int tileMode;
uniform float affine[6];
void main()
{
    vec2 pixel = vec2(uv.x, 1.0 - uv.y) * viewPort;
    vec2 c = vec2(affine[0] * pixel.x + affine[1] * pixel.y + affine[2],
        affine[3] * pixel.x + affine[4] * pixel.y + affine[5]) / sourceSize;
    vec2 f = abs(fract(c));
    vec2 n = floor(c);
    vec2 t = mix(f, 1.0 - f, mod(n, float(tileMode)));
    gl_FragColor = texture2D(source, flip > 0.0 ? vec2(t.x, 1.0 - t.y) : t);
}
)";

// Keeps the sign, so a mirrored scale stays mirrored: 0 becomes 0.01 and -0.004 becomes -0.01.
// InverseAffine divides by sx * sy, which a zero scale would make zero.
float awayFromZero(float s)
{
    if (s >= 0.0f && s < 0.01f) {
        return 0.01f;
    }
    if (s < 0.0f && s > -0.01f) {
        return -0.01f;
    }
    return s;
}

} // namespace

const StreamTable<SimpleTile, SimpleTile::Values>& SimpleTile::streamTable()
{
    using Row = StreamTable<SimpleTile, Values>::Row;
    // The layer id must stay the first row, because generateSourceTime takes mStreams[0] for it.
    static const StreamTable<SimpleTile, Values> table(&SimpleTile::mStreams,
        {
            Row("JX_Simple_Tile-0001", "Custom Layer", PropertyValue::kText).loads(&Values::layerId),
            Row("JX_Simple_Tile-0002", "Anchor", PropertyValue::kSpatial2D).loads(&Values::anchor),
            Row("JX_Simple_Tile-0003", "Position", PropertyValue::kSpatial2D).loads(&Values::position),
            Row("JX_Simple_Tile-0004", "Constrain Scale", PropertyValue::kOneD, PropertyValue(true))
                .loads(&Values::constrain),
            Row("JX_Simple_Tile-0005", "Scale", PropertyValue::kOneD, 100).loads(&Values::scale, true),
            Row("JX_Simple_Tile-0006", "Scale X", PropertyValue::kOneD, 100).loads(&Values::scaleX, true),
            Row("JX_Simple_Tile-0007", "Scale Y", PropertyValue::kOneD, 100).loads(&Values::scaleY, true),
            Row("JX_Simple_Tile-0008", "Rotation", PropertyValue::kOneD).loads(&Values::rotation),
            Row("JX_Simple_Tile-0009", "Tile Mode", PropertyValue::kOneD, 1).loads(&Values::tileMode),
        });
    return table;
}

SimpleTile::SimpleTile(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    property.vertex = GLPassRunner::kPlainQuadVertex;
    // The key must equal pass.program in drawSelf, which names the program to draw with.
    GLPassRunner::RegisterProgram(host, kMatchName, property);
}

SimpleTile::SimpleTile(const SimpleTile& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

SimpleTile::~SimpleTile() = default;

void SimpleTile::InverseAffine(const Values& v, float affine[6])
{
    // With the constraint on, scale serves both axes, and scaleX and scaleY are not read.
    const double sx = awayFromZero(v.constrain ? v.scale : v.scaleX);
    const double sy = awayFromZero(v.constrain ? v.scale : v.scaleY);
    const double theta = v.rotation * 0.017453292;
    const double a = std::cos(theta) * sx;
    const double b = -std::sin(theta) * sy;
    const double c = std::sin(theta) * sx;
    const double d = std::cos(theta) * sy;
    // Chosen so that the anchor lands on the position. At scale 2 without rotation, anchor x 50
    // and position x 120 give tx = 20; the inverse is then 0.5 * x - 10, which takes layer x 120
    // back to source x 50.
    const double tx = v.position.x - (a * v.anchor.x + b * v.anchor.y);
    const double ty = v.position.y - (c * v.anchor.x + d * v.anchor.y);
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-6) {
        const float identity[6] = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 6; ++i) {
            affine[i] = identity[i];
        }
        return;
    }
    const double inverse[6] = {d / det, -b / det, (b * ty - d * tx) / det, -c / det, a / det, (c * tx - a * ty) / det};
    for (int i = 0; i < 6; ++i) {
        affine[i] = static_cast<float>(inverse[i]);
    }
}

int SimpleTile::ShaderTileMode(int stored)
{
    // Also keeps 0 out of the shader, where mod(n, 0.0) has no defined result.
    return stored == 2 ? 2 : 1;
}

void SimpleTile::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    RenderEffect::prepareForFrame(time);
}

void SimpleTile::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    // mValues may belong to another time, so the id is read at the time asked for; without streams
    // it stays empty.
    std::string id;
    if (!mStreams.empty()) {
        KeyframeStream::LoadValueForTime(mStreams[0], JxSeconds2Milli(time.seconds()), &id);
    }
    ReferencedLayer::GenerateSourceTime(*this, id, time, sourceTimes, visited);
}

bool SimpleTile::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (!settings) {
        return false;
    }
    const ReferencedLayer source = ReferencedLayer::Resolve(*this, mValues.layerId, time, input);
    if (source.layer == nullptr) {
        return false;
    }
    const Vec2T<float> size(
        static_cast<float>(source.layer->width(false)), static_cast<float>(source.layer->height(false)));
    if (size.x == 0.0f && size.y == 0.0f) {
        return false;
    }
    // A layer without a source tiles nothing visible.
    const std::shared_ptr<GLTexture> texture
        = source.hasTexture() ? source.texture : std::make_shared<GLTexture>(settings->emptyTexture());
    if (source.hasTexture() && settings->mipmapEnabled()) {
        texture->enableMipmap(true, settings->anisotropicEnabled(), false);
    }
    const Vec2i view = workingSize();
    float affine[6];
    InverseAffine(mValues, affine);
    std::vector<float> inverse(affine, affine + 6);
    GLPass pass;
    pass.program = kMatchName;
    pass.inputs = {GLPassInput("source", texture, 0)};
    pass.values = {
        GLPassValue::Float("viewPort", static_cast<float>(view.x), static_cast<float>(view.y)),
        GLPassValue::Float("sourceSize", size.x, size.y),
        GLPassValue::Int("tileMode", ShaderTileMode(mValues.tileMode)),
    };
    // The callback holds its own copy of the six numbers, so it does not refer to drawSelf's local
    // array.
    pass.uniforms = [inverse](GLShader& shader) { shader.setUniform1fv("affine", inverse.data(), 6); };
    return mRunner.draw(mParent, pass);
}

void SimpleTile::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool SimpleTile::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
