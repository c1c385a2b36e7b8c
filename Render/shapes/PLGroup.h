#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/AffineT.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "properties/NamedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class AEBlendPass;
class GLTexture;
class IndexedGroupStream;
class KeyframeStream;
class PLBrush;
class PLEffector;
class PLPath;
class PLShape;
struct PLWorkBudget;
class RenderLayer;
class TimeUnit;

// A group of vector shapes ("ADBE Vector Group"): an ordered list of child groups, paths and brushes with its
// own transform, opacity and blend mode. Every brush draws the paths collected before it in its group (those of
// earlier sub-groups included) as one shape into a texture of its own; the group blends these textures in item
// order and leaves the result as the texture of the layer's current destination. A draw given a work budget draws
// the brushes in order while it lasts; the brushes it cannot pay for are counted in it and not drawn.
class PLGroup : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kContentsMatchName;
    static const char* const kBlendModeMatchName;
    static const char* const kTransformMatchName;
    static const char* const kAnchorMatchName;
    static const char* const kPositionMatchName;
    static const char* const kScaleMatchName;
    static const char* const kSkewMatchName;
    static const char* const kSkewAxisMatchName;
    static const char* const kRotationMatchName;
    static const char* const kOpacityMatchName;

    // What the first pass collects: the accumulated transform and the paths with their on-screen scales.
    struct PathCollectData {
        AffineT<double> transform;
        std::vector<std::pair<std::shared_ptr<PLEffector>, std::vector<std::shared_ptr<PLPath>>>> effectors;
        std::vector<std::shared_ptr<PLPath>> paths;
        std::vector<float> scales;
    };

    // What a draw collects: the accumulated opacity and transform, and every path drawn with its transform.
    // area: the part of the composition's target the draw's pictures cover, in pixels from the target's origin;
    // empty for the whole target.
    struct ShapeCollectData {
        RectT<int> area;
        // The work the draw's brushes may still do (none: unbounded); not owned.
        PLWorkBudget* budget = nullptr;
        float opacity = 100;
        AffineT<double> transform;
        std::string key;
        std::vector<std::shared_ptr<PLPath>> paths;
        std::vector<AffineT<double>> transforms;

        ShapeCollectData() = default;
        ShapeCollectData(const ShapeCollectData&) = delete;
        ShapeCollectData& operator=(const ShapeCollectData&) = delete;
        // Takes over the paths, leaving other empty.
        ShapeCollectData& operator=(ShapeCollectData&& other) noexcept;
    };

    explicit PLGroup(RenderLayer* layer);
    // A group whose contents group carries another match name (the root group of a shape layer).
    PLGroup(RenderLayer* layer, const std::string& contentsMatchName);
    // A deep copy: every item is copied and gets a new key.
    PLGroup(const PLGroup& other);
    PLGroup& operator=(const PLGroup&) = delete;
    ~PLGroup() override;

    std::string addGroup(const std::shared_ptr<PLGroup>& group, int index = -1);
    std::string addPath(const std::shared_ptr<PLPath>& path, int index = -1);
    std::string addBrush(const std::shared_ptr<PLBrush>& brush, int index = -1);
    std::string addEffector(const std::shared_ptr<PLEffector>& effector, int index = -1);
    void removeGroup(const std::string& key);
    void removePath(const std::string& key);
    void removeBrush(const std::string& key);
    void removeEffector(const std::string& key);
    void removeItem(const std::string& key);
    void addItem(int index, const std::string& key);
    const std::vector<std::string>& items() const { return mItems; }

    void setBlendMode(int mode);
    void setAnchor(const Vec2T<float>& anchor);
    void setPosition(const Vec2T<float>& position);
    void setScale(const Vec2T<float>& scale);
    void setRotation(float degrees);
    void setOpacity(float opacity);
    void setSkew(float degrees, float axisDegrees);

    void setParent(RenderLayer* layer);
    RenderLayer* parent() const { return mLayer; }
    const std::shared_ptr<IndexedGroupStream>& contentsGroup() const { return mContents; }
    const std::shared_ptr<NamedGroupStream>& transformGroup() const { return mTransformGroup; }
    const AffineT<double>& groupTransform() const { return mTransform; }
    float opacity() const { return mOpacity; }
    int blendMode() const { return mBlendMode; }
    // Shapes kept from the last draw.
    size_t shapeCount() const { return mShapes.size(); }
    std::vector<std::shared_ptr<PLShape>> shapes() const;

    using NamedStreamCollector::stateChanged;
    bool stateChanged() const override;
    void handleChanged() override;

    void prepareTransformForTime(const TimeUnit& time);
    void prepareForTime(const TimeUnit& time, PathCollectData& parentData);
    // Evaluates the tree, prepares (flattens) every enabled path at its on-screen scale and runs the effectors. Given
    // a budget, each effector takes its work from it; one that finds too little left is not run and its paths are
    // left empty (counted in the budget).
    void prepareForTime(const TimeUnit& time, PLWorkBudget* budget = nullptr);
    // Draws the tree and leaves the result as the current destination's texture; false when nothing was drawn.
    // The pictures are of collect.area's size and hold that part of the composition's target when it is set.
    bool draw(const TimeUnit& time, ShapeCollectData& collect);
    // Bounds, in the space the group is drawn in, of all its brushes paint at the prepared time (strokes with
    // their reach); empty when nothing is painted. False when they cannot be told from the paths: an effector
    // rewrites them.
    bool paintedBounds(const TimeUnit& time, RectT<double>& bounds) const;
    void unprepare();

private:
    void createStreams(const std::string& contentsMatchName);
    std::vector<std::shared_ptr<KeyframeStream>*> transformMembers();
    std::string insertKey(const std::string& key, int index, const std::shared_ptr<BaseStream>& stream);
    struct Bounds;
    // Adds the group's paths, in its own space, to paths, and what its brushes paint, through toOuter, to painted.
    bool addPaintedBounds(const TimeUnit& time, const AffineT<double>& toOuter, Bounds& paths, Bounds& painted) const;
    // Blends drawn with previous (previous underneath) into a new texture made the destination's texture.
    std::shared_ptr<GLTexture> blend(const std::shared_ptr<GLTexture>& previous,
        const std::shared_ptr<GLTexture>& drawn, int mode, int width, int height, const TimeUnit& time);

    std::shared_ptr<KeyframeStream> mBlendModeStream;
    std::shared_ptr<IndexedGroupStream> mContents;
    std::shared_ptr<NamedGroupStream> mTransformGroup;
    std::shared_ptr<KeyframeStream> mAnchorStream;
    std::shared_ptr<KeyframeStream> mPositionStream;
    std::shared_ptr<KeyframeStream> mScaleStream;
    std::shared_ptr<KeyframeStream> mSkewStream;
    std::shared_ptr<KeyframeStream> mSkewAxisStream;
    std::shared_ptr<KeyframeStream> mRotationStream;
    std::shared_ptr<KeyframeStream> mOpacityStream;
    Vec2T<float> mAnchor;
    Vec2T<float> mPosition;
    Vec2T<float> mScale;
    float mSkew = 0;
    float mSkewAxis = 0;
    float mRotation = 0;
    float mOpacity = 100;
    AffineT<double> mTransform;
    RenderLayer* mLayer;
    int mBlendMode = 0;
    std::unique_ptr<AEBlendPass> mBlendPass;
    std::map<std::string, std::shared_ptr<PLGroup>> mGroups;
    std::map<std::string, std::shared_ptr<PLPath>> mPaths;
    std::map<std::string, std::shared_ptr<PLBrush>> mBrushes;
    std::map<std::string, std::shared_ptr<PLEffector>> mEffectors;
    std::vector<std::string> mItems;
    std::map<std::string, std::shared_ptr<PLShape>> mShapes;
};

} // namespace Core
} // namespace NQVideoEngine
