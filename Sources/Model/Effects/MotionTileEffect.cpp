#include "Model/Effects/MotionTileEffect.h"

#include "Helper/StreamHelper.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<MotionTileEffect>("ADBE Tile");

constexpr double kMaxOutput = 4096.0;

} // namespace

void MotionTileEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    const std::vector<int> indices = {1, 2, 3, 4, 5, 6, 7, 8};
    EffectSampling::Sample(suite, pluginId, layer, mEffectRef, indices, indices,
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            DataPack pack;
            float centre[2] = {0, 0};
            EffectTracks::ReadPoints(suite, pluginId, streams, 0, 1, time, centre);
            pack.centerX = centre[0];
            pack.centerY = centre[1];
            float* floats[] = {&pack.tileWidth, &pack.tileHeight, &pack.outputWidth, &pack.outputHeight};
            for (size_t i = 0; i < 4; ++i) {
                if (streams[1 + i]) {
                    StreamHelper::ReadStreamValue(
                        suite, pluginId, streams[1 + i], &time.time, time.timeMode, floats[i]);
                }
            }
            if (streams[5]) {
                StreamHelper::ReadStreamValue(
                    suite, pluginId, streams[5], &time.time, time.timeMode, &pack.mirrorEdges);
            }
            if (streams[6]) {
                StreamHelper::ReadStreamValue(suite, pluginId, streams[6], &time.time, time.timeMode, &pack.phase);
            }
            if (streams[7]) {
                StreamHelper::ReadStreamValue(
                    suite, pluginId, streams[7], &time.time, time.timeMode, &pack.horizontalPhaseShift);
            }
            mRecords.push_back(pack);
        });
}

void MotionTileEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    EffectSampling::WriteRecords(
        writer, EffectTracks::OwnerDom(mLayerModel), dataToCache, mRecords.size(), [&](JsonWriter& w, size_t i) {
            const DataPack& p = mRecords[i];
            w.StartArray();
            for (float value : {p.centerX, p.centerY, p.tileWidth, p.tileHeight, p.outputWidth, p.outputHeight}) {
                EffectSampling::WriteNumber(w, value);
            }
            w.Int(p.mirrorEdges ? 1 : 0);
            EffectSampling::WriteNumber(w, p.phase);
            w.Int(p.horizontalPhaseShift ? 1 : 0);
            w.EndArray();
        });
}

bool MotionTileEffect::checkSizeOverflow(int width, int height) const
{
    for (const DataPack& p : mRecords) {
        if (static_cast<double>(p.outputWidth) * 0.01 * width > kMaxOutput
            || static_cast<double>(p.outputHeight) * 0.01 * height > kMaxOutput) {
            return true;
        }
    }
    return false;
}

} // namespace Fennick
} // namespace NQVideoEngine
