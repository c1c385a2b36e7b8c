/*
 * Recovers the foreground colour of semi-transparent pixels that were blended over a known
 * background. The stream table describes the parameters; prepareForFrame() loads the background
 * colour into mBackground, and drawSelf() sends it to the shader registered in the constructor.
 * The time given to drawSelf() is ignored, so the colour is that of the last prepared frame.
 */
#include "effects/color/RemoveColorMatteEffect.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const RemoveColorMatteEffect::kMatchName = "ADBE Remove Color Matting";

namespace {

const EffectRegistrar<RemoveColorMatteEffect> registrar{RemoveColorMatteEffect::kMatchName};

// The texel is premultiplied, so it is divided by alpha before the background's share is taken
// off, and multiplied again for output. With alpha 0.5, background 1 and a stored 0.3: 0.3 / 0.5 =
// 0.6, then (0.6 - 0.5) / 0.5 = 0.2, written as 0.1. The alpha test guards both divisions, and
// clamp() bounds pixels that do not fit the chosen background.
const char* const kFragment = "varying vec2 textureCoords;\n"
                              "uniform sampler2D texture_j1x;\n"
                              "uniform vec4 color;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 c = texture2D(texture_j1x, textureCoords);\n"
                              "    if (c.a > 0.0) {\n"
                              "        c.rgb = c.a * clamp((c.rgb / c.a - (1.0 - c.a) * color.rgb) / c.a, 0.0, 1.0);\n"
                              "    }\n"
                              "    gl_FragColor = c;\n"
                              "}\n";

} // namespace

const char* RemoveColorMatteEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<RemoveColorMatteEffect>& RemoveColorMatteEffect::streamTable()
{
    using Row = StreamTable<RemoveColorMatteEffect>::Row;
    using E = RemoveColorMatteEffect;
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("ADBE Remove Color Matting-0001", "Background Color", PropertyValue::kColor,
                PropertyValue(ColorT<float>(0, 0, 0, 1)))
                .loads(&E::mBackground),
            Row("ADBE Remove Color Matting-0002", "Clipping", PropertyValue::kOneD, PropertyValue(true)),
        });
    return table;
}

RemoveColorMatteEffect::RemoveColorMatteEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    SinglePassDrawing::registerProgram(host, kMatchName, kFragment);
}

// mShader stays empty in the copy, which fetches its program at its own first draw.
RemoveColorMatteEffect::RemoveColorMatteEffect(const RemoveColorMatteEffect& other)
    : RenderEffect(other)
    , mBackground(other.mBackground)
{
    streamTable().copy(*this, other);
}

RemoveColorMatteEffect::~RemoveColorMatteEffect() = default;

void RemoveColorMatteEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    RenderEffect::prepareForFrame(time);
}

bool RemoveColorMatteEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void RemoveColorMatteEffect::unprepare()
{
    // An empty mShader makes the next draw fetch the program again.
    mShader.reset();
    RenderEffect::unprepare();
}

bool RemoveColorMatteEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    return SinglePassDrawing::draw(
        mParent, kMatchName, mShader, input, [this](GLShader& shader) { shader.setUniform4f("color", mBackground); });
}

} // namespace Core
} // namespace NQVideoEngine
