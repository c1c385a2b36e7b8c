#pragma once

#include "template/ConfigUtils.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Reader of JX1 main files ("config.json"): the template summary, the compositions, layers and assets of the
// document, and the document text with every composition name and asset key prefixed.
class JX1_ConfigUtils : public ConfigUtils {
public:
    struct CompData;

    struct LayerData {
        float stretch = 1.0f;
        int range[3] = {0, 0, 0}; // start, in, duration in frames of the composition
        std::string uuid;
        std::string uiKey;
        std::string source;
        int type = 0x400;
        CompData* comp = nullptr; // the composition that holds the layer
    };

    // A layer's window in template time: where its source time 0 lies, the ends of its visible window (out below
    // in when the mapping runs backwards) and template seconds per source second.
    struct RangeData {
        double start = 0;
        double in = 0;
        double out = 0;
        double scale = 1;
        std::string uuid;
    };

    struct CompData {
        double fps = 0;
        unsigned long long duration = 0; // "duration" in frames; 0 when absent
        int offset = 0; // frames by which a dynamic part starts late ("offsets"), 0 when not positive
        std::string name;
        std::vector<std::string> slotKeys; // replaceable slots of a dynamic part, in first-use order
        std::vector<std::unique_ptr<LayerData>> layers;
        std::vector<std::vector<TemplateAsset>> relatedAssets; // one list per slot
    };

    // A summary without a document; valid when frames, width, height and fps are above 0 and the name is
    // not empty.
    JX1_ConfigUtils(
        int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type);
    JX1_ConfigUtils(bool summaryOnly, const std::string& text, bool resolveConflicts);
    // Assigns slots empty user files (at most kMaxReplaceFiles) when the text loads.
    JX1_ConfigUtils(const std::string& text, unsigned long slots, bool resolveConflicts);
    JX1_ConfigUtils(const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo,
        bool resolveConflicts);
    // The user files come from a replacement document; invalid when the document is refused.
    JX1_ConfigUtils(
        const std::string& text, const std::string& replaceJson, bool adaptVideo, bool resolveConflicts);
    // Loads the other's content again (its names keep their prefixes, and so does the copy's prefix).
    JX1_ConfigUtils(JX1_ConfigUtils& other);
    ~JX1_ConfigUtils() override;

    // 0 when the frame rate is not above 0.
    double getDuration() override;
    // False for text that is not a JSON object, for a document without a frame rate above 0, with a length
    // beyond the ceiling, or with compositions nested or shown beyond the limits of CompositionGraph.
    bool isValid() const override { return mValid; }
    std::string configContent() override { return mContent; }
    double getFps() const override { return mFps; }
    unsigned long getFrameCount() const override { return mFrames; }
    int getWidth() const override { return mWidth; }
    int getHeight() const override { return mHeight; }
    ColorT<float> getBackgroundColor() const override { return mBackground; }
    TemplateType getTemplateType() const override { return mType; }
    int getModuleType() const override { return mModuleType; }
    int attrSettings() const override { return mAttrSettings; }
    std::string getVersion() const override { return mVersion; }
    std::string getUIVersion() const override { return mUiVersion; }
    std::string getDescription() const override { return mDescription; }
    std::string getUUid() const override { return mUuid; }
    std::string getMainCompName() const override { return mMainCompName; }
    std::string getMinCoreVersion() const override { return mMinCoreVersion; }
    // Copies of the assets with a "ui" object, in document order.
    std::vector<TemplateAsset> getReplaceableAsset() override { return mReplaceable; }
    // The default record when nothing matches.
    TemplateAsset getAssetByUIKey(const std::string& uiKey) override;
    // The related assets of the slot that shows file fileIndex of a dynamic template; empty otherwise.
    std::vector<TemplateAsset> getRelatedAssetForFile(int fileIndex) override;
    // Per replaceable asset of a normal template, the template-time ranges in which a layer shows it.
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override;
    std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() override { return {}; }

    // JSON text of the first asset, in key order, with the UI key; empty when none.
    std::string getAssetJsonForUIKey(const std::string& uiKey) const;
    // All assets by key (the first asset of a key), and the composition assets among them.
    const std::map<std::string, TemplateAsset>& assets() const { return mAssets; }
    const std::map<std::string, TemplateAsset>& compAssets() const { return mCompAssets; }
    // Enters an asset under its key; the first asset under a key keeps the entry. False when it was not entered.
    bool addAsset(const TemplateAsset& asset);
    // The frame rate of the composition of the first layer showing the key; the template's when none does.
    double getTextLayerFps(const std::string& key) const;
    // Replacement records from a replacement document; false when it is not usable.
    static bool ParseReplaceJson(
        TemplateType type, const std::string& json, std::vector<JxReplaceableAssetInfo>& files);

    // The document's "expand".
    int fillType() const { return mFillType; }
    const std::vector<JxReplaceableAssetInfo>& assignments() const { return mAssignments; }
    // Keeps the user files and, for a dynamic template, decides the part and slot that shows each and sets the
    // frame count to the length of the placed parts (sections()).
    void setReplaceFile(const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo);
    // One entry per assigned file, in file order: the part and the slot index within it.
    const std::vector<std::pair<const CompData*, int>>& fileSlots() const { return mFileSlots; }
    // One part placed on the timeline by the last assignment, in play order.
    struct Section {
        const CompData* comp = nullptr;
        unsigned long long start = 0; // template frames
        int video = -1; // the video file a segment chosen by the adapt rule shows; -1 otherwise
    };
    // The parts in play order with where each starts: the entrance at 0, every later part after the one before
    // it and its own offset, each as long as its "duration" at its frame rate. A video the adapt rule spreads
    // over one-slot segments is listed once, at the first of them.
    const std::vector<Section>& sections() const { return mSections; }
    // The document model: compositions by name (composition documents: "comps"; dynamic ones: "others"),
    // source compositions, segments, dynamic parts (null when absent) and layers by source key.
    const CompData* mainComp() const { return mMainComp; }
    const std::map<std::string, CompData*>& comps() const { return mComps; }
    const std::map<std::string, CompData*>& sourceComps() const { return mSourceComps; }
    const std::vector<CompData*>& segments() const { return mSegments; }
    const CompData* entrance() const { return mEntrance; }
    const CompData* exit() const { return mExit; }
    const CompData* foreground() const { return mForeground; }
    const CompData* background() const { return mBackgroundPart; }
    const std::map<std::string, std::vector<LayerData*>>& layersBySource() const { return mLayersBySource; }

    // The document with every composition name and asset key prefixed, layer uuids added and integer parents
    // turned into uuids; the text unchanged when it is not a JSON object.
    std::string resolveConflict(const std::string& text) const;

private:
    void setJsonDefaults();
    bool load(const std::string& text, bool summaryOnly, bool resolveConflicts);
    void loadSimple(const rapidjson::Value& root);
    CompData* buildComp(const rapidjson::Value& object);
    void buildAsset(const rapidjson::Value& object, bool dynamic);
    // Replaceable slots of a dynamic part; visited holds the compositions walked already (walking one again
    // would add nothing).
    void computeReplaceNum(CompData* comp, std::vector<std::string>& keys, std::set<const CompData*>& visited);
    void collectUIKeyLayer(CompData* comp, std::vector<LayerData*>& out, std::set<const CompData*>& visited);
    void processSegmentSourceRelatedAsset(CompData* comp);
    void processDynamicPart(CompData* part);
    // The windows of the layers of comp and of the compositions they show, by source key; path holds the
    // compositions being walked, budget the windows that may still be gathered.
    void sourceTimeRange(const CompData* comp, std::map<std::string, std::vector<RangeData>>& out,
        const RangeData& parent, std::set<const CompData*>& path, size_t& budget) const;
    // False, logged, for compositions of a length beyond the ceiling, nested too deep or shown too many times.
    bool compositionsAllowed() const;
    // A segment with one slot whose slot shows a source composition with a footage placeholder.
    bool videoSegment(const CompData* segment) const;
    CompData* findComp(const std::map<std::string, CompData*>& table, const std::string& name) const;

    // Most time windows one walk of getReplaceableAssetTimeRange gathers.
    static constexpr size_t kMaxRanges = 10000;

    bool mValid = false;
    bool mSummaryOnly = false;
    bool mAdaptVideo = false;
    std::vector<JxReplaceableAssetInfo> mAssignments;
    std::vector<std::pair<const CompData*, int>> mFileSlots;
    std::vector<Section> mSections;
    std::string mContent;
    double mFps = 0;
    unsigned long mFrames = 0;
    int mWidth = 0;
    int mHeight = 0;
    ColorT<float> mBackground{1, 1, 1, 1};
    int mFillType = 0;
    TemplateType mType = TemplateTypeNormal;
    int mModuleType = 0;
    int mAttrSettings = 0;
    std::string mVersion = "1.0.0";
    std::string mUiVersion = "1.0";
    std::string mMinCoreVersion = "1.0";
    std::string mDescription;
    std::string mUuid;
    std::string mMainCompName;

    std::vector<std::unique_ptr<CompData>> mOwnedComps;
    CompData* mMainComp = nullptr;
    std::map<std::string, CompData*> mComps;
    std::map<std::string, CompData*> mSourceComps;
    std::vector<CompData*> mSegments;
    CompData* mEntrance = nullptr;
    CompData* mExit = nullptr;
    CompData* mForeground = nullptr;
    CompData* mBackgroundPart = nullptr;
    std::map<std::string, TemplateAsset> mAssets;
    std::map<std::string, TemplateAsset> mCompAssets;
    std::vector<TemplateAsset> mReplaceable;
    std::map<std::string, std::vector<LayerData*>> mLayersBySource;
};

} // namespace Core
} // namespace NQVideoEngine
