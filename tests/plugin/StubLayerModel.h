// A layer model of the plug-in tests with the values a test gives it.
#pragma once

#include <string>

#include <QColor>
#include <QString>

#include "Model/BaseModel.h"

namespace PluginTest {

using NQVideoEngine::Fennick::AssetsBin;
using NQVideoEngine::Fennick::BaseLayerModel;
using NQVideoEngine::Fennick::CompModel;
using NQVideoEngine::Fennick::DOM;
using NQVideoEngine::Fennick::DOMType;
using NQVideoEngine::Fennick::JsonWriter;
using NQVideoEngine::Fennick::kDOMTypeJX2;

// A layer model with the values a test gives it; its object is {"id": host id}.
class StubLayer final : public BaseLayerModel {
public:
    // The bin and the DOM go straight to the base class. Without an asset argument, asset()
    // returns an empty string.
    StubLayer(AssetsBin* bin, DOM* dom, int id, const QString& name, const QString& asset = QString())
        : BaseLayerModel(bin, dom)
        , mId(id)
        , mName(name)
        , mAsset(asset)
    {
    }
    // The path is the id in decimal, so a layer with id 7 has the path "7".
    std::string modelPath() override { return std::to_string(mId); }
    int aeID() const override { return mId; }
    int parentAEID() const override { return -1; }
    // The new parent is dropped, so parentAEID() stays -1 whatever a caller sets.
    void setParentAEID(int) override {}
    double streatchRatio() const override { return stretch; }
    double startTime() const override { return start; }
    double inPoint() const override { return in; }
    // Derived, not stored: with in = 2 and length = 10 the layer ends at 12. Neither start nor
    // stretch enters into it.
    double outPoint() const override { return in + length; }
    double duration() const override { return length; }
    double finalInPoint() const override { return finalIn; }
    void setFinalInPoint(double t) override { finalIn = t; }
    int durationInFrames() const override { return 0; }
    // The frame values are independent of the times in seconds. A test that needs both has to set
    // both, as no frame rate links them here.
    int getInPointInFrames() const override { return inFrame; }
    int getOutPointInFrames() const override { return outFrame; }
    int getStartTimeInFrames() const override { return 0; }
    // All three names refer to the one member string, so a returned reference is valid only while
    // the layer exists.
    const QString& layerName() const override { return mName; }
    const QString& sourceName() const override { return mName; }
    const QString& displayName() const override { return mName; }
    QColor labelColor() const override { return QColor(); }
    QString asset() const override { return mAsset; }
    CompModel* getComp() override { return holder; }
    bool usedAsMatte() const override { return false; }
    bool hasMatte() const override { return false; }
    bool hasAnimation(char const*) const override { return false; }
    bool hasEffect(char const*) const override { return false; }
    int numEffects() const override { return 0; }
    void effectToJson(JsonWriter&, const char*) override {}
    bool isCameraLayer() const override { return camera; }
    bool isSolidLayer() const override { return false; }
    bool isEnabled() const override { return enabled; }
    DOMType domType() const override { return kDOMTypeJX2; }
    // Writes one complete object, {"id":5} for id 5, and ignores the flag. The writer must be at a
    // point where a value may stand.
    void toJson(JsonWriter& writer, bool) override
    {
        writer.StartObject();
        writer.Key("id");
        writer.Int(mId);
        writer.EndObject();
    }

    // The public fields are a test's controls. The getters read them on each call, so a change
    // takes effect at once, even after the layer has been handed over.
    double stretch = 1, start = 0, in = 0, length = 10, finalIn = -1;
    int inFrame = 0, outFrame = 0;
    // A plain pointer that the stub neither creates nor deletes. It is null until a test sets it,
    // and getComp() then returns it as it is.
    CompModel* holder = nullptr;
    bool camera = false, enabled = true;

private:
    int mId;
    QString mName;
    QString mAsset;
};

} // namespace PluginTest
