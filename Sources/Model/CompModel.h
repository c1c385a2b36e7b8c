// The capture of one host composition: identity, size, frame rate, duration, background colour, its layer
// models and the compositions that use it as a layer source.
#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "HostAPI.h"
#include "Model/BaseModel.h"

namespace NQVideoEngine {
namespace Fennick {

class CompModel final : public BaseModel {
public:
    // Reads the composition from the host; loads no layers.
    CompModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, AEGP_CompH comp);
    ~CompModel() = default;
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
    float durationInSeconds() const
    {
        return mFrameRate > 0 ? static_cast<float>(mDurationInFrames) / static_cast<float>(mFrameRate) : 0.0f;
    }

    // Top layer (host index 0) first. The models are not owned by the composition.
    const std::vector<BaseLayerModel*>& layers() const { return mLayers; }
    // Appends a layer model below the ones already listed.
    void appendLayer(BaseLayerModel* layer) { mLayers.push_back(layer); }
    const std::vector<int>& nonsupportLayers() const { return mNonsupportLayers; }

    void addParentComp(CompModel* comp);
    void parentComps(std::vector<CompModel*>& out) const { out = mParentComps; }
    bool usedInComp(CompModel* comp) const;
    // The first layer whose UI key equals key; null for an empty key.
    BaseLayerModel* layerWithUIKey(const QString& key) const;

    // The composition object: layers bottom first, "camera" the position of the upper enabled camera.
    void toJson(JsonWriter& writer, bool flag);

private:
    int mAEID = 0;
    QString mUniqueName;
    int mDurationInFrames = 0;
    int mWidth = 0;
    int mHeight = 0;
    AEGP_CompH mComp;
    QString mDisplayName;
    QColor mBackgroundColor = QColor(0, 0, 0);
    double mFrameRate = 0;
    std::vector<BaseLayerModel*> mLayers;
    std::vector<int> mNonsupportLayers;
    std::vector<CompModel*> mParentComps;
};

} // namespace Fennick
} // namespace NQVideoEngine
