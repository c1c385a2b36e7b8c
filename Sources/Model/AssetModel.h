// One replaceable asset of an export: identity in the template, the host object it comes from, its files,
// size, timing and editor group. The accessors the composition set and the layer models read are here;
// construction from the host, files, images and edit data come with the asset bin.
#pragma once

#include <string>

#include <QString>
#include <QVector>

#include "HostAPI.h"
#include "Model/BaseModel.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel : public BaseModel {
public:
    // Asset types, as the engine's source types.
    enum Type { kTypeFile = 1, kTypeComposition = 3, kTypeSolid = 4, kTypeText = 6 };

    AssetModel(AssetsBin* bin, int type, int aeID, const QString& key, const QString& name,
        const QString& displayName, const QString& filePath)
        : BaseModel(bin, nullptr)
        , mAEID(aeID)
        , mKey(key)
        , mName(name)
        , mDisplayName(displayName)
        , mFilePath(filePath)
        , mType(type)
    {
    }
    virtual ~AssetModel() = default;

    std::string modelPath() override { return std::to_string(mAEID); }

    int getAEID() const { return mAEID; }
    const QString& getKey() const { return mKey; }
    const QString& getName() const { return mName; }
    const QString& getDisplayName() const { return mDisplayName; }
    const QString& getFilePath() const { return mFilePath; }
    int getType() const { return mType; }
    unsigned long long index() const { return mIndex; }
    void setIndex(unsigned long long index) { mIndex = index; }

private:
    unsigned long long mIndex = 0;
    int mAEID;
    QString mKey;
    QString mName;
    QString mDisplayName;
    QString mFilePath;
    int mType;
};

} // namespace Fennick
} // namespace NQVideoEngine
