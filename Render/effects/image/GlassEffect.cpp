/*
 * Draws a glass pane over a layer with one of four fragment programs, picked from the glass type
 * and blur strength. prepareForFrame loads and clamps the stream values, and drawSelf reads them
 * from mValues, so it has to run second. For acrylic glass drawSelf first shrinks and blurs the
 * input into a pair of offscreen textures; for the refracting look it uploads a colour ramp once.
 * These textures are kept between frames and released by unprepare or the destructor. The final
 * pass combines the input, the image of the layer named by layerId and whichever of them the look
 * needs.
 */
#include "effects/image/GlassEffect.h"

#include <algorithm>
#include <cmath>

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "effects/image/GlassShaderLib.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/ResizeEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlassEffect::kMatchName = "JX_Glass";

// Two rows of twenty RGB triples without alpha, 2 * 20 * 3 = 120 bytes. drawSelf expands them to
// RGBA for a 20x2 texture, so a change of length must be matched in its loop and its CreateTexture
// call.
const unsigned char GlassEffect::kColorRamps[120] = {
    84, 125, 128, 69, 84, 122, 189, 196, 207, 207, 148, 54, 94, 112, 33, 0, 46, 184, 69, 189, 150, 222, 171, 41,
    227, 31, 110, 28, 33, 204, 0, 153, 71, 140, 173, 38, 255, 61, 158, 135, 38, 150, 0, 122, 54, 46, 158, 97,
    204, 94, 150, 196, 59, 99, 69, 97, 82, 26, 135, 128,
    // Row 1: row 0 rotated by one place.
    69, 84, 122, 189, 196, 207, 207, 148, 54, 94, 112, 33, 0, 46, 184, 69, 189, 150, 222, 171, 41, 227, 31, 110,
    28, 33, 204, 0, 153, 71, 140, 173, 38, 255, 61, 158, 135, 38, 150, 0, 122, 54, 46, 158, 97, 204, 94, 150,
    196, 59, 99, 69, 97, 82, 26, 135, 128, 84, 125, 128};

namespace {

// Registers the effect during static initialization. kMatchName is initialized from a literal, so
// it is already set when this constructor reads it.
const EffectRegistrar<GlassEffect> registrar{GlassEffect::kMatchName};

// Indexed by look in drawSelf: 0 blurred acrylic, 1 grain alone, 2 frosted, 3 refraction. The
// constructor registers its programs by the same indices, so the two must change together.
const char* const kSuffixes[4] = {"_Acrylic", "_Noise", "_Frosted", "_Refraction"};

} // namespace

// Ties each stream to its Settings field and default. The table is a function-local static, built
// on the first call and then shared by all instances; the constructors use it to create or copy
// their streams.
const StreamTable<GlassEffect, GlassEffect::Settings>& GlassEffect::streamTable()
{
    using E = GlassEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    using K = PropertyValue;
    // Menu streams count from one and the fields from zero: Glass Type defaults to 1 here and to 0
    // in GlassSettings.
    const bool menu = true;
    // Percentages become fractions: the default 50 of Luma Tint corresponds to 0.5 in the field.
    // Both flags are plain true, so only the field's type, int or float, distinguishes a menu row
    // from a percentage row.
    const bool percent = true;
    // Elements of translate and rotate go through loadsAt because a pointer to member cannot name
    // a single array element. Two rows share the label "Position Random Seed"; the match name
    // separates them, 0017 filling patternSeed and 0018 colorSeed.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Glass-0002", "Glass Type", K::kOneD, 1).loads(&S::type, menu),
            Row("JX_Glass-0003", "Glass Map", K::kText, K(std::string())).loads(&S::mapId),
            Row("JX_Glass-0004", "Blur Strength", K::kOneD, 1).loads(&S::blurStrength, menu),
            Row("JX_Glass-0005", "Luma Tint", K::kOneD, 50).loads(&S::lumaTint, percent),
            Row("JX_Glass-0007", "Noise Opacity", K::kOneD, 50).loads(&S::noiseOpacity, percent),
            Row("JX_Glass-0006", "Refraction Strength", K::kOneD, 50).loads(&S::refraction, percent),
            Row("JX_Glass-0009", "Columns", K::kOneD, 100).loads(&S::columns),
            Row("JX_Glass-0010", "Rows", K::kOneD, 100).loads(&S::rows),
            Row("JX_Glass-0011", "Offset X", K::kOneD, 0).loads(&S::offsetX, percent),
            Row("JX_Glass-0012", "Offset Y", K::kOneD, 0).loads(&S::offsetY, percent),
            Row("JX_Glass-0013", "Rotation", K::kOneD, 0).loads(&S::rotation),
            Row("JX_Glass-0014", "Blur", K::kOneD, 100).loads(&S::patternBlur, percent),
            Row("JX_Glass-0015", "Position Random X", K::kOneD, 0).loads(&S::randomX, percent),
            Row("JX_Glass-0016", "Position Random Y", K::kOneD, 0).loads(&S::randomY, percent),
            Row("JX_Glass-0017", "Position Random Seed", K::kOneD, 0).loads(&S::patternSeed),
            Row("JX_Glass-0018", "Position Random Seed", K::kOneD, 0).loads(&S::colorSeed),
            Row("JX_Glass-0020", "3D Size", K::kOneD, 100).loads(&S::shapeSize),
            Row("JX_Glass-0021", "Offset Strength", K::kOneD, 0).loads(&S::offsetStrength, percent),
            Row("JX_Glass-0022", "Displacement", K::kOneD, 0).loads(&S::displacement, percent),
            Row("JX_Glass-0023", "Displacement Evolution", K::kOneD, 0).loads(&S::displacementEvolution),
            Row("JX_Glass-0024", "Displacement Seed", K::kOneD, 0).loads(&S::displacementSeed),
            Row("JX_Glass-0025", "Chromatic Aberration", K::kOneD, 0).loads(&S::chromaticAberration, percent),
            Row("JX_Glass-0026", "Reflection Type", K::kOneD, 1).loads(&S::reflectionType, menu),
            Row("JX_Glass-0028", "Reflection Color", K::kColor, K(ColorT<float>(1, 1, 1, 1))).loads(&S::reflectionColor),
            Row("JX_Glass-0027", "Reflection Layer", K::kText, K(std::string())).loads(&S::reflectionLayer),
            Row("JX_Glass-0029", "Reflection Strength", K::kOneD, 50).loads(&S::reflectionStrength, percent),
            Row("JX_Glass-0030", "Oil Ramp Strength", K::kOneD, 50).loads(&S::oilStrength, percent),
            Row("JX_Glass-0031", "Oil Ramp Evolution", K::kOneD, 0).loads(&S::oilEvolution),
            Row("JX_Glass-0033", "Translate X", K::kOneD, 0).loadsAt([](S& s) -> float& { return s.translate[0]; }),
            Row("JX_Glass-0034", "Translate Y", K::kOneD, 0).loadsAt([](S& s) -> float& { return s.translate[1]; }),
            Row("JX_Glass-0035", "Translate Z", K::kOneD, 500).loadsAt([](S& s) -> float& { return s.translate[2]; }),
            Row("JX_Glass-0036", "Rotate X", K::kOneD, 0).loadsAt([](S& s) -> float& { return s.rotate[0]; }),
            Row("JX_Glass-0037", "Rotate Y", K::kOneD, 0).loadsAt([](S& s) -> float& { return s.rotate[1]; }),
            Row("JX_Glass-0038", "Rotate Z", K::kOneD, 0).loadsAt([](S& s) -> float& { return s.rotate[2]; }),
            Row("JX_Glass-0041", "Sphere Mix", K::kOneD, 2).loads(&S::sphereMix),
            Row("JX_Glass-0042", "No Background", K::kOneD, 0).loads(&S::noBackground),
        });
    return table;
}

GlassEffect::GlassEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
    , mResize(std::make_unique<ResizeEffect>(host))
{
    registerShader(kSuffixes[0], GLPassRunner::kPlainQuadVertex, GlassShaderLib::AcrylicFragmentShader);
    registerShader(kSuffixes[1], GLPassRunner::kPlainQuadVertex, GlassShaderLib::NoiseFragmentShader);
    registerShader(kSuffixes[2], GLPassRunner::kPlainQuadVertex, GlassShaderLib::FrostedFragmentShader);
    registerShader(kSuffixes[3], GLPassRunner::kPlainQuadVertex, GlassShaderLib::RefractionFragmentShader);
    streamTable().create(*this);
}

// Copies the streams but no GL textures: the blur pair, the ramp and the blur renderer start empty
// and are built by the copy's own drawSelf. Sharing them would let two destructors delete the same
// texture.
GlassEffect::GlassEffect(const GlassEffect& other)
    : StreamedShaderEffect(other)
    , mResize(std::make_unique<ResizeEffect>(other.mParent))
{
    streamTable().copy(*this, other);
}

GlassEffect::~GlassEffect()
{
    // Does nothing after unprepare, which leaves the pointers null, so no texture is deleted
    // twice.
    deleteMipMap();
    if (mRamp)
        DeleteTexture(*mRamp);
}

// Looks both values up by index. Strengths 1 and 2 share the reduction by 4 and differ only in
// blur scale, 20 against 10. After the clamp in prepareForFrame, 4 is the one value that takes the
// out-of-range branch, and drawSelf reads its factor 0 as "no blur".
void GlassEffect::blurStep(int blurStrength, int& factor, float& scale)
{
    static const int factors[4] = {5, 4, 4, 3};
    static const float scales[4] = {20, 20, 10, 4};
    if (blurStrength < 0 || blurStrength > 3) {
        factor = 0;
        scale = 0;
        return;
    }
    factor = factors[blurStrength];
    scale = scales[blurStrength];
}

void GlassEffect::prepareForFrame(const TimeUnit& time)
{
    // The base class has to load mValues first; clamping before that would be overwritten.
    StreamedShaderEffect::prepareForFrame(time);
    // Values outside the menus fall back to the nearest look.
    mValues.type = std::min(std::max(mValues.type, 0), 2);
    // The upper limit is 4, not 3, because 4 is the valid grain-only choice.
    mValues.blurStrength = std::min(std::max(mValues.blurStrength, 0), 4);
    mValues.reflectionType = std::min(std::max(mValues.reflectionType, 0), 1);
}

// The result refers into mValues, so it holds only until the values are loaded again.
const std::string& GlassEffect::layerId() const
{
    return mValues.type == 2 && mValues.reflectionType == 1 ? mValues.reflectionLayer : mValues.mapId;
}

// Passes the request on to the other layer this glass samples, so that layer's source times are
// collected too. It evaluates the streams at the requested time instead of using mValues, which
// belong to the frame being drawn. A refraction that reflects a plain colour forwards nothing.
void GlassEffect::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                                     std::set<std::string>& visitedLayers)
{
    const Settings v = valuesAt(JxSeconds2Milli(time.seconds()));
    if (v.type == 0 || v.type == 1)
        forwardSourceTime(v.mapId, time, sourceTimes, visitedLayers);
    else if (v.type == 2 && v.reflectionType == 1)
        forwardSourceTime(v.reflectionLayer, time, sourceTimes, visitedLayers);
}

// Allocates the reduced image and the scratch texture of the blur at one common size. The old pair
// is deleted first, since overwriting the pointers would lose the GL names.
void GlassEffect::createMipMap(const Vec2i& size)
{
    deleteMipMap();
    mMipMap = std::make_shared<GLTexture>(CreateTexture(size.x, size.y, true, nullptr));
    mMipMapTemp = std::make_shared<GLTexture>(CreateTexture(size.x, size.y, true, nullptr));
}

void GlassEffect::deleteMipMap()
{
    for (std::shared_ptr<GLTexture>* t : {&mMipMap, &mMipMapTemp}) {
        if (*t)
            DeleteTexture(**t);
        // A null pointer makes drawSelf allocate again and makes a second call harmless.
        t->reset();
    }
}

bool GlassEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent)
        return false;
    const Settings& v = mValues;
    // The base size feeds the shader values and the reduced quad; the converted size, which
    // follows the rendering resolution, only sets how large the reduced textures are.
    const Vec2i base = outputSize(false);
    const Vec2i converted = outputSize(true);
    const float w = static_cast<float>(base.x);
    const float h = static_cast<float>(base.y);
    if (w <= 0 || h <= 0)
        return false;

    // Index into kSuffixes, not the glass type: type 0 gives 0 or 1, type 1 gives 2 and type 2
    // gives 3.
    int look = 0;
    std::shared_ptr<GLTexture> blurred;
    if (v.type == 0) {
        int factor = 0;
        float scale = 0;
        blurStep(v.blurStrength, factor, scale);
        look = factor == 0 ? 1 : 0;
        // The grain alone (factor 0) has no reduced size.
        Vec2i small;
        Vec2i texSize;
        if (factor != 0) {
            // Rounds down: 1920x1080 at strength 0 (factor 5) gives 384x216. A side shorter than
            // the factor gives 0, which the check below catches.
            small.set(static_cast<int>(std::floor(w / factor)), static_cast<int>(std::floor(h / factor)));
            texSize.set(static_cast<int>(std::floor(static_cast<float>(converted.x) / factor)),
                static_cast<int>(std::floor(static_cast<float>(converted.y) / factor)));
        }
        std::shared_ptr<GLFrameBufferManager> buffers = mParent->frameBufferManager();
        std::shared_ptr<GLRenderDestination> destination = buffers ? buffers->currentDestination() : nullptr;
        // A layer smaller than the factor has no reduced image: the grain alone is drawn.
        if (factor != 0 && (texSize.x < 1 || texSize.y < 1 || small.x < 1 || small.y < 1 || !destination))
            look = 1;
        if (look == 0) {
            // Reallocates only when the reduced size changes, so a steady size reuses the pair on
            // every frame.
            if (!mMipMap || mMipMap->width != texSize.x || mMipMap->height != texSize.y)
                createMipMap(texSize);
            // Redirects drawing into the reduced texture, shrinks the input into it and blurs it
            // there with the second texture as scratch. Without the matching restore the final
            // pass would draw into the texture it samples.
            destination->save();
            destination->setTexture(mMipMap);
            mResize->draw(small, input);
            if (!mBlur)
                mBlur = std::make_unique<GaussianBlurRender>(false);
            // The scale is converted by the resolution ratio so that the blur keeps its apparent
            // width when rendering at another resolution.
            mBlur->setBlurScale(mParent->convertByResolutionRatio(scale));
            mBlur->setTempTexture(mMipMapTemp);
            mBlur->draw(mParent, small, mMipMap, 0.0f);
            destination->restore();
            // Set only on this path, so look 0 implies a valid blur texture for the pass below.
            blurred = mMipMap;
        }
    } else if (v.type == 1) {
        look = 2;
    } else {
        look = 3;
        // The ramp does not depend on stream values, so one upload serves until unprepare. Texel i
        // = 20, the first of the second row, is read from byte 60 and written to byte 80 of the
        // 160, with alpha 255.
        if (!mRamp) {
            std::vector<unsigned char> rgba(20 * 2 * 4);
            for (int i = 0; i < 40; ++i) {
                rgba[static_cast<size_t>(i) * 4] = kColorRamps[i * 3];
                rgba[static_cast<size_t>(i) * 4 + 1] = kColorRamps[i * 3 + 1];
                rgba[static_cast<size_t>(i) * 4 + 2] = kColorRamps[i * 3 + 2];
                rgba[static_cast<size_t>(i) * 4 + 3] = 255;
            }
            mRamp = std::make_shared<GLTexture>(CreateTexture(20, 2, true, rgba.data()));
        }
    }

    const std::string& id = layerId();
    // Without an image nothing is drawn, whichever look was chosen. The hasMap value below tells
    // the shader whether a layer id was set at all.
    std::shared_ptr<GLTexture> map = layerImage(id, input, time).texture;
    if (!map)
        return false;

    GLPass pass = inputPass(shaderKey(kSuffixes[look]), input);
    // The orientation of input and map can differ, so each is passed as its own sign in t_flip and
    // map_flip instead of being taken from the input.
    pass.flipFromInput = false;
    pass.inputs.push_back(GLPassInput("map", map, 1));
    if (look == 0)
        pass.inputs.push_back(GLPassInput("blur", blurred, 2));
    if (look == 3)
        pass.inputs.push_back(GLPassInput("rampMap", mRamp, 3));
    pass.values = {
        GLPassValue::Float("t_flip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("map_flip", map->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("hasMap", id.empty() ? 0.0f : 1.0f),
        GLPassValue::Float("viewSize", w, h),
        GLPassValue::Float("viewSizeFactor", static_cast<float>(1.0 / w), static_cast<float>(1.0 / h)),
        GLPassValue::Float("noiseOpacity", v.noiseOpacity),
        GLPassValue::Float("lumaTint", v.lumaTint),
        GLPassValue::Float("refraction", v.refraction),
    };
    // Rotation turns from degrees into radians (90 becomes about 1.571), and seeds are scaled down
    // by 10000, so 2500 becomes 0.25.
    if (look == 2) {
        pass.values.insert(pass.values.end(), {
            GLPassValue::Float("columnsRows", static_cast<float>(v.columns), static_cast<float>(v.rows)),
            GLPassValue::Float("patternBlur", v.patternBlur),
            GLPassValue::Float("patternRotation", v.rotation * 0.017453292f),
            GLPassValue::Float("colorRandomSeed", v.colorSeed / 10000.0f),
            GLPassValue::Float("patternOffset", v.offsetX, v.offsetY),
            GLPassValue::Float("patternRandom", v.randomX, v.randomY),
            GLPassValue::Float("patternRandomSeed", v.patternSeed / 10000.0f),
        });
    }
    if (look == 3) {
        QuaternionT<float> q;
        q.setWithEuler(EulerT<float>(v.rotate[0] * 0.017453292f, v.rotate[1] * 0.017453292f,
                                     v.rotate[2] * 0.017453292f, 1));
        Mat4T<float> m;
        const float x = q.x, y = q.y, z = q.z, qw = q.w;
        // The rotation matrix of the unit quaternion, three values per column; the quaternion (0,
        // 0, 0, 1) gives the identity.
        const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * qw), 2 * (x * z - y * qw),
                            2 * (x * y - z * qw), 1 - 2 * (x * x + z * z), 2 * (y * z + x * qw),
                            2 * (x * z + y * qw), 2 * (y * z - x * qw), 1 - 2 * (x * x + y * y)};
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                m.m[c * 4 + row] = r[c * 3 + row];
        // The fourth column holds the translation. X and Y are relative to a fifth of the layer's
        // size, so 384 on a width of 1920 gives 1; the default Z of 500 gives 5.
        m.m[12] = v.translate[0] / (0.2f * w);
        m.m[13] = v.translate[1] / (0.2f * h);
        m.m[14] = v.translate[2] / 100.0f;
        m.m[15] = 1.0f;
        // The shader receives the inverse, which leads from the placed position back into the
        // shape's own space.
        m.getInverse(mModelInverse);
        // One pixel of the longer side as a fraction. At 1920 the default shape size of 100
        // becomes 100 * 10 / 1920, about 0.52.
        const float epsilon = 1.0f / std::max(w, h);
        pass.values.insert(pass.values.end(), {
            GLPassValue::Float("disSeed", static_cast<float>(v.displacementSeed)),
            GLPassValue::Float("offsetStrength", v.offsetStrength),
            GLPassValue::Float("disStrength", v.displacement),
            GLPassValue::Float("disEvolution", v.displacementEvolution * 0.017453292f),
            GLPassValue::Float("caStrength", v.chromaticAberration),
            GLPassValue::Float("relType", static_cast<float>(v.reflectionType)),
            GLPassValue::Color("relColor", v.reflectionColor),
            GLPassValue::Float("relStrength", v.reflectionStrength),
            GLPassValue::Float("oilStrength", v.oilStrength),
            GLPassValue::Float("oilEvolution", v.oilEvolution * 0.1f),
            GLPassValue::Float("epsilon", epsilon),
            GLPassValue::Float("shapeSize", epsilon * v.shapeSize * 10.0f),
            GLPassValue::Float("mixStrength", v.sphereMix),
            GLPassValue::Float("bgOpacity", v.noBackground ? 0.0f : 1.0f),
        });
        // The callback captures a copy of the matrix, so it does not depend on this object's
        // member.
        const Mat4T<float> inverse = mModelInverse;
        pass.uniforms = [inverse](GLShader& shader) { shader.setUniformMatrix4f("transform", inverse); };
    }
    return drawPass(pass);
}

// Releases the cached textures and the blur renderer, which drawSelf rebuilds on demand. mResize
// stays, because only the constructors create it and drawSelf uses it without a check.
void GlassEffect::unprepare()
{
    deleteMipMap();
    if (mRamp)
        DeleteTexture(*mRamp);
    // Cleared so that the destructor does not delete the ramp again.
    mRamp.reset();
    mBlur.reset();
    StreamedShaderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
