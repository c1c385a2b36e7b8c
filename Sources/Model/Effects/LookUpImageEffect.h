// The converter of the look-up image effect: the layer holding the look-up image (when it is exported in the
// same composition), the look-up type, and the intensity sampled per frame when it is animated.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

// Writes {"layer": host layer id as text or "", "type": integer, "intensity": number or data-file name}.
class LookUpImageEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~LookUpImageEffect() override;

    std::string effectMatchName() const override { return "JX_Look_Up_Image"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    // The id as text when a layer model of the effect's composition has it, else empty.
    QString exportedLayer(SPBasicSuite* suite, AEGP_LayerH layer, AEGP_LayerIDVal id) const;

    int mLookUpType = 0;
    QString mLookUpLayer;
    std::vector<float> mIntensity;
};

} // namespace Fennick
} // namespace NQVideoEngine
