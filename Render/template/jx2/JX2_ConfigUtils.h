#pragma once

#include "template/ConfigUtils.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Reader of JX2 main files ("jx.json"): the template summary, a light model of its compositions, layers and
// assets, and the document text with every composition name, source key and asset key prefixed.
class JX2_ConfigUtils : public ConfigUtils {
public:
    struct CompData;

    struct LayerData {
        std::weak_ptr<CompData> comp; // the owning composition
        std::string source; // "s"
        std::string uiKey; // "ui_key"
        std::string layerId; // "a" in decimal
        double startTime = 0; // "r", seconds of the parent composition
        double inPoint = 0;
        double duration = 0;
        float stretch = 1.0f; // "e"
    };

    struct CompData {
        std::string name;
        int64_t duration = 0; // frames
        double fps = 0;
        bool used = false;
        int32_t style = 0; // from "offsets" of dynamic templates
        int32_t time = 0;
        std::vector<std::string> replaceKeys;
        std::vector<std::shared_ptr<LayerData>> layers;
        std::vector<std::vector<TemplateAsset>> relatedAssets; // one list per replace key
    };

    // How the dynamic kind plugs into the factories (JX2_ConfigUtils_Dynamic unless replaced). Without it a
    // dynamic document gives no reader.
    struct DynamicKind {
        JX2_ConfigUtils* (*create)(
            const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts)
            = nullptr;
        JX2_ConfigUtils* (*copy)(const JX2_ConfigUtils& other) = nullptr;
        void (*setReplaceFile)(
            JX2_ConfigUtils& reader, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo)
            = nullptr;
    };
    // Returns the kind it replaces.
    static DynamicKind setDynamicKind(const DynamicKind& kind);

    // A normal or (type bit 2) dynamic reader; null, with an error logged, when the text is not a JSON
    // object. The caller owns the reader.
    static JX2_ConfigUtils* CreateConfigUtils(const std::string& text, bool summaryOnly, bool resolveConflicts);
    // As above, not summary only; a dynamic reader then places the files.
    static JX2_ConfigUtils* CreateConfigUtils(const std::string& text, const std::vector<JxReplaceableAssetInfo>& files,
        bool adaptVideo, bool resolveConflicts);
    // A copy of the same kind, sharing the records of other.
    static JX2_ConfigUtils* CreateConfigUtils(JX2_ConfigUtils* other);

    // 0 when the frame rate is not above 0.
    double getDuration() override;
    // False when the frame rate is not above 0, the size is not within 1..kMaxSide, a length is beyond the
    // ceiling, or compositions nest or are shown beyond the limits of CompositionGraph.
    bool isValid() const override { return mValid; }
    std::string configContent() override { return mContent; }
    // The main-file text as given, before its identifiers were prefixed; empty when they were not prefixed.
    const std::string& sourceText() const;
    double getFps() const override { return mFps; }
    unsigned long getFrameCount() const override { return mFrameCount; }
    int getWidth() const override { return mWidth; }
    int getHeight() const override { return mHeight; }
    ColorT<float> getBackgroundColor() const override { return mBackground; }
    TemplateType getTemplateType() const override { return mTemplateType; }
    int getModuleType() const override { return mModuleType; }
    int attrSettings() const override { return mAttrSettings; }
    std::string getVersion() const override { return mVersion; }
    std::string getUIVersion() const override { return mUiVersion; }
    std::string getDescription() const override { return mDescription; }
    std::string getUUid() const override { return mUuid; }
    std::string getMainCompName() const override { return mMainCompName; }
    std::string getMinCoreVersion() const override { return mMinCoreVersion; }
    std::vector<TemplateAsset> getReplaceableAsset() override;
    std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() override { return mEditableProps; }

    virtual bool isNormal() const = 0;

    // JSON text of the first asset, in key order, whose UI key is uiKey; empty when none.
    std::string getAssetJsonForUIKey(const std::string& uiKey) const;
    bool interpolateKey() const { return mInterpolateKey; }
    // Every asset by key (the first of a key), and the composition assets among them.
    const std::map<std::string, std::shared_ptr<TemplateAsset>>& assets() const { return mAssets; }
    const std::map<std::string, std::shared_ptr<TemplateAsset>>& compAssets() const { return mCompAssets; }
    const std::map<std::string, std::vector<std::shared_ptr<LayerData>>>& layersBySource() const
    {
        return mLayersBySource;
    }

    // Largest width or height of a valid template.
    static constexpr int kMaxSide = 16384;

protected:
    // Rewrites identifiers of the document with the reader's prefix; handed to a kind's walker.
    class ConflictResolver {
    public:
        ConflictResolver(rapidjson::Document& document, const std::string& prefix)
            : mDocument(document)
            , mPrefix(prefix)
        {
        }
        // A non-empty string becomes prefix + string, an integer the string prefix + its decimal text.
        void rewriteValue(rapidjson::Value& value);
        // The root member (a composition record or an array of them): every "name" and every layer's "s".
        void rewriteMember(const char* name);
        rapidjson::Document& document() { return mDocument; }

    private:
        void rewriteComp(rapidjson::Value& comp);

        rapidjson::Document& mDocument;
        const std::string& mPrefix;
    };
    using Walker = std::function<void(ConflictResolver&)>;

    JX2_ConfigUtils() = default;
    // Shares every record with other.
    JX2_ConfigUtils(const JX2_ConfigUtils& other) = default;

    // The steps every kind starts with: content (rewritten by the walker when resolveConflicts), then the
    // summary. False when summaryOnly: the kind reads nothing more.
    bool loadCommon(const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts,
        const Walker& walker);
    // Decides validity from the summary, the compositions' lengths and their nesting; the kinds call it when
    // their construction is complete.
    void checkValid();

    void loadSimple(const rapidjson::Value& root);
    std::shared_ptr<CompData> parseComp(const rapidjson::Value& record);
    void parseLayers(const std::shared_ptr<CompData>& comp, const rapidjson::Value& layers);
    void parseLayer(const rapidjson::Value& record, const std::shared_ptr<CompData>& comp);
    void parseAssets(const rapidjson::Value& document);
    std::shared_ptr<TemplateAsset> parseAsset(const rapidjson::Value& record);
    std::string resolveConflict(rapidjson::Document& document, const Walker& walker);

    bool mValid = true;
    std::string mContent;
    // Shared by copies.
    std::shared_ptr<const std::string> mSourceText;
    double mFps = 0;
    unsigned long mFrameCount = 0;
    // A negative "duration" of the template or of its main composition, refused by checkValid (0: none).
    int64_t mNegativeDuration = 0;
    TemplateType mTemplateType = TemplateTypeNormal;
    int32_t mAttrSettings = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    ColorT<float> mBackground{1, 1, 1, 1};
    int32_t mModuleType = 0;
    std::string mUuid;
    std::string mDescription;
    std::string mVersion;
    std::string mMinCoreVersion;
    std::string mUiVersion;
    std::string mMainCompName;
    bool mInterpolateKey = true;
    std::map<std::string, std::shared_ptr<TemplateAsset>> mCompAssets;
    std::map<std::string, std::shared_ptr<TemplateAsset>> mAssets;
    std::vector<std::shared_ptr<TemplateAsset>> mReplaceableAssets;
    std::map<std::string, std::vector<std::shared_ptr<LayerData>>> mLayersBySource;
    std::vector<std::shared_ptr<TemplateEditableMember>> mEditableProps;
    // Every composition record read, in reading order.
    std::vector<std::shared_ptr<CompData>> mParsedComps;
};

} // namespace Core
} // namespace NQVideoEngine
