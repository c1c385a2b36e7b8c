/*
 * Restyles a layer with a fill, up to three outlines, a drop shadow and an inner shadow, all
 * composed in one generated shader. prepareForFrame evaluates the streams into Settings, and
 * FrameFor turns these into mFrame, the state that the drawing methods share. drawSelf renders a
 * distance field from the input, finds or draws the fill texture if the fill needs one, builds the
 * program and runs the pass with values from setUniforms. The program is kept while the fill type
 * and the set of drawn parts stay the same, and prepareForFrame drops it when they change.
 */
#include "effects/blur/StyleEffect.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/CharacterBoxes.h"
#include "core/FileManager.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "effects/EffectFileAccess.h"
#include "effects/blur/DistanceField.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const StyleEffect::kMatchName = "JX_Layer_Styler";

namespace {

const EffectRegistrar<StyleEffect> registrar{StyleEffect::kMatchName};

std::string streamId(int number)
{
    char id[32];
    // Pads the number to four digits, so 5 gives JX_Layer_Styler-0005. That is 20 characters and
    // fits the buffer with its terminator.
    std::snprintf(id, sizeof(id), "JX_Layer_Styler-%04d", number);
    return id;
}

// Leaves main open: fragmentSource must append a fill that declares color, then the parts, then
// the closing brace. Colours are blended premultiplied, which is what blend expects of both
// arguments. A flip of -1 turns y into 1 - y through sign and step, and a flip of 1 leaves y as it
// is. The ufrag slots read at the end follow the packing in setUniforms, so both have to change
// together.
const char* const kHeader = R"(
varying vec2 uv;
uniform sampler2D sourceTexture;
uniform float source_flip;
uniform sampler2D distTexture;
uniform sampler2D customTexture;
uniform float custom_flip;
uniform int customLayerMode;
uniform vec2 customLayerSize;
uniform vec3 ufrag[3];
uniform vec4 ucolors[4];
uniform float ucolorStops[4];
uniform float edgeSize0;
uniform float edgeSize1;
uniform float edgeSize2;
uniform vec4 strokeColor0;
uniform vec4 strokeColor1;
uniform vec4 strokeColor2;
uniform vec2 strokeOffset0;
uniform vec2 strokeOffset1;
uniform vec2 strokeOffset2;
uniform float shadowSize;
uniform float shadowSpread;
uniform float shadowNoise;
uniform vec4 shadowColor;
uniform vec2 shadowOffset;
uniform float innerShadowSize;
uniform float innerShadowSpread;
uniform float innerShadowNoise;
uniform vec4 innerShadowColor;
uniform vec2 innerShadowOffset;
uniform float maxSize;
uniform vec2 viewSize;
vec4 premul(vec4 c)
{
    return vec4(c.rgb * c.a, c.a);
}
vec4 blend(vec4 bottom, vec4 top)
{
    return top + bottom * (1.0 - top.a);
}
float readDist(vec2 p)
{
    return texture2D(distTexture, p).r;
}
vec2 uvMap(vec2 p, vec2 uv0, int mode)
{
    if (mode == 0) {
        return uv0;
    }
    vec2 q = abs(fract(p));
    if (mode == 1) {
        return q;
    }
    vec2 g = floor(p);
    return vec2(mix(q.x, 1.0 - q.x, mod(g.x, 2.0)), mix(q.y, 1.0 - q.y, mod(g.y, 2.0)));
}
vec4 stroke(float d, float w, float p, vec4 c)
{
    return vec4(c.rgb, c.a * smoothstep(w - p, w, d));
}
float gi(float x)
{
    if (x >= 1.5) {
        return 0.0;
    }
    if (x <= -1.5) {
        return 1.0;
    }
    float i6 = 0.1666667;
    float i4 = 0.25;
    float i3 = 0.333333;
    if (x > 0.5) {
        return 0.5625 - (x * x * x * i6 - 3.0 * x * x * i4 + 1.125 * x);
    }
    if (x > -0.5) {
        return 0.5 - (0.75 * x - x * x * x * i3);
    }
    return 0.4375 + (-x * x * x * i6 - 3.0 * x * x * i4 - 1.125 * x);
}
vec4 glow(float d, float w, float p, vec4 c)
{
    float g = smoothstep(-w, w, d);
    g = smoothstep(shadowSpread - p, 1.0, g);
    g = (gi(g) - 0.02) * 1.8;
    return vec4(c.rgb, c.a * g);
}
vec4 innerGlow(float d, float w, float p, vec4 c, float clip)
{
    float g = smoothstep(0.0, w, d);
    g = smoothstep(innerShadowSpread - p, 1.0, g);
    g = gi(g);
    return vec4(c.rgb, c.a * g * clip);
}
float noiseAlpha(vec2 p, float limit)
{
    return step(limit, fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453));
}
vec4 gradient(float s)
{
    int numColors = int(ufrag[2].y);
    vec4 color = ucolors[0];
    for (int i = 1; i < 4; ++i) {
        if (i >= numColors) {
            break;
        }
        color = mix(color, ucolors[i], smoothstep(ucolorStops[i - 1], ucolorStops[i], s));
    }
    return premul(color);
}
void main()
{
    float onePix = 1.0 / maxSize;
    vec2 pt = uv * viewSize;
    vec4 origin = texture2D(sourceTexture, vec2(uv.x, uv.y * sign(source_flip) + step(source_flip, 0.0)));
    vec2 extent = ufrag[0].xy;
    vec2 complexPoint = ufrag[1].yz;
    float radius = ufrag[2].x;
)";

const char* const kFillOwn = "    vec4 color = origin;\n";
const char* const kFillSolid = "    vec4 color = premul(ucolors[0]);\n";
// Mode 0 stretches the texture once over the layer, mode 1 repeats it every customLayerSize, and
// other modes mirror every second tile so that the edges meet.
const char* const kFillTexture
    = "    vec2 uv_c = uvMap(pt / customLayerSize, uv, customLayerMode);\n"
      "    vec4 color = texture2D(customTexture, vec2(uv_c.x, uv_c.y * sign(custom_flip) + step(custom_flip, 0.0)));\n";
// Projects the point onto the line from start (complexPoint) to end (extent). From (0, 0) to (100,
// 0), the point (25, 0) gives 2500 / 100 / 100 = 0.25.
const char* const kFillLinear = "    vec2 r = complexPoint - extent;\n"
                                "    float rl = length(r);\n"
                                "    float s = dot(complexPoint - pt, r) / rl / rl;\n"
                                "    vec4 color = gradient(s);\n";
// s is the distance from the focal point divided by the length of the same ray up to the circle.
// With the focal point at the centre and radius 100, a point 25 away gives 0.25. The length test
// spares normalize a zero vector at the focal point itself, where s stays 0.
const char* const kFillRadial = "    vec2 focal = extent;\n"
                                "    vec2 fd = focal - complexPoint;\n"
                                "    vec2 d = focal - pt;\n"
                                "    float s = 0.0;\n"
                                "    if (length(d) > 0.0001) {\n"
                                "        vec2 dn = normalize(vec2(-d.y, d.x));\n"
                                "        float e = dot(fd, dn) / length(dn);\n"
                                "        float h = dot(fd, d) / length(d);\n"
                                "        float cut = sqrt(max(radius * radius - e * e, 0.0)) + h;\n"
                                "        s = min(1.0, length(d) / cut);\n"
                                "    }\n"
                                "    vec4 color = gradient(s);\n";

} // namespace

namespace {

using Settings = StyleEffect::Settings;
using Edge = Settings::Edge;

// The field of one stop, stroke or shadow of the settings, for a row's loader.
template <class T> auto stopField(int n, T Settings::Stop::*field)
{
    // A member pointer cannot name an element of stops, so the row gets a callable instead. It
    // captures by value because the static table outlives the arguments, and returns a reference
    // so that the loader can write into the Settings it is given.
    return [n, field](Settings& s) -> T& { return s.stops[n].*field; };
}

template <class T> auto edgeField(Edge Settings::*edge, T Edge::*field)
{
    return [edge, field](Settings& s) -> T& { return (s.*edge).*field; };
}

template <class T> auto strokeField(int n, T Edge::*field)
{
    return [n, field](Settings& s) -> T& { return s.strokes[n].*field; };
}

void insertRecord(FillRender::FillInfo& info, float position, const ColorT<float>& color)
{
    // A second record at the same position replaces the colour instead of adding a stop, so
    // positions stay unique. Two stops at 0.5 leave one record with the later colour.
    auto found = info.colorIndex.find(position);
    if (found != info.colorIndex.end()) {
        info.colors[found->second] = color;
        return;
    }
    // The index must be taken before the push: with two colours stored, the new one gets index 2.
    // colors and stops keep the order of insertion, while colorIndex is walked by position.
    info.colorIndex[position] = info.colors.size();
    info.colors.push_back(color);
    info.stops.push_back(position);
}

// A positive size or offset grown by scale, capped at a million; others as they are.
int grown(int value, float scale)
{
    if (value <= 0) {
        return value;
    }
    // Computed in double and compared before the cast, so a huge product cannot overflow int. A
    // size of 10 at scale 1.25 becomes 12.
    const double g = std::trunc(static_cast<double>(value) * scale);
    return g < 1.0e6 ? static_cast<int>(g) : 1000000;
}

// What decides the program's text: the fill type and which strokes and shadows are drawn.
std::array<int, 6> programParts(const StyleEffect::Frame& frame)
{
    // Sizes are reduced to drawn or not, so a stroke animated from 3 to 8 keeps its program, while
    // one going from 0 to 8 needs a new one.
    return {frame.fill.fillType, frame.strokes[0].size > 0, frame.strokes[1].size > 0, frame.strokes[2].size > 0,
        frame.dropShadow.size > 0, frame.innerShadow.size > 0};
}

} // namespace

const StreamTable<StyleEffect, StyleEffect::Settings>& StyleEffect::streamTable()
{
    using S = Settings;
    using Row = StreamTable<StyleEffect, S>::Row;
    // Built on first use and shared by all instances; the rows refer to members, not to an object.
    static const StreamTable<StyleEffect, S> table = [] {
        const int number = PropertyValue::kOneD;
        const int colour = PropertyValue::kColor;
        const int point = PropertyValue::kSpatial2D;
        std::vector<Row> rows;
        // The returned reference is good only until the next row is added, because the vector may
        // move its storage. Loaders are therefore chained on at once.
        auto add = [&rows](int id, const std::string& name, int type) -> Row& {
            rows.emplace_back(streamId(id), name, type);
            return rows.back();
        };
        add(1, "Quality", number).loads(&S::quality, true);
        add(3, "Fill Type", number).loads(&S::fillType, true);
        add(4, "Solid Color", colour).loads(&S::solid);
        // This row needs a text default, which add does not take, so it is placed directly.
        rows.emplace_back(streamId(5), "Texture Layer", PropertyValue::kText, PropertyValue(std::string()));
        rows.back().loads(&S::textureLayer);
        add(6, "Layer Mode", number).loads(&S::layerMode, true);
        add(7, "Gradient Start", point).loads(&S::gradientStart);
        add(8, "Gradient End", point).loads(&S::gradientEnd);
        add(9, "Radial Radius", number).loads(&S::radialRadius);
        add(10, "Radial Center", point).loads(&S::radialCenter);
        add(11, "Focal Offset Angle", number).loads(&S::focalAngle);
        add(12, "Focal Offset Distance", number).loads(&S::focalDistance, true);
        add(13, "Color Stops", number).loads(&S::colorStops);
        // Each stop takes three ids from a block of five: 15 to 17 for the first, 30 to 32 for the
        // fourth.
        for (int n = 0; n < 4; ++n) {
            const std::string k = std::to_string(n + 1);
            add(15 + 5 * n, "Color " + k, colour).loadsAt(stopField(n, &S::Stop::color));
            add(16 + 5 * n, "Opacity " + k, number).loadsAt(stopField(n, &S::Stop::opacity), true);
            add(17 + 5 * n, "Stop " + k, number).loadsAt(stopField(n, &S::Stop::position), true);
        }
        // Strokes start at 36, 43 and 50 and use five ids of each block of seven.
        for (int n = 0; n < 3; ++n) {
            const std::string k = "Stroke " + std::to_string(n + 1);
            const int base = 36 + 7 * n;
            add(base, k + " Size", number).loadsAt(strokeField(n, &Edge::size));
            add(base + 1, k + " Angle", number).loadsAt(strokeField(n, &Edge::angle));
            add(base + 2, k + " Offset", number).loadsAt(strokeField(n, &Edge::offset));
            add(base + 3, k + " Color", colour).loadsAt(strokeField(n, &Edge::color));
            add(base + 4, k + " Opacity", number).loadsAt(strokeField(n, &Edge::opacity), true);
        }
        // Both shadows share one layout of seven ids, from 57 for the drop shadow and from 66 for
        // the inner one.
        for (Edge S::*shadow : {&S::dropShadow, &S::innerShadow}) {
            const int base = shadow == &S::dropShadow ? 57 : 66;
            const std::string k = shadow == &S::dropShadow ? "Drop " : "Inner ";
            add(base, k + "Size", number).loadsAt(edgeField(shadow, &Edge::size));
            add(base + 1, k + "Angle", number).loadsAt(edgeField(shadow, &Edge::angle));
            add(base + 2, k + "Offset", number).loadsAt(edgeField(shadow, &Edge::offset));
            add(base + 3, k + "Color", colour).loadsAt(edgeField(shadow, &Edge::color));
            add(base + 4, k + "Spread", number).loadsAt(edgeField(shadow, &Edge::spread), true);
            add(base + 5, k + "Opacity", number).loadsAt(edgeField(shadow, &Edge::opacity), true);
            add(base + 6, k + "Noize", number).loadsAt(edgeField(shadow, &Edge::noise), true);
        }
        return StreamTable<StyleEffect, S>(&StyleEffect::mStreams, rows);
    }();
    return table;
}

StyleEffect::Settings StyleEffect::settingsAt(long long time) const
{
    // Reads the streams without touching mFrame, so generateSourceTime can ask about a time other
    // than the prepared one.
    return streamTable().valuesAt(*this, time);
}

StyleEffect::Frame StyleEffect::FrameFor(const Settings& s, const Surroundings& surroundings)
{
    // The result depends on the two arguments alone. Values a fill type does not use keep their
    // defaults in the frame.
    Frame frame;
    frame.quality = s.quality;
    frame.layerMode = s.layerMode;
    frame.textureLayerName = s.textureLayer;
    FillRender::FillInfo& info = frame.fill;
    const Vec2i& reference = surroundings.reference;
    const Vec2i& ratio = surroundings.dataRatio;
    // Moves a point from the size it was authored for to the reference size: x 480 at a ratio of
    // 1920 becomes 240 at a reference of 960. A zero ratio falls back to the reference, which
    // leaves the point where it is, and if both are zero it is not divided at all.
    auto scaled = [&](const Vec2T<float>& p) {
        const double rx = ratio.x != 0 ? ratio.x : reference.x;
        const double ry = ratio.y != 0 ? ratio.y : reference.y;
        return Vec2T<float>(static_cast<float>(rx != 0 ? p.x / rx * reference.x : p.x),
            static_cast<float>(ry != 0 ? p.y / ry * reference.y : p.y));
    };
    int fill = s.fillType;
    bool stops = false;
    if (fill == 1) {
        insertRecord(info, 0.0f, s.solid);
    } else if (fill == 3 || fill == 5) {
        info.startPoint = scaled(s.gradientStart);
        info.endPoint = scaled(s.gradientEnd);
        stops = true;
    } else if (fill == 4) {
        const Vec2T<float>& centre = s.radialCenter;
        info.radius = s.radialRadius;
        info.startPoint = scaled(centre);
        float k = s.focalDistance * info.radius;
        // Keeps the focal point off the circle itself: radius 100 with distance 1.0 gives 99. On
        // the circle, the ray length that the shader divides by could shrink to zero.
        if (k == info.radius) {
            k -= 1.0f;
        }
        const float angle = s.focalAngle;
        info.endPoint = angle == 0.0f ? Vec2T<float>(centre.x + k, centre.y)
                                      : Vec2T<float>(centre.x + k * std::cos(angle * 0.017453292f),
                                          centre.y + k * std::sin(angle * 0.017453292f));
        stops = true;
    }
    if (stops) {
        // The setting counts the stops after the first, so 1 inserts two colours and 3 or more
        // insert all four. The opacity replaces the alpha of the colour.
        for (int i = 0; i < 4 && i <= s.colorStops; ++i) {
            ColorT<float> color = s.stops[i].color;
            color.a = s.stops[i].opacity;
            insertRecord(info, s.stops[i].position, color);
        }
    }
    // A radius under 1 cannot carry a gradient, so the fill turns solid. It takes the colour at
    // the highest position, the one a gradient shows beyond its last stop, and the other records
    // go so that slot 0 holds that colour.
    if (fill == 4 && info.radius < 1.0f) {
        fill = 1;
        // Without any record the fallback colour is transparent.
        ColorT<float> last;
        if (!info.colorIndex.empty()) {
            last = info.colors[info.colorIndex.rbegin()->second];
        }
        info.colorIndex.clear();
        info.colors.clear();
        info.stops.clear();
        insertRecord(info, 0.0f, last);
    }
    info.fillType = fill;
    // Sizes follow the text as it grows but never shrink: a font going from 12 to 24 doubles them,
    // one going from 12 to 6 leaves them. Without both font sizes the scale stays 1.
    float scale = 1.0f;
    if (surroundings.currentFontSize > 0.0f && surroundings.originFontSize > 0.0f) {
        scale = std::max(surroundings.currentFontSize / surroundings.originFontSize, 1.0f);
    }
    for (int n = 0; n < 3; ++n) {
        const Edge& e = s.strokes[n];
        Stroke& record = frame.strokes[n];
        record.size = grown(e.size, scale);
        record.angle = e.angle;
        record.offset = grown(e.offset, scale);
        record.color = e.color;
        // The opacity stream decides the alpha; whatever alpha the colour held is overwritten.
        record.color.a = e.opacity;
    }
    for (int k = 0; k < 2; ++k) {
        const Edge& e = k == 0 ? s.dropShadow : s.innerShadow;
        Shadow& record = k == 0 ? frame.dropShadow : frame.innerShadow;
        record.size = grown(e.size, scale);
        record.angle = e.angle;
        record.offset = grown(e.offset, scale);
        record.color = e.color;
        record.color.a = e.opacity;
        record.spread = e.spread;
        record.noise = e.noise;
    }
    return frame;
}

StyleEffect::StyleEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

StyleEffect::StyleEffect(const StyleEffect& other)
    : RenderEffect(other)
{
    // Beyond the base class, only the streams come from other. The frame is computed by the next
    // prepareForFrame, and the GL objects are made when first drawn.
    streamTable().copy(*this, other);
}

StyleEffect::~StyleEffect()
{
    releaseGL();
}

void StyleEffect::releaseGL()
{
    // Every pointer is emptied after its object goes, so this can run from unprepare and again
    // from the destructor. An empty mMapTexture also makes the next draw load the map image again.
    if (mMapTexture) {
        DeleteTexture(*mMapTexture);
        mMapTexture.reset();
    }
    delete mSDF;
    mSDF = nullptr;
    deleteProgram();
    delete mFill;
    mFill = nullptr;
}

void StyleEffect::deleteProgram()
{
    mProgram.reset();
}

void StyleEffect::unprepare()
{
    releaseGL();
    RenderEffect::unprepare();
}

bool StyleEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

int StyleEffect::CalculateJFAIteration(int a, int b)
{
    return CalculateJumpFloodIteration(a, b);
}

void StyleEffect::insertColorRecord(float position, const ColorT<float>& color)
{
    // Changes the current frame only; the next prepareForFrame replaces mFrame and the record is
    // gone.
    insertRecord(mFrame.fill, position, color);
}

void StyleEffect::setTextBounds(const std::vector<RectT<float>>& bounds)
{
    if (&bounds != &mTextBounds) {
        // For a text layer with fill type 5, prepareForFrame replaces these bounds if the layer
        // offers its own character boxes.
        mTextBounds = bounds;
    }
}

void StyleEffect::setMapImage(const std::string& path, const std::string& folder)
{
    // Only marks the change. The file is read and the old texture deleted in loadCustomTexture,
    // during a draw. Setting the same pair again costs no reload.
    if (path != mMapImage || folder != mMapFolder) {
        mMapImage = path;
        mMapFolder = folder;
        mMapChanged = true;
    }
}

void StyleEffect::prepareForFrame(const TimeUnit& time)
{
    Surroundings surroundings;
    if (mParent) {
        surroundings.reference = mParent->layerSizeExtendData().baseSize;
        // A collapsed layer inside a composition measures its gradient points against that
        // composition instead of its own base size.
        if (mParent->isCollapse() && mParent->parentComp()) {
            surroundings.reference
                = Vec2i(mParent->parentComp()->compWidth(false), mParent->parentComp()->compHeight(false));
        }
    }
    surroundings.dataRatio = originalDataRatio();
    surroundings.originFontSize = mOriginFontSize;
    surroundings.currentFontSize = mCurrentFontSize;
    Frame next = FrameFor(settingsAt(JxSeconds2Milli(time.seconds())), surroundings);
    // Has to come before mFrame is replaced, since it compares the new parts with those the
    // current program was built for. Otherwise a stale program would go on drawing the old set of
    // strokes and shadows.
    if (programParts(next) != programParts(mFrame)) {
        deleteProgram();
    }
    mFrame = std::move(next);
    // Only the per-character gradient needs boxes. A parent without the CharacterBoxes interface
    // keeps those given to setTextBounds.
    if (mFrame.fill.fillType == 5 && mParent && mParent->kind() == RenderLayer::kKindText) {
        if (const auto* boxes = dynamic_cast<const CharacterBoxes*>(mParent)) {
            mTextBounds = boxes->characterBoxes();
        }
    }
    RenderEffect::prepareForFrame(time);
}

void StyleEffect::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    if (!mParent) {
        return;
    }
    const Settings settings = settingsAt(time.millSeconds());
    // A source layer matters only for the texture fill, and a map image takes precedence over it.
    if (settings.fillType != 2 || settings.textureLayer.empty() || !mMapImage.empty()) {
        return;
    }
    RenderAVLayer* other = getLayerFromParam(settings.textureLayer, mParent->localTimeToParentTime(time));
    // The host itself is skipped, so it is not queried again from within its own query.
    if (other && other->visibleAt(time) && other->hasContent() && other->layerID() != mParent->layerID()) {
        other->generateSourceTime(time, sourceTimes, visitedLayers);
    }
}

std::string StyleEffect::fragmentSource() const
{
    // Every choice below must depend on something programParts lists. A new condition that is
    // missing there would leave the old program in use after it changes.
    std::string source = kHeader;
    switch (mFrame.fill.fillType) {
    case 0:
        source += kFillOwn;
        break;
    case 1:
        source += kFillSolid;
        break;
    case 2:
    case 5:
        source += kFillTexture;
        break;
    case 3:
        source += kFillLinear;
        break;
    case 4:
        source += kFillRadial;
        break;
    // Such a type leaves color undeclared and the program would not compile; drawSelf returns
    // before building it.
    default:
        break;
    }
    for (int k = 0; k < 3; ++k) {
        if (mFrame.strokes[k].size > 0) {
            const std::string n = std::to_string(k);
            // The field is inverted, so a stroke is solid where the reading is at most edgeSize /
            // maxSize. Size 8 with maxSize 16 is solid up to 0.5 and fades out over the next 1/16.
            source += "    float dist" + n + " = 1.0 - readDist((pt - strokeOffset" + n + ") / viewSize);\n";
            source += "    vec4 strokeCol" + n + " = premul(stroke(dist" + n + ", 1.0 - edgeSize" + n
                + " / maxSize, onePix, strokeColor" + n + "));\n";
        }
    }
    // The blur curve gi is used from 0 to 1, where it falls from 0.5 to about 0.021; glow
    // stretches that to alpha factors of about 0.86 down to nearly 0. The grain thins out with
    // distance, from half the points at db 0 to almost none near 1. premul comes last because the
    // noise still changes the alpha.
    if (mFrame.dropShadow.size > 0) {
        source += "    float db = readDist((pt - shadowOffset) / viewSize);\n"
                  "    vec4 shadowCol = glow(db, shadowSize / maxSize, onePix, shadowColor);\n"
                  "    float da = noiseAlpha(uv, mix(0.5, 1.0, db)) * (1.0 - db);\n"
                  "    shadowCol.a = mix(shadowCol.a, da * step(0.01, 1.0 - db), shadowNoise);\n"
                  "    shadowCol = premul(shadowCol);\n";
    }
    // Reads the field negated, and multiplies both the glow and its grain by origin.a, so that the
    // shadow stays within the layer's own shape.
    if (mFrame.innerShadow.size > 0) {
        source += "    float ib = -readDist((pt - innerShadowOffset) / viewSize);\n"
                  "    vec4 innerShadowCol = innerGlow(ib, innerShadowSize / maxSize, onePix, innerShadowColor, "
                  "origin.a);\n"
                  "    float ia = noiseAlpha(uv, mix(0.5, 1.0, ib)) * (1.0 - ib) * origin.a;\n"
                  "    innerShadowCol.a = mix(innerShadowCol.a, ia * step(0.01, 1.0 - ib), innerShadowNoise);\n"
                  "    innerShadowCol = premul(innerShadowCol);\n";
    }
    source += "    vec4 colourOut = premul(vec4(color.rgb, color.a * origin.a));\n";
    if (mFrame.innerShadow.size > 0) {
        source += "    colourOut = blend(colourOut, innerShadowCol);\n";
    }
    // The stroke is the bottom argument here, so each one goes under what is already composed:
    // stroke 0 directly beneath the fill, stroke 2 under the others. The drop shadow then goes
    // below them all.
    for (int k = 0; k < 3; ++k) {
        if (mFrame.strokes[k].size > 0) {
            source += "    colourOut = blend(strokeCol" + std::to_string(k) + ", colourOut);\n";
        }
    }
    if (mFrame.dropShadow.size > 0) {
        source += "    colourOut = blend(shadowCol, colourOut);\n";
    }
    source += "    gl_FragColor = colourOut;\n}\n";
    return source;
}

void StyleEffect::buildShader()
{
    // An existing program is reused; a new one is made only after deleteProgram has emptied the
    // pointer.
    if (mProgram != nullptr) {
        return;
    }
    mProgram = GLPassRunner::NewProgram(GLPassRunner::QuadProgram(fragmentSource()));
}

bool StyleEffect::loadCustomTexture(const std::shared_ptr<GLTexture>& input, const TimeUnit& time,
    const Vec2i& drawSize, std::shared_ptr<GLTexture>& custom, Vec2i& customSize)
{
    // Every path returns true, and the outcome is in custom and customSize. Where no texture is
    // found, custom keeps the empty texture that the caller put there.
    if (!mMapImage.empty()) {
        if (mMapChanged || !mMapTexture) {
            mMapChanged = false;
            // The old GL texture is deleted before the pointer is reused, so a changed image does
            // not leave it behind.
            if (mMapTexture) {
                DeleteTexture(*mMapTexture);
                mMapTexture.reset();
            }
            const std::string checked = EffectFileAccess::checkedFile(
                mParent, mMapImage, kMaxMapImageBytes, nullptr, std::vector<std::string>{mMapFolder});
            // If this fails, mMapTexture stays empty, and the condition above tries the file again
            // at the next draw.
            if (!checked.empty() && !UpdateImageTexture(checked, mMapTexture, false)) {
                JXLogError("styler map image cannot be loaded: %s", mMapImage.c_str());
                mMapTexture.reset();
            }
        }
        if (mMapTexture && mMapTexture->id != 0) {
            custom = mMapTexture;
            customSize = Vec2i(mMapTexture->width, mMapTexture->height);
        } else {
            // A map image that cannot be loaded tiles the empty texture at the draw size.
            customSize = drawSize;
        }
        return true;
    }
    const TimeUnit parentTime = mParent->localTimeToParentTime(time);
    RenderAVLayer* other = getLayerFromParam(mFrame.textureLayerName, parentTime);
    if (other == nullptr || !other->hasContent() || standalone()) {
        return true;
    }
    // The input of an adjustment host has the drawn size.
    const bool drawn = other->layerID() == mParent->layerID() && other->isAdjustmentLayer();
    const Vec2i size = drawn ? drawSize : Vec2i(other->width(false), other->height(false));
    std::shared_ptr<GLTexture> texture = ReferencedLayer::TextureOf(mParent, other, input, parentTime);
    if (texture) {
        custom = texture;
        customSize = size;
    }
    return true;
}

bool StyleEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    // The parent may be null, so each lookup falls back to null and the single test below covers
    // them all.
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent ? mParent->frameBufferManager() : nullptr;
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    const int fillType = mFrame.fill.fillType;
    if (!input || !destination || !settings || fillType < 0 || fillType > 5) {
        return false;
    }
    const Vec2i d = workingSize();
    if (d.x <= 0 || d.y <= 0) {
        return false;
    }
    const Vec2i dr = mParent->convertByResolutionRatio(d);
    // Starting from the empty texture keeps the third sampler bound for fills that do not use it.
    std::shared_ptr<GLTexture> custom = std::make_shared<GLTexture>(settings->emptyTexture());
    Vec2i customSize;
    if (fillType == 2 && !mFrame.textureLayerName.empty()) {
        loadCustomTexture(input, time, d, custom, customSize);
    }
    // Without a texture the empty one tiles at the draw size rather than dividing by zero.
    if (customSize.x <= 0 || customSize.y <= 0) {
        customSize = d;
    }

    if (mSDF == nullptr) {
        mSDF = new SDFRender(mParent);
    }
    // The field is drawn as far as the largest part needs, but at least 16. With a stroke of 8 and
    // a shadow of 40 this is 40, and the shader sees the stroke as 8 / 40 = 0.2.
    int m = 16;
    for (const Stroke& s : mFrame.strokes) {
        m = std::max(m, s.size);
    }
    m = std::max({m, mFrame.dropShadow.size, mFrame.innerShadow.size});
    const float maxSize = static_cast<float>(m);
    mSDF->draw(input, Vec2T<float>(static_cast<float>(d.x), static_cast<float>(d.y)), mFrame.quality + 1, maxSize, 1.0f);
    const std::shared_ptr<GLTexture> distance = mSDF->readTexture();
    if (!distance) {
        return false;
    }

    std::shared_ptr<GLTexture> gradient;
    if (fillType == 5) {
        if (mFill == nullptr) {
            mFill = new FillRender(mParent);
        }
        const Mat4T<float> w = mParent->getCurrentWorldAETransformWithLocal();
        const float* m4 = w.data();
        std::vector<RectT<float>> boxes;
        for (const RectT<float>& r : mTextBounds) {
            const float xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
            const float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            // All four corners are moved and then enclosed, since the transform may rotate: a 10
            // by 20 box turned by 90 degrees becomes 20 by 10. The first corner seeds the limits,
            // as starting from 0 would stretch each box to the origin.
            for (int c = 0; c < 4; ++c) {
                const float x = m4[0] * xs[c] + m4[4] * ys[c] + m4[12];
                const float y = m4[1] * xs[c] + m4[5] * ys[c] + m4[13];
                minX = c == 0 ? x : std::min(minX, x);
                maxX = c == 0 ? x : std::max(maxX, x);
                minY = c == 0 ? y : std::min(minY, y);
                maxY = c == 0 ? y : std::max(maxY, y);
            }
            boxes.emplace_back(minX, minY, maxX - minX, maxY - minY);
        }
        std::shared_ptr<GLTextureManager> textures = mParent->textureManager();
        gradient = textures ? textures->generateTexture(dr.x, dr.y, ColorFormatRGBA) : nullptr;
        if (!gradient) {
            return false;
        }
        // The gradient is drawn by pointing the current destination at its texture. It must be
        // restored before the final pass, which would otherwise write into the texture it samples.
        destination->save();
        destination->setTexture(gradient);
        mFill->draw(this, d, boxes);
        destination->restore();
        custom = gradient;
        customSize = d;
    }

    buildShader();
    GLPass pass;
    pass.shader = mProgram.get();
    // The program flips its inputs itself.
    pass.flipFromInput = false;
    pass.inputs = {GLPassInput("sourceTexture", input, 0), GLPassInput("distTexture", distance, 1),
        GLPassInput("customTexture", custom, 2)};
    // Runs inside runner.draw, while the locals it refers to still exist.
    pass.uniforms = [&](GLShader& program) { setUniforms(program, *input, *custom, customSize, d, maxSize); };
    GLPassRunner runner;
    return runner.draw(settings.get(), pass);
}

void StyleEffect::setUniforms(GLShader& program, const GLTexture& input, const GLTexture& custom,
    const Vec2i& customSize, const Vec2i& d, float maxSize) const
{
    auto offsetVector = [](int offset, float angle) {
        if (angle == 0.0f) {
            return Vec2T<float>(static_cast<float>(offset), 0.0f);
        }
        const float t = angle * -0.017453292f;
        // The angle is negated because the shader's y runs opposite to the layer's, as the h - y
        // below shows: offset 10 at 90 degrees gives about (0, -10).
        return Vec2T<float>(offset * std::cos(t), offset * std::sin(t));
    };
    const int fillType = mFrame.fill.fillType;
    if (fillType != 0) {
        std::vector<float> colors;
        std::vector<float> stops;
        // Walks the records by rising position, which the shader's smoothstep between neighbouring
        // stops relies on: stops inserted at 1.0 and then 0.0 are sent as 0.0, 1.0. It stops at
        // four, the size of the shader's arrays.
        for (const auto& entry : mFrame.fill.colorIndex) {
            if (stops.size() >= 4) {
                break;
            }
            const ColorT<float>& c = mFrame.fill.colors[entry.second];
            colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
            stops.push_back(entry.first);
        }
        const int count = static_cast<int>(stops.size());
        if (count > 0) {
            program.setUniform4fv("ucolors", colors.data(), count);
            program.setUniform1fv("ucolorStops", stops.data(), count);
        } else {
            // Without records the fill is transparent, not the colour of an earlier draw.
            const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            program.setUniform4fv("ucolors", clear, 1);
        }
        const float h = static_cast<float>(d.y);
        // Packed as three vec3: the end point in ufrag[0].xy, the start point in ufrag[1].yz, the
        // radius and colour count in ufrag[2].xy. Each y is turned over, so 20 in a height of 100
        // becomes 80.
        const float frag[9] = {mFrame.fill.endPoint.x, h - mFrame.fill.endPoint.y, 1.0f, 0.0f, mFrame.fill.startPoint.x,
            h - mFrame.fill.startPoint.y, mFrame.fill.radius, static_cast<float>(count), 1.0f};
        program.setUniform3fv("ufrag", frag, 3);
        // The per-character gradient is drawn at the draw size and read as it is.
        program.setUniform1i("customLayerMode", fillType == 5 ? 0 : mFrame.layerMode);
        program.setUniform2f("customLayerSize", static_cast<float>(customSize.x), static_cast<float>(customSize.y));
    }
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        program.setUniform1f("edgeSize" + n, static_cast<float>(mFrame.strokes[k].size));
        program.setUniform4f("strokeColor" + n, mFrame.strokes[k].color);
        program.setUniform2f("strokeOffset" + n, offsetVector(mFrame.strokes[k].offset, mFrame.strokes[k].angle));
    }
    program.setUniform1f("shadowSize", static_cast<float>(mFrame.dropShadow.size));
    program.setUniform1f("shadowSpread", mFrame.dropShadow.spread);
    program.setUniform1f("shadowNoise", mFrame.dropShadow.noise);
    program.setUniform4f("shadowColor", mFrame.dropShadow.color);
    program.setUniform2f("shadowOffset", offsetVector(mFrame.dropShadow.offset, mFrame.dropShadow.angle));
    program.setUniform1f("innerShadowSize", static_cast<float>(mFrame.innerShadow.size));
    program.setUniform1f("innerShadowSpread", mFrame.innerShadow.spread);
    program.setUniform1f("innerShadowNoise", mFrame.innerShadow.noise);
    program.setUniform4f("innerShadowColor", mFrame.innerShadow.color);
    program.setUniform2f("innerShadowOffset", offsetVector(mFrame.innerShadow.offset, mFrame.innerShadow.angle));
    // Has to be the same value the field was drawn with, because all sizes are compared with its
    // readings as fractions of it.
    program.setUniform1f("maxSize", maxSize);
    // Stays in working units, like the offsets, sizes and gradient points, and not in converted
    // pixels; texture reads divide by it again.
    program.setUniform2f("viewSize", static_cast<float>(d.x), static_cast<float>(d.y));
    program.setUniform1f("source_flip", input.flipped ? -1.0f : 1.0f);
    program.setUniform1f("custom_flip", custom.flipped ? -1.0f : 1.0f);
}

} // namespace Core
} // namespace NQVideoEngine
