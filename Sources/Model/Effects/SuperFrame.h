// The frame effect converter: the frame and content layers as ids of exported layers, and the scale types,
// margins, insets and order as index-and-values tracks.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

class SuperFrame : public EffectModel {
public:
    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "JX_Super_Frame"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // Thirteen values inline when no track holds more than one value, else an object of tracks in a data file.
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    // The id of the exported layer a layer parameter names, read at composition time 0; empty for none.
    QString readLayerId(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_StreamRefH stream) const;

    bool mAnimated = false;
    QString mFrameLayerId; // parameter 2
    QString mContentLayerId; // parameter 3
    Track<int> mFrameScaleType{0, {1}}; // 1
    Track<int> mContentScaleType{0, {1}}; // 10
    Track<int> mContentOrder{0, {1}}; // 17
    Track<std::vector<float>> mMargin{0, {{0, 0, 0, 0}}}; // 5, 6, 7, 8
    Track<std::vector<float>> mContentInset{0, {{0, 0, 0, 0}}}; // 12, 13, 14, 15
};

} // namespace Fennick
} // namespace NQVideoEngine
