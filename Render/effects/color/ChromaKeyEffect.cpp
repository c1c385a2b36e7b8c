/*
 * Keys out a colour by comparing each pixel's chroma with that of the key colour. Parameters live
 * in keyframe streams described by one static table, which creates, copies, loads and checks them
 * for animation. Setters change only stream defaults; prepareForFrame turns the streams into plain
 * members for one time, and drawSelf hands those members to mPasses with the fragment source built
 * here. A draw therefore uses whatever the last prepareForFrame left behind.
 */
#include "effects/color/ChromaKeyEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChromaKeyEffect::kMatchName = "JX_Chroma_Key";

namespace {

// Constructed during static initialisation. kMatchName is set from a literal, so it already holds
// its value by then.
const EffectRegistrar<ChromaKeyEffect> registrar{ChromaKeyEffect::kMatchName};

const std::string& fragment()
{
    // The two uniforms declared here are set by name in drawSelf, so a rename has to be made in
    // both places. keyBase averages the chroma distance over the pixel and four neighbours at
    // offsets such as (-1, -0.5) and (0.5, -1) pixels. Neighbours weigh 2 and the centre 1, hence
    // the division by 9: five distances of 0.3 give (2 * 1.2 + 0.3) / 9 = 0.3, before similarity
    // is subtracted.
    static const std::string source = KeyChroma::fragment("uniform vec2 chroma_key;\n"
                                                          "uniform vec2 pixel_size;\n",
        "float keyDistance(vec3 rgb)\n"
        "{\n"
        "    return distance(chroma_key, keyChroma(rgb));\n"
        "}\n"
        "float keyBase(vec3 rgb)\n"
        "{\n"
        "    vec2 p = pixel_size;\n"
        "    vec2 h = p * 0.5;\n"
        "    float d1 = keyDistance(texture2D(texture_j1x, textureCoords - vec2(p.x, h.y)).rgb);\n"
        "    float d2 = keyDistance(texture2D(texture_j1x, textureCoords + vec2(p.x, h.y)).rgb);\n"
        "    float d3 = keyDistance(texture2D(texture_j1x, textureCoords - vec2(h.x, -p.y)).rgb);\n"
        "    float d4 = keyDistance(texture2D(texture_j1x, textureCoords + vec2(h.x, -p.y)).rgb);\n"
        "    return (2.0 * (d1 + d2 + d3 + d4) + keyDistance(rgb)) / 9.0 - similarity;\n"
        "}\n");
    return source;
}

} // namespace

const char* ChromaKeyEffect::fragmentSource()
{
    // The pointer stays valid after the call because the string behind it is a function-local
    // static.
    return fragment().c_str();
}

const StreamTable<ChromaKeyEffect>& ChromaKeyEffect::streamTable()
{
    using Row = StreamTable<ChromaKeyEffect>::Row;
    using E = ChromaKeyEffect;
    // Built on first use and shared by all instances: rows hold member pointers, not values, so
    // each call passes the effect to work on.
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("JX_Chroma_Key-0001", "Key Color", PropertyValue::kColor, PropertyValue(ColorT<float>(0, 1, 0, 1)))
                .in(&E::mKeyColorStream)
                .loads(&E::mKeyColor),
            Row("JX_Chroma_Key-0002", "Similarity", PropertyValue::kOneD, 150)
                .in(&E::mSimilarityStream)
                .loads(&E::mSimilarity),
            // The key divides by the smoothness: none or a negative one keys every pixel.
            Row("JX_Chroma_Key-0003", "Smoothness", PropertyValue::kOneD, 70)
                .range(1e-3, HUGE_VAL)
                .in(&E::mSmoothnessStream)
                .loads(&E::mSmoothness),
            Row("JX_Chroma_Key-0004", "Spill", PropertyValue::kOneD, 300).in(&E::mSpillStream).loads(&E::mSpill),
            Row("JX_Chroma_Key-0005", "Edge Thin", PropertyValue::kOneD).in(&E::mEdgeThinStream).loads(&E::mEdgeThin),
            Row("JX_Chroma_Key-0006", "Edge Feather", PropertyValue::kOneD)
                .in(&E::mEdgeFeatherStream)
                .loads(&E::mEdgeFeather),
        });
    return table;
}

ChromaKeyEffect::ChromaKeyEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mPasses(host, kMatchName, fragment(), "ChromaKey_EdgeRender")
{
    streamTable().create(*this);
}

// Plain values are copied in the list, streams through the table in the body. A value member
// missing from the list would not be carried over to the copy.
ChromaKeyEffect::ChromaKeyEffect(const ChromaKeyEffect& other)
    : RenderEffect(other)
    , mPasses(other.mPasses)
    , mKeyChroma(other.mKeyChroma)
    , mKeyColor(other.mKeyColor)
    , mSimilarity(other.mSimilarity)
    , mSmoothness(other.mSmoothness)
    , mSpill(other.mSpill)
    , mEdgeThin(other.mEdgeThin)
    , mEdgeFeather(other.mEdgeFeather)
{
    streamTable().copy(*this, other);
}

ChromaKeyEffect::~ChromaKeyEffect() = default;

// Changes the stream's default, not the cached member, so the new value reaches drawing only after
// the next prepareForFrame. A null stream is ignored.
void ChromaKeyEffect::setStreamDefault(const std::shared_ptr<KeyframeStream>& stream, double value)
{
    if (stream) {
        stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
}

void ChromaKeyEffect::setKeyColor(const ColorT<float>& colour)
{
    if (mKeyColorStream) {
        mKeyColorStream->setDefaultValue(PropertyValue(colour));
    }
}

void ChromaKeyEffect::setSimilarity(float value)
{
    setStreamDefault(mSimilarityStream, ClampKeyParameter(value, 1.0f, 1000.0f));
}

void ChromaKeyEffect::setSmoothness(float value)
{
    // The lower limit of 1 stays well above zero, since the key divides by this value.
    setStreamDefault(mSmoothnessStream, ClampKeyParameter(value, 1.0f, 1000.0f));
}

void ChromaKeyEffect::setSpillReduce(float value)
{
    setStreamDefault(mSpillStream, ClampKeyParameter(value, 1.0f, 1000.0f));
}

void ChromaKeyEffect::setEdgeThin(float value)
{
    setStreamDefault(mEdgeThinStream, ClampKeyParameter(value, 0.0f, 10.0f));
}

void ChromaKeyEffect::setEdgeFeather(int value)
{
    // Limits to 0..10 while still an integer: -3 becomes 0.0 and 14 becomes 10.0.
    setStreamDefault(mEdgeFeatherStream, value < 0 ? 0.0 : static_cast<double>(std::min(10, value)));
}

void ChromaKeyEffect::getChromaKeyFromKeyColor(const ColorT<float>& colour)
{
    // Alpha plays no part. The pair has to come from the same conversion as keyChroma in the
    // shader, or the distance between them means nothing.
    mKeyChroma = Vec2T<float>(KeyChroma::cb(colour.r, colour.g, colour.b), KeyChroma::cr(colour.r, colour.g, colour.b));
}

void ChromaKeyEffect::prepareForFrame(const TimeUnit& time)
{
    // Must come first: the chroma and the edge values below derive from what it loads. Reloading
    // also overwrites the edge values scaled for the previous frame, so the scaling does not build
    // up.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    getChromaKeyFromKeyColor(mKeyColor);
    // Template values reach the streams without the setters: hold them to the setters' ranges.
    mEdgeThin = ClampKeyParameter(mEdgeThin, 0.0f, 10.0f);
    mEdgeFeather = ClampKeyParameter(mEdgeFeather, 0.0f, 10.0f);
    // Scaling follows the clamp so that the limit of 10 applies to the authored value, not to the
    // resolution-dependent one. Without a host the values stay unscaled.
    if (mParent) {
        mEdgeThin = mParent->convertByResolutionRatio(mEdgeThin);
        mEdgeFeather = mParent->convertByResolutionRatio(mEdgeFeather);
    }
    RenderEffect::prepareForFrame(time);
}

bool ChromaKeyEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void ChromaKeyEffect::unprepare()
{
    mPasses.release();
    RenderEffect::unprepare();
}

bool ChromaKeyEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!mParent) {
        return false;
    }
    const Vec2i size = workingSize();
    const Vec2i scaled = mParent->convertByResolutionRatio(size);
    // The five values are passed by position, so their order matters.
    return mPasses.draw(
        mParent, size, input, {mSimilarity, mSmoothness, mSpill, mEdgeThin, mEdgeFeather}, [&](GLShader& shader) {
            shader.setUniform2f("chroma_key", mKeyChroma);
            // The sampling step is one pixel of the resolution-scaled size, while the passes
            // receive the unscaled one. A scaled width of 1920 gives 1/1920; a width of 0 is
            // raised to 1, which avoids dividing by zero.
            shader.setUniform2f("pixel_size", 1.0f / static_cast<float>(std::max(scaled.x, 1)),
                1.0f / static_cast<float>(std::max(scaled.y, 1)));
        });
}

} // namespace Core
} // namespace NQVideoEngine
