/*
 * Loads sticker templates into a render context, places each as a layer over the main composition,
 * and drives its playback. A sticker is known by the main composition name of its config;
 * mStickers maps that id to the layer, compositions and source keys that must go with it. Drawing
 * calls StickerMainComp::setCurrentCompTime, which hands the time back to setStickerCurrentTime to
 * turn into a looped frame. Removal has two steps: remove disables and queues, and
 * clearRemovedSticker later destroys, unloads replaced sources and applies queued replacement
 * JSON. Edits to the layer list and to asset sources run under the context's draw lock.
 */
#include "runtime/StickerManager.h"

#include <algorithm>

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "core/Semaphore.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "runtime/RenderContext.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigUtils.h"
#include "template/TemplateAsset.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// a mod b in [0, b); 0 for a period that is not positive.
long long wrap(long long a, long long b)
{
    // C++ gives a remainder the sign of a, so b is added once: for a = -3 and b = 10, -3 becomes
    // 7. The second remainder brings a positive sum back below b.
    return b > 0 ? ((a % b) + b) % b : 0;
}

// Holds the draw lock for a scope, so the early returns of the methods below still release it. The
// semaphore is borrowed and must not be null.
class DrawLockGuard {
public:
    explicit DrawLockGuard(Semaphore* lock)
        : mLock(lock)
    {
        mLock->wait();
    }
    ~DrawLockGuard() { mLock->signal(); }
    DrawLockGuard(const DrawLockGuard&) = delete;
    DrawLockGuard& operator=(const DrawLockGuard&) = delete;

private:
    Semaphore* mLock;
};

} // namespace

// Settings live in the config when it has them, so edits made through this reference change the
// config's copy; otherwise the sticker's own copy is used.
StickerData& StickerRenderData::stickerData()
{
    StickerData* data = config != nullptr ? config->stickerData() : nullptr;
    return data != nullptr ? *data : ownData;
}

StickerMainComp::StickerMainComp(StickerManager* manager, RenderComp* parent, const std::string& name)
    : RenderComp(parent, name)
    , mManager(manager)
{
}

bool StickerMainComp::setCurrentCompTime(const TimeUnit& t)
{
    // The manager works out the frame and sets it with setTimeUnclamped; setting it through this
    // method again would recurse without end.
    return mManager->setStickerCurrentTime(this, t);
}

StickerManager::StickerManager(RenderContext* context)
    : mContext(context)
{
}

StickerManager::~StickerManager()
{
    // Stickers are destroyed through mContext, so the context must still be alive here.
    clearRemovedSticker(true);
}

// The size of the context's main template, not of a sticker; place and moveToCenter measure
// against it.
int StickerManager::mainWidth() const
{
    Config* config = mContext->config();
    return config != nullptr ? config->mainCompWidth() : 0;
}

int StickerManager::mainHeight() const
{
    Config* config = mContext->config();
    return config != nullptr ? config->mainCompHeight() : 0;
}

StickerRenderData* StickerManager::find(const std::string& id) const
{
    auto found = mStickers.find(id);
    return found == mStickers.end() ? nullptr : found->second;
}

// Loads a template once per id: a second call with the same main composition name returns the
// composition already there. A failed load leaves mStickers unchanged. The config is only
// borrowed; it is read for as long as the sticker lives and destroy does not delete it.
RenderComp* StickerManager::loadStickerTemplate(Config* config)
{
    if (config == nullptr) {
        return nullptr;
    }
    const std::string id = config->mainCompName();
    if (StickerRenderData* existing = find(id)) {
        return existing->mainComp;
    }
    RenderContext* context = mContext;
    LoadedTemplateKind loaded;
    const bool ok = LoadTemplateKind(
        context, config,
        [this, context](const std::string& name) { return new StickerMainComp(this, context, name); },
        Unique::GenerateID(), loaded);
    if (!ok) {
        return nullptr;
    }
    config->loadStickerData();
    auto* data = new StickerRenderData;
    data->mainComp = loaded.mainComp;
    data->config = config;
    for (const auto& entry : loaded.comps) {
        data->comps.push_back(entry.second);
    }
    data->sourceKeys = loaded.sourceKeys;
    // The main source key comes separately from the others and is added so that destroy removes it
    // too.
    data->sourceKeys.push_back(loaded.mainSourceKey);
    mStickers[id] = data;

    data->layer = new RenderAVLayer(mContext);
    data->layer->setSourceID(loaded.mainSourceKey, true);

    const std::vector<TemplateAsset> assets = config->configUtils()->getReplaceableAsset();
    for (size_t i = 0; i < assets.size(); ++i) {
        // The entry is made before the source is looked up, so an asset without a source still
        // counts in getReplaceableAssetCount and the indices match the config's asset list.
        std::vector<RenderAVLayer*>& layers = data->assetLayers[static_cast<int>(i)];
        if (AVSource* source = mContext->source(assets[i].key)) {
            // The users are recorded now, while they still show the template's source. After a
            // replacement they show another key, and the asset's key would no longer lead to them.
            const std::set<RenderAVLayer*> users = source->passesUseThisSource();
            layers.assign(users.begin(), users.end());
        }
    }
    return data->mainComp;
}

// Anchors 1 to 9 number a 3 x 3 grid row by row. For a 200 x 100 sticker, 1 is (0, 0), 6 is (200,
// 50) and 9 is (200, 100); 5, missing data and other numbers give the centre, (100, 50).
Vec2T<float> StickerManager::calculateDefaultAnchor(Config* config) const
{
    if (config == nullptr) {
        return Vec2T<float>(0, 0);
    }
    const float sw = static_cast<float>(config->mainCompWidth());
    const float sh = static_cast<float>(config->mainCompHeight());
    config->loadStickerData();
    const StickerData* data = config->stickerData();
    switch (data != nullptr ? data->anchor : 0) {
    case 1:
        return Vec2T<float>(0, 0);
    case 2:
        return Vec2T<float>(sw / 2, 0);
    case 3:
        return Vec2T<float>(sw, 0);
    case 4:
        return Vec2T<float>(0, sh / 2);
    case 6:
        return Vec2T<float>(sw, sh / 2);
    case 7:
        return Vec2T<float>(0, sh);
    case 8:
        return Vec2T<float>(sw / 2, sh);
    case 9:
        return Vec2T<float>(sw, sh);
    default:
        return Vec2T<float>(sw / 2, sh / 2);
    }
}

// Sets the layer so that the default anchor point of the sticker lands on the configured position.
// data.config must not be null.
void StickerManager::place(StickerRenderData& data, int64_t startFrame, bool setStart)
{
    StickerData& settings = data.stickerData();
    // A position starts as a percentage and is converted in place: 50 on a 1080 wide main
    // composition becomes 540. The flag keeps a later call, such as one from resetTransform, from
    // scaling 540 again.
    if (!settings.absolute) {
        settings.positionX = settings.positionX * static_cast<float>(mainWidth()) / 100.0f;
        settings.positionY = settings.positionY * static_cast<float>(mainHeight()) / 100.0f;
        settings.absolute = true;
    }
    if (setStart) {
        settings.startFrame = startFrame;
    }
    data.defaultAnchor = calculateDefaultAnchor(data.config);
    const float sw = static_cast<float>(data.config->mainCompWidth());
    const float sh = static_cast<float>(data.config->mainCompHeight());
    data.layer->setAnchor(Vec3T<float>(sw / 2, sh / 2, 0));
    // The layer turns and scales about its centre, so the position is shifted from the default
    // anchor to the centre. For a 200 wide sticker at x 540, left anchor 0 gives 640 and right
    // anchor 200 gives 440; the anchored edge is at 540 both times.
    data.layer->setPosition(Vec3T<float>(
        settings.positionX + sw / 2 - data.defaultAnchor.x, settings.positionY + sh / 2 - data.defaultAnchor.y, 0));
}

// Loads the template if needed and prepares its layer without putting it into the context's layer
// list; insert does that.
RenderAVLayer* StickerManager::createStickerMainLayer(Config* config, int64_t startFrame)
{
    // The type is tested as a bit, so a template that combines sticker with other types is
    // accepted.
    if (config == nullptr || (config->templateType() & TemplateTypeSticker) == 0) {
        return nullptr;
    }
    RenderComp* main = nullptr;
    {
        // The lock covers the load alone and is released before insert takes it for the layer
        // list, so the two guards do not nest.
        DrawLockGuard lock(mContext->drawLock());
        main = loadStickerTemplate(config);
    }
    if (main == nullptr) {
        return nullptr;
    }
    StickerRenderData* data = find(config->mainCompName());
    place(*data, startFrame, true);
    const double fps = mContext->frameRate();
    data->layer->setLayerStartTime(TimeUnit(static_cast<long long>(startFrame), fps));
    data->layer->setLayerInPoint(TimeUnit(static_cast<long long>(startFrame), fps));
    // The layer runs from its start to the end of the main composition: 300 frames with a start at
    // 120 leave 180.
    data->layer->setLayerDuration(TimeUnit(mContext->durationFrame() - static_cast<long long>(startFrame), fps));
    // The layer begins disabled and insert does not change that; setEnable turns it on.
    data->layer->setEnabled(false);
    return data->layer;
}

// Shared path of the four ways to add a sticker. put decides where the layer goes and runs under
// the draw lock, so it must not take that lock itself. The result is the sticker's id, or an empty
// string when nothing could be made.
std::string StickerManager::insert(
    Config* config, int64_t startFrame, const std::function<void(RenderAVLayer*)>& put)
{
    RenderAVLayer* layer = createStickerMainLayer(config, startFrame);
    if (layer == nullptr) {
        return std::string();
    }
    DrawLockGuard lock(mContext->drawLock());
    put(layer);
    layer->contentLoaded();
    return config->mainCompName();
}

std::string StickerManager::add(Config* config, int64_t startFrame, bool atBottom)
{
    return insert(
        config, startFrame, [&](RenderAVLayer* layer) { mContext->addLayer(layer, atBottom, LayerGroupSticker); });
}

std::string StickerManager::insertAt(Config* config, int64_t startFrame, unsigned long index)
{
    return insert(config, startFrame, [&](RenderAVLayer* layer) {
        // The sticker may be loaded already, with its layer in the list. Taking it out first
        // avoids a second entry, and index then applies to the list without it.
        mContext->removeLayer(layer);
        mContext->insertLayerAt(layer, index, LayerGroupSticker);
    });
}

std::string StickerManager::insertAbove(Config* config, int64_t startFrame, const std::string& referenceId)
{
    // The reference is looked up before anything is loaded, so an unknown id leaves no half-added
    // sticker behind.
    StickerRenderData* reference = find(referenceId);
    if (reference == nullptr) {
        return std::string();
    }
    return insert(
        config, startFrame, [&](RenderAVLayer* layer) { mContext->insertLayerAbove(layer, reference->layer); });
}

std::string StickerManager::insertBelow(Config* config, int64_t startFrame, const std::string& referenceId)
{
    StickerRenderData* reference = find(referenceId);
    if (reference == nullptr) {
        return std::string();
    }
    return insert(
        config, startFrame, [&](RenderAVLayer* layer) { mContext->insertLayerBelow(layer, reference->layer); });
}

RenderAVLayer* StickerManager::layer(const std::string& id) const
{
    StickerRenderData* data = find(id);
    return data != nullptr ? data->layer : nullptr;
}

void StickerManager::setEnable(const std::string& id, bool enable)
{
    if (RenderAVLayer* l = layer(id)) {
        l->setEnabled(enable);
    }
}

// Moves the layer's anchor point to x, y in pixels, replacing the position rather than adding to
// it. Like the other setters it leaves StickerData alone, which lets resetTransform go back to the
// configured place; an unknown id is ignored.
void StickerManager::setTranslate(const std::string& id, float x, float y)
{
    if (RenderAVLayer* l = layer(id)) {
        l->setPosition(Vec3T<float>(x, y, 0));
    }
}

void StickerManager::setAnchor(const std::string& id, float x, float y)
{
    if (RenderAVLayer* l = layer(id)) {
        l->setAnchor(Vec3T<float>(x, y, 0));
    }
}

void StickerManager::setScale(const std::string& id, float x, float y)
{
    // z stays 1 so that the layer matrix stays invertible.
    if (RenderAVLayer* l = layer(id)) {
        l->setScale(Vec3T<float>(x, y, 1));
    }
}

void StickerManager::setRotation(const std::string& id, float degrees)
{
    if (RenderAVLayer* l = layer(id)) {
        l->setRotation(Vec3T<float>(0, 0, degrees));
    }
}

Vec3T<float> StickerManager::position(const std::string& id) const
{
    RenderAVLayer* l = layer(id);
    return l != nullptr ? l->position() : Vec3T<float>(0, 0, 0);
}

Vec3T<float> StickerManager::anchor(const std::string& id) const
{
    RenderAVLayer* l = layer(id);
    return l != nullptr ? l->anchor() : Vec3T<float>(0, 0, 0);
}

Vec3T<float> StickerManager::scale(const std::string& id) const
{
    RenderAVLayer* l = layer(id);
    // An unknown id reports scale 1, the neutral value, where the other getters report 0.
    return l != nullptr ? l->scale() : Vec3T<float>(1, 1, 1);
}

Vec3T<float> StickerManager::rotation(const std::string& id) const
{
    RenderAVLayer* l = layer(id);
    return l != nullptr ? l->rotation() : Vec3T<float>(0, 0, 0);
}

void StickerManager::resetTransform(const std::string& id)
{
    StickerRenderData* data = find(id);
    if (data == nullptr) {
        return;
    }
    // Start frame 0 is ignored here because setStart is false, so the sticker keeps its time.
    // place also restores the centre anchor.
    place(*data, 0, false);
    data->layer->setRotation(Vec3T<float>(0, 0, 0));
    data->layer->setScale(Vec3T<float>(1, 1, 1));
}

void StickerManager::moveToCenter(const std::string& id)
{
    if (RenderAVLayer* l = layer(id)) {
        // This puts the layer's anchor on the centre. The sticker itself is centred only while its
        // anchor is its own centre, as place leaves it.
        l->setPosition(Vec3T<float>(mainWidth() / 2.0f, mainHeight() / 2.0f, 0));
    }
}

void StickerManager::swap(const std::string& id1, const std::string& id2)
{
    RenderAVLayer* first = layer(id1);
    RenderAVLayer* second = layer(id2);
    if (first == nullptr || second == nullptr) {
        return;
    }
    DrawLockGuard lock(mContext->drawLock());
    mContext->swapLayer(second, first);
}

std::string StickerManager::getStickerAtPoint(float x, float y)
{
    DrawLockGuard lock(mContext->drawLock());
    const std::vector<int> range = mContext->groupRange(LayerGroupSticker);
    if (range.size() < 2) {
        return std::string();
    }
    const std::vector<RenderLayer*> layers = mContext->layers();
    // The range is treated as first to one past last, and searched from the end, so later layers
    // win. With a range of 3 to 6 and 8 layers, the order is 5, 4, 3.
    for (int i = std::min(range[1], static_cast<int>(layers.size())) - 1; i >= range[0] && i >= 0; --i) {
        auto* candidate = dynamic_cast<RenderAVLayer*>(layers[static_cast<size_t>(i)]);
        if (candidate == nullptr || !candidate->isPointInLayerTightBoundingBox(Vec2T<float>(x, y), false)) {
            continue;
        }
        // Layers are matched to stickers by layer id. A hit that belongs to no sticker does not
        // end the search.
        for (const auto& entry : mStickers) {
            if (entry.second->layer->layerID() == candidate->layerID()) {
                return entry.first;
            }
        }
    }
    return std::string();
}

void StickerManager::restart(const std::string& id)
{
    if (StickerRenderData* data = find(id)) {
        StickerData& d = data->stickerData();
        d.frameCounter = 0;
        d.paused = false;
        // setStickerCurrentTime compares remainLoopNum with the index of the current loop to
        // decide when a sticker that does not repeat forever has ended.
        d.remainLoopNum = d.loopNum;
    }
}

void StickerManager::pause(const std::string& id)
{
    if (StickerRenderData* data = find(id)) {
        data->stickerData().paused = true;
    }
}

void StickerManager::resume(const std::string& id)
{
    if (StickerRenderData* data = find(id)) {
        data->stickerData().paused = false;
    }
}

bool StickerManager::paused(const std::string& id) const
{
    StickerRenderData* data = find(id);
    return data != nullptr && data->stickerData().paused;
}

// Turns the time on the timeline into the sticker's own frame and sets it on the composition. comp
// must be a StickerMainComp named with the sticker's id; false means no such sticker.
bool StickerManager::setStickerCurrentTime(RenderComp* comp, const TimeUnit& time)
{
    if (comp == nullptr) {
        return false;
    }
    const std::string id = comp->name();
    StickerRenderData* data = find(id);
    if (data == nullptr) {
        return false;
    }
    StickerData& d = data->stickerData();
    const long long f = time.frame(false);
    const long long D = comp->durationFrame();
    // A repeated frame needs no work, and a paused sticker keeps the frame it has. The frame comes
    // from the timeline and not from a running count, so a resumed sticker continues at the frame
    // that belongs to the current time.
    if (f == d.lastFrame || d.paused) {
        return true;
    }
    ++d.frameCounter;
    d.lastFrame = f;
    long long n = 0;
    if (d.loopType == 1) {
        // A composition without length and without interval has no period: it stays on frame 0.
        const long long P = D + d.interval;
        const long long q = P > 0 ? f / P : 0;
        // With 30 frames and an interval of 10 the period is 40, so frame 85 is loop 2, frame 5.
        // Results of 30 to 39 lie in the interval, past the composition's end, which is why the
        // time is set unclamped.
        n = wrap(f, P);
        if (!d.loop && q >= d.remainLoopNum) {
            // remove only disables the layer and queues the id, so data and comp stay valid for
            // the rest of this call. With 3 loops of 40 frames this is reached at frame 120.
            remove(id);
        }
        if (q != d.lastLoopIndex) {
            d.lastLoopIndex = static_cast<int32_t>(q);
            // Replaced media that runs on continues where it was instead of starting again with each loop.
            double fps = data->config->frameRate();
            if (fps <= 0) {
                fps = comp->frameRate();
            }
            for (const auto& entry : data->continuousSources) {
                AVSource* source = mContext->source(entry.second);
                if (source != nullptr && fps > 0) {
                    // The offset is the time already played in earlier loops: loop 2 of 40 frames
                    // at 25 fps gives 3.2 seconds.
                    source->setTimeOffset(static_cast<double>(q * P) / fps);
                }
            }
        }
    } else {
        // Here only the part from startTime to endTime repeats; the frames before it play once,
        // and those after it play once when the loops are counted.
        const long long s = d.startTime;
        const long long e = d.endTime;
        const long long i = d.interval;
        const long long L = e - s + i;
        const long long r = f;
        // For start 10, end 50, interval 5 and 2 loops, L is 45 and the limit is 95. The last
        // interval is subtracted because no loop follows it.
        const long long limit = d.loop ? 0 : d.loopNum * L + s - i;
        if (r <= s) {
            n = r;
        } else if (!d.loop && r >= limit) {
            // After the last loop play goes on from the end frame: with the numbers above, frame
            // 95 shows 50 and frame 100 shows 55, held at the config's duration.
            n = std::min<long long>(r - limit + e, static_cast<long long>(data->config->duration()));
        } else {
            const long long m = wrap(r - s, L);
            // Frame 60 is 50 past the start, 5 into the second loop, and shows 15. Frame 52 falls
            // in the interval and holds the end frame, 50.
            n = m + s < e ? m + s : e;
        }
    }
    auto* sticker = static_cast<StickerMainComp*>(comp);
    sticker->setTimeUnclamped(TimeUnit(n, comp->frameRate()));
    return true;
}

// Hides the sticker at once and leaves the destruction to clearRemovedSticker.
// setStickerCurrentTime calls this while the sticker's composition is still running its own
// method, so deleting it here would pull it away in use.
void StickerManager::remove(const std::string& id)
{
    if (StickerRenderData* data = find(id)) {
        data->layer->setEnabled(false);
    }
    mPendingRemovals.push_back(id);
}

void StickerManager::removeAll()
{
    for (const auto& entry : mStickers) {
        entry.second->layer->setEnabled(false);
        mPendingRemovals.push_back(entry.first);
    }
}

// Frees what a sticker owns. The caller must have taken it out of mStickers already, so that no
// lookup finds the deleted data.
void StickerManager::destroy(StickerRenderData* data)
{
    // The context must drop the layer before it is deleted, or its list would keep a dangling
    // pointer. Compositions go next, and the sources last.
    mContext->removeLayer(data->layer);
    delete data->layer;
    for (RenderComp* comp : data->comps) {
        mContext->removeComp(comp->name(), true);
    }
    for (const std::string& name : data->replaceCompNames) {
        mContext->removeComp(name, true);
    }
    for (const std::string& key : data->sourceKeys) {
        mContext->removeSource(key, true);
    }
    delete data;
}

void StickerManager::clearRemovedSticker(bool all)
{
    if (all) {
        std::map<std::string, StickerRenderData*> stickers;
        // The map is emptied before the first destroy, so lookups during the teardown find no
        // sticker that is being deleted.
        stickers.swap(mStickers);
        for (const auto& entry : stickers) {
            destroy(entry.second);
        }
        mPendingRemovals.clear();
    } else {
        while (!mPendingRemovals.empty()) {
            const std::string id = mPendingRemovals.front();
            mPendingRemovals.pop_front();
            auto found = mStickers.find(id);
            // An id can be queued more than once, for example by several frames after the last
            // loop; the later entries find nothing and are skipped.
            if (found == mStickers.end()) {
                continue;
            }
            StickerRenderData* data = found->second;
            mStickers.erase(found);
            destroy(data);
        }
    }
    // Sources are kept by key and looked up again, because a sticker destroyed just above may have
    // taken its sources with it.
    for (const std::string& key : mSourcesToUnload) {
        if (AVSource* source = mContext->source(key)) {
            mContext->unloadSource(source);
        }
    }
    mSourcesToUnload.clear();
    // Replacements come last, so none is spent on a sticker that was just destroyed.
    applyPendingReplaceJson();
}

void StickerManager::applyPendingReplaceJson()
{
    std::map<std::string, std::string> pending;
    {
        std::lock_guard<std::mutex> lock(mReplaceLock);
        // The queue is swapped out under the mutex, so setReplaceJson does not have to wait while
        // the replacements are carried out.
        pending.swap(mPendingReplaceJson);
    }
    for (const auto& entry : pending) {
        StickerRenderData* data = find(entry.first);
        if (data == nullptr) {
            continue;
        }
        // Only the sticker's own sources are replaced; what the replacement makes goes with the sticker.
        ReplaceSourceManager2 manager(data->mainComp, data->sourceKeys, data->config, mTextPainter);
        manager.replace(entry.second);
        for (const std::string& key : manager.getNewSources()) {
            // A key is recorded once, so destroy does not remove the same source twice.
            if (std::find(data->sourceKeys.begin(), data->sourceKeys.end(), key) == data->sourceKeys.end()) {
                data->sourceKeys.push_back(key);
            }
        }
        for (const std::string& name : manager.getNewComps()) {
            data->replaceCompNames.push_back(name);
        }
    }
}

// Queues a replacement for the next clearRemovedSticker. Parsing here only rejects bad text early;
// the string itself is stored. True does not mean that the sticker exists: an unknown id is
// dropped when the queue is applied.
bool StickerManager::setReplaceJson(const std::string& id, const std::string& json)
{
    rapidjson::Document document;
    if (!ReplaceSourceManager2::parseDocument(json, document)) {
        JXLogError("sticker %s: replace json parse error!", id.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mReplaceLock);
    // A later document for the same sticker replaces one still waiting; the two are not merged.
    mPendingReplaceJson[id] = json;
    return true;
}

void StickerManager::setTextPaintFun(ReplaceSourceManager2::TextPainter painter)
{
    mTextPainter = std::move(painter);
}

// Returns a copy, taken under the draw lock. The paths come from replaceSource and
// replaceSourceWithNoCrop; JSON replacements add none here.
std::map<int, std::string> StickerManager::getReplacedSourcePaths(const std::string& id)
{
    DrawLockGuard lock(mContext->drawLock());
    StickerRenderData* data = find(id);
    return data != nullptr ? data->replacedPaths : std::map<int, std::string>();
}

int StickerManager::getReplaceableAssetCount(const std::string& id)
{
    DrawLockGuard lock(mContext->drawLock());
    StickerRenderData* data = find(id);
    return data != nullptr ? static_cast<int>(data->assetLayers.size()) : 0;
}

// Switches the recorded layers of an asset to a new source. Callers hold the draw lock and have
// checked the asset with assetOf, since indexing the map would otherwise create an entry and
// change the asset count.
void StickerManager::showInAsset(StickerRenderData& data, int assetIndex, const std::string& key, AVSource* old)
{
    for (RenderAVLayer* user : data.assetLayers[assetIndex]) {
        user->setSourceID(key, true);
        if (RenderComp* parent = user->parentComp()) {
            parent->markContentDirty(true);
        }
    }
    if (old != nullptr) {
        // The old source is only queued for unloading, which clearRemovedSticker does later.
        mSourcesToUnload.push_back(old->key());
    }
}

namespace {

// The asset's first layer and the source it shows; false when the sticker has no such asset.
bool assetOf(StickerRenderData* data, int assetIndex, AVSource*& old)
{
    if (data == nullptr) {
        return false;
    }
    auto layers = data->assetLayers.find(assetIndex);
    if (layers == data->assetLayers.end() || layers->second.empty()) {
        return false;
    }
    // The layers shared one source when they were recorded and showInAsset switches them together,
    // so the first is taken for the group. It may show no source, which leaves old null although
    // the result is true.
    old = layers->second.front()->layerSource();
    return true;
}

} // namespace

// Shows a file in an asset at the size of the source it replaces: the file goes into a fitting
// composition, that becomes a source, and the asset's layers switch to it. The sticker's records
// change only after these steps have succeeded; a failure removes what was made.
bool StickerManager::replaceSource(const std::string& id, const std::string& path, int assetIndex, bool continuous)
{
    DrawLockGuard lock(mContext->drawLock());
    StickerRenderData* data = find(id);
    AVSource* old = nullptr;
    if (!assetOf(data, assetIndex, old)) {
        return false;
    }
    // The old source supplies the target size, so it is required here; replaceSourceWithNoCrop can
    // do without it.
    if (old == nullptr) {
        JXLogError("sticker %s: asset %d shows no source to replace", id.c_str(), assetIndex);
        return false;
    }
    const std::string fileKey = mContext->createAVFileSource(path, Unique::GenerateID(), 0, "", true);
    AVSource* file = fileKey.empty() ? nullptr : mContext->source(fileKey);
    if (file == nullptr || !file->isValid()) {
        JXLogError("sticker %s: cannot show %s in asset %d", id.c_str(), path.c_str(), assetIndex);
        mContext->removeSource(fileKey, true);
        return false;
    }
    RenderManager* owner = old->manager() != nullptr ? old->manager() : mContext;
    RenderComp* crop = ReplaceSourceManager2::createCompToCrop(
        mContext, old->width(nullptr), old->height(nullptr), file, MediaAdaptTypeFill);
    const std::string compKey = crop != nullptr ? owner->createCompSource(crop, Unique::GenerateID(), "") : "";
    AVSource* compSource = compKey.empty() ? nullptr : owner->source(compKey);
    if (compSource != nullptr) {
        JxReplaceableAssetInfo info = compSource->sourceExtraAttribute();
        info.loop = 1;
        compSource->setSourceExtraAttribute(info);
    }
    if (compSource == nullptr || !compSource->isValid()) {
        JXLogError("sticker %s: no fitting composition for %s in asset %d", id.c_str(), path.c_str(), assetIndex);
        owner->removeSource(compKey, true);
        mContext->removeSource(fileKey, true);
        if (crop != nullptr) {
            mContext->removeComp(crop->name(), true);
        }
        return false;
    }
    // From here the sticker owns both sources and the composition, and destroy removes them.
    data->sourceKeys.push_back(fileKey);
    data->sourceKeys.push_back(compKey);
    data->comps.push_back(crop);
    const std::vector<RenderLayer*> cropLayers = crop->layers();
    RenderAVLayer* cropLayer = cropLayers.empty() ? nullptr : dynamic_cast<RenderAVLayer*>(cropLayers.front());
    if (cropLayer != nullptr) {
        data->cropLayers[assetIndex] = cropLayer;
    } else {
        // Without this, getCropLayer would go on returning the layer of an earlier replacement.
        data->cropLayers.erase(assetIndex);
    }
    data->replacedPaths[assetIndex] = path;
    showInAsset(*data, assetIndex, compKey, old);
    const AVFileType type = file->fileType();
    if (continuous && (type == AVFileTypeVideo || type == AVFileTypeGIF)) {
        // The key of the composition source is stored, so the loop offset is applied to the
        // fitting composition and not to the file.
        data->continuousSources[assetIndex] = compKey;
        // If loop 2 were already noted as the last one, the new source would get no offset until
        // loop 3. With 0, the next frame drawn in loop 2 sets it.
        data->stickerData().lastLoopIndex = 0;
    } else {
        data->continuousSources.erase(assetIndex);
    }
    return true;
}

// Shows the file directly, without a fitting composition, so the old source's size is not
// consulted.
bool StickerManager::replaceSourceWithNoCrop(const std::string& id, const std::string& path, int assetIndex)
{
    DrawLockGuard lock(mContext->drawLock());
    StickerRenderData* data = find(id);
    AVSource* old = nullptr;
    if (!assetOf(data, assetIndex, old)) {
        return false;
    }
    const std::string key = mContext->createAVFileSource(path, Unique::GenerateID(), 0, "", true);
    AVSource* made = key.empty() ? nullptr : mContext->source(key);
    if (made == nullptr || !made->isValid()) {
        JXLogError("sticker %s: cannot show %s in asset %d", id.c_str(), path.c_str(), assetIndex);
        mContext->removeSource(key, true);
        return false;
    }
    data->sourceKeys.push_back(key);
    data->replacedPaths[assetIndex] = path;
    // A fitting composition of an earlier replacement is no longer shown: its crop layer and clock go too.
    data->cropLayers.erase(assetIndex);
    data->continuousSources.erase(assetIndex);
    showInAsset(*data, assetIndex, key, old);
    return true;
}

RenderAVLayer* StickerManager::getCropLayer(const std::string& id, int assetIndex) const
{
    StickerRenderData* data = find(id);
    if (data == nullptr) {
        return nullptr;
    }
    auto found = data->cropLayers.find(assetIndex);
    return found == data->cropLayers.end() ? nullptr : found->second;
}

// Gives the crop layer's own matrix in crop and its placement in the main composition in world.
// Both stay untouched when the asset has no crop layer.
bool StickerManager::getCropLayerTransform(
    const std::string& id, int assetIndex, Mat4T<float>& crop, Mat4T<float>& world)
{
    DrawLockGuard lock(mContext->drawLock());
    RenderAVLayer* c = getCropLayer(id, assetIndex);
    if (c == nullptr) {
        return false;
    }
    StickerRenderData* data = find(id);
    crop = c->getAETransform(true);
    // The asset's layer list cannot be empty here: a crop layer is recorded only after assetOf has
    // found a layer for the asset.
    world = data->assetLayers[assetIndex].front()->getWorldAETransformNoCollapse(TimeUnit(), true);
    Mat4T<float>::mult(world, crop, world);
    // world now reaches from the crop layer through the asset's layer; the sticker layer's matrix
    // is the outermost step.
    Mat4T<float>::mult(data->layer->getAETransform(true), world, world);
    return true;
}

bool StickerManager::setCropLayerTransform(const std::string& id, int assetIndex, const Mat4T<float>& m)
{
    constexpr float kDegreesPerRadian = 57.29578f;
    DrawLockGuard lock(mContext->drawLock());
    RenderAVLayer* c = getCropLayer(id, assetIndex);
    if (c == nullptr) {
        return false;
    }
    Vec3T<float> position;
    QuaternionT<float> rotation;
    Vec3T<float> scale;
    // The layer keeps its anchor, so the anchor goes into the split and the position comes out to
    // suit it.
    m.decompose(c->anchor(), position, rotation, scale);
    Mat4T<float> r;
    r.setWithQuaternion(rotation);
    EulerT<float> euler;
    euler.setWithMat4(r, RotationOrderNone);
    c->setPosition(position);
    c->setScale(scale);
    // Only the turn about z is kept: 1.5708 radians becomes 90 degrees, and a tilt about x or y is
    // dropped.
    c->setRotation(Vec3T<float>(0, 0, euler.z * kDegreesPerRadian));
    if (RenderComp* parent = c->parentComp()) {
        parent->markContentDirty(true);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
