/*
 * Evaluates gradient paints over time and builds the GLSL that draws solid, gradient and image
 * paints. A gradient keeps its settings in streams; the setters write a constant to the stream and
 * to the evaluated member, and prepareForTime reloads the members for a time, turns the stops into
 * arrays and bakes the ramp from them. The shader half assembles a fragment source from pieces: a
 * head, a formula for the position t along the gradient, and a lookup of the colour at t. That
 * lookup reads either the stop arrays or the ramp, so makeRamp and the GLSL pieces must follow the
 * same mixing rules.
 */
#include "shapes/PLPattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLTexture.h"
#include "properties/GradientProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLGradientPattern::kColorsMatchName = "ADBE Vector Grad Colors";
const char* const PLGradientPattern::kStartMatchName = "ADBE Vector Grad Start Pt";
const char* const PLGradientPattern::kEndMatchName = "ADBE Vector Grad End Pt";
const char* const PLGradientPattern::kHighlightLengthMatchName = "ADBE Vector Grad HiLite Length";
const char* const PLGradientPattern::kHighlightAngleMatchName = "ADBE Vector Grad HiLite Angle";
const char* const PLGradientPattern::kTypeMatchName = "ADBE Vector Grad Type";

namespace {

// Gives the stop data inside the stream's default value, so callers edit it in place; null when
// the default value is not a gradient. Such edits bypass setDefaultValue.
GradientPropertyData* gradientData(const std::shared_ptr<KeyframeStream>& stream)
{
    auto* value = dynamic_cast<GradientProperty*>(stream->defaultValue().get());
    return value != nullptr ? value->value() : nullptr;
}

// Makes the stream a constant: keyframes go first, so that none remains beside the new default
// value.
void setOnly(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

} // namespace

namespace {

// The six streams in member order: colours, start, end, highlight length, highlight angle, type.
const std::vector<StreamDeclaration>& gradientDeclarations()
{
    // The constructors pair these rows with streamMembers() by index, so a new or moved row needs
    // the same change there. The colour row carries no default; the default constructor sets one
    // once the stream exists.
    static const std::vector<StreamDeclaration> rows = {
        StreamDeclaration(PLGradientPattern::kColorsMatchName, "Colors", PropertyValue::kNone),
        StreamDeclaration(PLGradientPattern::kStartMatchName, "Start Point", PropertyValue::kSpatial2D,
            PropertyValue(Vec2T<float>(0, 0), true)),
        StreamDeclaration(PLGradientPattern::kEndMatchName, "End Point", PropertyValue::kSpatial2D,
            PropertyValue(Vec2T<float>(100, 0), true)),
        StreamDeclaration(PLGradientPattern::kHighlightLengthMatchName, "Highlight Length", PropertyValue::kOneD),
        StreamDeclaration(PLGradientPattern::kHighlightAngleMatchName, "Highlight Angle", PropertyValue::kOneD),
        StreamDeclaration(PLGradientPattern::kTypeMatchName, "Type", PropertyValue::kOneD, 1),
    };
    return rows;
}

} // namespace

// Returns the addresses of the members, not copies of the pointers, so that the constructors can
// assign the streams through them.
std::vector<std::shared_ptr<KeyframeStream>*> PLGradientPattern::streamMembers()
{
    return {&mColorStream, &mStartStream, &mEndStream, &mHighlightLengthStream, &mHighlightAngleStream, &mTypeStream};
}

// Starts as an opaque gradient from white at (0, 0) to black at (100, 0). The end point is
// initialised here to match the default of its stream, so both agree before the first evaluation.
PLGradientPattern::PLGradientPattern()
    : mStreamGroup(std::make_shared<NamedGroupStream>("ADBE Vector Grad Pattern", ""))
    , mEndPoint(100, 0)
{
    const std::vector<std::shared_ptr<KeyframeStream>*> members = streamMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        *members[i] = gradientDeclarations()[i].create(*mStreamGroup);
    }
    // Stops are keyed by integer position, with kKeyScale as the far end. Opacities are
    // percentages, which prepareForTime divides by 100.
    GradientPropertyData data;
    data.colorStops[0] = ColorT<float>(1, 1, 1, 1);
    data.colorStops[GradientProperty::kKeyScale] = ColorT<float>(0, 0, 0, 1);
    data.alphaStops[0] = 100;
    data.alphaStops[GradientProperty::kKeyScale] = 100;
    mColorStream->setDefaultValue(GradientProperty(data));
}

// Copies the streams into a group of its own, so the two patterns can be edited apart. The
// evaluated points, radius and highlight are taken over, but the stop arrays and the ramp are not:
// prepareForTime has to fill them for the copy.
PLGradientPattern::PLGradientPattern(const PLGradientPattern& other)
    : mStreamGroup(std::make_shared<NamedGroupStream>("ADBE Vector Grad Pattern", ""))
    , mFocalPoint(other.mFocalPoint)
    , mRadius(other.mRadius)
    , mHighlightLength(other.mHighlightLength)
    , mHighlightAngle(other.mHighlightAngle)
    , mStartPoint(other.mStartPoint)
    , mEndPoint(other.mEndPoint)
    , mGradientType(other.mGradientType)
{
    const std::vector<std::shared_ptr<KeyframeStream>*> members = streamMembers();
    // streamMembers() is non-const because it hands out writable addresses; the cast only makes
    // the call possible, and the other pattern's pointers are not reassigned.
    const std::vector<std::shared_ptr<KeyframeStream>*> theirs = const_cast<PLGradientPattern&>(other).streamMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        *members[i] = gradientDeclarations()[i].copy(*mStreamGroup, *theirs[i]);
    }
}

PLGradientPattern::~PLGradientPattern() = default;

// The highlight angle comes before the length here, the reverse of streamMembers(), so indexes
// into the two lists are not interchangeable.
std::vector<std::shared_ptr<KeyframeStream>> PLGradientPattern::patternStreams() const
{
    return {mColorStream, mStartStream, mEndStream, mHighlightAngleStream, mHighlightLengthStream, mTypeStream};
}

// A stop already at this position is replaced. The colour is stored with alpha 1, since
// transparency has its own stops, which need not share positions with the colours.
void PLGradientPattern::addColorStop(unsigned position, float r, float g, float b)
{
    mColorStream->clearKeyframes();
    if (GradientPropertyData* data = gradientData(mColorStream)) {
        data->colorStops[position] = ColorT<float>(r, g, b, 1);
    }
    mMarker.markChanged();
}

// The opacity is a percentage: 50 becomes 0.5 on evaluation.
void PLGradientPattern::addOpacityStop(unsigned position, float opacity)
{
    mColorStream->clearKeyframes();
    if (GradientPropertyData* data = gradientData(mColorStream)) {
        data->alphaStops[position] = opacity;
    }
    mMarker.markChanged();
}

void PLGradientPattern::removeColorStop(unsigned position)
{
    mColorStream->clearKeyframes();
    GradientPropertyData* data = gradientData(mColorStream);
    // erase returns 0 when no stop has exactly this position, and nothing is marked then.
    if (data != nullptr && data->colorStops.erase(position) > 0) {
        mMarker.markChanged();
    }
}

void PLGradientPattern::removeOpacityStop(unsigned position)
{
    mColorStream->clearKeyframes();
    GradientPropertyData* data = gradientData(mColorStream);
    if (data != nullptr && data->alphaStops.erase(position) > 0) {
        mMarker.markChanged();
    }
}

// With both lists empty, prepareForTime falls back to one black stop at full opacity, so an
// evaluated gradient does not run out of entries.
void PLGradientPattern::clearStops()
{
    mColorStream->clearKeyframes();
    if (GradientPropertyData* data = gradientData(mColorStream)) {
        data->colorStops.clear();
        data->alphaStops.clear();
    }
}

// Narrows the point to float and sets the evaluated member along with the stream, so the member is
// current before the next prepareForTime. The other setters below keep the same pairing.
void PLGradientPattern::setStartPoint(const Vec2T<double>& p)
{
    mStartPoint = Vec2T<float>(static_cast<float>(p.x), static_cast<float>(p.y));
    setOnly(mStartStream, PropertyValue(mStartPoint, true));
    mMarker.markChanged();
}

void PLGradientPattern::setEndPoint(const Vec2T<double>& p)
{
    mEndPoint = Vec2T<float>(static_cast<float>(p.x), static_cast<float>(p.y));
    setOnly(mEndStream, PropertyValue(mEndPoint, true));
    mMarker.markChanged();
}

void PLGradientPattern::setGradientType(PLGradientType type)
{
    mGradientType = type;
    setOnly(mTypeStream, PropertyValue(static_cast<double>(type)));
    mMarker.markChanged();
}

// A percentage of the distance from start to end: 0 puts the focal point on the start, 100 at the
// end point's distance.
void PLGradientPattern::setHighlightLength(float length)
{
    mHighlightLength = length;
    setOnly(mHighlightLengthStream, PropertyValue(static_cast<double>(length)));
    mMarker.markChanged();
}

void PLGradientPattern::setHighlightAngle(float degrees)
{
    mHighlightAngle = degrees;
    setOnly(mHighlightAngleStream, PropertyValue(static_cast<double>(degrees)));
    mMarker.markChanged();
}

// Evaluates the colours first: without a gradient value the colour array is emptied and the
// points, stop positions and ramp stay as they were. Otherwise the remaining streams are loaded,
// the stop arrays rebuilt and the ramp baked from them.
void PLGradientPattern::prepareForTime(const TimeUnit& time)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    const std::shared_ptr<PropertyValue> value = mColorStream->progress(ms);
    const auto* gradient = dynamic_cast<const GradientProperty*>(value.get());
    if (gradient == nullptr || gradient->value() == nullptr) {
        mColors.clear();
        return;
    }
    bool changed = KeyframeStream::LoadValueForTime(mStartStream, ms, &mStartPoint);
    // The load stands left of the || so that it runs even when an earlier stream has already
    // changed; the other way round it would be skipped.
    changed = KeyframeStream::LoadValueForTime(mEndStream, ms, &mEndPoint) || changed;
    changed = KeyframeStream::LoadValueForTime(mTypeStream, ms, &mGradientType, false) || changed;
    // The type must be loaded before this test. Radius and focal point are derived for radial
    // gradients only, so for other types they keep their last values.
    if (mGradientType == PLGradientRadial) {
        changed = KeyframeStream::LoadValueForTime(mHighlightLengthStream, ms, &mHighlightLength, false) || changed;
        changed = KeyframeStream::LoadValueForTime(mHighlightAngleStream, ms, &mHighlightAngle, false) || changed;
        const double dx = static_cast<double>(mEndPoint.x) - mStartPoint.x;
        const double dy = static_cast<double>(mEndPoint.y) - mStartPoint.y;
        mRadius = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        // The vector from start to end is scaled by the highlight length and turned by the angle
        // about the start. Start (0, 0), end (100, 0), length 50 and angle 90 give radius 100 and
        // focal point (0, 50).
        const float ax = static_cast<float>(dx) * mHighlightLength / 100.0f;
        const float ay = static_cast<float>(dy) * mHighlightLength / 100.0f;
        const float angle = mHighlightAngle * 0.0174532924f;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        mFocalPoint = Vec2T<float>(mStartPoint.x + (ax * c - ay * s), mStartPoint.y + (ax * s + ay * c));
    }
    const GradientPropertyData& data = *gradient->value();
    mColors.clear();
    mColorStops.clear();
    for (const auto& stop : data.colorStops) {
        mColorStops.push_back(static_cast<float>(stop.first) / GradientProperty::kKeyScale);
        mColors.push_back(stop.second);
    }
    // makeRamp reads front() and size() - 1 of these lists, so each needs at least one entry.
    if (mColors.empty()) {
        mColorStops.push_back(0);
        mColors.emplace_back(0, 0, 0, 1);
    }
    mOpacities.clear();
    mOpacityStops.clear();
    for (const auto& stop : data.alphaStops) {
        mOpacityStops.push_back(static_cast<float>(stop.first) / GradientProperty::kKeyScale);
        mOpacities.push_back(stop.second / 100.0f);
    }
    if (mOpacities.empty()) {
        mOpacityStops.push_back(0);
        mOpacities.push_back(1);
    }
    // Must follow the rebuilding of both stop lists, as it reads the normalised positions and not
    // the stream data.
    makeRamp();
    if (changed) {
        mMarker.markChanged();
    }
}

// Bakes the gradient into one row of RGBA float texels, already multiplied by opacity, or empties
// the row when no ramp is used. Colour and opacity stops are walked separately because their
// positions and counts may differ.
void PLGradientPattern::makeRamp()
{
    if (!usesRamp()) {
        mRamp.clear();
        return;
    }
    mRamp.assign(static_cast<size_t>(kRampTexels) * 4, 0.0f);
    // Stops ascend: each texel takes the pair of stops around its position, found by walking along, and mixes
    // them as the shader's arrays do (clamped, so that positions before the first stop take its value).
    size_t c = 0;
    // Both indexes only move forward, which works because t grows from texel to texel; the whole
    // row costs a single pass over the stops.
    size_t o = 0;
    const auto mixAt = [](const std::vector<float>& stops, size_t& k, float t) {
        // The strict comparison leaves a t exactly on the next stop in the lower pair, with
        // fraction 1. Stops 0, 0.25 and 1 at t = 0.5 give index 1 and fraction 0.25 / 0.75, a
        // third.
        while (k + 1 < stops.size() && stops[k + 1] < t) {
            ++k;
        }
        // On the last stop there is no pair left: fraction 0 holds its value to the end of the
        // row. A single stop ends here at once.
        if (k + 1 >= stops.size()) {
            return std::pair<size_t, float>(k, 0.0f);
        }
        const float span = stops[k + 1] - stops[k];
        // Two stops at one position would divide by zero; fraction 1 takes the later one, giving a
        // hard edge.
        const float f = span > 0 ? (t - stops[k]) / span : 1.0f;
        return std::pair<size_t, float>(k, std::min(1.0f, std::max(0.0f, f)));
    };
    for (int i = 0; i < kRampTexels; ++i) {
        // The first texel is exactly t = 0 and the last exactly t = 1, which is what the lookup in
        // kRampMix expects.
        const float t = static_cast<float>(i) / static_cast<float>(kRampTexels - 1);
        const auto [ck, cf] = mixAt(mColorStops, c, t);
        const auto [ok, of] = mixAt(mOpacityStops, o, t);
        const ColorT<float>& a = mColors[ck];
        // Past the last pair the second colour is the last one again, keeping the index in range.
        const ColorT<float>& b = mColors[std::min(ck + 1, mColors.size() - 1)];
        const ColorT<float> colour = t <= mColorStops.front() ? mColors.front() : a.lerp(b, cf);
        const float opacity = t <= mOpacityStops.front()
            ? mOpacities.front()
            : mOpacities[ok] + (mOpacities[std::min(ok + 1, mOpacities.size() - 1)] - mOpacities[ok]) * of;
        float* texel = &mRamp[static_cast<size_t>(i) * 4];
        // Opacity is applied after both mixes, in the same order as kStopMix, so the two lookups
        // agree.
        texel[0] = colour.r * opacity;
        texel[1] = colour.g * opacity;
        texel[2] = colour.b * opacity;
        texel[3] = colour.a * opacity;
    }
}

PLImagePattern::PLImagePattern(std::shared_ptr<GLTexture> texture)
    : mTexture(std::move(texture))
{
}

// ---- shaders ----

namespace {

// Opens main and maps the fragment into paint space as pt; a formula for t, a lookup and the
// closing part of FragmentSource must follow. The arrays hold 21 stops at most.
const char kStopArrays[] = "uniform vec4 ucolors[21];\n"
                           "uniform float ucolorStops[21];\n"
                           "uniform float uopacities[21];\n"
                           "uniform float uopacityStops[21];\n"
                           "uniform mat3 paintMat;\n"
                           "void main(){\n"
                           "vec2 pt = (paintMat * vec3(vpos, 1.0)).xy;\n";

// Each pass mixes towards the next stop: the factor is 1 once t has passed it and 0 before its
// pair begins, so only the pair around t blends. With stops 0, 0.5 and 1 at t = 0.25 the factors
// are 0.5 and then 0. Stops must ascend. The loops have constant bounds and break early because
// GLSL ES 1.00 need not support variable ones.
const char kStopMix[] = "vec4 color = ucolors[0];\n"
                        "float opacity = uopacities[0];\n"
                        "for (int i = 1; i < 21; i++) {\n"
                        "if (i >= numColors) break;\n"
                        "color = mix(color, ucolors[i], clamp((t - ucolorStops[i - 1]) / "
                        "(ucolorStops[i] - ucolorStops[i - 1]), 0.0, 1.0));\n"
                        "}\n"
                        "for (int i = 1; i < 21; i++) {\n"
                        "if (i >= numOpacity) break;\n"
                        "opacity = mix(opacity, uopacities[i], clamp((t - uopacityStops[i - 1]) / "
                        "(uopacityStops[i] - uopacityStops[i - 1]), 0.0, 1.0));\n"
                        "}\n"
                        "color = color * opacity;\n";

// The colour of the ramp at t, its texel centres spanning 0 to 1.
const char kRampHead[] = "uniform sampler2D ramp;\n"
                         "uniform mat3 paintMat;\n"
                         "void main(){\n"
                         "vec2 pt = (paintMat * vec3(vpos, 1.0)).xy;\n";

// Maps t = 0 to the centre of the first texel and t = 1 to that of the last. The literals assume a
// row of 1024 texels, so they must change together with kRampTexels.
const char kRampMix[] = "vec4 color = texture2D(ramp, vec2((clamp(t, 0.0, 1.0) * 1023.0 + 0.5) / 1024.0, 0.5));\n";

// Projects pt onto the axis: t is 0 at complexPoint and 1 at extent. From (0, 0) to (100, 0), the
// point (25, 40) gives 2500 / 10000 = 0.25.
const char kLinearT[] = "vec2 r = complexPoint - extent;\n"
                        "float t = dot(complexPoint - pt, r) / (r.x * r.x + r.y * r.y);\n";

// The constant is 1 / (2 pi), turning the angle about complexPoint into turns from -0.5 to 0.5.
// Subtracting the floor wraps the negative half: -0.25 becomes 0.75.
const char kSweepT[] = "vec2 sweep = (pt - complexPoint);\n"
                       "highp float index = atan(sweep.y, sweep.x) * 0.15915494309;\n"
                       "float t = clamp(index - floor(index), 0.0, 1.0);\n";

// t is the distance from the focal point (extent) to pt, divided by the distance s from the focal
// point through pt to the circle about complexPoint. h is the centre's distance from that line, q
// half the chord and p the focal point's offset along it. Centre (0, 0), radius 100, focal point
// (50, 0) and pt (75, 0) give s = 100 - 50 and t = 0.5. The lower limits keep the divisions
// defined when pt is the focal point.
const char kRadialT[] = "vec2 d = extent - pt;\n"
                        "vec2 fc = extent - complexPoint;\n"
                        "float dl = max(length(d), 1e-6);\n"
                        "vec2 n = vec2(-d.y, d.x) / dl;\n"
                        "float h = abs(dot(fc, n));\n"
                        "float p = abs(dot(fc, d)) / dl;\n"
                        "float q = sqrt(max(radius * radius - h * h, 0.0));\n"
                        "float s = dot(d, fc) > 0.0 ? q + p : q - p;\n"
                        "float t = abs(length(d) / max(s, 1e-6));\n";

// Here extent is the image size. edgeType 0 is transparent outside the image, 1 clamps to the
// edge, 2 repeats and 3 mirrors: 1.25 falls in an odd tile and becomes 0.75. A positive flip_tex
// samples at 1 - t.y, a negative one at t.y.
const char kImageBody[] = "vec2 t = pt / extent;\n"
                          "vec4 color;\n"
                          "if (edgeType < 0.5) {\n"
                          "if (t.x < 0.0 || t.x > 1.0 || t.y < 0.0 || t.y > 1.0) {\n"
                          "color = vec4(0.0);\n"
                          "} else {\n"
                          "color = texture2D(tex, vec2(t.x, (1.0 - t.y) * sign(flip_tex) + step(flip_tex, 0.0)));\n"
                          "}\n"
                          "} else {\n"
                          "if (edgeType < 1.5) {\n"
                          "t = clamp(t, 0.0, 1.0);\n"
                          "} else if (edgeType < 2.5) {\n"
                          "t = mod(t, 1.0);\n"
                          "} else {\n"
                          "vec2 m = mod(pt / extent, 2.0);\n"
                          "t = mod(t, 1.0);\n"
                          "t = mix(t, 1.0 - t, step(1.0, m));\n"
                          "}\n"
                          "color = texture2D(tex, vec2(t.x, (1.0 - t.y) * sign(flip_tex) + step(flip_tex, 0.0)));\n"
                          "}\n";

} // namespace

// vpos is the vertex after local but before umvp, so paint coordinates do not depend on the
// projection. The y of the clip position is negated, which turns the picture upside down relative
// to umvp alone.
std::string PLPatternShader::VertexSource()
{
    return "attribute vec2 avertex;\nattribute vec2 atcoord;\nvarying vec2 vtcoord;\nvarying vec2 vpos;\nuniform mat4 "
           "umvp;\nuniform mat3 local;\nvoid main(){\n"
           "vtcoord = atcoord.xy;\nvec4 position = umvp * vec4(avertex.x, avertex.y, 0.0, 1.0);\nposition = "
           "vec4(position.x, - position.y, position.zw);\nvpos = (local * vec3(avertex, 1.0)).xy;\ngl_Position = "
           "position;\n}\n";
}

// The cases of the switch open main and leave the result in color; the shared tail applies alpha
// and the stroke mask and closes main. ramp affects the three gradient types only. With depth, the
// fragment depth also goes to a second output.
std::string PLPatternShader::FragmentSource(PLPatternShaderType type, bool depth, bool ramp)
{
    std::string s = "varying vec2 vtcoord;\nvarying vec2 vpos;\n";
    if (depth) {
        s += "layout(location=1) out float jx_depth;";
    }
    // Plain red needs none of the paint uniforms, so it returns before they are declared.
    if (type == PLPatternShaderRed) {
        s += "void main(){\n";
        s += "gl_FragColor = vec4(1.0,0.0,0.0,1.0);\n";
        if (depth) {
            s += "jx_depth = gl_FragCoord.z;";
        }
        s += "}\n\n";
        return s;
    }
    // Coverage across a stroke, with vtcoord.x running from edge to edge: 0 at both edges, rising
    // to 1 at a rate set by strokeMult. With strokeMult 4, x = 0.125 gives 0.25 * 4, already full.
    s += "uniform float strokeMult;\n#define stroke_mask (min(1.0, (1.0-abs(vtcoord.x*2.0-1.0))*strokeMult) * min(1.0, "
         "vtcoord.y))\n";
    s += "uniform vec3 ufrag[3];\n";
    // All paints share these nine floats, and extent changes its meaning: end point for linear,
    // focal point for radial, size for images. Code that fills ufrag must keep to these slots.
    s += "#define extent ufrag[0].xy\n#define edgeType ufrag[0].z\n#define complexPoint ufrag[1].xy\n#define radius "
         "ufrag[1].z\n#define alpha ufrag[2].x\n#define numColors (int(ufrag[2].y))\n#define numOpacity "
         "(int(ufrag[2].z))\n";
    switch (type) {
    case PLPatternShaderSolid:
        s += "uniform vec4 ucolors[21];\nvoid main(){\nvec4 color = ucolors[0];\n";
        break;
    case PLPatternShaderLinear:
        s += ramp ? kRampHead : kStopArrays;
        s += kLinearT;
        s += ramp ? kRampMix : kStopMix;
        break;
    case PLPatternShaderSweep:
        s += ramp ? kRampHead : kStopArrays;
        s += kSweepT;
        s += ramp ? kRampMix : kStopMix;
        break;
    case PLPatternShaderRadial:
        s += ramp ? kRampHead : kStopArrays;
        s += kRadialT;
        s += ramp ? kRampMix : kStopMix;
        break;
    default:
        s += "uniform sampler2D tex;\nuniform lowp float flip_tex;\n";
        s += "uniform mat3 paintMat;\nvoid main(){\nvec2 pt = (paintMat * vec3(vpos, 1.0)).xy;\n";
        s += kImageBody;
        break;
    }
    if (depth) {
        s += "jx_depth = gl_FragCoord.z;";
    }
    // With strokeMult at zero or below, the factor comes out as 1 and the mask has no effect;
    // above zero it is the mask. Scaling all four channels suits a colour already multiplied by
    // its opacity.
    s += "float stroke_mask_a = step(strokeMult, 0.0) + step(0.0, strokeMult) * stroke_mask;\ngl_FragColor = color * "
         "alpha * stroke_mask_a;\n";
    s += "}\n\n";
    return s;
}

// The depth variant declares an output with a layout qualifier, which GLSL ES 1.00 lacks, hence
// the other shader type. The attribute names must match VertexSource.
PLPatternShader::PLPatternShader(PLPatternShaderType type, bool depth, bool ramp)
    : GLShader(VertexSource(), FragmentSource(type, depth, ramp), depth ? GLShaderTypeES2AsGLSL3 : GLShaderTypeES2)
    , mDepth(depth)
    , mShaderType(type)
{
    addAttributeBinding("avertex", 0);
    addAttributeBinding("atcoord", 1);
}

std::shared_ptr<PLPatternShader> PLPatternShader::Create(PLPatternShaderType type, bool depth, bool ramp)
{
    return std::make_shared<PLPatternShader>(type, depth, ramp);
}

// Gradients yield null here, because their shader also depends on the gradient type;
// CreateShaderByGradient serves them.
std::shared_ptr<PLPatternShader> PLPatternShader::CreateShaderByPattern(int pattern, bool depth)
{
    switch (pattern) {
    case PLPatternSolid:
        return Create(PLPatternShaderSolid, depth);
    case PLPatternImage:
        return Create(PLPatternShaderImage, depth);
    default:
        return nullptr;
    }
}

// Null for an unknown gradient type. With ramp set, the shader samples a texture and declares no
// stop arrays, so the caller has to supply the matching uniforms.
std::shared_ptr<PLPatternShader> PLPatternShader::CreateShaderByGradient(int gradient, bool depth, bool ramp)
{
    switch (gradient) {
    case PLGradientLinear:
        return Create(PLPatternShaderLinear, depth, ramp);
    case PLGradientRadial:
        return Create(PLPatternShaderRadial, depth, ramp);
    case PLGradientSweep:
        return Create(PLPatternShaderSweep, depth, ramp);
    default:
        return nullptr;
    }
}

} // namespace Core
} // namespace NQVideoEngine
