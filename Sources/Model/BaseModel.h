// The common bases of the export model: every asset, composition and layer model, and the layer-model
// interface shared by the two document formats.
#pragma once

#include <string>

#include <QColor>
#include <QString>

#include "Model/DOMType.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;
class CompModel;
class DOM;

// The document and asset bin a model belongs to (not owned), and the designer's UI key and extra data.
class BaseModel {
public:
    BaseModel(AssetsBin* assetsBin, DOM* dom)
        : mDOM(dom)
        , mAssetsBin(assetsBin)
    {
    }
    virtual std::string modelPath() = 0;

    QString getUIKey() const { return mUIKey; }
    void setUIKey(const QString& key) { mUIKey = key; }
    QString getExtraData() const { return mExtraData; }
    void setExtraData(const QString& text) { mExtraData = text; }
    bool hasExtraData() const { return !mExtraData.isEmpty(); }

    DOM* dom() const { return mDOM; }
    AssetsBin* assetsBin() const { return mAssetsBin; }

protected:
    // Not virtual: a model is destroyed through its concrete type.
    ~BaseModel() = default;

    QString mUIKey;
    QString mExtraData;
    DOM* mDOM;
    AssetsBin* mAssetsBin;
};

// A layer model of either document format; every operation is implemented by both.
class BaseLayerModel : public BaseModel {
public:
    BaseLayerModel(AssetsBin* assetsBin, DOM* dom)
        : BaseModel(assetsBin, dom)
    {
    }

    virtual int aeID() const = 0;
    virtual int parentAEID() const = 0;
    virtual void setParentAEID(int id) = 0;
    virtual double streatchRatio() const = 0;
    virtual double startTime() const = 0;
    virtual double inPoint() const = 0;
    virtual double outPoint() const = 0;
    virtual double duration() const = 0;
    virtual double finalInPoint() const = 0;
    virtual void setFinalInPoint(double t) = 0;
    virtual int durationInFrames() const = 0;
    virtual int getInPointInFrames() const = 0;
    virtual int getOutPointInFrames() const = 0;
    virtual int getStartTimeInFrames() const = 0;
    virtual const QString& layerName() const = 0;
    virtual const QString& sourceName() const = 0;
    virtual const QString& displayName() const = 0;
    virtual QColor labelColor() const = 0;
    virtual QString asset() const = 0;
    virtual CompModel* getComp() = 0;
    virtual bool usedAsMatte() const = 0;
    virtual bool hasMatte() const = 0;
    virtual bool hasAnimation(char const* matchName) const = 0;
    virtual bool hasEffect(char const* matchName) const = 0;
    virtual int numEffects() const = 0;
    virtual void effectToJson(JsonWriter& writer, const char* matchName) = 0;
    virtual bool isCameraLayer() const = 0;
    virtual bool isSolidLayer() const = 0;
    virtual bool isEnabled() const = 0;
    virtual DOMType domType() const = 0;
    virtual void toJson(JsonWriter& writer, bool preview) = 0;

protected:
    ~BaseLayerModel() = default;
};

} // namespace Fennick
} // namespace NQVideoEngine
