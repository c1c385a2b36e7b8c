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

    // Loads the parameters, places the content and grows the layer's live record as willExtendLayerSize does.
    void prepareForFrame(const TimeUnit& time) override;
    // Grows the record by the parameters at time unless the layer is collapsed or an adjustment layer, leaving
    // what the next draw uses as it is. False without a frame layer id, for margins and insets that give no
    // finite framed size of a unit or more (logged), or when the grown size equals the record's origin size.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;
    // False, keeping the input, without input or a placement from the last preparation.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The frame's nine-slice over rect for the fill of a zero-based frame scale type; false when refused.
    static bool calculateVertexAndTextureCoords(const StretchInfo& stretch, int frameScaleType,
        const RectT<float>& rect, const Vec2T<float>& frameSize, std::vector<float>& vertices);

    // The placement of the last prepareForFrame.
    const Vec2T<float>& viewport() const { return mViewport; }
    const Vec2T<float>& contentOrigin() const { return mContentOrigin; }
    const Vec2T<float>& contentSize() const { return mContentSize; }

private:
    friend class StreamedShaderEffect<DynamicFrame, DynamicFrameValues>;
    static const StreamTable<DynamicFrame, DynamicFrameValues>& streamTable();
    bool drawMesh(const std::shared_ptr<GLTexture>& texture, std::vector<float> vertices);

    // Where the content and the frame go in the grown layer.
    struct Placement {
        bool framed = false;
        Vec2T<float> viewport;
        Vec2T<float> contentSize;
        Vec2T<float> contentOrigin;
        Mat4T<float> projection;
    };
    // Places values in data, growing it as willExtendLayerSize says, and returns whether it grew.
    bool place(LayerSizeExtendData& data, const DynamicFrameValues& values, Placement& placement);

    Mat4T<float> mProjection;
    LayerGrowth mGrowth;
    Vec2T<float> mViewport;
    Vec2T<float> mContentSize;
    Vec2T<float> mContentOrigin;
    Vec2T<float> mFrameSize;
    bool mPlaced = false;
    bool mRefusedLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
