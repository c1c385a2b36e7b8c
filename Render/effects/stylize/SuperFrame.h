#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;

// The stream values of a frame of the super frame; sizes in design units of the effect layer.
struct SuperFrameValues {
    // Below 2 stretches the frame's edges and centre, 2 or more tiles them.
    int frameScaleType = 1;
    // 1 fill, 2 fit, 3 stretch; other values draw no content.
    int contentScaleType = 1;
    // 1 content above the frame, 2 the frame above the content; other values draw nothing.
    int contentOrder = 1;
    std::string frameLayerId;
    std::string contentLayerId;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int insetTop = 0;
    int insetBottom = 0;
    int insetLeft = 0;
    int insetRight = 0;
};

// Composes a content layer and a frame layer of the composition into the effect's layer: the frame image as a
// nine-slice over the frame rectangle, the content inside it, inset by the margins and insets and scaled to
// fill, fit or stretch, above or below the frame.
class SuperFrame : public StreamedShaderEffect<SuperFrame, SuperFrameValues> {
public:
    static const char* const kMatchName;

    explicit SuperFrame(RenderLayer* host);
    SuperFrame(const SuperFrame& other);
    ~SuperFrame() override;

    // False, drawing nothing, only when no layer of the composition carries the content layer id; true otherwise,
    // with a transparent image when the content has no usable image.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    // Forwards to the frame and content layers last loaded.
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The content (frame) layer id at time 0.
    std::string getContentLayerId();
    std::string getFrameLayerId();

    // The frame rectangle on a layer of layerSize: the whole layer, or for fitted content the rectangle around it.
    static RectT<float> frameRect(const SuperFrameValues& values, const Vec2i& layerSize, const Vec2i& contentSize);
    // The frame's nine-slice over rect (stretched below scale type 2, else tiled both ways); false when refused.
    static bool calculateVertexAndTextureCoords(
        const SuperFrameValues& values, const RectT<float>& rect, const Vec2i& frameSize, std::vector<float>& vertices);
    // The content quad: four vertices (top left, top right, bottom left, bottom right) of six floats.
    static std::vector<float> contentQuad(
        const SuperFrameValues& values, const Vec2i& layerSize, const Vec2i& contentSize);
    // The orthographic projection of a w x h output centred on the origin.
    static Mat4T<float> projectionFor(float w, float h);
    // The vertices of a frame mesh as a triangle strip of six floats per vertex, position and texture coordinate
    // three floats each.
    static GLPassGeometry meshGeometry(std::vector<float> vertices);

    static const std::string& vertexSource();
    static const std::string& fragmentSource();

private:
    friend class StreamedShaderEffect<SuperFrame, SuperFrameValues>;
    static const StreamTable<SuperFrame, SuperFrameValues>& streamTable();

    struct Image {
        std::shared_ptr<GLTexture> texture;
        Vec2i size;
        bool usable() const;
    };
    Image resolve(RenderLayer* layer, const std::shared_ptr<GLTexture>& input, const TimeUnit& parentTime,
        const Vec2i& layerSize) const;
    bool drawMesh(const Image& image, const std::vector<float>& vertices, const Vec2i& viewport, bool blend);
    std::string loadedId(const char* streamId, std::string& member) const;

    Mat4T<float> mProjection;
    Vec2i mCachedViewport;
};

} // namespace Core
} // namespace NQVideoEngine
