// The text animator property models: source-text keys, range selectors and the animated properties of an
// animator, each sampled over the layer's time window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "Model/TextAnimator/TextDataModel.h"
#include "core/ColorT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Fennick {

// The first frame index and the values from it; one value for a constant property.
template <typename T> using TextSampleTrack = std::pair<unsigned int, std::vector<T>>;

// One property sampled into one track and written as {"index", "value"} under its key.
template <typename T> class TextSampledModel : public TextDataModel {
public:
    TextSampledModel(AEGP_StreamRefH stream, const char* matchName, const char* key)
        : TextDataModel(stream)
        , mMatchName(matchName)
        , mKey(key)
    {
    }
    std::string matchName() const override { return mMatchName; }
    bool hasAnimation() const override { return mTrack.second.size() > 1; }
    void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool preview) override;
    const TextSampleTrack<T>& track() const { return mTrack; }

private:
    const char* mMatchName;
    const char* mKey;
    TextSampleTrack<T> mTrack{0, {}};
};

#define NQ_TEXT_SAMPLED_MODEL(Class, Type, MatchName, Key)                                                             \
    class Class : public TextSampledModel<Type> {                                                                      \
    public:                                                                                                            \
        explicit Class(AEGP_StreamRefH stream)                                                                         \
            : TextSampledModel<Type>(stream, MatchName, Key)                                                           \
        {                                                                                                              \
        }                                                                                                              \
        static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new Class(stream); }                       \
    };

NQ_TEXT_SAMPLED_MODEL(TextOpacityModel, int, "ADBE Text Opacity", "opacity")
NQ_TEXT_SAMPLED_MODEL(TextSkewModel, float, "ADBE Text Skew", "skew")
NQ_TEXT_SAMPLED_MODEL(TextSkewAxisModel, float, "ADBE Text Skew Axis", "skew_axis")
NQ_TEXT_SAMPLED_MODEL(TextRotateModel, float, "ADBE Text Rotation", "rotate")
NQ_TEXT_SAMPLED_MODEL(TextAnchorPointModel, Core::Vec2T<float>, "ADBE Text Anchor Point 3D", "anchor")
NQ_TEXT_SAMPLED_MODEL(TextPositionModel, Core::Vec2T<float>, "ADBE Text Position 3D", "position")
NQ_TEXT_SAMPLED_MODEL(TextScaleModel, Core::Vec2T<float>, "ADBE Text Scale 3D", "scale")
NQ_TEXT_SAMPLED_MODEL(TextLineSpacingModel, Core::Vec2T<float>, "ADBE Text Line Spacing", "line_spacing")

#undef NQ_TEXT_SAMPLED_MODEL

// One range selector of an animator; its stream is the selector group.
class TextSelectorModel : public TextDataModel {
public:
    explicit TextSelectorModel(AEGP_StreamRefH stream)
        : TextDataModel(stream)
    {
    }
    static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new TextSelectorModel(stream); }
    std::string matchName() const override { return "ADBE Text Selector"; }
    bool hasAnimation() const override;
    void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) override;
    // One element of the animator's "selector" array.
    void toJson(JsonWriter& writer, bool preview) override;

private:
    int mType = 1;
    TextSampleTrack<float> mStart{0, {}}, mEnd{0, {}}, mOffset{0, {}}, mSmoothness{0, {}}, mEaseHigh{0, {}},
        mEaseLow{0, {}};
    int mUnit = 0, mBasis = 0, mShape = 0;
    TextSampleTrack<int> mMode{0, {}}, mAmount{0, {}};
    bool mRandom = false;
    TextSampleTrack<int> mRandomSeed{0, {}};
};

// Fill or stroke colour, hue, opacity, brightness and saturation of an animator; its stream is the animator's
// properties group.
class TextColorModel : public TextDataModel {
public:
    bool hasAnimation() const override;
    void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool preview) override;

protected:
    // kind is "Fill" or "Stroke".
    TextColorModel(AEGP_StreamRefH stream, const char* kind, const char* key)
        : TextDataModel(stream)
        , mKind(kind)
        , mKey(key)
    {
    }

private:
    const char* mKind;
    const char* mKey;
    TextSampleTrack<Core::ColorT<float>> mColor{0, {}};
    TextSampleTrack<float> mHue{0, {}};
    TextSampleTrack<int> mOpacity{0, {}}, mBrightness{0, {}}, mSaturation{0, {}};
};

class TextFillModel : public TextColorModel {
public:
    explicit TextFillModel(AEGP_StreamRefH stream)
        : TextColorModel(stream, "Fill", "text_fill")
    {
    }
    static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new TextFillModel(stream); }
    std::string matchName() const override { return "ADBE Text Fill"; }
};

class TextStrokeModel : public TextColorModel {
public:
    explicit TextStrokeModel(AEGP_StreamRefH stream)
        : TextColorModel(stream, "Stroke", "text_stroke")
    {
    }
    static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new TextStrokeModel(stream); }
    std::string matchName() const override { return "ADBE Text Stroke"; }
};

// Tracking type and amount of an animator; its stream is the animator's properties group.
class TextTrackModel : public TextDataModel {
public:
    explicit TextTrackModel(AEGP_StreamRefH stream)
        : TextDataModel(stream)
    {
    }
    static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new TextTrackModel(stream); }
    std::string matchName() const override { return "ADBE Text Track"; }
    bool hasAnimation() const override;
    void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool preview) override;

private:
    TextSampleTrack<int> mTrackType{0, {}};
    TextSampleTrack<double> mAmount{0, {}};
};

// The source-text keys of the layer's "ADBE Text Document" property; a text equal to the one before is not
// stored again.
class TextDocumentModel : public TextDataModel {
public:
    struct KeyFrameData {
        int frame;
        QString text;
    };

    explicit TextDocumentModel(AEGP_StreamRefH stream)
        : TextDataModel(stream)
    {
    }
    static TextDataModel* creatObjFunc(AEGP_StreamRefH stream) { return new TextDocumentModel(stream); }
    std::string matchName() const override { return "ADBE Text Document"; }
    bool hasAnimation() const override { return mKeyFrames.size() > 1; }
    void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool preview) override;
    const std::vector<KeyFrameData>& keyFrames() const { return mKeyFrames; }

private:
    std::vector<KeyFrameData> mKeyFrames;
};

} // namespace Fennick
} // namespace NQVideoEngine
