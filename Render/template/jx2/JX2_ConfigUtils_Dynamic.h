#pragma once

#include "template/jx2/JX2_ConfigUtils.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// JX2 reader of templates assembled from sections: an entrance, body segments repeated until every user file
// has a place, an exit, and the compositions those sections show. Given the user's files it computes where
// each section starts, which section and slot shows each file, and the resulting length.
class JX2_ConfigUtils_Dynamic : public JX2_ConfigUtils {
public:
    // One placed section in timeline order.
    struct OrderedComp {
        std::shared_ptr<CompData> comp;
        double start = 0; // frames
        int32_t fileIndex = -1; // the video a spread section shows, -1 otherwise
        double videoStart = 0; // frames into that video
        double videoLength = 0; // frames of the video used by the last section of a spread
    };
    using Placement = std::pair<std::shared_ptr<CompData>, std::vector<uint64_t>>;
    using FileSlot = std::pair<std::shared_ptr<CompData>, int32_t>;
    using CompMap = std::map<std::string, std::shared_ptr<CompData>>;
    // Length of a video file in seconds; 0 or less (or not finite) when it has none.
    using VideoLengthProbe = std::function<double(const std::string& path)>;

    JX2_ConfigUtils_Dynamic(
        const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts);
    JX2_ConfigUtils_Dynamic(const JX2_ConfigUtils_Dynamic& other) = default;

    // The kind as the factories of JX2_ConfigUtils use it.
    static DynamicKind kind();

    // Places the files and sets the frame count to the assembled length. False, with nothing changed, for
    // more than kMaxReplaceFiles files.
    bool setReplaceFile(const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo);

    bool isNormal() const override { return false; }
    // The source of the first layer with the UI key, searching others, segments, entrance, exit, foreground
    // and background; an empty record when there is none.
    TemplateAsset getAssetByUIKey(const std::string& uiKey) override;
    // The related assets of the section and slot that show file index.
    std::vector<TemplateAsset> getRelatedAssetForFile(int index) override;
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override { return {}; }

    // Reads the root member key (one composition record or an array of them) through handler.
    void parseDynamicComps(const rapidjson::Value& root, const char* key,
        const std::function<void(const std::shared_ptr<CompData>&)>& handler);
    // Appends the source keys of comp, and of the "others" compositions it shows, that show a source
    // composition.
    void computeReplaceNum(const std::shared_ptr<CompData>& comp, std::vector<std::string>& keys);
    // Relates to each replace key of comp the assets of the layers numbered after its UI key.
    void processSegmentSourceRelatedAsset(const std::shared_ptr<CompData>& comp);
    // Every layer of comp, and of the "others" compositions it shows, with a UI key.
    void collectUIKeyLayer(const std::shared_ptr<CompData>& comp, std::vector<std::shared_ptr<LayerData>>& layers);

    // Replaces how video lengths are read (by default the file's metadata).
    void setVideoLengthProbe(VideoLengthProbe probe) { mVideoLength = std::move(probe); }
    // The file's duration from its metadata, else its frame count over its frame rate; 0 when unknown.
    static double videoFileLength(const std::string& path);

    int32_t fillType() const { return mFillType; }
    const std::shared_ptr<CompData>& entrance() const { return mEntrance; }
    const std::shared_ptr<CompData>& exit() const { return mExit; }
    const std::shared_ptr<CompData>& foreground() const { return mForegroundComp; }
    const std::shared_ptr<CompData>& background() const { return mBackgroundComp; }
    const CompMap& sources() const { return mSources; }
    const CompMap& others() const { return mOthers; }
    const std::vector<std::shared_ptr<CompData>>& segments() const { return mSegments; }
    const std::map<std::string, Placement>& placements() const { return mPlacements; }
    const std::vector<OrderedComp>& orderedComps() const { return mOrderedComps; }
    const std::vector<FileSlot>& fileSlots() const { return mFileSlots; }

    // Most sections one placement may produce; the rest of the files then get no place.
    static constexpr size_t kMaxPlacements = size_t(1) << 21;
    // Deepest nesting of "others" compositions searched.
    static constexpr size_t kMaxNesting = 64;
    // Videos shorter than this (seconds) left at the end of a spread need no further section.
    static constexpr double kSpreadTolerance = 0.2;

private:
    struct Placer;

    void computeReplaceNum(const std::shared_ptr<CompData>& comp, std::vector<std::string>& keys,
        std::set<const CompData*>& visited, size_t depth);
    void collectUIKeyLayer(const std::shared_ptr<CompData>& comp, std::vector<std::shared_ptr<LayerData>>& layers,
        std::set<const CompData*>& visited, size_t depth);
    // The "others" composition a layer shows when a walk at depth enters it: not visited and not too deep.
    std::shared_ptr<CompData> otherToEnter(
        const LayerData& layer, const std::set<const CompData*>& visited, size_t depth) const;

    int32_t mFillType = 0;
    std::shared_ptr<CompData> mEntrance;
    std::shared_ptr<CompData> mExit;
    std::shared_ptr<CompData> mForegroundComp;
    std::shared_ptr<CompData> mBackgroundComp;
    CompMap mSources;
    CompMap mOthers;
    std::vector<std::shared_ptr<CompData>> mSegments;
    std::map<std::string, Placement> mPlacements;
    std::vector<OrderedComp> mOrderedComps;
    std::vector<FileSlot> mFileSlots;
    VideoLengthProbe mVideoLength;
};

} // namespace Core
} // namespace NQVideoEngine
