// The capture of one host composition: identity, size, frame rate, duration, background colour, its layer
// models and the compositions that use it as a layer source.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "HostAPI.h"
#include "Model/BaseModel.h"

namespace NQVideoEngine {
namespace Fennick {

class LayerModel;
class LayerModel2;

class CompModel final : public BaseModel {
public:
    // Reads the composition from the host; loads no layers.
    CompModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, AEGP_CompH comp);
    // What a composition of a document made without a host holds.
    struct Values {
        int id = 0;
        QString displayName;
        int width = 0;
        int height = 0;
        double frameRate = 0;
        A_Time duration = {0, 1};
        QColor background = QColor(0, 0, 0);
    };
    // A composition of those values without a host handle, named by its id; loads no layers.
    CompModel(AssetsBin* bin, DOM* dom, const Values& values);
    ~CompModel();
    CompModel(const CompModel&) = delete;
    CompModel& operator=(const CompModel&) = delete;

    std::string modelPath() override { return std::to_string(mAEID); }

    int aeID() const { return mAEID; }
    const QString& getUniqueName() const { return mUniqueName; }
    const QString& displayName() const { return mDisplayName; }
    AEGP_CompH compHandle() const { return mComp; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    double frameRate() const { return mFrameRate; }
    QColor backgroundColor() const { return mBackgroundColor; }
    int durationInFrames() const { return mDurationInFrames; }
    // The duration as the host gives it.
    A_Time hostDuration() const { return mHostDuration; }
    float durationInSeconds() const
    {
        return mFrameRate > 0 ? static_cast<float>(mDurationInFrames) / static_cast<float>(mFrameRate) : 0.0f;
    }

    // Builds a layer model for every layer (top first; progress (i + 1) / n after each index), then links
    // parents and parent compositions. The models live as long as the composition. Throws the host's error
    // when a suite cannot be acquired.
    void loadLayers(SPBasicSuite* suite, int pluginId, const std::function<void(float)>& progress);

    // Top layer (host index 0) first.
    const std::vector<BaseLayerModel*>& layers() const { return mLayers; }
    // Appends a layer model below the ones already listed; not owned by the composition.
    void appendLayer(BaseLayerModel* layer) { mLayers.push_back(layer); }
    // One code per layer the older format leaves out: 2 a light, 16 a shape layer.
    const std::vector<int>& nonsupportLayers() const { return mNonsupportLayers; }

    void addParentComp(CompModel* comp);
    void parentComps(std::vector<CompModel*>& out) const { out = mParentComps; }
    bool usedInComp(CompModel* comp) const;
    // The first layer whose UI key equals key; null for an empty key.
    BaseLayerModel* layerWithUIKey(const QString& key) const;

    // Whether a layer (or, recursively, a composition a layer shows) has a replaceable source: an asset or a
    // layer whose display name is "source" and a decimal number.
    bool haveSource(bool recursive) const;

    // The composition object: layers bottom first, "camera" the position of the upper enabled camera.
    // The composition object; durationFrames, when not negative, is written as its duration instead of its own
    // (the part of it a layer shows).
    void toJson(JsonWriter& writer, bool flag, int durationFrames = -1);
    // The animation of every layer of the newer format, in list order.
    void animationToJson(JsonWriter& writer);

private:
    int mAEID = 0;
    QString mUniqueName;
    int mDurationInFrames = 0;
    A_Time mHostDuration = {0, 1};
    int mWidth = 0;
    int mHeight = 0;
    AEGP_CompH mComp;
    QString mDisplayName;
    QColor mBackgroundColor = QColor(0, 0, 0);
    double mFrameRate = 0;
    std::vector<BaseLayerModel*> mLayers;
    std::vector<int> mNonsupportLayers;
    std::vector<CompModel*> mParentComps;
    std::vector<std::unique_ptr<LayerModel2>> mLayerModels2;
    std::vector<std::unique_ptr<LayerModel>> mLayerModels1;

    void updateLayerRelationships(SPBasicSuite* suite);
    // The whole frames of the host duration at the frame rate.
    void setDuration(A_Time duration);
};

} // namespace Fennick
} // namespace NQVideoEngine
