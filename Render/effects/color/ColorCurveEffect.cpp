/*
 * Applies tone curves through a lookup texture. When there is no texture yet, prepareForFrame
 * samples the curve stream at that frame's time, BuildTable turns the curves into bytes and these
 * are uploaded; later frames reuse the texture and load just the intensity. In the shader a colour
 * channel passes through its own curve first and the master curve second. unprepare drops the
 * texture, so the next prepareForFrame reads the curves afresh.
 */
#include "effects/color/ColorCurveEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/ColorCurveSplineBuilder.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTextureUpload.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorCurveEffect::kMatchName = "JX_Color_Curve";

namespace {

const EffectRegistrar<ColorCurveEffect> registrar{ColorCurveEffect::kMatchName};

// Row k of the table is sampled at its centre (k + 0.5) / 5, so all five curves are read as stored; entry
// 255 v is sampled at its texel centre, so a level that comes out a hair below an integer keeps its entry.
const char* const kFragment = "varying vec2 uv;\n"
                              "uniform sampler2D source;\n"
                              "uniform sampler2D curve;\n"
                              "uniform float intensity;\n"
                              "float lookUp(float v, float row)\n"
                              "{\n"
                              "    return texture2D(curve, vec2((v * 255.0 + 0.5) / 256.0, (row + 0.5) / 5.0)).r;\n"
                              "}\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 texel = texture2D(source, uv);\n"
                              "    vec3 c = texel.a > 0.0 ? clamp(texel.rgb / texel.a, 0.0, 1.0) : vec3(0.0);\n"
                              "    float r = lookUp(lookUp(c.r, 1.0), 0.0);\n"
                              "    float g = lookUp(lookUp(c.g, 2.0), 0.0);\n"
                              "    float b = lookUp(lookUp(c.b, 3.0), 0.0);\n"
                              "    float a = lookUp(texel.a, 4.0);\n"
                              "    vec4 result = vec4(vec3(r, g, b) * a, a);\n"
                              "    gl_FragColor = texel + (result - texel) * intensity;\n"
                              "}\n";

} // namespace

const StreamTable<ColorCurveEffect>& ColorCurveEffect::streamTable()
{
    using Row = StreamTable<ColorCurveEffect>::Row;
    // The curve has no load target, since it ends up in a texture and not in a field;
    // loadCurveTexture reads it through mCurveStream. setParam addresses the rows by index, 0 for
    // the curve and 1 for the intensity.
    static const StreamTable<ColorCurveEffect> table(&ColorCurveEffect::mStreams,
        {
            Row("JX_Color_Curve-0003", "Curve Curve", PropertyValue::kArbitrary, ColorCurveProperty())
                .in(&ColorCurveEffect::mCurveStream),
            Row("JX_Color_Curve-0006", "Curve Intensity", PropertyValue::kOneD, 100.0)
                .loads(&ColorCurveEffect::mIntensity, true),
        });
    return table;
}

ColorCurveEffect::ColorCurveEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, GLPassRunner::kQuadVertex, kFragment, "source")
{
    streamTable().create(*this);
}

// The texture id is not taken over, so the copy starts at 0 with mRebuild set and builds its own
// texture; with a shared id two destructors would delete the same texture.
ColorCurveEffect::ColorCurveEffect(const ColorCurveEffect& other)
    : SinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ColorCurveEffect::~ColorCurveEffect()
{
    deleteCurveTexture();
}

bool ColorCurveEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void ColorCurveEffect::setParam(const Param& p)
{
    if (mStreams.size() < 2) {
        return;
    }
    mStreams[0]->clearKeyframes();
    mStreams[0]->setDefaultValue(ColorCurveProperty(p.curves));
    mStreams[1]->clearKeyframes();
    mStreams[1]->setDefaultValue(PropertyValue(double(p.intensity), PropertyValue::kOneD));
}

std::vector<uint8_t> ColorCurveEffect::BuildTable(const ColorCurveProperty::ArbData& curves)
{
    std::vector<uint8_t> table(static_cast<size_t>(kTableWidth) * kCurves, 0);
    ColorCurveSplineBuilder builder;
    std::vector<Vec2T<float>> list;
    for (int k = 0; k < kCurves; ++k) {
        // The resolution of 255 makes x the table index and y a level in 0..255. update clears the
        // previous curve, so one builder serves all rows.
        builder.update(&curves.curves[k], 255);
        builder.format(list);
        uint8_t* row = table.data() + static_cast<size_t>(k) * kTableWidth;
        if (list.empty()) {
            for (int i = 0; i < kTableWidth; ++i) {
                row[i] = static_cast<uint8_t>(i);
            }
            continue;
        }
        // Entry i takes the first point at x = i (a segment starting between integers samples its first x once
        // more); entries without a point hold the value of the point before them, or of the first point.
        int filled[kTableWidth];
        // -1 marks an entry that no point falls on, since 0 is a valid level.
        std::fill(filled, filled + kTableWidth, -1);
        // Runs backwards so that the first point at an x is written last and wins.
        for (size_t j = list.size(); j-- > 0;) {
            const int x = static_cast<int>(list[j].x);
            if (x >= 0 && x < kTableWidth) {
                // y points downwards in the curve data, so it is flipped: y = 0 gives 255, and y =
                // 63.75 is cut to 63 and gives 192.
                filled[x] = 255 - static_cast<int>(std::trunc(list[j].y));
            }
        }
        int held = 255 - static_cast<int>(std::trunc(list.front().y));
        for (int i = 0; i < kTableWidth; ++i) {
            held = filled[i] >= 0 ? filled[i] : held;
            row[i] = static_cast<uint8_t>(held);
        }
    }
    return table;
}

void ColorCurveEffect::createCurveTex(const ColorCurveProperty::ArbData* curves)
{
    if (!curves) {
        return;
    }
    const std::vector<uint8_t> table = BuildTable(*curves);
    std::vector<uint8_t> texels(table.size() * 4, 0);
    // The shader reads only red, so the other three bytes of a texel stay 0.
    for (size_t i = 0; i < table.size(); ++i) {
        texels[i * 4] = table[i];
    }
    // Has to come before the new id is stored, or the old texture could no longer be deleted.
    deleteCurveTexture();
    mCurveTexture = CreateTableTexture(kTableWidth, kCurves, texels.data()).id;
}

void ColorCurveEffect::deleteCurveTexture()
{
    if (mCurveTexture != 0) {
        DeleteTexture(GLTexture(mCurveTexture, kTableWidth, kCurves, false));
        // The 0 makes a second call, such as the destructor's after unprepare, do nothing, and it
        // tells loadCurveTexture to build again.
        mCurveTexture = 0;
    }
}

void ColorCurveEffect::loadCurveTexture(const TimeUnit& time)
{
    if (mCurveTexture != 0 && !mRebuild) {
        return;
    }
    if (!mCurveStream) {
        return;
    }
    std::shared_ptr<PropertyValue> made;
    const PropertyValue& value = mCurveStream->checkedValueAt(JxSeconds2Milli(time.seconds()), made);
    // A value of another type gives a null pointer here; the flag then stays set and the next
    // frame tries again.
    if (const auto* curves = dynamic_cast<const ColorCurveProperty*>(&value)) {
        createCurveTex(curves->value());
        mRebuild = false;
    }
}

void ColorCurveEffect::prepareForFrame(const TimeUnit& time)
{
    loadCurveTexture(time);
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    RenderEffect::prepareForFrame(time);
}

void ColorCurveEffect::unprepare()
{
    deleteCurveTexture();
    SinglePassEffect::unprepare();
}

void ColorCurveEffect::setUniforms(GLShader& shader) const
{
    // Used as a mixing factor: 0 keeps the input texel, 1 gives the full curve result.
    shader.setUniform1f("intensity", mIntensity);
    shader.setUniformTexture("curve", GL_TEXTURE_2D, static_cast<int>(mCurveTexture), 1);
}

} // namespace Core
} // namespace NQVideoEngine
