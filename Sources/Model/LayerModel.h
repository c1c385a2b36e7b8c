// The older document format's layer model: frame-by-frame transform sampling and the static host queries
// of a layer (names, markers, zoom and time remap).
#pragma once

#include <vector>

#include <QPointF>
#include <QString>
#include <QVector>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"
#include "core/Mat4T.h"
#include "gl/BlendModes.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel {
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
    static bool HasTimeRemapAnimation(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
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
};

// The host's matrix as the engine's, element by element in the same order.
Core::Mat4T<float> ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix);

} // namespace Fennick
} // namespace NQVideoEngine
