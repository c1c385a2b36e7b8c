// The motion tile converter, and the check that its output stays within 4096 pixels each way.
#pragma once

#include <string>
#include <vector>

#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

class MotionTileEffect : public EffectModel {
public:
    // The host's values; widths and heights in percent of the layer's size.
    struct DataPack {
        float centerX = 0, centerY = 0; // parameter 1
        float tileWidth = 0; // 2
        float tileHeight = 0; // 3
        float outputWidth = 0; // 4
        float outputHeight = 0; // 5
        bool mirrorEdges = false; // 6
        float phase = 0; // 7
        bool horizontalPhaseShift = false; // 8
    };

    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "ADBE Tile"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // One record as 9 numbers inline (the checkboxes 0 or 1), else a data file.
    void toJson(JsonWriter& writer, bool dataToCache) override;

    // Some record's output is wider or higher than 4096 pixels for a layer of that size.
    bool checkSizeOverflow(int width, int height) const;

    const std::vector<DataPack>& records() const { return mRecords; }

private:
    std::vector<DataPack> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
