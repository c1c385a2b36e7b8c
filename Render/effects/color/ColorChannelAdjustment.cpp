/*
 * Pushes the colour channels and adjusts the saturation in a single shader pass. The stream table
 * ties each of the two keyframe streams to the plain field its value is loaded into, and
 * setUniforms hands those fields to the shader. The setters write to the streams only, so the
 * getters and the shader see a new value after the next load.
 */
#include "effects/color/ColorChannelAdjustment.h"

#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorChannelAdjustment::kMatchName = "JX_Color_Channel_Adjustment";

namespace {

const EffectRegistrar<ColorChannelAdjustment> registrar{ColorChannelAdjustment::kMatchName};

const std::string& fragment()
{
    // With a channel at 0.4, a push of 0.5 gives 0.4 + 0.6 * 0.5 = 0.7 and a push of -0.5 gives
    // 0.4 * 0.5 = 0.2; a push of 0 takes the towardsOne side and changes nothing. Saturation 0
    // leaves the luma as grey, 1 the pushed colour.
    static const std::string source
        = SinglePassDrawing::straightColorFragment(std::string("uniform vec3 channel;\n"
                                                               "uniform float saturation;\n")
                + SinglePassDrawing::kLuminanceWeighting,
            "    vec3 towardsOne = c + (1.0 - c) * channel;\n"
            "    vec3 towardsZero = c * (1.0 - abs(channel));\n"
            "    c = mix(towardsZero, towardsOne, step(0.0, channel));\n"
            "    c = mix(vec3(dot(c, luminanceWeighting)), c, saturation);\n"
            "    gl_FragColor = vec4(c * texel.a, texel.a);\n");
    return source;
}

} // namespace

const char* ColorChannelAdjustment::fragmentSource()
{
    // The pointer outlives the call because fragment() returns a reference to its static string.
    return fragment().c_str();
}

const StreamTable<ColorChannelAdjustment>& ColorChannelAdjustment::streamTable()
{
    using Row = StreamTable<ColorChannelAdjustment>::Row;
    static const StreamTable<ColorChannelAdjustment> table(&ColorChannelAdjustment::mStreams,
        {
            Row("JX_Color_Channel_Adjustment-0001", "Channels", PropertyValue::k3D,
                PropertyValue(Vec3T<float>(0, 0, 0), false))
                .in(&ColorChannelAdjustment::mChannelStream)
                .loads(&ColorChannelAdjustment::mChannel),
            Row("JX_Color_Channel_Adjustment-0002", "Saturations", PropertyValue::kOneD, 1)
                .in(&ColorChannelAdjustment::mSaturationStream)
                .loads(&ColorChannelAdjustment::mSaturation),
        });
    return table;
}

ColorChannelAdjustment::ColorChannelAdjustment(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    // Has to run before a setter is called, since the setters dereference the stream members
    // without testing them.
    streamTable().create(*this);
}

ColorChannelAdjustment::ColorChannelAdjustment(const ColorChannelAdjustment& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ColorChannelAdjustment::~ColorChannelAdjustment() = default;

void ColorChannelAdjustment::setSaturation(float saturation)
{
    mSaturationStream->setDefaultValue(PropertyValue(static_cast<double>(saturation), PropertyValue::kOneD));
}

void ColorChannelAdjustment::setChannel(const Vec3T<float>& channel)
{
    mChannelStream->setDefaultValue(PropertyValue(channel, false));
}

void ColorChannelAdjustment::setUniforms(GLShader& shader) const
{
    shader.setUniform3f("channel", mChannel);
    shader.setUniform1f("saturation", mSaturation);
}

} // namespace Core
} // namespace NQVideoEngine
