#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTemplateConfigUtils.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXStickerTrack.h"
#include "template/StickerData.h"

namespace NQVideoEngine {
namespace Core {
class AEBlendPass;
class AVSource;
class Config;
class GLRenderDestination;
class RenderComp;
class RenderManager;
struct CatchLayerMatrix;
struct CatchLayerProperty;
struct CatchTextBox;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQStickerPackage;

// The sticker track: a sticker package's template built into the session's render manager and rendered each
// frame at the sticker time of the track's own time. A template whose adjustment layer follows the host works
// as a lens over the composite content beneath the sticker's box.
class NQStickerTrackImpl : public NQJXStickerTrack, public NQRenderTrackImpl {
public:
    // One built template.
    struct RenderData {
        std::vector<std::string> compKeys;
        // Every source registered for the template, the sticker's output source included.
        std::vector<std::string> sourceKeys;
        NQVideoEngine::Core::RenderComp* mainComp = nullptr;
        // What the layer shows.
        NQVideoEngine::Core::AVSource* source = nullptr;
        std::string sourceKey;
        bool followsHost = false;
        // The template's sticker settings, when it has them.
        bool hasSticker = false;
        NQVideoEngine::Core::StickerData sticker;
        // The pictures the loader made no source for.
        std::vector<NQVideoEngine::Core::LostPictures::Entry> unmadePictures;
    };

    NQStickerTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration);
    // The same, storing the result of setting the resource in error.
    NQStickerTrackImpl(
        NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    // A copy of other in composite: its package, duration and transform; entrance on, no replacement.
    NQStickerTrackImpl(NQCompositeImpl* composite, NQStickerTrackImpl* other);
    // A track read from its JSON object.
    NQStickerTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json);
    ~NQStickerTrackImpl() override;

    // Builds the template (pending until the next frame), sets the duration (0: the template's) and places the
    // track at the template's sticker position. -201 for an invalid resource, a package that is not a sticker
    // package or a template that cannot be built; -202 for a resource of another kind. A failure changes nothing.
    bool setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);

    // NQJXStickerTrack.
    NQJXResource resource() override;
    void setStickerTemplateEntranceEnable(bool enable) override
    {
        NQEditChanged();
        mEntranceEnabled = enable;
    }
    bool isStickerTemplateEntranceEnabled() override { return mEntranceEnabled; }
    void replaceWithJson(const std::string& json) override;
    NQJXConfigUtils* getConfigUtils() override;

    // The package's template handle; null without a package.
    NQVideoEngine::Core::Config* getConfig();
    // The main composition of the pending template, else of the current one; null without one.
    NQVideoEngine::Core::RenderComp* getCurrentRender();
    // The engine sources of the template's replaceable assets.
    void getReplaceableSources(std::vector<NQVideoEngine::Core::AVSource*>& out);
    // Every replacement applied so far, merged.
    std::string mergedReplaceJson();
    // Whether the current template (else the pending one) follows the host.
    bool followsHost();
    // Where the template plays for a track-local time.
    NQVideoEngine::Core::TimeUnit computeStickerTime(const NQVideoEngine::Core::TimeUnit& local);

    // Editable-layer queries over the sticker's layers.
    void getCurrentAVLayerPropertyFromTrack(std::vector<NQVideoEngine::Core::CatchLayerProperty>& out);
    void hitPointAVLayerFromTrack(float x, float y, std::vector<NQVideoEngine::Core::CatchLayerProperty>& out);
    // The layer named by key inside the chain of layers named by path (keys joined by "||"); the chain is
    // appended to chain. Null when key names no layer.
    NQVideoEngine::Core::RenderAVLayer* parseLayerPath(
        const std::string& key, const std::string& path, std::vector<NQVideoEngine::Core::RenderAVLayer*>& chain);
    bool getLayerMatrices(const std::string& key, const std::string& path,
        std::vector<NQVideoEngine::Core::CatchLayerMatrix>& out, NQVideoEngine::Core::RectT<float>& rect);
    // False, out untouched, when the layer is not a text layer.
    bool getTextLayerFinalBox(const std::string& key, const std::string& path,
        std::vector<NQVideoEngine::Core::CatchTextBox>& out, bool& isHorizontal, bool& trimEnd, float& fontSize);

    // Track protocol.
    bool drawSelf(const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture,
        const NQVideoEngine::Core::TimeUnit& t) override;
    NQVideoEngine::Core::Mat4T<float> getCurrentWorldAETransformWithLocal() override;
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    bool updatesSourceOnPrepare() const override;
    NQVideoEngine::Core::AVSource* layerOriginSource() override;
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;
    void setLoop(bool loop) override;
    void addPictureSources(NQVideoEngine::Core::LostPictures& walk) override;
    NQRenderTrackImpl* clone() override;
    bool isValid() override;
    double trackSourceDuration() override;

    // JSON: the track object with its "sticker" member.
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    // "sticker_resource" (a link id) and "replace_json", then the base members.
    void handleReplaceJson(const rapidjson::Value& replace) override;

private:
    NQVideoEngine::Core::RenderManager* renderManager() const;
    // Null, with "sticker template error" logged, when the template cannot be built.
    RenderData* createRender(NQStickerPackage* package);
    void deleteRender(RenderData* data);
    // The pending template becomes the current one.
    void prepareRender();
    void applyPendingReplace();
    void renderSticker(const NQVideoEngine::Core::TimeUnit& t);
    NQVideoEngine::Core::TimeUnit stickerTimeOf(RenderData* data, const NQVideoEngine::Core::TimeUnit& local);
    // The follow-host draw; false when the ordinary draw is to be used.
    bool drawFollowingHost(RenderData* data, const std::shared_ptr<NQVideoEngine::Core::GLTexture>& texture,
        const NQVideoEngine::Core::TimeUnit& t);
    void writeLoopToSource(RenderData* data);

    NQVideoEngine::Core::AEBlendPass* mCapturePass = nullptr;
    std::shared_ptr<NQVideoEngine::Core::GLRenderDestination> mCaptureDestination;
    bool mEntranceEnabled = true;
    bool mWorldOverrideActive = false;
    NQVideoEngine::Core::Mat4T<float> mWorldOverride;
    bool mSwapPending = false;
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::mutex mRenderLock;
    std::shared_ptr<NQStickerPackage> mPackage;
    // Cache of getConfigUtils, made again when the package's reader changes.
    std::unique_ptr<NQConfigUtilsImpl> mConfigUtils;
    // Guards the replacement texts, set from any thread.
    std::mutex mReplaceLock;
    std::string mPendingReplaceJson;
    std::string mMergedReplaceJson;
};

} // namespace NQEdit
