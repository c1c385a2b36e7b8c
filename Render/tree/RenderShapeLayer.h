#pragma once

#include <memory>

#include "core/Mat4T.h"
#include "gl/GLTexture.h"
#include "shapes/PLGroup.h"
#include "shapes/PLMeshConstruct.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

// A vector shape layer: its shape tree is drawn in composition space with the layer's model-view-projection
// matrix into a texture that its own texture source hands to the AV layer's compositing. Every shape layer drawn in
// one composition frame, each appearance of it in nested compositions included, takes its work from one
// PLWorkBudget (FrameWork): brushes and effectors past it are not drawn, logged once until a frame fits it again.
class RenderShapeLayer : public RenderAVLayer {
public:
    static const char* const kRootContentsMatchName;

    // The shape work of one composition frame on this thread: the outermost scope open makes a fresh budget, and
    // when it closes logs what the frame left out, once until a frame of its owner fits again (logged is the owner's
    // flag: a frame was logged and none has fitted since). A shape layer prepared outside any scope is a frame of
    // its own.
    class FrameWork {
    public:
        explicit FrameWork(bool& logged);
        ~FrameWork();
        FrameWork(const FrameWork&) = delete;
        FrameWork& operator=(const FrameWork&) = delete;
        // The budget of the frame open on this thread; null outside any.
        static PLWorkBudget* budget();
    };

    explicit RenderShapeLayer(RenderComp* comp);
    // A copy with a deep copy of the shape tree and a texture source of its own.
    RenderShapeLayer(const RenderShapeLayer& other);
    RenderShapeLayer& operator=(const RenderShapeLayer&) = delete;
    // Also takes the layer's texture source out of the source table and deletes it.
    ~RenderShapeLayer() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time) override;
    bool readsBelowOnlyInComposite() const override { return true; }
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    Mat4T<float> mvpMatrix() override;
    // The box of the paths the last drawing collected, each path's box mapped by its transform.
    RectT<float> layerRect() override;

    // Whether the layer's picture may be painted before the layers drawn ahead of it have been drawn: it reads
    // nothing of them, and nothing reads it but its own composite.
    bool mayPrepareAhead();
    // Prepares the layer for time now; its drawing at that time then prepares nothing again.
    void prepareAhead(const TimeUnit& time);
    bool preparedAhead() const { return mPreparedAhead; }
    // Pixels of the picture the last preparation made.
    long long picturePixels() const;
    // The brushes and effectors the last preparation left undrawn for want of budget.
    size_t brushesOverBudget() const { return mOverBudget; }

    const std::shared_ptr<PLGroup>& rootGroup() const { return mRootGroup; }
    const GLTexture& depthTexture() const { return mDepthTexture; }
    bool hasDepthTexture() const { return mDepthTexture.id != 0; }
    bool hasOwnDepthTexture() const override { return hasDepthTexture(); }

private:
    void attachOwnSource();
    // Counts a preparation of this layer that left something out in the frame's record.
    void noteLeftOut() const;
    void releaseGL();
    void placeMasks(RenderComp* realComp, bool adjustment) override;
    Mat4T<float> placedContentTransform(RenderComp* realComp) const override;
    // The part of the composition's target that the shape tree paints at local, in its pixels, when the layer's
    // picture needs no more than that (a plain 2-D layer on the direct road); empty for the whole target.
    RectT<int> contentArea(const TimeUnit& local);

    std::shared_ptr<PLGroup> mRootGroup;
    GLTexture mDepthTexture;
    Mat4T<float> mMVP;
    PLGroup::ShapeCollectData mCollect;
    // The part of the composition's target the last picture holds; empty for the whole of it.
    RectT<int> mContentArea;
    bool mPreparedAhead = false;
    double mPreparedAheadAt = 0;
    size_t mOverBudget = 0;
    // FrameWork's flag for the frames this layer is prepared in alone.
    bool mOverBudgetLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
