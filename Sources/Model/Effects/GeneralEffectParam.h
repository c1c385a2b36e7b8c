// One sampled value of a definition-driven effect parameter, and its conversion from a host value.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

// Four float slots, zero when created; for layer and mask ids (stream types 9 and 10) the first slot holds a
// signed 32-bit integer instead.
struct ParameterValue {
    union {
        float f[4];
        int32_t id;
    };
    ParameterValue()
        : f{0, 0, 0, 0}
    {
    }
};
static_assert(sizeof(ParameterValue) == 16, "four 32-bit slots");

class DOM;

// One exported parameter of a definition: its host index and stream type, and its samples per composition frame
// from the start frame on.
class GeneralEffectParam1 {
public:
    explicit GeneralEffectParam1(const QJsonObject& object);

    // The parameter has a name and the host stream has the parameter's type.
    bool validate(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_StreamRefH stream) const;
    // Samples the stream over the window (CommonUtils::CollectParameterValueFunc).
    void readData(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase, double inPoint,
        double duration, double compDuration, double frameDuration);
    // For a layer or mask parameter, finds the uuid of every sampled reference, so that toJson reads no host.
    void resolveLayers(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer);
    // The parameter object: name, match name, start frame, type, index, frame count and value(s). A layer or
    // mask reference not resolved before is looked up in the host.
    void toJson(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, JsonWriter& writer, bool dataToCache) const;

    // One sample by type: points and colours as arrays, a one-dimensional value as a number, a layer or mask
    // reference as the referenced layer's uuid; null for a type without a value.
    static void ValueToJson(
        DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, const ParameterValue& value, int type, JsonWriter& writer);
    // The uuid of the exported layer model of host layer id layerId in the effect layer's composition; empty when
    // there is none.
    static QString LayerID2LayerUUID(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, int layerId);

    // Fills out from a host value by the host's stream type: 1 and 2 as x, y, z; 3 and 4 as x, y; 5 as one
    // value; 6 as red, green, blue, alpha from the host's alpha-first colour; 9 and 10 as the id. Any other
    // type leaves out unchanged.
    static void ValueFromStreamValue(ParameterValue& out, const AEGP_StreamValue2& in, int streamType);

    QString name;
    QString matchName;
    unsigned int startFrame = 0;
    std::vector<ParameterValue> samples;
    int paramIndex = 0;
    int type = 0;
    bool forceInteger = false;
    bool disableAnimation = false;
    bool hasName = false;
    // The uuids of the sampled layer or mask references by host id, after resolveLayers.
    std::map<int32_t, QString> layerUUIDs;
    bool layersResolved = false;
};

} // namespace Fennick
} // namespace NQVideoEngine
