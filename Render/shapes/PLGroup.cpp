/*
 * Keeps an ordered list of sub-groups, paths, brushes and effectors, evaluates them for a time and
 * paints them into textures. The order lives in a list of keys whose prefix tells the kind (1
 * group, 2 path, 3 brush, 4 effector), while the objects sit in one map per kind. A frame goes
 * through prepareForTime, which collects the paths of the whole tree, flattens them and runs the
 * effectors, and then draw, which gives each brush the paths before it. Sub-groups pass their
 * paths up to the parent, so the parent's later effectors and brushes reach them too.
 */
#include "shapes/PLGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "gl/CompositingRoad.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/PassDrawing.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamTable.h"
#include "shapes/PLBrush.h"
#include "shapes/PLEffector.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLGroup::kMatchName = "ADBE Vector Group";
const char* const PLGroup::kContentsMatchName = "ADBE Vectors Group";
const char* const PLGroup::kBlendModeMatchName = "ADBE Vector Blend Mode";
const char* const PLGroup::kTransformMatchName = "ADBE Vector Transform Group";
const char* const PLGroup::kAnchorMatchName = "ADBE Vector Anchor";
const char* const PLGroup::kPositionMatchName = "ADBE Vector Position";
const char* const PLGroup::kScaleMatchName = "ADBE Vector Scale";
const char* const PLGroup::kSkewMatchName = "ADBE Vector Skew";
const char* const PLGroup::kSkewAxisMatchName = "ADBE Vector Skew Axis";
const char* const PLGroup::kRotationMatchName = "ADBE Vector Rotation";
const char* const PLGroup::kOpacityMatchName = "ADBE Vector Group Opacity";

namespace {

const double kDegrees = 0.01745329238474369;

AffineT<double> rotation(double degrees)
{
    const double r = degrees * kDegrees;
    return AffineT<double>(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0);
}

// With the keyframes gone the value holds at every time, so the next load returns what a setter
// stored.
void setOnly(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

// The on-screen scale of the layer rectangle under t, projected by mvp.
float pathScale(const AffineT<double>& t, const Mat4T<float>& mvp, int width, int height, float ratio)
{
    // Projects the layer's origin and far corner and compares the length between them in pixels
    // with the layer's own diagonal. One unit after the division by w is half a side: a 200 x 100
    // layer that fills the view gives sx and sy of size 200 and 100, hence a scale of 1 times
    // ratio; drawn at half size it gives 0.5.
    const Vec2T<double> o = t.apply(Vec2T<double>(0, 0));
    const Vec2T<double> e = t.apply(Vec2T<double>(width, height));
    const Vec4T<float> po = mvp.mult(Vec4T<float>(static_cast<float>(o.x), static_cast<float>(o.y), 0, 1));
    const Vec4T<float> pe = mvp.mult(Vec4T<float>(static_cast<float>(e.x), static_cast<float>(e.y), 0, 1));
    const float sx = (static_cast<float>(width) / 2) * (po.x / po.w - pe.x / pe.w);
    const float sy = (static_cast<float>(height) / 2) * (po.y / po.w - pe.y / pe.w);
    const float diagonal = static_cast<float>(width) * width + static_cast<float>(height) * height;
    const float scale = ratio * static_cast<float>(std::sqrt((sx * sx + sy * sy) / diagonal));
    // A corner with w = 0 or a layer collapsed to a point has no usable scale, so 1 is taken. The
    // negated comparison belongs to the same guard.
    if (!std::isfinite(scale) || !(scale > 0)) {
        return 1.0f;
    }
    return static_cast<float>(std::min(PLShape::kMaxScale, std::max(PLShape::kMinScale, static_cast<double>(scale))));
}

bool enabled(const std::shared_ptr<BaseStream>& stream)
{
    return stream && stream->enabled();
}

} // namespace

// An axis-aligned box grown by points; empty until the first.
struct PLGroup::Bounds {
    // The inverted infinities make the box empty and let the first point set all four sides
    // without a special case.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(minX <= maxX && minY <= maxY); }
    void add(const Vec2T<double>& p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The corners of the box grown by margin on every side, through m.
    void add(const Bounds& box, double margin, const AffineT<double>& m)
    {
        // An empty box must not go through the matrix, as its infinities would turn into NaN or a
        // boundless box.
        if (box.empty()) {
            return;
        }
        // All four corners are needed: after a rotation or skew any of them can be the outermost.
        add(m.apply(Vec2T<double>(box.minX - margin, box.minY - margin)));
        add(m.apply(Vec2T<double>(box.maxX + margin, box.minY - margin)));
        add(m.apply(Vec2T<double>(box.minX - margin, box.maxY + margin)));
        add(m.apply(Vec2T<double>(box.maxX + margin, box.maxY + margin)));
    }
};

// The source's lists are emptied explicitly because a moved-from vector has no guaranteed content;
// the source can then be filled again from scratch.
PLGroup::ShapeCollectData& PLGroup::ShapeCollectData::operator=(ShapeCollectData&& other) noexcept
{
    area = other.area;
    budget = other.budget;
    opacity = other.opacity;
    transform = other.transform;
    key = std::move(other.key);
    paths = std::move(other.paths);
    transforms = std::move(other.transforms);
    other.paths.clear();
    other.transforms.clear();
    return *this;
}

PLGroup::PLGroup(RenderLayer* layer)
    : PLGroup(layer, kContentsMatchName)
{
}

PLGroup::PLGroup(RenderLayer* layer, const std::string& contentsMatchName)
    : NamedStreamCollector(kMatchName, "Group")
    , mLayer(layer)
    , mBlendPass(new AEBlendPass(layer))
{
    createStreams(contentsMatchName);
}

namespace {

// The streams of the transform group, in member order: anchor, position, scale, skew, skew axis, rotation,
// opacity.
const std::vector<StreamDeclaration>& transformDeclarations()
{
    // The rows are matched by index with transformMembers, so both lists must keep the same order
    // and length.
    static const std::vector<StreamDeclaration> rows = {
        StreamDeclaration(PLGroup::kAnchorMatchName, "Anchor Point", PropertyValue::kSpatial2D),
        StreamDeclaration(PLGroup::kPositionMatchName, "Position", PropertyValue::kSpatial2D),
        StreamDeclaration(
            PLGroup::kScaleMatchName, "", PropertyValue::k2D, PropertyValue(Vec2T<float>(100, 100), false)),
        StreamDeclaration(PLGroup::kSkewMatchName, "Skew", PropertyValue::kOneD),
        StreamDeclaration(PLGroup::kSkewAxisMatchName, "Skew Axis", PropertyValue::kOneD),
        StreamDeclaration(PLGroup::kRotationMatchName, "Rotation", PropertyValue::kOneD),
        StreamDeclaration(PLGroup::kOpacityMatchName, "Opacity", PropertyValue::kOneD, 100),
    };
    return rows;
}

const StreamDeclaration& blendModeDeclaration()
{
    static const StreamDeclaration row(PLGroup::kBlendModeMatchName, "Blend Mode", PropertyValue::kOneD, 0);
    return row;
}

} // namespace

// Hands out pointers to the stream members so that creating and copying can fill them in one loop.
// Entry i belongs to row i of transformDeclarations.
std::vector<std::shared_ptr<KeyframeStream>*> PLGroup::transformMembers()
{
    return {&mAnchorStream, &mPositionStream, &mScaleStream, &mSkewStream, &mSkewAxisStream, &mRotationStream,
        &mOpacityStream};
}

void PLGroup::createStreams(const std::string& contentsMatchName)
{
    mBlendModeStream = blendModeDeclaration().create(*rootStream());
    mContents = std::make_shared<IndexedGroupStream>(contentsMatchName, "Contents");
    rootStream()->addStream(mContents);
    mTransformGroup = std::make_shared<NamedGroupStream>(kTransformMatchName, "Transform");
    rootStream()->addStream(mTransformGroup);
    const std::vector<std::shared_ptr<KeyframeStream>*> members = transformMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        *members[i] = transformDeclarations()[i].create(*mTransformGroup);
    }
}

// Copies the tree deeply: the streams first, then each item through the ordinary add functions in
// list order, which keeps the drawing order. Groups and effectors get new keys on the way, so a
// key taken from the other group does not find them here. The shapes built by earlier draws are
// not carried over; the copy makes its own.
PLGroup::PLGroup(const PLGroup& other)
    : NamedStreamCollector(other)
    , mLayer(other.mLayer)
    , mBlendPass(new AEBlendPass(other.mLayer))
{
    mBlendModeStream = blendModeDeclaration().copy(*rootStream(), other.mBlendModeStream);
    mContents = std::make_shared<IndexedGroupStream>(*other.mContents);
    rootStream()->addStream(mContents);
    mTransformGroup = std::make_shared<NamedGroupStream>(*other.mTransformGroup);
    rootStream()->addStream(mTransformGroup);
    const std::vector<std::shared_ptr<KeyframeStream>*> members = transformMembers();
    // transformMembers is not const because it exposes the members for writing; here they are only
    // read.
    const std::vector<std::shared_ptr<KeyframeStream>*> theirs = const_cast<PLGroup&>(other).transformMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        *members[i] = transformDeclarations()[i].copy(*mTransformGroup, *theirs[i]);
    }
    for (const std::string& key : other.mItems) {
        // The first character of the key picks the map to search. An empty key, or one without an
        // entry in its map, is skipped.
        switch (key.empty() ? '\0' : key[0]) {
        case '1': {
            auto it = other.mGroups.find(key);
            if (it != other.mGroups.end()) {
                addGroup(std::make_shared<PLGroup>(*it->second));
            }
            break;
        }
        case '2': {
            auto it = other.mPaths.find(key);
            if (it != other.mPaths.end()) {
                addPath(it->second->copy());
            }
            break;
        }
        case '3': {
            auto it = other.mBrushes.find(key);
            if (it != other.mBrushes.end()) {
                addBrush(it->second->copy());
            }
            break;
        }
        case '4': {
            auto it = other.mEffectors.find(key);
            if (it != other.mEffectors.end()) {
                addEffector(it->second->copy());
            }
            break;
        }
        default:
            break;
        }
    }
}

PLGroup::~PLGroup() = default;

std::string PLGroup::insertKey(const std::string& key, int index, const std::shared_ptr<BaseStream>& stream)
{
    // A path or brush added again is taken out by its add function first (group and effector keys are new).
    const bool append = index < 0 || static_cast<size_t>(index) >= mItems.size();
    // One position serves both the key list and the contents group, which keeps the two aligned.
    // With three items, index 1 inserts before the second, while -1 or 3 appends.
    const size_t at = append ? mItems.size() : static_cast<size_t>(index);
    mItems.insert(mItems.begin() + static_cast<long>(at), key);
    // The contents group stands in item order, so removeItem finds an item's stream at its key's position.
    mContents->addStream(stream, static_cast<unsigned>(at));
    markChanged();
    return key;
}

// The key comes from a counter and not from the group, and it is what the caller needs for
// removeGroup later. A null group gives an empty key.
std::string PLGroup::addGroup(const std::shared_ptr<PLGroup>& group, int index)
{
    if (!group) {
        return std::string();
    }
    const std::string key = "1_group_" + Unique::getUniqueCounter();
    mGroups[key] = group;
    return insertKey(key, index, group->rootStream());
}

std::string PLGroup::addPath(const std::shared_ptr<PLPath>& path, int index)
{
    if (!path) {
        return std::string();
    }
    const std::string key = "2_" + path->name();
    // The key comes from the name, so a path with the same name replaces the earlier one;
    // otherwise the list would hold the key twice for one map entry. The index counts after the
    // removal: with A, B, C, adding A again at 2 finds two items left and appends, giving B, C, A.
    if (mPaths.count(key) != 0) {
        removeItem(key);
    }
    mPaths[key] = path;
    return insertKey(key, index, path->rootStream());
}

std::string PLGroup::addBrush(const std::shared_ptr<PLBrush>& brush, int index)
{
    if (!brush) {
        return std::string();
    }
    const std::string key = "3_" + brush->name();
    // Same rule as for paths: a brush of the same name is replaced, and the index applies to the
    // shortened list.
    if (mBrushes.count(key) != 0) {
        removeItem(key);
    }
    mBrushes[key] = brush;
    return insertKey(key, index, brush->rootStream());
}

std::string PLGroup::addEffector(const std::shared_ptr<PLEffector>& effector, int index)
{
    if (!effector) {
        return std::string();
    }
    const std::string key = "4_effector_" + Unique::getUniqueCounter();
    mEffectors[key] = effector;
    return insertKey(key, index, effector->rootStream());
}

// As in the other remove functions, the map decides: a key of another kind or an unknown one
// changes nothing. removeItem then takes care of the order list and the stream.
void PLGroup::removeEffector(const std::string& key)
{
    if (mEffectors.erase(key) > 0) {
        removeItem(key);
    }
}

void PLGroup::removeGroup(const std::string& key)
{
    if (mGroups.erase(key) > 0) {
        removeItem(key);
    }
}

void PLGroup::removePath(const std::string& key)
{
    if (mPaths.erase(key) > 0) {
        removeItem(key);
    }
}

void PLGroup::removeBrush(const std::string& key)
{
    if (mBrushes.erase(key) > 0) {
        removeItem(key);
    }
}

// Takes the key out of the order list and the stream out of the contents group but leaves the maps
// alone. The remove functions erase their map entry beforehand, and the add functions overwrite it
// afterwards.
void PLGroup::removeItem(const std::string& key)
{
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (mItems[i] == key) {
            mItems.erase(mItems.begin() + static_cast<long>(i));
            // The contents group can be shorter than the key list, because addItem inserts a key
            // without a stream.
            if (i < mContents->streamSize()) {
                mContents->removeStream(static_cast<unsigned>(i));
            }
            markChanged();
            return;
        }
    }
}

// Inserts only the key; no stream joins the contents group, no map is touched and no change is
// marked.
void PLGroup::addItem(int index, const std::string& key)
{
    const bool append = index < 0 || static_cast<size_t>(index) >= mItems.size();
    mItems.insert(append ? mItems.end() : mItems.begin() + index, key);
}

// Like the setters below, it writes both the member and the stream. The member serves until the
// next load, and the stream makes that load give the same value.
void PLGroup::setBlendMode(int mode)
{
    mBlendMode = mode;
    setOnly(mBlendModeStream, PropertyValue(static_cast<double>(mode)));
    markChanged();
}

void PLGroup::setAnchor(const Vec2T<float>& anchor)
{
    mAnchor = anchor;
    setOnly(mAnchorStream, PropertyValue(anchor, true));
    markChanged();
}

void PLGroup::setPosition(const Vec2T<float>& position)
{
    mPosition = position;
    setOnly(mPositionStream, PropertyValue(position, true));
    markChanged();
}

void PLGroup::setScale(const Vec2T<float>& scale)
{
    mScale = scale;
    setOnly(mScaleStream, PropertyValue(scale, false));
    markChanged();
}

void PLGroup::setRotation(float degrees)
{
    mRotation = degrees;
    setOnly(mRotationStream, PropertyValue(static_cast<double>(degrees)));
    markChanged();
}

void PLGroup::setOpacity(float opacity)
{
    mOpacity = opacity;
    setOnly(mOpacityStream, PropertyValue(static_cast<double>(opacity)));
    markChanged();
}

void PLGroup::setSkew(float degrees, float axisDegrees)
{
    mSkew = degrees;
    mSkewAxis = axisDegrees;
    setOnly(mSkewStream, PropertyValue(static_cast<double>(degrees)));
    setOnly(mSkewAxisStream, PropertyValue(static_cast<double>(axisDegrees)));
    markChanged();
}

// Sub-groups keep a layer pointer of their own, so the change has to go down the whole tree.
void PLGroup::setParent(RenderLayer* layer)
{
    mLayer = layer;
    mBlendPass->setParent(layer);
    for (auto& entry : mGroups) {
        entry.second->setParent(layer);
    }
}

// Lists the shapes of this group's last draw, without those of sub-groups, in the order of their
// map keys and not in drawing order.
std::vector<std::shared_ptr<PLShape>> PLGroup::shapes() const
{
    std::vector<std::shared_ptr<PLShape>> out;
    for (const auto& entry : mShapes) {
        out.push_back(entry.second);
    }
    return out;
}

// A group counts as changed when anything below it did, so one call on the root covers the tree.
// Each kind is searched in turn and the first hit ends the search.
bool PLGroup::stateChanged() const
{
    if (NamedStreamCollector::stateChanged()) {
        return true;
    }
    for (const auto& entry : mGroups) {
        if (entry.second->stateChanged()) {
            return true;
        }
    }
    for (const auto& entry : mPaths) {
        if (entry.second->stateChanged()) {
            return true;
        }
    }
    for (const auto& entry : mBrushes) {
        if (entry.second->stateChanged()) {
            return true;
        }
    }
    for (const auto& entry : mEffectors) {
        if (entry.second->stateChanged()) {
            return true;
        }
    }
    return false;
}

// Reaches everything stateChanged asks, so that no child keeps the group looking changed, and the
// shapes of the last draw as well.
void PLGroup::handleChanged()
{
    NamedStreamCollector::handleChanged();
    for (auto& entry : mGroups) {
        entry.second->handleChanged();
    }
    for (auto& entry : mPaths) {
        entry.second->handleChanged();
    }
    for (auto& entry : mBrushes) {
        entry.second->handleChanged();
    }
    for (auto& entry : mEffectors) {
        entry.second->handleChanged();
    }
    for (auto& entry : mShapes) {
        entry.second->handleChanged();
    }
}

void PLGroup::prepareTransformForTime(const TimeUnit& time)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    // Each load stands to the left of || on purpose: with changed first, the first hit would skip
    // the remaining loads and leave their members at an old time.
    bool changed = KeyframeStream::LoadValueForTime(mAnchorStream, ms, &mAnchor);
    changed = KeyframeStream::LoadValueForTime(mPositionStream, ms, &mPosition) || changed;
    changed = KeyframeStream::LoadValueForTime(mScaleStream, ms, &mScale) || changed;
    changed = KeyframeStream::LoadValueForTime(mSkewStream, ms, &mSkew, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mSkewAxisStream, ms, &mSkewAxis, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mRotationStream, ms, &mRotation, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mOpacityStream, ms, &mOpacity, false) || changed;
    if (changed) {
        markChanged();
    }
    // The matrices apply from right to left: the anchor moves to the origin, then come scale, skew
    // and rotation, and the position comes last. With anchor (50, 50), scale 200 percent, position
    // (100, 100) and nothing else, the point (60, 50) becomes (10, 0), then (20, 0), then (120,
    // 100).
    const AffineT<double> translate(1, 0, mPosition.x, 0, 1, mPosition.y);
    const AffineT<double> shear(1, std::tan(-mSkew * kDegrees), 0, 0, 1, 0);
    // Turns the skew axis onto x, shears along x and turns back, so the axis angle alone has no
    // effect while the skew is 0.
    const AffineT<double> skew = rotation(-mSkewAxis) * shear * rotation(mSkewAxis);
    const AffineT<double> scale(mScale.x / 100.0, 0, 0, 0, mScale.y / 100.0, 0);
    const AffineT<double> anchor(1, 0, -mAnchor.x, 0, 1, -mAnchor.y);
    mTransform = translate * rotation(mRotation) * skew * scale * anchor;
}

// The collecting pass. It updates transforms and blend modes down the tree and gathers paths,
// their scales and the effectors, but flattens nothing yet. Items are visited in list order, and
// each sub-group appends its findings to local before the next item is looked at.
void PLGroup::prepareForTime(const TimeUnit& time, PathCollectData& parentData)
{
    prepareTransformForTime(time);
    if (KeyframeStream::LoadValueForTime(mBlendModeStream, JxSeconds2Milli(time.seconds()), &mBlendMode, false)) {
        markChanged();
    }
    // A fresh collection keeps siblings of the parent out of reach: effectors in this group see
    // the paths of this group and its sub-groups, not those the parent gathered earlier.
    PathCollectData local;
    local.transform = parentData.transform * mTransform;
    const Mat4T<float> mvp = PassDrawing::mvpMatrix(mLayer);
    // Without a layer a size of 1 x 1 stands in, so that pathScale does not divide by a zero
    // diagonal.
    const Vec2i size = mLayer != nullptr ? PassDrawing::layerSize(*mLayer, false) : Vec2i(1, 1);
    const int width = size.x;
    const int height = size.y;
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    const float ratio = settings ? settings->resolutionRatio() : 1.0f;
    for (const std::string& key : mItems) {
        if (key.compare(0, 11, "4_effector_") == 0) {
            auto it = mEffectors.find(key);
            if (it != mEffectors.end() && enabled(it->second->rootStream())) {
                // The list is copied as it stands now, so the effector acts on the paths before it
                // and never on later ones.
                local.effectors.emplace_back(it->second, local.paths);
            }
        } else if (key.compare(0, 2, "2_") == 0) {
            auto it = mPaths.find(key);
            if (it != mPaths.end() && enabled(it->second->rootStream())) {
                // paths and scales grow together; index i in one belongs to index i in the other.
                local.paths.push_back(it->second);
                local.scales.push_back(pathScale(local.transform, mvp, width, height, ratio));
            }
        } else if (key.compare(0, 8, "1_group_") == 0) {
            auto it = mGroups.find(key);
            if (it != mGroups.end() && enabled(it->second->rootStream())) {
                it->second->prepareForTime(time, local);
            }
        }
    }
    // Appended after the loop, which puts this group's effectors behind those collected earlier
    // and so preserves document order across levels.
    parentData.paths.insert(parentData.paths.end(), local.paths.begin(), local.paths.end());
    parentData.scales.insert(parentData.scales.end(), local.scales.begin(), local.scales.end());
    parentData.effectors.insert(parentData.effectors.end(), local.effectors.begin(), local.effectors.end());
}

// The entry point for the root of a tree. All paths are flattened before the first effector runs,
// because workPoints measures the outlines as they are at that moment and a run rewrites them. A
// null budget means no limit on the effectors.
void PLGroup::prepareForTime(const TimeUnit& time, PLWorkBudget* budget)
{
    PathCollectData data;
    prepareForTime(time, data);
    for (size_t i = 0; i < data.paths.size(); ++i) {
        data.paths[i]->prepareForTime(time, data.scales[i]);
    }
    // Effectors in document order, each on its paths as the earlier ones left them.
    for (auto& entry : data.effectors) {
        std::string id;
        for (const auto& path : entry.second) {
            id += path->name();
        }
        // setPaths marks the effector changed on every call, so it is used only when the joined
        // names differ. An unchanged list then does not make the effector look changed by itself.
        if (id != entry.first->currentPathListId()) {
            std::vector<std::shared_ptr<PLPath>> paths = entry.second;
            entry.first->setPaths(std::move(paths));
        }
        entry.first->prepareForTime(time);
        if (budget != nullptr) {
            const size_t work = entry.first->workPoints();
            // A refused effector costs nothing but leaves its paths empty, and the loop goes on.
            // With 1000 points, a run of 600 leaves 400; one of 500 is then refused, while a later
            // one of 300 still runs.
            if (work > budget->effectorPoints) {
                ++budget->refusedEffectors;
                entry.first->dropPaths();
                continue;
            }
            budget->effectorPoints -= work;
        }
        entry.first->applyEffect();
    }
}

// Puts drawn over previous with the given mode and returns the texture that holds the result,
// either previous itself or a new one. Callers must go on with the returned texture. The arguments
// are not interchangeable: previous is the lower picture.
std::shared_ptr<GLTexture> PLGroup::blend(const std::shared_ptr<GLTexture>& previous,
    const std::shared_ptr<GLTexture>& drawn, int mode, int width, int height, const TimeUnit& time)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(mLayer);
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    if (mode == BlendNormal && previous && CompositingRoad::direct() && !PassDrawing::is3D(mLayer)) {
        // The previous picture is this group's own: the drawn one goes over it in place.
        destination->setTexture(previous);
        mBlendPass->setViewSize(width, height);
        mBlendPass->setSourceTextureSize(width, height);
        mBlendPass->setBlendMode(BlendNormal);
        mBlendPass->setBlendInPlace(true);
        // If the draw in place fails, control falls through to the path below, which blends into a
        // separate texture.
        const bool drew = mBlendPass->draw(drawn, time);
        // The pass is shared by all blends of this group, so the flag is reset whether or not the
        // draw worked.
        mBlendPass->setBlendInPlace(false);
        if (drew) {
            return previous;
        }
    }
    // Without a new texture the lower picture is returned as it was and the drawn one is left out.
    std::shared_ptr<GLTexture> out = PassDrawing::generateTexture(mLayer, width, height);
    if (!out) {
        return previous;
    }
    destination->setTexture(out);
    // The blend covers the picture as a flat quad, so the depth test is turned off around it and
    // on again afterwards.
    const bool toggleDepth = PassDrawing::is3D(mLayer) && !PassDrawing::hasOwnDepthTexture(mLayer);
    if (toggleDepth) {
        GLSetDepthTest(false);
    }
    mBlendPass->setViewSize(width, height);
    mBlendPass->setSourceTextureSize(width, height);
    mBlendPass->setBlendMode(static_cast<BlendMode>(mode));
    mBlendPass->setPreviousTexture(previous);
    mBlendPass->draw(drawn, time);
    mBlendPass->setPreviousTexture(nullptr);
    if (toggleDepth) {
        GLSetDepthTest(true);
    }
    return out;
}

// False means that no bounds can be given, and bounds is then left untouched. True with nothing to
// paint gives a default rectangle. It reads the transforms stored by the last prepareForTime, so
// that call must come first.
bool PLGroup::paintedBounds(const TimeUnit& time, RectT<double>& bounds) const
{
    Bounds paths;
    Bounds painted;
    if (!addPaintedBounds(time, mTransform, paths, painted)) {
        return false;
    }
    bounds = painted.empty()
        ? RectT<double>()
        : RectT<double>(painted.minX, painted.minY, painted.maxX - painted.minX, painted.maxY - painted.minY);
    return true;
}

// Grows two boxes in different coordinates: paths, in this group's own space, for the parent to
// map and reuse, and painted, in the outermost space, which toOuter leads to. An enabled effector
// anywhere in the tree ends the search with false.
bool PLGroup::addPaintedBounds(
    const TimeUnit& time, const AffineT<double>& toOuter, Bounds& paths, Bounds& painted) const
{
    // A brush paints the paths before it in its group, those of sub-groups included: all of them bound it.
    Bounds own;
    double reach = 0;
    bool brushes = false;
    for (const std::string& key : mItems) {
        if (key.compare(0, 11, "4_effector_") == 0) {
            auto it = mEffectors.find(key);
            if (it != mEffectors.end() && enabled(it->second->rootStream())) {
                return false;
            }
        } else if (key.compare(0, 2, "2_") == 0) {
            auto it = mPaths.find(key);
            if (it != mPaths.end() && enabled(it->second->rootStream())) {
                const RectT<double> box = it->second->boundingBox();
                // Two opposite corners are enough, since no transform is applied at this step.
                own.add(Vec2T<double>(box.x, box.y));
                own.add(Vec2T<double>(box.x + box.width, box.y + box.height));
            }
        } else if (key.compare(0, 8, "1_group_") == 0) {
            auto it = mGroups.find(key);
            if (it == mGroups.end() || !enabled(it->second->rootStream())) {
                continue;
            }
            // The child's paths come back in its own coordinates and are mapped by its transform
            // below. What its brushes paint goes straight into the shared painted box.
            Bounds child;
            const AffineT<double>& inner = it->second->mTransform;
            if (!it->second->addPaintedBounds(time, toOuter * inner, child, painted)) {
                return false;
            }
            own.add(child, 0, inner);
        } else if (key.compare(0, 2, "3_") == 0) {
            auto it = mBrushes.find(key);
            if (it == mBrushes.end() || !enabled(it->second->rootStream())) {
                continue;
            }
            brushes = true;
            if (const auto* stroke = dynamic_cast<const PLStrokeBrush*>(it->second.get())) {
                // The widest stroke counts for the whole group, wherever it stands in the list.
                reach = std::max(reach, static_cast<double>(stroke->reachAt(time)));
            }
        }
    }
    if (brushes) {
        // The margin is added before the transform, so the group's scale widens the stroke too: a
        // box from 0 to 10 with a reach of 5 under a scale of 2 covers -10 to 30. Without an
        // enabled brush the paths paint nothing here and only go up to the parent.
        painted.add(own, reach, toOuter);
    }
    paths.add(own, 0, AffineT<double>());
    return true;
}

// Walks the items in order, collecting paths and painting each brush into a texture of its own,
// which is blended into one accumulated picture. Returns true when there is a picture, which is
// then left as the destination's texture for the caller to pick up. The paths, their transforms
// and their keys go up to the parent in either case.
bool PLGroup::draw(const TimeUnit& time, ShapeCollectData& parentData)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(mLayer);
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    const Vec2i compSize = PassDrawing::compositionSize(mLayer);
    const RectT<int>& area = parentData.area;
    // A non-empty area limits drawing to that part of the composition, and every texture,
    // sub-groups' included, has the area's size.
    const bool part = !area.isEmpty();
    const int width = part ? area.width : compSize.x;
    const int height = part ? area.height : compSize.y;
    ShapeCollectData local;
    local.area = area;
    local.budget = parentData.budget;
    // Opacities are percentages, so a parent at 50 and a group at 50 give 25.
    local.opacity = parentData.opacity / 100.0f * mOpacity;
    local.transform = parentData.transform * mTransform;
    std::map<std::string, std::shared_ptr<PLShape>> previous;
    // The shapes of the last draw move aside and only those used again are put back, so a shape
    // whose brush or path list is gone is released when this call ends.
    previous.swap(mShapes);
    std::shared_ptr<GLTexture> accumulated;
    const bool depthTexture = PassDrawing::hasOwnDepthTexture(mLayer);
    for (const std::string& key : mItems) {
        if (key.compare(0, 2, "3_") == 0) {
            auto it = mBrushes.find(key);
            if (it == mBrushes.end() || !enabled(it->second->rootStream())) {
                continue;
            }
            // Whether the brush paints depends on its opacity and width of this frame: one keyed up from 0 paints
            // again after a frame without it.
            it->second->prepareForTime(time);
            if (!it->second->valid() || local.paths.empty() || !destination || width <= 0 || height <= 0) {
                continue;
            }
            // The keys of the paths collected so far plus the brush's key. A kept shape does not
            // get its paths again, so the key has to change whenever the list does; a path that is
            // added, removed or disabled therefore leads to a new shape.
            const std::string shapeKey = local.key + key;
            std::shared_ptr<PLShape> shape;
            auto kept = previous.find(shapeKey);
            if (kept != previous.end()) {
                shape = kept->second;
            } else {
                shape = std::make_shared<PLShape>(mLayer);
                shape->setPreparePathInside(false);
                shape->setBrush(it->second);
                shape->addPaths(local.paths);
            }
            // Set on kept shapes as well, because the transforms of sub-groups can move from frame
            // to frame while the paths stay the same.
            for (size_t i = 0; i < local.paths.size(); ++i) {
                shape->setPathTransform(i, local.transforms[i]);
            }
            // Stored before the checks that follow, so a shape left out of this frame for its
            // outline or the budget is still there for the next one.
            mShapes[shapeKey] = shape;
            if (!shape->hasOutline()) {
                continue;
            }
            PLWorkBudget* budget = local.budget;
            const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
            // The cheap limits come first, so no mesh is built for a shape that could not be drawn
            // anyway. An area of 100 x 50 needs 5000 pixels.
            if (budget != nullptr && (budget->draws == 0 || budget->pixels < pixels)) {
                ++budget->refused;
                continue;
            }
            shape->setOpacity(local.opacity);
            shape->setTransform(local.transform);
            // The budget is lent to the mesh for this one call and taken back at once, so the
            // shape, which outlives the call, keeps no pointer to it.
            shape->meshConstruct()->setWorkBudget(budget);
            shape->prepareForTime(time);
            shape->meshConstruct()->setWorkBudget(nullptr);
            if (budget != nullptr) {
                if (!shape->withinBudget()) {
                    ++budget->refused;
                    continue;
                }
                // Charged only once the mesh has fitted as well; a refused shape uses up neither a
                // draw nor pixels here.
                --budget->draws;
                budget->pixels -= pixels;
            }
            std::shared_ptr<GLTexture> texture = PassDrawing::generateTexture(mLayer, width, height);
            if (!texture) {
                continue;
            }
            destination->setTexture(texture);
            if (part) {
                // The composition's whole view, moved so that the area's origin falls on the texture's.
                destination->setViewport(-area.x, -area.y, compSize.x, compSize.y);
            }
            framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
            if (depthTexture) {
                destination->setColorAttachmentEnable(1, true);
                framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
                shape->setDrawDepth(true);
            }
            shape->draw();
            if (part) {
                destination->setViewport(0, 0, 0, 0);
            }
            if (depthTexture) {
                destination->setColorAttachmentEnable(1, false);
            }
            // The first texture becomes the picture as it is, so its brush's blend mode has
            // nothing to act on.
            if (!accumulated) {
                accumulated = texture;
            } else if (it->second->compositeOrder() == PLCompositeAbove) {
                accumulated = blend(accumulated, texture, it->second->blendMode(), width, height, time);
            } else {
                // Items earlier in the list lie on top by default: the new texture goes underneath
                // and the picture so far is blended over it. The composite order above reverses
                // this for a single brush.
                accumulated = blend(texture, accumulated, it->second->blendMode(), width, height, time);
            }
        } else if (key.compare(0, 2, "2_") == 0) {
            auto it = mPaths.find(key);
            if (it != mPaths.end() && enabled(it->second->rootStream())) {
                local.key += key;
                local.paths.push_back(it->second);
                // A path's own coordinates are this group's, so its transform starts as the
                // identity.
                local.transforms.emplace_back();
            }
        } else if (key.compare(0, 8, "1_group_") == 0) {
            auto it = mGroups.find(key);
            if (it == mGroups.end() || !enabled(it->second->rootStream())) {
                continue;
            }
            // The child appends its paths to local even when it draws nothing, so brushes after it
            // in this group paint them as well. Its picture has to be fetched from the destination
            // at once, before another draw sets a different texture.
            if (it->second->draw(time, local) && destination) {
                std::shared_ptr<GLTexture> child = destination->texture();
                if (!accumulated) {
                    accumulated = child;
                } else {
                    // Same order as for brushes: the child's picture goes below what came before
                    // it.
                    accumulated = blend(child, accumulated, it->second->blendMode(), width, height, time);
                }
            }
        }
    }
    // Moves the transforms from this group's space to the parent's. A path two levels down starts
    // as the identity, becomes T2 after its own group and T1 * T2 after the next, so each brush
    // finds them relative to its own group.
    for (AffineT<double>& t : local.transforms) {
        t = mTransform * t;
    }
    parentData.key += local.key;
    parentData.paths.insert(parentData.paths.end(), local.paths.begin(), local.paths.end());
    parentData.transforms.insert(parentData.transforms.end(), local.transforms.begin(), local.transforms.end());
    if (accumulated && destination) {
        destination->setTexture(accumulated);
    }
    return accumulated != nullptr;
}

// Passes the call on to whatever this group draws with: the blend pass, the shapes of the last
// draw and the sub-groups.
void PLGroup::unprepare()
{
    mBlendPass->unprepare();
    for (auto& entry : mShapes) {
        entry.second->unprepare();
    }
    for (auto& entry : mGroups) {
        entry.second->unprepare();
    }
}

} // namespace Core
} // namespace NQVideoEngine
