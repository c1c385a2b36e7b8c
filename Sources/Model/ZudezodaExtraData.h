// The settings that belong to one template kind only, and the keys they add to the kind's main document.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "Model/TextDocument.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DOM;

enum TemplateType : int32_t {
    kTemplateNormal = 1,
    kTemplateDynamic = 2,
    kTemplateFilter = 4,
    kTemplateSticker = 128,
    kTemplateCamera = 256,
    kTemplateEditSDK = 1024,
};

// The kinds of editing-API module.
enum ModuleType : int32_t {
    kModuleVideoTransition = 1,
    kModuleFilter = 2,
    kModuleVideoEffect = 3,
    kModuleVideoAnimation = 4,
    kModuleTrackAnimation = 5,
    kModuleTextBubble = 6,
    kModuleTextStyle = 7,
    kModuleTextAnimation = 8,
    kModuleSticker = 66,
};

// How the engine fits user media into a dynamic slot (0 fill, 2 adapt, 3 fit width, 5 fit height, ...).
using DynamicSourceFillType = int32_t;

class ZudezodaExtraData {
public:
    virtual ~ZudezodaExtraData() = default;
    ZudezodaExtraData(const ZudezodaExtraData&) = delete;
    ZudezodaExtraData& operator=(const ZudezodaExtraData&) = delete;

    // A new object with the defaults of the kind (owned by the caller); null for another type.
    static ZudezodaExtraData* Data(TemplateType type);
    static ZudezodaExtraData* EditZudezodaData(ModuleType moduleType);

    TemplateType templateType() const { return mTemplateType; }
    QString mainCompDescription() const { return mMainCompDescription; }
    void setMainCompDescription(const QString& description) { mMainCompDescription = description; }

    // The template's animation data is written inside the main document.
    virtual bool animationDataInplace() const { return false; }
    // The kind's own fields back to their defaults; the description stays.
    virtual void resetData() = 0;
    // The kind's keys, into the object open on writer. assets: the export's assets in the bin's order.
    virtual void toJson(const std::vector<AssetModel*>& assets, DOM* dom, JsonWriter& writer) = 0;

protected:
    explicit ZudezodaExtraData(TemplateType type)
        : mTemplateType(type)
    {
    }

private:
    const TemplateType mTemplateType;
    QString mMainCompDescription;
};

class NormalTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    NormalTemplateZudezodaExtraData()
        : ZudezodaExtraData(kTemplateNormal)
    {
    }
    void resetData() override { }
    void toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter&) override { }
};

class FilterTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    FilterTemplateZudezodaExtraData()
        : ZudezodaExtraData(kTemplateFilter)
    {
    }
    void resetData() override { }
    void toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter&) override { }
};

class DynamicTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    DynamicTemplateZudezodaExtraData()
        : ZudezodaExtraData(kTemplateDynamic)
    {
    }
    DynamicSourceFillType fillType() const { return mFillType; }
    void setFillType(DynamicSourceFillType type) { mFillType = type; }
    void resetData() override { mFillType = 2; }
    // "expand": the fill type.
    void toJson(const std::vector<AssetModel*>& assets, DOM* dom, JsonWriter& writer) override;

private:
    DynamicSourceFillType mFillType = 2;
};

// How a sticker or camera template loops; the cycle interval and its switch are edited but not written.
struct TemplateLoopSettings {
    int32_t loopType = 1; // 1 overall cycle, 2 branching loop
    int32_t startTime = 0; // frames
    int32_t endTime = 0; // frames, not below startTime
    int32_t loopNumber = 10;
    bool loop = true; // infinite loop
    int32_t cycleInterval = 10;
    bool noInterval = true;
};

class StickerTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    StickerTemplateZudezodaExtraData()
        : ZudezodaExtraData(kTemplateSticker)
    {
    }
    void resetData() override;
    // "sticker": {"absolute", "anchor", "position", "loop_type", "start_time", "end_time", "loop_num", "loop",
    // "interval": 0}.
    void toJson(const std::vector<AssetModel*>& assets, DOM* dom, JsonWriter& writer) override;

    bool absolute = false; // composition pixels, else percent of the composition size
    int32_t anchor = 5; // cell 1 ... 9 of the 3 x 3 anchor grid
    double position[2] = {50, 50};
    TemplateLoopSettings timing;
};

class CameraTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    CameraTemplateZudezodaExtraData()
        : ZudezodaExtraData(kTemplateCamera)
    {
    }
    // Every field but the camera key.
    void resetData() override;
    // "camera": {"filling", "loop_type", "start_time", "end_time", "loop_num", "loop", "camera_Key",
    // "interval": 0}.
    void toJson(const std::vector<AssetModel*>& assets, DOM* dom, JsonWriter& writer) override;

    QString cameraKey;
    DynamicSourceFillType filling = 0;
    TemplateLoopSettings timing;
};

class EditTemplateZudezodaExtraData : public ZudezodaExtraData {
public:
    explicit EditTemplateZudezodaExtraData(ModuleType moduleType)
        : ZudezodaExtraData(kTemplateEditSDK)
        , mModuleType(moduleType)
    {
    }
    ModuleType moduleType() const { return mModuleType; }
    // Video effect, video animation, track animation and text animation modules.
    bool supportTimeFollowType() const;
    bool supportTimeExtendType() const { return supportTimeFollowType(); }
    bool isVideoEffectType() const { return mModuleType == kModuleVideoEffect; }
    int getTimeFollowType() const { return mTimeFollowType; }
    void setTimeFollowType(int type) { mTimeFollowType = type; }
    void setTimeExtendType(int type) { mTimeExtendType = type; }
    void setSizeAdaptType(int type) { mSizeAdaptType = type; }
    void setEnableInterpolate(bool enable) { mInterpolate = enable; }

    // Track animation, text style and text animation modules.
    bool animationDataInplace() const override;
    // The three timing types back to -1.
    void resetData() override;
    // "interpolate_key", then the module's object; a clip that no asset supplies is left out.
    void toJson(const std::vector<AssetModel*>& assets, DOM* dom, JsonWriter& writer) override;

private:
    void timingToJson(JsonWriter& writer, bool sizeAdapt) const;

    ModuleType mModuleType;
    int mTimeFollowType = -1;
    int mTimeExtendType = -1;
    int mSizeAdaptType = -1;
    bool mInterpolate = true; // as the workspace's check box starts
};

} // namespace Fennick
} // namespace NQVideoEngine
