// The layer-style converters: stroke, drop shadow and colour overlay, each sampled once or per composition
// frame and written as one array per sample.
#pragma once

#include <string>
#include <vector>

#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;

class LayerStyleModel {
public:
    // The style stream is borrowed: the caller disposes of it after deleting the converter.
    LayerStyleModel(LayerModel* owner, AEGP_StreamRefH styleStream)
        : mStyleStream(styleStream)
        , mOwner(owner)
    {
    }
    virtual ~LayerStyleModel() = default;
    LayerStyleModel(const LayerStyleModel&) = delete;
    LayerStyleModel& operator=(const LayerStyleModel&) = delete;

    virtual std::string matchName() const = 0;
    // Samples the style's values: once, or per composition frame 0 .. N when a child has two or more keys or
    // an enabled expression.
    virtual void readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) = 0;
    // One sample's array inline, else every sample's array in a data file whose name is written.
    virtual void toJson(JsonWriter& writer, bool dataToCache) = 0;
    // Lets go of the borrowed style stream once its data is read.
    void forgetStream() { mStyleStream = nullptr; }

    // The engine blend mode number of a style blend value (1-based); 0 (Normal), with supported false, for a
    // value the engine cannot draw.
    static int switchAEBlendToJX(int hostValue, bool* supported);

protected:
    AEGP_StreamRefH mStyleStream;
    LayerModel* mOwner;
};

class ColorOverlayLayerStyle : public LayerStyleModel {
public:
    struct Data {
        int blend = 0;
        float red = 0, green = 0, blue = 0;
        float opacity = 0; // host percent / 100
    };
    using LayerStyleModel::LayerStyleModel;
    std::string matchName() const override { return "solidFill/enabled"; }
    void readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<Data> mRecords;
};

class StrokeLayerStyle : public LayerStyleModel {
public:
    struct Data {
        int blend = 0;
        float red = 0, green = 0, blue = 0;
        float opacity = 0;
        float size = 0;
        int position = 0;
    };
    using LayerStyleModel::LayerStyleModel;
    std::string matchName() const override { return "frameFX/enabled"; }
    void readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<Data> mRecords;
};

class DropShadowLayerStyle : public LayerStyleModel {
public:
    struct Data {
        int blend = 0;
        float red = 0, green = 0, blue = 0;
        float opacity = 0;
        float angle = 0;
        float distance = 0;
        float size = 0;
    };
    using LayerStyleModel::LayerStyleModel;
    std::string matchName() const override { return "dropShadow/enabled"; }
    void readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<Data> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
