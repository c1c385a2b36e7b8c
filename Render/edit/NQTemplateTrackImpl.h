/*
 * Plays a template package as a visual track and lets callers read and edit the loaded template. A
 * resource is turned into pending render data, and the track keeps that apart from the current
 * render data that drawing and hit tests use. Stream edits and UI-key queries go through
 * getRenderData, build names with the template's prefix and end in layers of the main composition
 * or in keyframe streams held by the render manager's compositions. Replacements are kept as JSON
 * text, split into a pending and a merged part, so that saving can write both as one. Package,
 * replacement text, time extension and music together form the "template" object that toJson
 * writes and loadTrackFromJson reads back.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXTemplateTrack.h"
#include "tree/TimeData.h"

namespace NQVideoEngine {
namespace Core {
// Forward declarations are enough here because these types appear behind pointers, references or
// shared_ptr, or as the return type of a function that is declared but not defined. A source file
// that calls the converters below needs the full PropertyValue definition.
class AVSource;
class BaseVideoSourceProvider;
class Config;
class KeyframeStream;
class PropertyValue;
class RenderComp;
struct CatchLayerMatrix;
struct CatchLayerProperty;
struct CatchTextBox;
struct StickerData;
template <typename T> class RectT;
} // namespace Core
namespace Audio {
class AudioTrackManager;
} // namespace Audio
} // namespace NQVideoEngine

namespace NQEdit {

class NQConfigUtilsImpl;
class NQTemplatePackage;

// A template package played as one visual track: the template is loaded into the edit's render manager and its
// main composition is drawn through a source (a texture source driven frame by frame for sticker templates).
class NQTemplateTrackImpl : public NQJXTemplateTrack, public NQRenderTrackImpl {
public:
    // One loaded instance of the template; what it names lives in the render manager's tables.
    struct RenderData {
        // Ids, not pointers: holding them does not keep the compositions or sources alive.
        std::vector<std::string> compIds;
        std::vector<std::string> sourceIds;
        // Can be null even when the RenderData exists, so the queries test both pointers before
        // they walk layers.
        NQVideoEngine::Core::RenderComp* mainComp = nullptr;
        NQVideoEngine::Core::AVSource* source = nullptr;
        // The pictures the loader made no source for.
        std::vector<NQVideoEngine::Core::LostPictures::Entry> unmadePictures;
    };

    NQTemplateTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration, bool timeExtend);
    NQTemplateTrackImpl(NQCompositeImpl* composite, NQTemplateTrackImpl* other);
    // Reached through the track factory's entry for the template kind, which hands over the
    // track's JSON object.
    NQTemplateTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json);
    ~NQTemplateTrackImpl() override;

    using NQRenderTrackImpl::addKeyframeData;
    using NQRenderTrackImpl::clearKeyFrames;
    using NQRenderTrackImpl::keyframeInterpolateRatio;
    using NQRenderTrackImpl::removeKeyframeData;
    using NQRenderTrackImpl::setKeyframeData;

    // Builds the package's render data as pending; always true with 0 reported.
    bool setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    // May return null; templatePrefix then falls back to an empty prefix.
    NQVideoEngine::Core::Config* getConfig();
    // May return null. The stream and UI-key queries use this accessor, while the hit tests read
    // mCurrentRender directly, so the two groups need not see the same instance while a render is
    // pending.
    RenderData* getRenderData();
    bool timeExtend() const { return mTimeExtend; }
    // Replacements already applied. A save that used this text alone would lose whatever is still
    // pending, so toJson combines it with the pending text.
    const std::string& mergedReplaceJson() const { return mMergedReplaceJson; }
    const std::string& pendingReplaceJson() const { return mPendingReplaceJson; }
    void replaceWithJson(const std::string& json,
        const std::map<std::string, std::shared_ptr<NQVideoEngine::Core::BaseVideoSourceProvider>>& providers,
        bool adaptVideo);
    // Audio-engine track ids of the template's video sound, and of their repeated copies.
    const std::map<std::string, NQVideoEngine::Core::TimeData>& sourceAudioTracks() const { return mSourceAudioTracks; }
    const std::set<std::string>& loopAudioTrackIds() const { return mLoopAudioTrackIds; }

    // NQJXTemplateTrack.
    void replaceWithJson(const std::string& json) override;
    // May return null, in which case the replaceable-source lookup yields an empty list.
    NQJXConfigUtils* getConfigUtils() override;
    NQJXResource resource() override;
    double getLayerDurationByUIKey(const std::string& uiKey) override;
    std::vector<double> getLayerProtectTimeByUIKey(const std::string& uiKey) override;
    std::vector<std::string> getStreamsOfLayerWithUIKey(const std::string& uiKey) override;
    std::vector<std::shared_ptr<NQJXEditableMember>> getEditablePropertys() override;
    std::vector<NQJXReplaceableStream> getReplaceStreams() override;
    std::shared_ptr<NQJXStreamData> getStreamDataWithPath(const std::string& path) override;
    // This and the keyframe setters below return false when the path leads to no stream or the
    // value is of another kind than the stream; the stream is then left as it was.
    bool setDefaultValueForKeyframeData(const std::string& path, const NQJXVariant& value) override;
    bool addKeyframeData(const std::string& path, long long ms, const NQJXVariant& value,
        NQJXProgressInterpolatorType interpolator) override;
    bool addKeyframeData(const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent,
        NQJXVec2 outTangent) override;
    bool setKeyframeData(const std::string& path, long long ms, const NQJXVariant& value) override;
    bool setKeyframesDifference(const std::string& path, const NQJXVariant& value) override;
    float keyframeInterpolateRatio(const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to) override;
    void removeKeyframeData(const std::string& path, long long ms) override;
    void clearKeyFrames(const std::string& path) override;
    void setPropertyJson(const std::string& json) override;
    bool getLayerEditableStream(const std::string& path, std::vector<std::string>& streams) override;
    void setLayerEnabled(const std::string& path, bool enabled) override;
    NQMediaAudio* mediaAudio() override { return mTemplateAudio; }
    void setAudioPath(const std::string& path) override;

    // Layer queries.
    void getCurrentAVLayerPropertyFromTrack(std::vector<NQVideoEngine::Core::CatchLayerProperty>& out);
    // Appends to out and does not clear it, so results of several tracks can be collected in one
    // vector. x and y are tested against the track's own bounds before the layers inside it are
    // tried.
    void hitPointAVLayerFromTrack(float x, float y, std::vector<NQVideoEngine::Core::CatchLayerProperty>& out);
    // Layers by key inside a chain of parent keys joined by "||"; the track's own layer switches to the
    // template's compositions.
    bool getLayerMatrices(const std::string& layerPath, const std::string& parentPath,
        std::vector<NQVideoEngine::Core::CatchLayerMatrix>& out, NQVideoEngine::Core::RectT<float>& rect);
    bool getTextLayerFinalBox(const std::string& layerPath, const std::string& parentPath,
        std::vector<NQVideoEngine::Core::CatchTextBox>& out, bool& isHorizontal, bool& trimEnd, float& fontSize);

    // Track protocol.
    bool isValid() override;
    double trackSourceDuration() override;
    NQRenderTrackImpl* clone() override;
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;
    void setLoop(bool loop) override;
    void addPictureSources(NQVideoEngine::Core::LostPictures& walk) override;
    NQVideoEngine::Core::AVSource* layerOriginSource() override;
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    void handleReplaceJson(const rapidjson::Value& replace) override;
    void addToGroup(const std::string& groupId) override;
    void removeFromGroup() override;
    void setEnable(bool enable) override;
    void updateTimeLine() override;
    void setOffsetTime(double offset) override;
    void setDuration(double duration) override;

private:
    void init();
    RenderData* createRender(const std::shared_ptr<NQTemplatePackage>& package);
    void deleteRender(RenderData* render);
    void prepareRender();
    void applyPendingReplacement();
    void renderSticker(NQVideoEngine::Core::TimeUnit& t, NQVideoEngine::Core::StickerData* data);
    // Draws the current render's main comp at a resolution that follows its on-screen size.
    void followOnScreenSize(NQVideoEngine::Core::Config* config);
    void placeSticker(NQVideoEngine::Core::Config* config);
    void writeLoopToSource(NQVideoEngine::Core::AVSource* source, bool loop);
    // Stretches the main composition to the track when the out point moved.
    void extendComposition(double oldOutPoint);
    void updateAudio();
    void releaseTemplateAudio();
    void manageSourceAudio();
    void addSourceAudio(NQVideoEngine::Audio::AudioTrackManager* manager, const NQVideoEngine::Core::AVSource* source,
        const NQVideoEngine::Core::TimeData& window);
    // The reader behind getConfigUtils; null without one.
    NQConfigUtilsImpl* configUtilsImpl();
    // Put in front of a composition id from a stream path to form the name the render manager
    // knows it by.
    std::string templatePrefix();
    std::shared_ptr<NQVideoEngine::Core::KeyframeStream> searchKeyframeStreamForPath(const std::string& path);
    // An empty result means the layer has no such stream or nothing is loaded; callers leave such
    // entries out.
    std::string getStreamPath(NQVideoEngine::Core::RenderLayer* layer, const std::list<std::string>& names);
    NQVideoEngine::Core::RenderLayer* firstLayerWithUIKey(const std::string& uiKey);
    void getReplaceableSources(std::vector<NQVideoEngine::Core::AVSource*>& out);
    // Returns the target layer and fills chain with its parents, outermost first as they stand in
    // the path. The parents are not part of the return value, and chain may be partly filled even
    // when null comes back.
    NQVideoEngine::Core::RenderAVLayer* parseLayerPath(const std::string& layerPath, const std::string& parentPath,
        std::vector<NQVideoEngine::Core::RenderAVLayer*>& chain);

    // While this is null, toJson writes an empty "template" object, with no replacement or music
    // in it.
    std::shared_ptr<NQTemplatePackage> mPackage;
    bool mRenderChanged = false;
    // The instance the hit tests work on; null until there is one to draw, and they then report
    // nothing.
    RenderData* mCurrentRender = nullptr;
    RenderData* mPendingRender = nullptr;
    std::mutex mRenderMutex;
    // Empty means that nothing is waiting. Text in here counts as part of the track's state and is
    // saved with it.
    std::string mPendingReplaceJson;
    std::string mMergedReplaceJson;
    // Null when the template has no music. Loading from JSON fills it only while it is null, so
    // music that is already attached is kept.
    NQMediaAudio* mTemplateAudio = nullptr;
    // Loading sets this before calling setDuration, so that the override runs with the flag
    // already on.
    bool mTimeExtend = false;
    NQConfigUtilsImpl* mConfigUtils = nullptr;
    std::string mAudioPath;
    std::map<std::string, NQVideoEngine::Core::TimeData> mSourceAudioTracks;
    std::set<std::string> mLoopAudioTrackIds;
};

// Converters between the editing API's variants and stream values, by the stream's value type.
NQVideoEngine::Core::PropertyValue NQJXVariantConvertToPropertyValue(int valueType, const NQJXVariant& variant);
// Layer and mask ids come back as an empty variant, so callers must expect a value without
// content.
NQJXVariant PropertyValueConvertToNQJXVariant(const std::shared_ptr<NQVideoEngine::Core::PropertyValue>& value);
// Takes the leading numbers the type needs and ignores the rest; too few numbers, or a text
// stream, give a value of type kNone.
NQVideoEngine::Core::PropertyValue ToPropertyValue(int valueType, const std::vector<float>& values);

} // namespace NQEdit
