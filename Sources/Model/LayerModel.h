// The older document format's layer model: the layer classified into the engine's layer types, its time
// range in frames, its source registered as an asset, its transform (and a camera's zoom, a time remap)
// sampled frame by frame, its masks as outlines; and the static host queries of a layer (names, markers,
// zoom, time remap, world transform).
#pragma once

#include <string>
#include <vector>

#include <QPointF>
#include <QString>
#include <QVector>

#include <QColor>

#include "HostAPI.h"
#include "Model/BaseModel.h"
#include "Model/Stream/BaseStream.h"
#include "core/Mat4T.h"
#include "gl/BlendModes.h"

namespace NQVideoEngine {
namespace Fennick {

class EffectModelManager;
class LayerStyleManager;
class MaskModel;

class LayerModel final : public BaseLayerModel {
public:
    // One sampled transform; the five optional values are present for 3-D records only.
    struct NormalAnimationData {
        double anchorX = 0, anchorY = 0;
        double positionX = 0, positionY = 0;
        double scaleX = 1, scaleY = 1;
        double rotation = 0;
        double opacity = 1;
        double* anchorZ = nullptr;
        double* positionZ = nullptr;
        double* scaleZ = nullptr;
        double* rotationX = nullptr;
        double* rotationY = nullptr;

        NormalAnimationData() = default;
        NormalAnimationData(double ax, double ay, double az, double px, double py, double pz, double sx, double sy,
            double sz, double r, double o, double rx, double ry);
        NormalAnimationData(const NormalAnimationData& other);
        NormalAnimationData& operator=(const NormalAnimationData& other);
        ~NormalAnimationData();

        bool isEqual(const NormalAnimationData& other) const;
        void toJson(JsonWriter& writer) const;
        // Drops the optional values: a 2-D record.
        void make2D();
    };

    // The engine's layer-type bits of a host layer; item and interp (may be null) receive the source item and
    // the main footage's interpretation.
    static int GetLayerType(SPBasicSuite* suite, AEGP_LayerH layer, AEGP_ItemH* item, AEGP_FootageInterp* interp);
    // The host transfer mode's blend mode.
    static int GetLayerBlendMode(SPBasicSuite* suite, AEGP_LayerH layer);
    // The translated name of the layer's host blend mode when the engine draws it otherwise (dissolve, the
    // stencils and silhouettes, ...); empty for the others.
    static QString setNonsupportBlendModel(SPBasicSuite* suite, AEGP_LayerH layer);

    // Captures a layer of known type (0: the constructor classifies it); interp may be null. Throws the
    // host's error when a suite cannot be acquired.
    LayerModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp, AEGP_LayerH layer,
        AEGP_FootageInterp* interp, int type);
    // Captures a guide layer as a disabled null layer.
    LayerModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp, AEGP_LayerH layer,
        bool is3D);
    ~LayerModel();
    LayerModel(const LayerModel&) = delete;
    LayerModel& operator=(const LayerModel&) = delete;

    std::string modelPath() override;
    int aeID() const override { return mAEID; }
    int parentAEID() const override { return mParentAEID; }
    void setParentAEID(int id) override { mParentAEID = id; }
    double streatchRatio() const override { return mStretch; }
    double startTime() const override;
    double inPoint() const override;
    double outPoint() const override;
    double duration() const override;
    double finalInPoint() const override { return mFinalInPoint; }
    void setFinalInPoint(double t) override { mFinalInPoint = t; }
    int durationInFrames() const override { return mDurationFrames; }
    int getInPointInFrames() const override { return mInFrame; }
    int getOutPointInFrames() const override { return mInFrame + mDurationFrames; }
    int getStartTimeInFrames() const override { return mStartFrame; }
    const QString& layerName() const override { return mLayerName; }
    const QString& sourceName() const override { return mSourceName; }
    const QString& displayName() const override { return mLayerName.isEmpty() ? mSourceName : mLayerName; }
    QColor labelColor() const override { return mLabelColor; }
    QString asset() const override { return mAssetKey; }
    CompModel* getComp() override { return mComp; }
    bool usedAsMatte() const override { return mUsedAsMatte; }
    bool hasMatte() const override { return mTrackMatte != 0; }
    // Only the transform group, when two or more records were sampled.
    bool hasAnimation(char const* matchName) const override;
    bool hasEffect(char const* matchName) const override;
    int numEffects() const override;
    void effectToJson(JsonWriter& writer, const char* matchName) override;
    bool isCameraLayer() const override { return (mLayerType & 0x4) != 0; }
    bool isSolidLayer() const override { return (mLayerType & 0x40) != 0; }
    bool isEnabled() const override { return mEnabled; }
    DOMType domType() const override { return kDOMTypeJX1; }
    // The layer object; long sample lists go to data files (to the cache folder with toCache).
    void toJson(JsonWriter& writer, bool toCache) override;

    AEGP_LayerH layerHandle() const { return mLayer; }
    int layerIndex() const { return mLayerIndex; }
    int layerType() const { return mLayerType; }
    EffectModelManager* effects() const { return mEffects; }
    LayerStyleManager* styles() const { return mStyles; }
    int getBlendMode() const { return mBlendMode; }
    void setBlendMode(int mode) { mBlendMode = mode; }
    int trackMatte() const { return mTrackMatte; }
    int resampleMode() const { return mResampleMode; }
    void setResampleMode(int mode) { mResampleMode = mode; }
    const MaskModel* maskModel() const { return mMask; }
    const std::vector<NormalAnimationData*>& transformRecords() const { return mRecords; }
    const std::vector<double>& zoomSamples() const { return mZoom; }
    const std::vector<double>& timeRemapSamples() const { return mTimeRemap; }
    // The model's transform records, as AnimationDataToJson writes them.
    void animationDataToJson(JsonWriter& writer, bool compact) const;

    // The engine blend mode of a host transfer mode; Normal, with supported false, for a mode the engine
    // cannot draw or outside 0 .. 37.
    static Core::BlendMode ConvertAEBlendToJX(int hostMode, bool* supported);

    static bool HasNormalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool is3D);
    // Appends one record per sampled frame (frame 0 only with onlyFirst).
    static void ReadNormalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool onlyFirst,
        std::vector<NormalAnimationData*>* out, bool is3D, bool isCamera);
    static bool HasFocalAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    static void ReadFocalAnimation(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool onlyFirst, std::vector<double>* out);
    // The layer's time-remapping switch is on and the layer has the stream.
    static bool IsTimeRemapped(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // Replaces out with the time-remap samples; the first sampled frame.
    static int ReadTimeRemapAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, std::vector<double>* out);

    // The files of a footage item (every file of a sequence), with "/" separators; empty for anything else.
    static QVector<QString> GetItemSourceFiles(SPBasicSuite* suite, AEGP_ItemH item);
    static QVector<QString> GetLayerSourceFiles(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);

    // The layer name, else the source name.
    static QString GetLayerName(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // The layer name, and the source name only when the layer name is empty (else the source name is empty).
    static void GetLayerNames(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, QString* layerName, QString* sourceName);
    // The zero-terminated UTF-16 text of a memory handle, which is freed; empty for a null handle.
    static QString ReadUtf16Handle(SPBasicSuite* suite, AEGP_MemHandle handle);

    static int GetLayerNumMarkers(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // Empty for an index outside 0 .. count - 1.
    static QString GetLayerMarkerContentByIndex(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index);
    // Replaces the marker by one whose comment is text; false for a bad index or without a marker stream.
    static bool SetLayerMarkerContentByIndex(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index, const QString& text);
    static bool AddNewMarkerAtLayerTime(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, A_Time time, const QString& text);
    static bool HasMarkerAtLayerTime(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, A_Time time);
    static bool GetLayerMarkerLayerTimeByIndex(
        SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, int index, A_Time* time);

    // The layer's placement in its composition at the layer's current time: anchor, position, scale (1 = 100 %),
    // rotation in degrees and opacity (0 .. 1).
    static void ReadLayerWorld2DTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, QPointF& anchor,
        QPointF& position, QPointF& scale, double& rotation, double& opacity);
    // The layer's first "CC Power Pin" or "ADBE Corner Pin" effect; the caller disposes the reference.
    static bool GetLayerCornerPinEffect(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH* out);

    // Exactly one record as an object, else an array; the compact form trims equal records at both ends
    // and writes {"index": leading records removed, "value": [records]}.
    static void AnimationDataToJson(
        JsonWriter& writer, const std::vector<NormalAnimationData*>& records, bool compact);

private:
    void loadNames(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers);
    void loadTimeRange(const AEGP_LayerSuite13* layers);
    double fps() const;
    void release();

    CompModel* mComp;
    AEGP_LayerH mLayer;
    int mLayerIndex = 0;
    int mAEID = 0;
    QString mAssetKey;
    QString mLayerName;
    QString mSourceName;
    int mParentAEID = -1;
    int mLayerType = 0;
    int mBlendMode = 0;
    int mTrackMatte = 0;
    int mResampleMode = 0;
    bool mCamera = false;
    bool mUsedAsMatte = false;
    bool mEnabled = false;
    int mInFrame = 0;
    int mDurationFrames = 0;
    int mStartFrame = 0;
    double mFinalInPoint;
    double mStretch = 1.0;
    float mAnchorOffset[2] = {0, 0};
    QColor mLabelColor;
    EffectModelManager* mEffects = nullptr;
    LayerStyleManager* mStyles = nullptr;
    MaskModel* mMask = nullptr;
    std::vector<NormalAnimationData*> mRecords;
    std::vector<double> mZoom;
    int mTimeRemapStart = 0;
    std::vector<double> mTimeRemap;
    QString mNonsupportBlend;
};

// The host's matrix as the engine's, element by element in the same order.
Core::Mat4T<float> ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix);

} // namespace Fennick
} // namespace NQVideoEngine
