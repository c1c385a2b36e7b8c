/*
 * Creates the settings object for a template kind and writes that kind's keys into the main
 * document. The static factories choose the class; a writer later calls toJson while its root
 * object is open, and each kind adds its own keys there. Sticker and camera settings share the
 * loop helpers, while editing-API settings branch on their module type.
 */
#include "Model/ZudezodaExtraData.h"

#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Adds its keys to the object the caller has open. Values go out as stored, so the rule that the
// end is not below the start has to hold beforehand. Untouched settings give type 1, times 0 and
// 0, number 10 and loop true.
void LoopToJson(JsonWriter& writer, const TemplateLoopSettings& loop)
{
    writer.Key("loop_type");
    writer.Int(loop.loopType);
    writer.Key("start_time");
    writer.Int(loop.startTime);
    writer.Key("end_time");
    writer.Int(loop.endTime);
    writer.Key("loop_num");
    writer.Int(loop.loopNumber);
    writer.Key("loop");
    writer.Bool(loop.loop);
}

// The engine has no cycle interval yet: the edited interval is not written.
void IntervalToJson(JsonWriter& writer)
{
    writer.Key("interval");
    writer.Int(0);
}

// The first asset whose display name starts with the prefix, or null.
const AssetModel* FirstNamed(const std::vector<AssetModel*>& assets, const QString& prefix)
{
    for (const AssetModel* asset : assets) {
        if (asset && asset->getDisplayName().startsWith(prefix)) {
            return asset;
        }
    }
    return nullptr;
}

// A null asset writes neither key nor value, which keeps the surrounding object valid.
void KeyToJson(JsonWriter& writer, const char* key, const AssetModel* asset)
{
    if (asset) {
        writer.Key(key);
        WriteJsonString(writer, asset->getKey());
    }
}

} // namespace

ZudezodaExtraData* ZudezodaExtraData::Data(TemplateType type)
{
    switch (type) {
    case kTemplateNormal:
        return new NormalTemplateZudezodaExtraData();
    case kTemplateDynamic:
        return new DynamicTemplateZudezodaExtraData();
    case kTemplateFilter:
        return new FilterTemplateZudezodaExtraData();
    case kTemplateSticker:
        return new StickerTemplateZudezodaExtraData();
    case kTemplateCamera:
        return new CameraTemplateZudezodaExtraData();
    // kTemplateEditSDK lands here too: its settings need a module type, so they are made by
    // EditZudezodaData instead.
    default:
        return nullptr;
    }
}

ZudezodaExtraData* ZudezodaExtraData::EditZudezodaData(ModuleType moduleType)
{
    return new EditTemplateZudezodaExtraData(moduleType);
}

void DynamicTemplateZudezodaExtraData::toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter& writer)
{
    writer.Key("expand");
    writer.Int(mFillType);
}

// Repeats the member initialisers in the header. Change both together, or a reset object will
// differ from a new one.
void StickerTemplateZudezodaExtraData::resetData()
{
    absolute = false;
    anchor = 5;
    position[0] = 50;
    position[1] = 50;
    timing = TemplateLoopSettings();
}

void StickerTemplateZudezodaExtraData::toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter& writer)
{
    writer.Key("sticker");
    writer.StartObject();
    writer.Key("absolute");
    writer.Bool(absolute);
    writer.Key("anchor");
    writer.Int(anchor);
    writer.Key("position");
    // Horizontal and vertical value share one array. With absolute false they are percentages, so
    // the default 50, 50 on a 1080 x 1920 composition means 540, 960.
    writer.StartArray();
    writer.Double(position[0]);
    writer.Double(position[1]);
    writer.EndArray();
    LoopToJson(writer, timing);
    IntervalToJson(writer);
    writer.EndObject();
}

void CameraTemplateZudezodaExtraData::resetData()
{
    filling = 0;
    // Assigning a fresh struct also restores the cycle interval and its switch, which are not
    // written to the document.
    timing = TemplateLoopSettings();
}

void CameraTemplateZudezodaExtraData::toJson(const std::vector<AssetModel*>&, DOM*, JsonWriter& writer)
{
    writer.Key("camera");
    writer.StartObject();
    writer.Key("filling");
    writer.Int(filling);
    LoopToJson(writer, timing);
    writer.Key("camera_Key");
    WriteJsonString(writer, cameraKey);
    IntervalToJson(writer);
    writer.EndObject();
}

bool EditTemplateZudezodaExtraData::supportTimeFollowType() const
{
    switch (mModuleType) {
    case kModuleVideoEffect:
    case kModuleVideoAnimation:
    case kModuleTrackAnimation:
    case kModuleTextAnimation:
        return true;
    default:
        return false;
    }
}

// The same three types for which EditSDKTemplateZudezoda::exportDocument writes its reduced
// document. The lists are separate, so a new type of this sort has to be added to both.
bool EditTemplateZudezodaExtraData::animationDataInplace() const
{
    return mModuleType == kModuleTrackAnimation || mModuleType == kModuleTextStyle
        || mModuleType == kModuleTextAnimation;
}

// The module type and the interpolate switch keep their values.
void EditTemplateZudezodaExtraData::resetData()
{
    mTimeFollowType = -1;
    mTimeExtendType = -1;
    mSizeAdaptType = -1;
}

// A negative value means unset and leaves its key out, while 0 is a real choice. Follow type 0
// with extend type -1 writes only "follow_type": 0.
void EditTemplateZudezodaExtraData::timingToJson(JsonWriter& writer, bool sizeAdapt) const
{
    auto write = [&writer](const char* key, int value) {
        if (value >= 0) {
            writer.Key(key);
            writer.Int(value);
        }
    };
    write("follow_type", mTimeFollowType);
    write("time_extend", mTimeExtendType);
    if (sizeAdapt) {
        write("size_adapt", mSizeAdaptType);
    }
}

// Filter, text style and sticker modules have no case below and get "interpolate_key" alone.
void EditTemplateZudezodaExtraData::toJson(const std::vector<AssetModel*>& assets, DOM*, JsonWriter& writer)
{
    writer.Key("interpolate_key");
    writer.Bool(mInterpolate);
    switch (mModuleType) {
    case kModuleVideoTransition: {
        const AssetModel* first = nullptr;
        const AssetModel* second = nullptr;
        // The loop runs to the end, so the last asset with each prefix wins, whereas FirstNamed
        // takes the first. With neither present, "transition" is an empty object.
        for (const AssetModel* asset : assets) {
            if (!asset) {
                continue;
            }
            if (asset->getDisplayName().startsWith("JX_video1")) {
                first = asset;
            } else if (asset->getDisplayName().startsWith("JX_video2")) {
                second = asset;
            }
        }
        writer.Key("transition");
        writer.StartObject();
        KeyToJson(writer, "first", first);
        KeyToJson(writer, "second", second);
        writer.EndObject();
        break;
    }
    case kModuleVideoEffect:
    case kModuleVideoAnimation:
        writer.Key(mModuleType == kModuleVideoEffect ? "videoeff" : "videoanim");
        writer.StartObject();
        KeyToJson(writer, "asset", FirstNamed(assets, "JX_video1"));
        timingToJson(writer, mModuleType == kModuleVideoEffect);
        writer.EndObject();
        break;
    case kModuleTrackAnimation: {
        const AssetModel* clip = FirstNamed(assets, "JX_video1");
        writer.Key("trackanim");
        writer.StartObject();
        timingToJson(writer, false);
        // A clip of 1080 by 1920 gives "asset_size": [1080, 1920]. Without a clip, "trackanim"
        // still holds the timing keys that are set.
        if (clip) {
            writer.Key("asset_size");
            writer.StartArray();
            writer.Int(clip->width());
            writer.Int(clip->height());
            writer.EndArray();
        }
        writer.EndObject();
        break;
    }
    case kModuleTextBubble:
        // Only the first text asset is named. The inner break leaves the loop and the outer one
        // the switch; with no text asset, "bubble" is absent altogether.
        for (const AssetModel* asset : assets) {
            if (asset && asset->getType() == AssetModel::kTypeText) {
                writer.Key("bubble");
                writer.StartObject();
                KeyToJson(writer, "text_source", asset);
                writer.EndObject();
                break;
            }
        }
        break;
    case kModuleTextAnimation:
        writer.Key("textanim");
        writer.StartObject();
        timingToJson(writer, false);
        writer.EndObject();
        break;
    default:
        break;
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
