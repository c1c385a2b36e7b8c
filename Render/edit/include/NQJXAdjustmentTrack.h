#pragma once

#include "NQJXRenderTrack.h"
#include "NQJXShape.h"
#include "NQJXTypes.h"

namespace NQEdit {

// A visual track that shows nothing of its own: its effects apply to the picture of the tracks beneath it,
// inside its area (its transform and opacity, optionally cut by a vector mask in track pixels).
class NQJXAdjustmentTrack : public virtual NQJXRenderTrack {
public:
    ~NQJXAdjustmentTrack() override = default;

    // A shape without paths removes the mask.
    virtual void setMaskShape(const NQJXShape& shape) = 0;
    // Null without a mask.
    virtual const NQJXShape* maskShape() = 0;
    // Takes effect at the next frame.
    virtual void setMaskEnabled(bool enabled) = 0;
    virtual bool maskEnabled() = 0;
    // With inverse the effects apply outside the shape.
    virtual void setMaskShapeInverse(bool inverse) = 0;
    // Feather in pixels of the mask's first path.
    virtual void setMaskFeather(float feather) = 0;
    virtual float maskFeather() = 0;
    virtual bool hasMask() = 0;
    virtual bool isMaskShapeInverse() = 0;
    // The transform is reset too; inverse, enabled and feather stay.
    virtual void removeMaskShape() = 0;
    virtual void setMaskTransform(const NQJXAffine& transform) = 0;
    virtual NQJXAffine maskTransform() = 0;
};

} // namespace NQEdit
