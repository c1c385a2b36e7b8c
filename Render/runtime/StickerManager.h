#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/StickerData.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class Config;
class RenderAVLayer;
class RenderContext;
class StickerManager;

// The main composition of a sticker template: its clock is the sticker manager's.
class StickerMainComp : public RenderComp {
public:
    StickerMainComp(StickerManager* manager, RenderComp* parent, const std::string& name);
    bool setCurrentCompTime(const TimeUnit& t) override;
    // Sets the current time as it is, without clamping into the duration.
    void setTimeUnclamped(const TimeUnit& t) { setCurrentTimeUnclamped(t); }

private:
    StickerManager* mManager;
};

// One loaded sticker.
struct StickerRenderData {
    RenderAVLayer* layer = nullptr;
    RenderComp* mainComp = nullptr;
    Config* config = nullptr; // the caller's
    std::vector<RenderComp*> comps;
    std::vector<std::string> sourceKeys;
    // Fitting compositions made by replacement descriptions, by name: a later description may release them.
    std::vector<std::string> replaceCompNames;
    // Replaceable asset index -> the layers showing the asset's source.
    std::map<int, std::vector<RenderAVLayer*>> assetLayers;
    // Asset index -> the one layer inside the asset's fitting composition.
    std::map<int, RenderAVLayer*> cropLayers;
    std::map<int, std::string> replacedPaths;
    // Asset index -> composition source whose video or GIF runs on across the loops of a whole-composition loop.
    std::map<int, std::string> continuousSources;
    // The point of the sticker that lands on its position, in sticker pixels.
    Vec2T<float> defaultAnchor;
    // The settings and clock state of a template without a "sticker" object.
    StickerData ownData;

    // The Config's sticker data, else ownData.
    StickerData& stickerData();
};

// Sticker templates dropped onto a player: each one a layer of the sticker group of the player's main
// composition with its own clock (a section loop or a whole-composition loop). Removals are queued and
// carried out at the start of the next frame. Operations that take the player's draw lock say so; the draw
// lock is not re-entrant, so they must not be called while holding it. The others run on the render thread
// between frames or under the draw lock.
class StickerManager {
public:
    explicit StickerManager(RenderContext* context);
    ~StickerManager();
    StickerManager(const StickerManager&) = delete;
    StickerManager& operator=(const StickerManager&) = delete;

    // The sticker's main composition (an already loaded one as it is), or null.
    RenderComp* loadStickerTemplate(Config* config);
    // Loads under the draw lock and places the sticker's layer, disabled and in no group; null on failure.
    RenderAVLayer* createStickerMainLayer(Config* config, int64_t startFrame);
    // Each returns the sticker id (the main composition name), or empty; the sticker starts hidden. The
    // insertion runs under the draw lock.
    std::string add(Config* config, int64_t startFrame, bool atBottom);
    std::string insertAt(Config* config, int64_t startFrame, unsigned long index);
    std::string insertAbove(Config* config, int64_t startFrame, const std::string& referenceId);
    std::string insertBelow(Config* config, int64_t startFrame, const std::string& referenceId);
    Vec2T<float> calculateDefaultAnchor(Config* config) const;

    RenderAVLayer* layer(const std::string& id) const;
    void setEnable(const std::string& id, bool enable);
    void setTranslate(const std::string& id, float x, float y);
    void setAnchor(const std::string& id, float x, float y);
    void setScale(const std::string& id, float x, float y);
    void setRotation(const std::string& id, float degrees);
    Vec3T<float> position(const std::string& id) const;
    Vec3T<float> anchor(const std::string& id) const;
    Vec3T<float> scale(const std::string& id) const;
    Vec3T<float> rotation(const std::string& id) const;
    void resetTransform(const std::string& id);
    void moveToCenter(const std::string& id);
    // Under the draw lock.
    void swap(const std::string& id1, const std::string& id2);
    // The topmost sticker under a point of the player's main composition, or empty; under the draw lock.
    std::string getStickerAtPoint(float x, float y);

    void restart(const std::string& id);
    void pause(const std::string& id);
    void resume(const std::string& id);
    bool paused(const std::string& id) const;
    // The clock: sets the sticker composition's frame for the time it is given; false for no sticker.
    bool setStickerCurrentTime(RenderComp* comp, const TimeUnit& time);

    // Hides at once; removed at the next clearing.
    void remove(const std::string& id);
    void removeAll();
    void clearRemovedSticker(bool all);

    // Under the draw lock.
    std::map<int, std::string> getReplacedSourcePaths(const std::string& id);
    int getReplaceableAssetCount(const std::string& id);
    // Shows the media in the asset's layers through a composition of the placeholder's size that it fills
    // (centred, overflow cut). continuous: a video or GIF keeps running across whole-composition loops. False,
    // logged, when the media cannot be shown; the asset is then left as it was. Under the draw lock.
    bool replaceSource(const std::string& id, const std::string& path, int assetIndex, bool continuous);
    // Shows the media in the asset's layers as it is, without a fitting composition; under the draw lock.
    bool replaceSourceWithNoCrop(const std::string& id, const std::string& path, int assetIndex);
    RenderAVLayer* getCropLayer(const std::string& id, int assetIndex) const;
    // crop: the crop layer's own transform; world: from the crop layer's space into the player's main
    // composition. False when the asset has no crop layer. Under the draw lock.
    bool getCropLayerTransform(const std::string& id, int assetIndex, Mat4T<float>& crop, Mat4T<float>& world);
    // Sets the crop layer's position, z rotation and scale from a matrix of its space; under the draw lock.
    bool setCropLayerTransform(const std::string& id, int assetIndex, const Mat4T<float>& m);
    // Queues a replacement document for the sticker (replacing a queued one), applied at the next clearing to
    // the sticker's own sources. Any thread. False, logged, for a document that does not parse as an array.
    bool setReplaceJson(const std::string& id, const std::string& json);
    void setTextPaintFun(ReplaceSourceManager2::TextPainter painter);

private:
    StickerRenderData* find(const std::string& id) const;
    // Converts a percent position once, stores the start frame and the default anchor, places the layer.
    void place(StickerRenderData& data, int64_t startFrame, bool setStart);
    void destroy(StickerRenderData* data);
    void applyPendingReplaceJson();
    // Binds the asset's layers to key, marks their compositions dirty and queues the old source's unloading.
    void showInAsset(StickerRenderData& data, int assetIndex, const std::string& key, AVSource* old);
    std::string insert(Config* config, int64_t startFrame, const std::function<void(RenderAVLayer*)>& put);
    int mainWidth() const;
    int mainHeight() const;

    std::map<std::string, StickerRenderData*> mStickers;
    std::deque<std::string> mPendingRemovals;
    RenderContext* mContext;
    std::vector<std::string> mSourcesToUnload;
    std::mutex mReplaceLock;
    std::map<std::string, std::string> mPendingReplaceJson;
    ReplaceSourceManager2::TextPainter mTextPainter;
};

} // namespace Core
} // namespace NQVideoEngine
