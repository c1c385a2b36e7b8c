/*
 * Keys out pixels whose chroma lies near one of up to three colours. The setters turn the colours
 * into CbCr points in mSlots and clamp the numeric parameters; drawSelf() hands both to mPasses,
 * which draws with the shader text built here. The setters change plain members and make no GL
 * calls, so a new value shows at the next draw.
 */
#include "effects/color/MultipleColorKeyEffect.h"

#include <algorithm>
#include <string>

#include "gl/GLShader.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MultipleColorKeyEffect::kMatchName = "JX_Multi_Color_Key";

namespace {

const std::string& fragment()
{
    // Built on the first call and kept until the program ends, so the pointer from
    // fragmentSource() stays valid. keyBase() is negative where the nearest key is closer than
    // similarity.
    static const std::string source = KeyChroma::fragment("uniform vec2 chroma_key[3];\n",
        "float keyDistance(vec3 rgb)\n"
        "{\n"
        "    vec2 c = keyChroma(rgb);\n"
        "    return min(distance(chroma_key[0], c), min(distance(chroma_key[1], c), distance(chroma_key[2], c)));\n"
        "}\n"
        "float keyBase(vec3 rgb)\n"
        "{\n"
        "    return keyDistance(rgb) - similarity;\n"
        "}\n");
    return source;
}

} // namespace

const char* MultipleColorKeyEffect::fragmentSource()
{
    return fragment().c_str();
}

MultipleColorKeyEffect::MultipleColorKeyEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mPasses(host, kMatchName, fragment(), "MCE_EdgeRender_shader")
{
    setKeyColor({ColorT<float>(0, 1, 0, 1)});
}

MultipleColorKeyEffect::MultipleColorKeyEffect(const MultipleColorKeyEffect& other)
    : RenderEffect(other)
    , mPasses(other.mPasses)
    , mKeyColors(other.mKeyColors)
    , mSimilarity(other.mSimilarity)
    , mSmoothness(other.mSmoothness)
    , mSpill(other.mSpill)
    , mEdgeThin(other.mEdgeThin)
    , mEdgeFeather(other.mEdgeFeather)
{
    std::copy(other.mSlots, other.mSlots + kMaxKeys, mSlots);
}

MultipleColorKeyEffect::~MultipleColorKeyEffect() = default;

void MultipleColorKeyEffect::setKeyColor(const std::vector<ColorT<float>>& colours)
{
    // The slots are reset first, because a shorter list would otherwise leave old keys active. The
    // shader has no key count: a slot at (9, 9) is more than 11 away from a chroma within 0..1, so
    // min() passes over it once a real key is set.
    for (Vec2T<float>& slot : mSlots) {
        slot = Vec2T<float>(kFiller, kFiller);
    }
    // Colours past the third are dropped, so five colours fill three slots; an empty list leaves
    // just the filler.
    mKeyColors.assign(colours.begin(), colours.begin() + std::min<size_t>(colours.size(), kMaxKeys));
    for (size_t i = 0; i < mKeyColors.size(); ++i) {
        const ColorT<float>& c = mKeyColors[i];
        mSlots[i] = Vec2T<float>(KeyChroma::cb(c.r, c.g, c.b), KeyChroma::cr(c.r, c.g, c.b));
    }
}

void MultipleColorKeyEffect::setSimilarity(float value)
{
    mSimilarity = ClampKeyParameter(value, 1.0f, 1000.0f);
}

void MultipleColorKeyEffect::setSmoothness(float value)
{
    mSmoothness = ClampKeyParameter(value, 1.0f, 1000.0f);
}

void MultipleColorKeyEffect::setSpillReduce(float value)
{
    mSpill = ClampKeyParameter(value, 1.0f, 1000.0f);
}

void MultipleColorKeyEffect::setEdgeThin(float value)
{
    mEdgeThin = ClampKeyParameter(value, 0.0f, 10.0f);
}

void MultipleColorKeyEffect::setEdgeFeather(int value)
{
    // For example, 25 gives 10 and -3 gives 0.
    mEdgeFeather = value < 0 ? 0.0f : static_cast<float>(std::min(10, value));
}

void MultipleColorKeyEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
}

void MultipleColorKeyEffect::unprepare()
{
    mPasses.release();
    RenderEffect::unprepare();
}

bool MultipleColorKeyEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!mParent) {
        return false;
    }
    return mPasses.draw(mParent, workingSize(), input, {mSimilarity, mSmoothness, mSpill, mEdgeThin, mEdgeFeather},
        [&](GLShader& shader) {
            float keys[2 * kMaxKeys];
            for (int i = 0; i < kMaxKeys; ++i) {
                keys[2 * i] = mSlots[i].x;
                keys[2 * i + 1] = mSlots[i].y;
            }
            // chroma_key is a vec2 array, so the count passed is three pairs, not six floats.
            shader.setUniform2fv("chroma_key", keys, kMaxKeys);
        });
}

} // namespace Core
} // namespace NQVideoEngine
