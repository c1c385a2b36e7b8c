#include "Model/TextAnimator/TextPropertyModels.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/TextAnimator/TextModelStreams.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The sampling window of the layer, as CommonUtils gives it.
struct LayerWindow {
    A_Time inPoint = {0, 1};
    A_Time duration = {0, 1};
    A_Time compDuration = {0, 1};
    double start = 0;
    double length = 0;
    double compSeconds = 0;
    double frame = 0;
};

LayerWindow Window(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    LayerWindow w;
    CommonUtils::GenerationLayerTime(
        basic, pluginId, layer, w.inPoint, w.duration, w.compDuration, w.start, w.length, w.compSeconds, w.frame);
    return w;
}

template <typename T> struct Sampler;
template <> struct Sampler<int> {
    static constexpr auto collect = &CommonUtils::CollectIntFunc;
};
template <> struct Sampler<float> {
    static constexpr auto collect = &CommonUtils::CollectFloatFunc;
};
template <> struct Sampler<double> {
    static constexpr auto collect = &CommonUtils::CollectDoubleFunc;
};
template <> struct Sampler<Core::Vec2T<float>> {
    static constexpr auto collect = &CommonUtils::CollectVec2Func;
};
template <> struct Sampler<Core::ColorT<float>> {
    static constexpr auto collect = &CommonUtils::CollectColorFunc;
};

// Samples stream into track; a null stream leaves the track as it is.
template <typename T>
void Sample(SPBasicSuite* basic, int pluginId, const LayerWindow& w, AEGP_StreamRefH stream, TextSampleTrack<T>& track)
{
    if (stream) {
        Sampler<T>::collect(basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frame, track);
    }
}

void WriteValue(JsonWriter& writer, int value)
{
    writer.Int(value);
}
void WriteValue(JsonWriter& writer, float value)
{
    writer.Double(static_cast<double>(value));
}
void WriteValue(JsonWriter& writer, const Core::Vec2T<float>& value)
{
    writer.StartArray();
    writer.Double(static_cast<double>(value.x));
    writer.Double(static_cast<double>(value.y));
    writer.EndArray();
}
void WriteValue(JsonWriter& writer, const Core::ColorT<float>& value)
{
    const std::string hex = value.toHexString(false);
    writer.String(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()));
}

template <typename T> void WriteTrack(JsonWriter& writer, const TextSampleTrack<T>& track)
{
    writer.StartObject();
    writer.Key("index");
    writer.Uint(track.first);
    writer.Key("value");
    writer.StartArray();
    for (const T& value : track.second) {
        WriteValue(writer, value);
    }
    writer.EndArray();
    writer.EndObject();
}

template <typename T> void WriteTrackIfAny(JsonWriter& writer, const char* key, const TextSampleTrack<T>& track)
{
    if (!track.second.empty()) {
        writer.Key(key);
        WriteTrack(writer, track);
    }
}

// Several children of one group looked up by match name, disposed of together.
class ChildStreams {
public:
    ChildStreams(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH group)
        : mStreams(basic, kAEGPStreamSuite, 9)
        , mDynamic(basic, kAEGPDynamicStreamSuite, 5)
        , mPluginId(pluginId)
        , mGroup(group)
    {
    }
    ~ChildStreams()
    {
        for (AEGP_StreamRefH stream : mOwned) {
            mStreams->AEGP_DisposeStream(stream);
        }
    }
    ChildStreams(const ChildStreams&) = delete;
    ChildStreams& operator=(const ChildStreams&) = delete;

    // The child of the group (or of parent, when given) with that match name; null when there is none.
    AEGP_StreamRefH get(const char* matchName, AEGP_StreamRefH parent = nullptr)
    {
        AEGP_StreamRefH child = ChildByMatchName(mDynamic.get(), mPluginId, parent ? parent : mGroup, matchName);
        if (child) {
            mOwned.push_back(child);
        }
        return child;
    }

private:
    SuiteScoper<AEGP_StreamSuite9> mStreams;
    SuiteScoper<AEGP_DynamicStreamSuite5> mDynamic;
    int mPluginId;
    AEGP_StreamRefH mGroup;
    std::vector<AEGP_StreamRefH> mOwned;
};

// Every CR and LF as LF.
QString UnifiedLineEnds(QString text)
{
    static const QRegularExpression kLineBreak("[\r\n]");
    return text.replace(kLineBreak, "\n");
}

double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

} // namespace

template <typename T> void TextSampledModel<T>::readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(basic, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(basic, kAEGPKeyframeSuite, 3);
    Sample(basic, pluginId, Window(basic, pluginId, layer), mStream, mTrack);
}

template <typename T> void TextSampledModel<T>::toJson(JsonWriter& writer, bool)
{
    writer.Key(mKey);
    WriteTrack(writer, mTrack);
}

template class TextSampledModel<int>;
template class TextSampledModel<float>;
template class TextSampledModel<Core::Vec2T<float>>;

bool TextSelectorModel::hasAnimation() const
{
    return mStart.second.size() > 1 || mEnd.second.size() > 1 || mOffset.second.size() > 1 || mMode.second.size() > 1
        || mAmount.second.size() > 1;
}

void TextSelectorModel::readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    const LayerWindow w = Window(basic, pluginId, layer);
    ChildStreams children(basic, pluginId, mStream);
    AEGP_StreamRefH advanced = children.get("ADBE Text Range Advanced");
    auto inAdvanced = [&](const char* name) { return advanced ? children.get(name, advanced) : nullptr; };
    AEGP_StreamRefH units = inAdvanced("ADBE Text Range Units");
    AEGP_StreamRefH basedOn = inAdvanced("ADBE Text Range Type2");
    AEGP_StreamRefH shape = inAdvanced("ADBE Text Range Shape");
    AEGP_StreamRefH mode = inAdvanced("ADBE Text Selector Mode");
    AEGP_StreamRefH amount = inAdvanced("ADBE Text Selector Max Amount");
    AEGP_StreamRefH randomize = inAdvanced("ADBE Text Randomize Order");
    AEGP_StreamRefH seed = inAdvanced("ADBE Text Random Seed");
    AEGP_StreamRefH easeHigh = inAdvanced("ADBE Text Levels Max Ease");
    AEGP_StreamRefH easeLow = inAdvanced("ADBE Text Levels Min Ease");
    AEGP_StreamRefH smoothness = inAdvanced("ADBE Text Selector Smoothness");

    A_Time zero = {0, w.compDuration.scale ? w.compDuration.scale : 1};
    if (advanced) {
        const std::pair<AEGP_StreamRefH, int*> options[] = {{units, &mUnit}, {basedOn, &mBasis}, {shape, &mShape}};
        for (const auto& option : options) {
            if (option.first) {
                StreamHelper::ReadStreamValue(
                    basic, pluginId, option.first, &zero, AEGP_LTimeMode_CompTime, option.second);
            }
        }
    }
    Sample(basic, pluginId, w, mode, mMode);
    Sample(basic, pluginId, w, amount, mAmount);
    Sample(basic, pluginId, w, smoothness, mSmoothness);
    Sample(basic, pluginId, w, easeHigh, mEaseHigh);
    Sample(basic, pluginId, w, easeLow, mEaseLow);
    if (randomize) {
        float value = 0;
        StreamHelper::ReadStreamValue(basic, pluginId, randomize, &zero, AEGP_LTimeMode_CompTime, &value);
        mRandom = value != 0;
        if (mRandom) {
            Sample(basic, pluginId, w, seed, mRandomSeed);
        }
    }
    const bool percent = mUnit == 1;
    Sample(basic, pluginId, w, children.get(percent ? "ADBE Text Percent Start" : "ADBE Text Index Start"), mStart);
    Sample(basic, pluginId, w, children.get(percent ? "ADBE Text Percent End" : "ADBE Text Index End"), mEnd);
    Sample(basic, pluginId, w, children.get(percent ? "ADBE Text Percent Offset" : "ADBE Text Index Offset"), mOffset);
}

void TextSelectorModel::toJson(JsonWriter& writer, bool)
{
    writer.StartObject();
    writer.Key("type");
    writer.Int(mType);
    const std::pair<const char*, const TextSampleTrack<float>*> tracks[] = {{"smoothness", &mSmoothness},
        {"easeHigh", &mEaseHigh}, {"easeLow", &mEaseLow}, {"start", &mStart}, {"end", &mEnd}, {"offset", &mOffset}};
    for (const auto& track : tracks) {
        writer.Key(track.first);
        WriteTrack(writer, *track.second);
    }
    writer.Key("options");
    writer.StartObject();
    writer.Key("unit");
    writer.Int(mUnit);
    writer.Key("basis");
    writer.Int(mBasis);
    writer.Key("shape");
    writer.Int(mShape);
    if (mRandom) {
        writer.Key("random");
        writer.Bool(true);
        writer.Key("random_seed");
        WriteTrack(writer, mRandomSeed);
    }
    writer.Key("mode");
    WriteTrack(writer, mMode);
    writer.Key("amount");
    WriteTrack(writer, mAmount);
    writer.EndObject();
    writer.EndObject();
}

bool TextColorModel::hasAnimation() const
{
    return mColor.second.size() > 1 || mHue.second.size() > 1 || mOpacity.second.size() > 1
        || mBrightness.second.size() > 1 || mSaturation.second.size() > 1;
}

void TextColorModel::readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    const LayerWindow w = Window(basic, pluginId, layer);
    ChildStreams children(basic, pluginId, mStream);
    const std::string prefix = std::string("ADBE Text ") + mKind + " ";
    auto child = [&](const char* name) { return children.get((prefix + name).c_str()); };
    Sample(basic, pluginId, w, child("Color"), mColor);
    Sample(basic, pluginId, w, child("Hue"), mHue);
    Sample(basic, pluginId, w, child("Opacity"), mOpacity);
    Sample(basic, pluginId, w, child("Brightness"), mBrightness);
    Sample(basic, pluginId, w, child("Saturation"), mSaturation);
}

void TextColorModel::toJson(JsonWriter& writer, bool)
{
    writer.Key(mKey);
    writer.StartObject();
    WriteTrackIfAny(writer, "color", mColor);
    WriteTrackIfAny(writer, "hue", mHue);
    WriteTrackIfAny(writer, "opacity", mOpacity);
    WriteTrackIfAny(writer, "brightness", mBrightness);
    WriteTrackIfAny(writer, "saturation", mSaturation);
    writer.EndObject();
}

bool TextTrackModel::hasAnimation() const
{
    return mTrackType.second.size() > 1 || mAmount.second.size() > 1;
}

void TextTrackModel::readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    const LayerWindow w = Window(basic, pluginId, layer);
    ChildStreams children(basic, pluginId, mStream);
    Sample(basic, pluginId, w, children.get("ADBE Text Track Type"), mTrackType);
    Sample(basic, pluginId, w, children.get("ADBE Text Tracking Amount"), mAmount);
}

void TextTrackModel::toJson(JsonWriter& writer, bool)
{
    writer.Key("text_track");
    writer.StartObject();
    WriteTrackIfAny(writer, "track_type", mTrackType);
    if (!mAmount.second.empty()) {
        writer.Key("amount");
        writer.StartObject();
        writer.Key("index");
        writer.Uint(mAmount.first);
        writer.Key("value");
        writer.StartArray();
        for (double amount : mAmount.second) {
            writer.Int(static_cast<int>(amount));
        }
        writer.EndArray();
        writer.Key("value2");
        writer.StartArray();
        for (double amount : mAmount.second) {
            writer.Double(amount);
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndObject();
}

void TextDocumentModel::readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(basic, kAEGPKeyframeSuite, 3);
    const LayerWindow w = Window(basic, pluginId, layer);
    const A_u_long scale = w.compDuration.scale ? w.compDuration.scale : 1;
    mKeyFrames.clear();
    auto store = [this](int frame, const QString& text) {
        const QString unified = UnifiedLineEnds(text);
        if (mKeyFrames.empty() || mKeyFrames.back().text != unified) {
            mKeyFrames.push_back({frame, unified});
        }
    };

    A_Boolean expression = false;
    streams->AEGP_GetExpressionState(pluginId, mStream, &expression);
    if (expression) {
        if (w.frame <= 0) {
            return;
        }
        const long long first = std::max(CommonUtils::FrameOf(w.start, w.frame) - 1, 0LL);
        const long long last = CommonUtils::FrameOf(w.start + w.length, w.frame) + 1;
        for (long long i = first; i <= last; ++i) {
            const A_Time time = {static_cast<A_long>(std::trunc(static_cast<double>(i) * w.frame * scale)), scale};
            store(
                static_cast<int>(i), TextDocument::StreamText(basic, pluginId, mStream, AEGP_LTimeMode_CompTime, time));
        }
        return;
    }
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(mStream, &count);
    if (count < 2) {
        const QString text
            = TextDocument::StreamText(basic, pluginId, mStream, AEGP_LTimeMode_LayerTime, A_Time{0, scale});
        mKeyFrames.push_back({0, UnifiedLineEnds(text)});
        return;
    }
    for (A_long i = 0; i < count; ++i) {
        A_Time time = {0, scale};
        keys->AEGP_GetKeyframeTime(mStream, i, AEGP_LTimeMode_CompTime, &time);
        const int frame = w.frame > 0 ? static_cast<int>(std::round(Seconds(time) / w.frame)) : 0;
        store(frame, TextDocument::StreamText(basic, pluginId, mStream, AEGP_LTimeMode_CompTime, time));
    }
}

void TextDocumentModel::toJson(JsonWriter& writer, bool)
{
    writer.Key("document");
    writer.StartObject();
    writer.Key("index");
    writer.Int(mKeyFrames.empty() ? 0 : mKeyFrames.front().frame);
    writer.Key("value");
    writer.StartArray();
    for (const KeyFrameData& key : mKeyFrames) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(key.frame);
        writer.Key("value");
        WriteJsonString(writer, key.text);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Registration at load, in this order.
#define NQ_REGISTER_TEXT_DATA_MODEL(Class, MatchName)                                                                  \
    class Class##Helper {                                                                                              \
    public:                                                                                                            \
        Class##Helper() { TextDataModelManager::registerTextDataModel(MatchName, &Class::creatObjFunc); }              \
    };                                                                                                                 \
    static Class##Helper Class##helper;

NQ_REGISTER_TEXT_DATA_MODEL(TextDocumentModel, "ADBE Text Document")
NQ_REGISTER_TEXT_DATA_MODEL(TextSelectorModel, "ADBE Text Selector")
NQ_REGISTER_TEXT_DATA_MODEL(TextAnchorPointModel, "ADBE Text Anchor Point 3D")
NQ_REGISTER_TEXT_DATA_MODEL(TextPositionModel, "ADBE Text Position 3D")
NQ_REGISTER_TEXT_DATA_MODEL(TextScaleModel, "ADBE Text Scale 3D")
NQ_REGISTER_TEXT_DATA_MODEL(TextRotateModel, "ADBE Text Rotation")
NQ_REGISTER_TEXT_DATA_MODEL(TextSkewModel, "ADBE Text Skew")
NQ_REGISTER_TEXT_DATA_MODEL(TextSkewAxisModel, "ADBE Text Skew Axis")
NQ_REGISTER_TEXT_DATA_MODEL(TextOpacityModel, "ADBE Text Opacity")
NQ_REGISTER_TEXT_DATA_MODEL(TextFillModel, "ADBE Text Fill")
NQ_REGISTER_TEXT_DATA_MODEL(TextStrokeModel, "ADBE Text Stroke")
NQ_REGISTER_TEXT_DATA_MODEL(TextLineSpacingModel, "ADBE Text Line Spacing")
NQ_REGISTER_TEXT_DATA_MODEL(TextTrackModel, "ADBE Text Track")

#undef NQ_REGISTER_TEXT_DATA_MODEL

} // namespace Fennick
} // namespace NQVideoEngine
