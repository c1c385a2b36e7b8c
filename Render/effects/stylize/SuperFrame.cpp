/*
 * Draws two layers of a composition into the effect's output, one as a nine-slice border and one
 * as a picture placed within it. drawSelf resolves the layer ids in mValues to textures with
 * sizes, and the static geometry functions turn margins, insets and sizes into triangle strips.
 * Layout is done in design units with the origin at the top left and y downwards; drawMesh scales
 * it to output pixels and the vertex stage moves it to a centred space with y upwards. The
 * destination is cleared once, before the first mesh, and the lower mesh has to be drawn first.
 */
#include "effects/stylize/SuperFrame.h"

#include <algorithm>
#include <utility>

#include "effects/stylize/NineSliceMesh.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperFrame::kMatchName = "JX_Super_Frame";

namespace {

// Registers during static initialisation. kMatchName is initialised from a constant expression, so
// it is already set when this constructor runs, whatever the order of the other initialisers.
const EffectRegistrar<SuperFrame> registrar{SuperFrame::kMatchName};

// Passed for the rows that load modes and layer ids, which have no meaningful value in between;
// the margin and inset rows leave it out.
constexpr bool kHold = true;

} // namespace

// In a 100 x 50 viewport, (0, 0) becomes (-50, 25) and (100, 50) becomes (50, -25). Positions must
// therefore be in the same unit as viewPort. A positive flip keeps v; a negative one gives sign -1
// and step 1, so v becomes 1 - v.
const std::string& SuperFrame::vertexSource()
{
    static const std::string source
        = "attribute vec3 position;\n"
          "attribute vec3 input_uv;\n"
          "uniform vec2 viewPort;\n"
          "uniform mat4 uxform;\n"
          "uniform float flip;\n"
          "varying vec2 uv;\n"
          "void main()\n"
          "{\n"
          "    vec2 vertex = vec2(position.x - viewPort.x / 2.0, viewPort.y / 2.0 - position.y);\n"
          "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
          "    gl_Position = uxform * vec4(vertex, 0.0, 1.0);\n"
          "}\n";
    return source;
}

const std::string& SuperFrame::fragmentSource()
{
    static const std::string source = "varying vec2 uv;\n"
                                      "uniform sampler2D tex;\n"
                                      "void main()\n"
                                      "{\n"
                                      "    gl_FragColor = texture2D(tex, uv);\n"
                                      "}\n";
    return source;
}

// Several rows share the display name "Top", so tell them apart by match name and loaded field:
// 0010 loads the content scale type and 0017 the drawing order. The ids 0002 and 0003 are repeated
// in the layer id getters and have to stay equal to those.
const StreamTable<SuperFrame, SuperFrameValues>& SuperFrame::streamTable()
{
    using E = SuperFrame;
    using V = SuperFrameValues;
    using Row = StreamTable<E, V>::Row;
    const PropertyValue none{std::string()};
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Super_Frame-0001", "Frame Scale Type", PropertyValue::kOneD, 1, kHold).loads(&V::frameScaleType),
            Row("JX_Super_Frame-0002", "Frame Layer", PropertyValue::kText, none, kHold).loads(&V::frameLayerId),
            Row("JX_Super_Frame-0003", "Content Layer", PropertyValue::kText, none, kHold).loads(&V::contentLayerId),
            Row("JX_Super_Frame-0010", "Top", PropertyValue::kOneD, 1, kHold).loads(&V::contentScaleType),
            Row("JX_Super_Frame-0017", "Top", PropertyValue::kOneD, 1, kHold).loads(&V::contentOrder),
            Row("JX_Super_Frame-0005", "Top", PropertyValue::kOneD, 0).loads(&V::marginTop),
            Row("JX_Super_Frame-0006", "Bottom", PropertyValue::kOneD, 0).loads(&V::marginBottom),
            Row("JX_Super_Frame-0007", "Left", PropertyValue::kOneD, 0).loads(&V::marginLeft),
            Row("JX_Super_Frame-0008", "Right", PropertyValue::kOneD, 0).loads(&V::marginRight),
            Row("JX_Super_Frame-0012", "Top", PropertyValue::kOneD, 0).loads(&V::insetTop),
            Row("JX_Super_Frame-0013", "Bottom", PropertyValue::kOneD, 0).loads(&V::insetBottom),
            Row("JX_Super_Frame-0014", "Left", PropertyValue::kOneD, 0).loads(&V::insetLeft),
            Row("JX_Super_Frame-0015", "Right", PropertyValue::kOneD, 0).loads(&V::insetRight),
        });
    return table;
}

// "tex" is the sampler name declared in fragmentSource; the two must change together.
SuperFrame::SuperFrame(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "tex", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader("", vertexSource(), fragmentSource());
}

// The layer ids are assigned explicitly because generateSourceTime and the fallback in loadedId
// read them from mValues without a frame having been loaded first.
SuperFrame::SuperFrame(const SuperFrame& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
    mValues.frameLayerId = other.mValues.frameLayerId;
    mValues.contentLayerId = other.mValues.contentLayerId;
}

SuperFrame::~SuperFrame() = default;

// Although const, this writes through member, which the getters bind to a field of mValues: asking
// for an id also replaces the loaded one with the value at time 0. Without a stream the field is
// returned as it stands.
std::string SuperFrame::loadedId(const char* streamId, std::string& member) const
{
    std::shared_ptr<KeyframeStream> stream = rootStream()->getKeyframeStreamByMatchName(streamId);
    if (stream) {
        KeyframeStream::LoadValueForTime(stream, 0, &member);
    }
    return member;
}

std::string SuperFrame::getContentLayerId()
{
    return loadedId("JX_Super_Frame-0003", mValues.contentLayerId);
}

std::string SuperFrame::getFrameLayerId()
{
    return loadedId("JX_Super_Frame-0002", mValues.frameLayerId);
}

void SuperFrame::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    forwardSourceTime(mValues.frameLayerId, time, sourceTimes, visitedLayers);
    forwardSourceTime(mValues.contentLayerId, time, sourceTimes, visitedLayers);
}

// Fitted content leaves part of the layer free, so the frame shrinks around it. Layer 1000 x 800,
// margins and insets of 50 on each side: 800 x 600 remains. Content of 400 x 200 scales by min(2,
// 3) = 2 to 800 x 400, giving a frame at (0, 100) of 1000 x 600. contentQuad then puts the content
// at (100, 200), one margin plus one inset inside the frame.
RectT<float> SuperFrame::frameRect(const SuperFrameValues& v, const Vec2i& layerSize, const Vec2i& contentSize)
{
    const float w = static_cast<float>(layerSize.x);
    const float h = static_cast<float>(layerSize.y);
    if (v.contentScaleType != 2) {
        return RectT<float>(0, 0, w, h);
    }
    const float sideX = static_cast<float>(v.marginLeft + v.insetLeft + v.marginRight + v.insetRight);
    const float sideY = static_cast<float>(v.marginTop + v.insetTop + v.marginBottom + v.insetBottom);
    const float cw = w - sideX;
    const float ch = h - sideY;
    float s = 1.0f;
    // Avoids dividing by zero; an empty content keeps scale 1 and adds nothing to the sides.
    if (contentSize.x > 0 && contentSize.y > 0) {
        s = std::min(cw / static_cast<float>(contentSize.x), ch / static_cast<float>(contentSize.y));
    }
    const float gw = s * static_cast<float>(contentSize.x);
    const float gh = s * static_cast<float>(contentSize.y);
    return RectT<float>((cw - gw) / 2, (ch - gh) / 2, sideX + gw, sideY + gh);
}

// Only the margins cut the frame image into slices. The insets move the content further in and do
// not change the slicing.
bool SuperFrame::calculateVertexAndTextureCoords(
    const SuperFrameValues& v, const RectT<float>& rect, const Vec2i& frameSize, std::vector<float>& vertices)
{
    const NineSliceFrame frame{static_cast<float>(frameSize.x), static_cast<float>(frameSize.y),
        static_cast<float>(v.marginTop), static_cast<float>(v.marginBottom), static_cast<float>(v.marginLeft),
        static_cast<float>(v.marginRight)};
    return buildNineSliceMesh(
        rect, frame, v.frameScaleType < 2 ? NineSliceFill::Stretch : NineSliceFill::TileBoth, vertices);
}

// Fill and fit divide by contentSize, so both of its sides must be positive; drawSelf ensures this
// by testing usable() first.
std::vector<float> SuperFrame::contentQuad(const SuperFrameValues& v, const Vec2i& layerSize, const Vec2i& contentSize)
{
    std::vector<float> quad(4 * kNineSliceFloatsPerVertex, 0.0f);
    const float ox = static_cast<float>(v.marginLeft + v.insetLeft);
    const float oy = static_cast<float>(v.marginTop + v.insetTop);
    const float cw = static_cast<float>(layerSize.x) - ox - static_cast<float>(v.marginRight + v.insetRight);
    const float ch = static_cast<float>(layerSize.y) - oy - static_cast<float>(v.marginBottom + v.insetBottom);
    const float tw = static_cast<float>(contentSize.x);
    const float th = static_cast<float>(contentSize.y);
    float x = ox;
    float y = oy;
    float w = cw;
    float h = ch;
    float u0 = 0.0f;
    float v0 = 0.0f;
    if (v.contentScaleType == 1) {
        // Fill takes the larger scale and crops the overflow equally on both sides through the
        // texture coordinates. An 800 x 600 area with a 400 x 200 texture: s = max(2, 3) = 3, the
        // scaled width is 1200, u0 = (1 - 800 / 1200) / 2 = 1/6 and v0 = 0.
        const float s = std::max(cw / tw, ch / th);
        u0 = (1.0f - cw / (s * tw)) / 2.0f;
        v0 = (1.0f - ch / (s * th)) / 2.0f;
    } else if (v.contentScaleType == 2) {
        // Fit shows the whole texture and centres the smaller quad in the area instead of
        // cropping.
        const float s = std::min(cw / tw, ch / th);
        w = s * tw;
        h = s * th;
        x = ox + (cw - w) / 2.0f;
        y = oy + (ch - h) / 2.0f;
    } else if (v.contentScaleType != 3) {
        // An unknown scale type leaves all four vertices at the origin, a strip without area.
        return quad;
    }
    // Positions run downwards while v runs upwards, so the top corners take 1 - v0 and the bottom
    // ones v0.
    const float corners[4][4]
        = {{x, y, u0, 1.0f - v0}, {x + w, y, 1.0f - u0, 1.0f - v0}, {x, y + h, u0, v0}, {x + w, y + h, 1.0f - u0, v0}};
    for (int i = 0; i < 4; ++i) {
        DeSet2DBufferVertex(
            quad, i, Vec2T<float>(corners[i][0], corners[i][1]), Vec2T<float>(corners[i][2], corners[i][3]));
    }
    return quad;
}

// The vertex stage puts every vertex at depth 0, which lies within the depth range given here.
Mat4T<float> SuperFrame::projectionFor(float w, float h)
{
    return Mat4T<float>::ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, -1.0f, 100.0f);
}

// The attribute entries must match the vertex layout: three floats of position from offset 0, then
// three of texture coordinate from offset 3.
GLPassGeometry SuperFrame::meshGeometry(std::vector<float> vertices)
{
    GLPassGeometry geometry;
    geometry.vertices = std::move(vertices);
    geometry.mode = GL_TRIANGLE_STRIP;
    geometry.floatsPerVertex = static_cast<int>(kNineSliceFloatsPerVertex);
    geometry.attributes = {{0, 3, 0}, {1, 3, 3}};
    return geometry;
}

// A placeholder image carries size (0, 0), so it fails here even if its texture has an id.
bool SuperFrame::Image::usable() const
{
    return texture && texture->id != 0 && size.x > 0 && size.y > 0;
}

// The host layer may name itself as a source. As an adjustment layer it then supplies the effect
// input at the composition's size, otherwise its own source at layerSize. A null layer fails the
// cast and yields the placeholder.
SuperFrame::Image SuperFrame::resolve(RenderLayer* layer, const std::shared_ptr<GLTexture>& input,
    const TimeUnit& parentTime, const Vec2i& layerSize) const
{
    Image image{defaultTexture(), Vec2i(0, 0)};
    // Only an audio-visual layer has a source image: a camera, light or other kind stays the placeholder.
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    if (av == nullptr) {
        return image;
    }
    if (av->layerID() == mParent->layerID()) {
        if (av->isAdjustmentLayer()) {
            RenderComp* comp = mParent->parentComp();
            if (input) {
                image.texture = input;
            }
            image.size = comp ? Vec2i(comp->width(false), comp->height(false)) : layerSize;
        } else {
            image.texture = av->getPureSourceTexture();
            image.size = layerSize;
        }
        return image;
    }
    // Another layer is prepared for this moment only while it is visible; outside that span its
    // source texture is taken without preparation.
    if (av->visibleAt(parentTime)) {
        av->prepareForFrameForce(parentTime);
    }
    image.texture = av->getPureSourceTexture();
    image.size = Vec2i(av->width(false), av->height(false));
    return image;
}

// Works on a copy of the vertices, so the caller's mesh stays in design units.
bool SuperFrame::drawMesh(const Image& image, const std::vector<float>& vertices, const Vec2i& viewport, bool blend)
{
    GLPassGeometry geometry = meshGeometry(vertices);
    // Steps one vertex at a time and scales x and y only; depth and texture coordinates do not
    // depend on the resolution.
    for (size_t i = 0; i + 1 < geometry.vertices.size(); i += kNineSliceFloatsPerVertex) {
        geometry.vertices[i] = mParent->convertByResolutionRatio(geometry.vertices[i]);
        geometry.vertices[i + 1] = mParent->convertByResolutionRatio(geometry.vertices[i + 1]);
    }
    GLPass pass = inputPass(kMatchName, image.texture);
    pass.geometry = &geometry;
    // Clearing here would erase the mesh drawn before this one.
    pass.clear = false;
    pass.blend = blend;
    const Mat4T<float> projection = mProjection;
    pass.values = {GLPassValue::Float("viewPort", static_cast<float>(viewport.x), static_cast<float>(viewport.y))};
    pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("uxform", projection); };
    return drawPass(pass);
}

// Every false return comes before the destination is touched. Once it has been cleared the result
// is true, even if nothing is drawn onto it.
bool SuperFrame::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    if (comp == nullptr || mValues.contentLayerId.empty()) {
        return false;
    }
    RenderLayer* contentLayer = comp->layer(mValues.contentLayerId);
    if (contentLayer == nullptr) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent->frameBufferManager();
    if (!frameBuffers) {
        return false;
    }
    const TimeUnit parentTime = mParent->localTimeToParentTime(time);
    RenderLayer* frameLayer = mValues.frameLayerId.empty() ? nullptr : comp->layer(mValues.frameLayerId);
    const Vec2i layerSize = outputSize(false);
    const Vec2i viewport = mParent->convertByResolutionRatio(layerSize);
    Image frame{defaultTexture(), Vec2i(0, 0)};
    Image content{defaultTexture(), Vec2i(0, 0)};
    // In standalone mode both images stay placeholders, so the output is just the cleared
    // destination.
    if (!standalone()) {
        if (frameLayer != nullptr) {
            frame = resolve(frameLayer, input, parentTime, layerSize);
        }
        content = resolve(contentLayer, input, parentTime, layerSize);
    }
    // The projection depends on the viewport alone and is rebuilt only when that changes. An empty
    // viewport is not cached, as its projection would divide by zero.
    if (viewport != mCachedViewport && viewport.x > 0 && viewport.y > 0) {
        mProjection = projectionFor(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
        mCachedViewport = viewport;
    }
    frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    const int order = mValues.contentOrder;
    if (!content.usable() || (order != 1 && order != 2) || viewport.x <= 0 || viewport.y <= 0) {
        return true;
    }
    std::vector<float> frameMesh;
    // Needs the resolved content size, since fitted content determines the frame rectangle. If the
    // mesh is refused, the content is still drawn alone.
    const bool withFrame = frame.usable()
        && calculateVertexAndTextureCoords(mValues, frameRect(mValues, layerSize, content.size), frame.size, frameMesh);
    const std::vector<float> contentMesh = contentQuad(mValues, layerSize, content.size);
    // The lower mesh goes onto a cleared destination and needs no blending; the upper one blends
    // over it. Content without a frame is itself the lowest, hence withFrame as its blend flag.
    if (order == 1) {
        if (withFrame) {
            drawMesh(frame, frameMesh, viewport, false);
        }
        drawMesh(content, contentMesh, viewport, withFrame);
    } else {
        drawMesh(content, contentMesh, viewport, false);
        if (withFrame) {
            drawMesh(frame, frameMesh, viewport, true);
        }
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
