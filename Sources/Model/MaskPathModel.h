// A layer's masks as ready-made outlines: per sampled frame, every usable mask combined by its mode into one
// area, split into closed paths of line and cubic segments.
#pragma once

#include <vector>

#include <QPainterPath>
#include <QRect>
#include <QVector2D>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

// One outline.
class PathModel {
public:
    PathModel();
    virtual ~PathModel();
    PathModel(const PathModel&) = delete;
    PathModel& operator=(const PathModel&) = delete;

    void setHole(bool hole) { mHole = hole; }
    void setOpen(bool open) { mOpen = open; }
    QPainterPath* path() const { return mPath; }

    // {"hole", "open", "lines"}.
    void toJson(JsonWriter& writer, QVector2D* offset, bool unused) const;
    // [[from], [to]] per line and [[from], [c1], [c2], [to]] per cubic, every point shifted by offset.
    static void pathToJson(const QPainterPath* path, JsonWriter& writer, const QVector2D* offset);

private:
    bool mHole = false;
    bool mOpen = false;
    QPainterPath* mPath;
};

// One combined area, one path per sub-path.
class ShapeModel {
public:
    explicit ShapeModel(const QPainterPath* area);
    virtual ~ShapeModel();
    ShapeModel(const ShapeModel&) = delete;
    ShapeModel& operator=(const ShapeModel&) = delete;

    const std::vector<PathModel*>& paths() const { return mPaths; }
    void toJson(JsonWriter& writer, QVector2D* offset) const;

private:
    std::vector<PathModel*> mPaths;
};

class MaskModel {
public:
    // Captures the layer's masks over its frames when it has any; rect is the content rectangle (right and
    // bottom inclusive). oldFormat is export option bit 4: the bare array with places for the frames before
    // the first.
    MaskModel(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, const QRect& rect, bool oldFormat);
    virtual ~MaskModel();
    MaskModel(const MaskModel&) = delete;
    MaskModel& operator=(const MaskModel&) = delete;

    // No frame produced an area.
    bool empty() const;
    int firstFrame() const { return mFirstFrame; }
    const std::vector<ShapeModel*>& shapes() const { return mShapes; }
    // {"index": first frame, "data": [shapes]}, or the bare array of shapes in the old format.
    void toJson(JsonWriter& writer, QVector2D* offset, bool unused) const;

    static bool DoesLayerHasMasks(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    static void RemoveLayerMasks(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // Whether any mask outline has two or more keys; hasMasks (may be null) tells whether there is a mask.
    static bool MasksHaveAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool* hasMasks);
    // One outline at a composition time; null for an open or too short outline. The caller owns the path.
    static QPainterPath* CreatePathFromMask(
        SPBasicSuite* suite, int pluginId, AEGP_StreamRefH outline, const A_Time* time);
    // The area of every frame from the first (returned) to the last, in order; a frame where no mask
    // contributes gives an empty area, so that positions stay frame numbers. The caller owns the areas.
    static int ConvertLayerMaskToCombinedPath(SPBasicSuite* suite, int pluginId, const QRect& rect, AEGP_LayerH layer,
        bool oldFormat, std::vector<QPainterPath*>* out);

private:
    QRect mRect;
    int mFirstFrame = 0;
    bool mOldFormat;
    std::vector<ShapeModel*> mShapes;
};

} // namespace Fennick
} // namespace NQVideoEngine
