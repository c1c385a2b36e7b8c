#pragma once

#include <string>

#include "core/TimeUnit.h"
#include "media/JxReplaceableAssetInfo.h"
#include "runtime/DynamicComp.h"

namespace NQVideoEngine {
namespace Core {

class RenderAVLayer;

// How a slot fits the user's media (0 cover, 1 fit with a blurred background, 2 fit, 3/4 width, 5/6 height,
// 7 frame effect).
using DynamicSourceFillType = int;

// A slot of a dynamic template: shows one user file.
class DynamicSourceComp : public DynamicComp {
public:
    DynamicSourceComp(RenderComp* parent, const std::string& name);

    // A still image is drawn once; its output stays valid afterwards.
    bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t) override;

    DynamicSourceFillType fillType() const { return mFillType; }
    void setFillType(DynamicSourceFillType type) { mFillType = type; }
    const std::string& sourceFile() const { return mSourceFile; }
    bool isMoving() const { return mMoving; }

    // The layer that receives the user file: "_source_img_", else "_dynamic_img_", else the bottom layer;
    // null unless it has content and is an AV layer.
    RenderAVLayer* getReplaceableLayer();
    // Shows the file in the slot, fitted by the fill type; the layer now showing it, or null.
    RenderAVLayer* setNewSourceFile(const JxReplaceableAssetInfo& info, TimeUnit start);

    // The factors by which media of that size is scaled into a slot of this size (x, y); (1, 1) for fill
    // type 7 or an empty size.
    static void fillScale(DynamicSourceFillType type, float slotWidth, float slotHeight, float mediaWidth,
        float mediaHeight, float& sx, float& sy);
    // True for fill types with a blurred copy beneath the media.
    static bool fillHasBlurredBackground(DynamicSourceFillType type);

private:
    RenderAVLayer* frameContentLayer();

    DynamicSourceFillType mFillType = 0;
    bool mDrawnOnce = false;
    std::string mSourceFile;
    bool mMoving = false;
};

} // namespace Core
} // namespace NQVideoEngine
