#pragma once

#include <memory>
#include <vector>

#include "core/ChangeMarker.h"
#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "properties/IndexedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class MaskFeatherBlur;
class MaskMeshConstructor;
class MaskPainter;
class MaskPath;
class MaskRender;
class Shape;
class RenderLayer;
class TimeUnit;

// The ordered masks of a layer. Once per frame it combines the active masks into one polygon set and paints
// it as coverage (or the layer's source times coverage) into the layer's current render destination.
class MaskGroup : public IndexedStreamCollector {
public:
    static const char* const kMatchName;
    // The rectangle that stands for "everything" when a mask is inverted.
    static constexpr double kBigRectOrigin = -100000;
    static constexpr double kBigRectSize = 200000;

    explicit MaskGroup(RenderLayer* layer);
    // Same settings and copies of the masks; the owner calls setParent on the copy.
    MaskGroup(const MaskGroup& other);
    MaskGroup& operator=(const MaskGroup&) = delete;
    ~MaskGroup() override;

    using IndexedStreamCollector::stateChanged;
    // Also true while one of the masks reports a change.
    bool stateChanged() const override;
    // Clears the streams, the group and every mask.
    void handleChanged() override;

    void setParent(RenderLayer* layer);
    RenderLayer* parent() const { return mLayer; }
    void setContentSize(int width, int height);
    // Unscaled layer pixels, or (scaled) converted by the layer's resolution ratio.
    Vec2i contentSize(bool scaled) const;

    void addMask(const std::shared_ptr<MaskPath>& mask);
    void removeMask(const std::shared_ptr<MaskPath>& mask);
    void clearMask();
    const std::vector<std::shared_ptr<MaskPath>>& masks() const { return mMasks; }

    void setProjection(const Mat4T<float>& m);
    // Back to the projection of the content size.
    void useContentProjection();
    void setTransform(const Mat4T<float>& m);
    void setLocalTransform(const Mat4T<float>& m);
    const Mat4T<float>& projection() const { return mProjection; }
    const Mat4T<float>& transform() const { return mTransform; }
    const Mat4T<float>& localTransform() const { return mLocalTransform; }
    const Mat4T<float>& modelViewProjection() const { return mModelViewProjection; }

    // Stored without marking the group changed: the layer skips disabled masks.
    void setEnable(bool on);
    bool enabled() const { return mEnabled; }
    void setInverse(bool on);
    bool inverse() const { return mInverse; }
    // Whether some mask takes part (a mode other than 0).
    bool hasMask() const;
    void setFringeWidth(float width);
    float fringeWidth() const { return mFringeWidth; }
    float maxFeather() const { return mMaxFeather; }
    // Masks of older templates are given as shapes, one per frame, and drawn by a mask render; switching the
    // mode off deletes the render.
    void setCompatible(bool on);
    bool compatible() const { return mCompatible; }
    void removeMaskRender();
    // In compatible mode makes the mask render on the first non-empty list (for the layer, or for its
    // composition when the layer is an adjustment layer); an existing render takes the shapes and is enabled
    // exactly when there are some.
    void setMaskShapeData(const std::vector<Shape*>& shapes, bool takeOwnership);
    MaskRender* maskRender() const { return mMaskRender.get(); }

    // Evaluates the masks at the layer's local time and rebuilds the mesh when something changed.
    void prepareForTime(const TimeUnit& time);
    // prepareForTime, then paints; false only in compatible mode. Clears the pending changes.
    bool draw(const std::shared_ptr<GLTexture>& source, const TimeUnit& time);
    void unprepare();

    MaskFeatherBlur* featherBlur();
    const std::shared_ptr<MaskMeshConstructor>& meshConstructor() const { return mMesh; }
    const std::shared_ptr<MaskPainter>& painter() const { return mPainter; }

private:
    void rebuildProjection();
    void rebuild(const TimeUnit& time, float scale);

    RenderLayer* mLayer = nullptr;
    bool mEnabled = true;
    bool mInverse = false;
    std::vector<std::shared_ptr<MaskPath>> mMasks;
    std::shared_ptr<MaskPainter> mPainter;
    Vec2i mContentSize;
    Mat4T<float> mTransform;
    Mat4T<float> mLocalTransform;
    Mat4T<float> mProjection;
    Mat4T<float> mModelViewProjection;
    float mMaxFeather = 0;
    std::unique_ptr<MaskFeatherBlur> mFeatherBlur;
    float mFringeWidth = 1.0f;
    std::shared_ptr<MaskMeshConstructor> mMesh;
    bool mCompatible = false;
    std::unique_ptr<MaskRender> mMaskRender;
};

} // namespace Core
} // namespace NQVideoEngine
