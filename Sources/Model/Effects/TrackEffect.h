// The shared frame of the converters that sample each parameter as its own track: a static parameter gives one
// value, a keyframed one a value per frame over its keyed span, an expression one over the layer's window (each
// with its own start frame), and choice parameters a (frame, value) pair per keyframe. Nothing animated: one flat
// array of the first values; else an object of the tracks by key in a data file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Helper/StreamHelper.h"
#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

class TrackEffect : public EffectModel {
public:
    enum class Kind {
        Number, // floats
        Integer, // host values truncated
        Point, // x, y
        Color, // red, green, blue, alpha
        Choice, // (frame, value) pairs
    };

    // One parameter: its host index, key, kind and samples, which start as one initial value at frame 0.
    struct Track {
        Track(int index, const char* key, Kind kind, float initial);
        Track(int index, const char* key, const Vec2T<float>& initial);
        Track(int index, const char* key, const ColorT<float>& initial);

        // The number of values (or pairs) held.
        size_t size() const;

        int index;
        const char* key;
        Kind kind;
        std::pair<unsigned int, std::vector<float>> numbers;
        std::pair<unsigned int, std::vector<int>> integers;
        std::pair<unsigned int, std::vector<Vec2T<float>>> points;
        std::pair<unsigned int, std::vector<ColorT<float>>> colors;
        std::vector<std::pair<unsigned int, int>> choices;
    };

    TrackEffect(LayerModel* layerModel, AEGP_EffectRefH effect, std::vector<Track> tracks);
    ~TrackEffect() override;

    // Asks for every track's stream, then samples each one the host gives; a track without a stream keeps its
    // initial value.
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

    bool animated() const { return mAnimated; }
    const std::vector<Track>& tracks() const { return mTracks; }

private:
    bool mAnimated = false;
    std::vector<Track> mTracks;
};

} // namespace Fennick
} // namespace NQVideoEngine
