#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "effects/LayerGrowth.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

struct LayerSizeExtendData;

// The frame margins (frame-image pixels) and content insets (design units) of a dynamic frame.
struct StretchInfo {
    float marginTop = 0.0f;
    float marginBottom = 0.0f;
    float marginLeft = 0.0f;
    float marginRight = 0.0f;
    float contentTop = 0.0f;
    float contentBottom = 0.0f;
    float contentLeft = 0.0f;
    float contentRight = 0.0f;

    // The size grown so that the margins fit around size less the insets, and where size's origin lands in it.
    void scale(const Vec2T<float>& size, Vec2T<float>& newSize, Vec2T<float>& offset) const;
};

// The stream values of a frame of the dynamic frame.
struct DynamicFrameValues {
    std::string frameLayerId;
    StretchInfo stretch;
    // Zero-based: below 3 stretch, 3 tile horizontally, 4 tile vertically, 5 or more tile both ways.
    int frameScaleType = 2;
    // Zero-based: 0 content above the frame, 1 the frame above the content; other values draw nothing.
    int contentOrder = 0;
};

// Puts a frame from another layer of the composition around the layer's own image, growing the layer so that the
// frame's margins fit around it. Positions are design units throughout.
class DynamicFrame : public StreamedShaderEffect<DynamicFrame, DynamicFrameValues> {
public:
    static const char* const kMatchName;

    explicit DynamicFrame(RenderLayer* host);
    DynamicFrame(const DynamicFrame& other);
    ~DynamicFrame() override;

    // Runs willExtendLayerSize on the layer's live record.
    void prepareForFrame(const TimeUnit& time) override;
    // Loads the parameters and places the content; grows the record unless the layer is collapsed or an
    // adjustment layer. False without a frame layer id, or when the grown size equals the record's origin size.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;
    // False without input or a frame layer id.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The frame's nine-slice over rect for the fill of a zero-based frame scale type; false when refused.
    static bool calculateVertexAndTextureCoords(const StretchInfo& stretch, int frameScaleType,
        const RectT<float>& rect, const Vec2T<float>& frameSize, std::vector<float>& vertices);

    // The placement of the last willExtendLayerSize.
    const Vec2T<float>& viewport() const { return mViewport; }
    const Vec2T<float>& contentOrigin() const { return mContentOrigin; }
    const Vec2T<float>& contentSize() const { return mContentSize; }

private:
    friend class StreamedShaderEffect<DynamicFrame, DynamicFrameValues>;
    static const StreamTable<DynamicFrame, DynamicFrameValues>& streamTable();
    bool drawMesh(const std::shared_ptr<GLTexture>& texture, std::vector<float> vertices);

    Mat4T<float> mProjection;
    LayerGrowth mGrowth;
    Vec2T<float> mViewport;
    Vec2T<float> mContentSize;
    Vec2T<float> mContentOrigin;
    Vec2T<float> mFrameSize;
};

} // namespace Core
} // namespace NQVideoEngine
