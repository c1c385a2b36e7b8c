#pragma once

#include <memory>
#include <vector>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class Brush;
class DrawableShape;
class RenderLayer;
class Shape;
class StencilBuffer;

// The mask of older templates: one finished shape per frame, through which the layer's source is drawn with
// the GPU shape rasteriser.
class MaskRender : public RenderPass {
public:
    explicit MaskRender(RenderLayer* layer);
    // Copies the shapes, the start frame and the enabled flag; the copy's drawable shape is not inverted.
    MaskRender(MaskRender& other);
    MaskRender& operator=(const MaskRender&) = delete;
    ~MaskRender() override;

    // False when there is no shape for the frame; the source is then used unmasked.
    bool drawSelf(const std::shared_ptr<GLTexture>& source, const TimeUnit& time) override;
    void setParent(RenderLayer* parent) override;
    void unprepare() override;
    // Picks the shape of the time's frame.
    void prepareForFrame(const TimeUnit& time) override;
    // An array of per-frame shapes, or the name of a data file of the template with "index" (the start frame)
    // and "data" (the shapes).
    void loadFromJson(const rapidjson::Value& json, Config* config) override;

    // takeOwnership false copies the shapes; the start frame becomes 0.
    void setShapeData(const std::vector<Shape*>& shapes, bool takeOwnership);
    const std::vector<Shape*>& shapeData() const { return mShapes; }
    int startFrame() const { return mStartFrame; }
    bool isEnable() const { return mEnabled; }
    void setEnable(bool on) { mEnabled = on; }
    DrawableShape* getDrawableShape() const { return mDrawableShape.get(); }
    bool isShapeInverse() const;
    void setShapeInverse(bool inverse);

private:
    void makeDrawing();
    void clearShapes();
    // Reads per-frame shapes from an array; false when it is not one.
    bool readShapes(const rapidjson::Value& frames);

    std::vector<Shape*> mShapes;
    std::unique_ptr<Brush> mFillBrush;
    std::unique_ptr<StencilBuffer> mStencilBuffer;
    std::unique_ptr<DrawableShape> mDrawableShape;
    int mStartFrame = 0;
    bool mEnabled = true;
};

} // namespace Core
} // namespace NQVideoEngine
