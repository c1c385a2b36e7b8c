/*
 * Changes complexion and colour temperature through lookup tables, limited to skin where a mask is
 * given. setLookupImages() stores replacement tables as text, and prepareForFrame() decodes them
 * or the built-in ones into four textures. drawSelf() first blurs the skin mask into a texture of
 * its own and then runs a single pass that applies all the tables. The four textures are loaded
 * and dropped as a group.
 */
#include "effects/face/BeautyComplexionFilter.h"

#include <string>

#include "core/Base64.h"
#include "core/ResourceString.h"
#include "core/TimeUnit.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const BeautyComplexionFilter::kMatchName = "JX_Beauty_Complex";

namespace {

const char* const kFragment = R"(
varying vec2 textureCoords;
uniform sampler2D inputTexture;
uniform sampler2D ganTexture;
uniform sampler2D filterSkinTexture;
uniform sampler2D filterBgTexture;
uniform sampler2D lut_min;
uniform sampler2D lut_max;
uniform float ganFlip;
uniform float useGan;
uniform float inputFlip;
uniform float lutFlip;
uniform float complexintensity;
uniform float coldWarmIntensity;

float flipped(float y, float f)
{
    return y * sign(f) + step(f, 0.0);
}

vec4 level17(sampler2D table, vec3 r, float l)
{
    float row = floor(l / 17.0);
    float column = l - row;
    vec2 p = vec2(column / 17.0 + 0.5 / 289.0 + (1.0 / 17.0 - 1.0 / 289.0) * r.r,
        row + 0.5 / 17.0 + (1.0 - 1.0 / 17.0) * r.g);
    p.y = flipped(p.y, lutFlip);
    return texture2D(table, p);
}

void main()
{
    vec2 xy = vec2(textureCoords.x, flipped(textureCoords.y, inputFlip));
    vec4 texel = texture2D(inputTexture, xy);
    float a = texel.a;
    vec3 c = clamp(texel.rgb, 0.0, 1.0);
    float s = floor(c.b * 63.0);
    vec2 tile = vec2(s - 8.0 * floor(s / 8.0), floor(s / 8.0));
    vec2 p = tile * 0.125 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.rg;
    p.y = flipped(p.y, lutFlip);
    vec4 bg = texture2D(filterBgTexture, p);
    vec4 skin = texture2D(filterSkinTexture, p);
    float m = 1.0;
    if (useGan > 0.5) {
        m = texture2D(ganTexture, vec2(textureCoords.x, flipped(textureCoords.y, ganFlip))).r;
    }
    vec3 r = mix(c, mix(bg.rgb, skin.rgb, m), complexintensity);
    float k = 2.0 * coldWarmIntensity;
    k = k < 0.0 ? 0.2 * k : 0.3 * k;
    k = k * m;
    float b = r.b * 16.0;
    vec4 n1;
    vec4 n2;
    if (k < 0.0) {
        n1 = level17(lut_min, r, floor(b));
        n2 = level17(lut_min, r, ceil(b));
    } else {
        n1 = level17(lut_max, r, floor(b));
        n2 = level17(lut_max, r, ceil(b));
    }
    vec3 n = mix(n1.rgb, n2.rgb, fract(b));
    gl_FragColor = vec4(mix(r, n, abs(k)), a);
}
)";

// The buffer has the length of the text, which is more than base64 can decode to. The texture is
// only touched when some bytes came out.
bool loadResource(const std::string& text, GLTexture& texture)
{
    std::string bytes(text.size(), '\0');
    const int size = base64_decode(text.data(), static_cast<int>(text.size()), &bytes[0]);
    return size > 0
        && UpdateImageTexture(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<unsigned long>(size), texture);
}

float flipOf(const GLTexture& texture)
{
    return texture.flipped ? -1.0f : 1.0f;
}

} // namespace

BeautyComplexionFilter::BeautyComplexionFilter(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    GLShaderProperty property;
    // The plain quad goes with flipFromInput = false in drawSelf(): the shader corrects the
    // orientation of each texture itself.
    property.vertex = GLPassRunner::kPlainQuadVertex;
    property.fragment = kFragment;
    property.priority = GLShaderCachePriority2;
    GLPassRunner::RegisterProgram(host, kMatchName, property);
}

BeautyComplexionFilter::BeautyComplexionFilter(const BeautyComplexionFilter& other)
    : RenderEffect(other)
    , mComplexion(other.mComplexion)
    , mColdWarm(other.mColdWarm)
{
}

BeautyComplexionFilter::~BeautyComplexionFilter()
{
    // Within a destructor this call runs the version of this class, so the tables and the blur are
    // released here.
    unprepare();
}

BeautyComplexionFilter::Uniforms BeautyComplexionFilter::uniforms() const
{
    // The complexion changes sign on its way to the shader. A stored 50 becomes -0.5, for which
    // mix() moves away from the lookup colour, 1.5 * c - 0.5 * lookup; a value below zero moves
    // towards it.
    return {-static_cast<float>(mComplexion) / 100.0f, static_cast<float>(mColdWarm) / 100.0f, mSkinMask ? 1 : 0};
}

void BeautyComplexionFilter::setLookupImages(
    const std::string& skin, const std::string& bg, const std::string& min, const std::string& max)
{
    // All four texts are copied before any is stored, so an argument that refers to a stored text
    // is read before it is overwritten.
    const std::string texts[4] = {skin, bg, min, max};
    for (int i = 0; i < 4; ++i) {
        mLookupTexts[i] = texts[i];
    }
    // Emptying the handles makes the next prepareForFrame() load the new tables, since it tests
    // the id of mSkinLut.
    for (GLTexture* texture : {&mSkinLut, &mBgLut, &mMinLut, &mMaxLut}) {
        DeleteTexture(*texture);
        *texture = GLTexture();
    }
}

void BeautyComplexionFilter::prepareForFrame(const TimeUnit& time)
{
    // The skin table stands for all four here. An empty text selects the built-in table for that
    // slot alone.
    if (mSkinLut.id == 0) {
        const std::string* builtIn[4]
            = {&ResourceString::SKIN_LUT, &ResourceString::BG_LUT, &ResourceString::MIN_LUT, &ResourceString::MAX_LUT};
        GLTexture* textures[4] = {&mSkinLut, &mBgLut, &mMinLut, &mMaxLut};
        for (int i = 0; i < 4; ++i) {
            loadResource(mLookupTexts[i].empty() ? *builtIn[i] : mLookupTexts[i], *textures[i]);
        }
    }
    // The blur is created only once a mask is present, and then kept until unprepare().
    if (mSkinMask && !mMaskBlur) {
        mMaskBlur = std::make_unique<GaussianBlurEffect>(parent());
        mMaskBlur->setUseOwnSize(true);
        mMaskBlur->setBlurScale(4.0f);
    }
    RenderEffect::prepareForFrame(time);
}

bool BeautyComplexionFilter::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    RenderLayer* host = parent();
    // With both amounts at 0 the pass would change nothing, so it is skipped.
    if (!input || (mComplexion == 0 && mColdWarm == 0) || host == nullptr || !host->glGlobalSettings()) {
        return false;
    }
    // The unblurred mask is the fallback when there is no current destination or the blur doesn't
    // draw.
    std::shared_ptr<GLTexture> mask = mSkinMask;
    if (mSkinMask && mMaskBlur) {
        std::shared_ptr<GLRenderDestination> destination
            = host->glGlobalSettings()->frameBufferManager()->currentDestination();
        if (destination) {
            std::shared_ptr<GLTexture> blurred = host->generateTexture(mSkinMask->width, mSkinMask->height);
            // The blur is sent into its own texture by swapping the target of the current
            // destination. The restore has to come before the main pass, and it happens whether or
            // not the blur succeeded, or the picture would land in the mask texture.
            destination->save();
            destination->setTexture(blurred);
            mMaskBlur->setSize(mSkinMask->width, mSkinMask->height);
            const bool drew = mMaskBlur->draw(mSkinMask, time);
            destination->restore();
            if (drew) {
                mask = blurred;
            }
        }
    }
    const Uniforms u = uniforms();
    GLPass pass;
    pass.program = kMatchName;
    pass.flipFromInput = false;
    // A single lutFlip, taken from mSkinLut, serves all four tables, so they need to share one
    // orientation.
    pass.inputs = {GLPassInput("inputTexture", input, 0), GLPassInput("filterSkinTexture", mSkinLut, 3),
        GLPassInput("filterBgTexture", mBgLut, 4), GLPassInput("lut_min", mMinLut, 5),
        GLPassInput("lut_max", mMaxLut, 6)};
    // mask is set exactly when mSkinMask is, which agrees with useGan; at 0 the shader never
    // samples ganTexture.
    if (mask) {
        pass.inputs.push_back(GLPassInput("ganTexture", mask, 1));
        pass.values.push_back(GLPassValue::Float("ganFlip", flipOf(*mask)));
    }
    pass.values.push_back(GLPassValue::Float("useGan", static_cast<float>(u.useGan)));
    pass.values.push_back(GLPassValue::Float("inputFlip", flipOf(*input)));
    // The reverse of the other flip uniforms.
    pass.values.push_back(GLPassValue::Float("lutFlip", mSkinLut.flipped ? 1.0f : -1.0f));
    pass.values.push_back(GLPassValue::Float("complexintensity", u.complexintensity));
    // The shader doubles this and scales it by 0.2 below zero and 0.3 above: -0.5 blends in 20
    // percent of lut_min, 0.5 blends in 30 percent of lut_max, each times the mask.
    pass.values.push_back(GLPassValue::Float("coldWarmIntensity", u.coldWarmIntensity));
    return mRunner.draw(host, pass);
}

void BeautyComplexionFilter::unprepare()
{
    mRunner.release();
    mMaskBlur.reset();
    for (GLTexture* texture : {&mSkinLut, &mBgLut, &mMinLut, &mMaxLut}) {
        DeleteTexture(*texture);
        *texture = GLTexture();
    }
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
