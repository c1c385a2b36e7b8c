// The newer document format's layer model: the layer's identity, time range, blending and source read once
// from the host, its source registered as an asset, and its whole property tree captured.
#pragma once

#include <string>

#include <QColor>
#include <QString>

#include "HostAPI.h"
#include "Model/BaseModel.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel2 final : public BaseLayerModel {
public:
    // The host's object type (-1 none, 0 audio/video, 1 light, 2 camera, 3 text, 4 shape) and layer flags.
    static void GetLayerTypeAndFlags(SPBasicSuite* suite, AEGP_LayerH layer, int* type, int* flags);

    // Captures the layer; a composition source is modelled (and its layers loaded) before this returns.
    // Throws the host's error when a suite cannot be acquired.
    LayerModel2(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp, AEGP_LayerH layer,
        int layerType, int layerFlags);
    ~LayerModel2();
    LayerModel2(const LayerModel2&) = delete;
    LayerModel2& operator=(const LayerModel2&) = delete;

    // "<composition id>:<layer id>-<layer index>".
    std::string modelPath() override;
    int aeID() const override { return mAEID; }
    int parentAEID() const override { return mParentAEID; }
    void setParentAEID(int id) override { mParentAEID = id; }
    double streatchRatio() const override { return mStretch; }
    double startTime() const override { return mStartTime; }
    double inPoint() const override { return mInPoint; }
    double outPoint() const override { return mInPoint + mDuration; }
    double duration() const override { return mDuration; }
    double finalInPoint() const override { return mFinalInPoint; }
    void setFinalInPoint(double t) override { mFinalInPoint = t; }
    int durationInFrames() const override;
    int getInPointInFrames() const override;
    int getOutPointInFrames() const override;
    int getStartTimeInFrames() const override;
    const QString& layerName() const override { return mLayerName; }
    const QString& sourceName() const override { return mSourceName; }
    const QString& displayName() const override { return mLayerName.isEmpty() ? mSourceName : mLayerName; }
    QColor labelColor() const override { return mLabelColor; }
    QString asset() const override { return mAssetKey; }
    CompModel* getComp() override { return mComp; }
    bool usedAsMatte() const override { return mUsedAsMatte; }
    bool hasMatte() const override { return mTransferMode.track_matte != 0; }
    bool hasAnimation(char const* matchName) const override;
    bool hasEffect(char const* matchName) const override;
    int numEffects() const override;
    // The effect with its keyframes inline; {} when the effect group lacks it, nothing without the group.
    void effectToJson(JsonWriter& writer, const char* matchName) override;
    bool isCameraLayer() const override { return mLayerType == AEGP_ObjectType_CAMERA; }
    bool isSolidLayer() const override { return mSolid; }
    bool isEnabled() const override { return (mLayerFlags & AEGP_LayerFlag_VIDEO_ACTIVE) != 0; }
    DOMType domType() const override { return kDOMTypeJX2; }
    void toJson(JsonWriter& writer, bool unused) override;

    void animtionToJson(JsonWriter& writer);
    GroupStream* layerStream() const { return mLayerStream; }
    int layerType() const { return mLayerType; }
    int layerFlags() const { return mLayerFlags; }
    int layerIndex() const { return mLayerIndex; }
    int lightType() const { return mLightType; }
    const AEGP_LayerTransferMode& transferMode() const { return mTransferMode; }
    // The composition's size for non-footage, adjustment and null layers; else the source asset's size.
    int width() const;
    int height() const;
    static std::string maximumEffectsVersion() { return "2.0.0"; }

private:
    void loadBasicInfo(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers);
    void loadTimeRange(const AEGP_LayerSuite13* layers);
    void loadSource(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers);
    void loadStreams(SPBasicSuite* suite, int pluginId);
    GroupStream* effectParade() const;
    int frames(double seconds) const;

    CompModel* mComp;
    AEGP_LayerH mLayer;
    GroupStream* mLayerStream = nullptr;
    int mLayerIndex = 0;
    int mAEID = 0;
    QColor mLabelColor;
    int mParentAEID = -1;
    int mLayerType;
    int mLayerFlags;
    int mLightType = 0;
    bool mUsedAsMatte = false;
    AEGP_LayerTransferMode mTransferMode = {0, 0, 0};
    double mInPoint = 0;
    double mDuration = 0;
    double mStartTime = 0;
    double mFinalInPoint = 0;
    double mStretch = 1.0;
    QString mLayerName;
    QString mSourceName;
    QString mAssetKey;
    int mWidth = 0;
    int mHeight = 0;
    bool mSolid = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
