// What the views of assets learn from the model: an asset's edit data or the asset itself going away, and the
// current document being cleared. The views let go of what they hold before it is freed.
#pragma once

#include <memory>

#include <QObject>

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

class AssetEvents : public QObject {
    Q_OBJECT
public:
    // The one instance, made on first use and never destroyed.
    static AssetEvents* Instance();

signals:
    // The asset's edit data is about to be deleted (made not editable, or of another editor type).
    void editDataReleasing(AssetModel* asset);
    // The asset is being destroyed; only its address may be compared.
    void assetDestroying(AssetModel* asset);
    // The current document is about to release its assets.
    void documentClearing();

private:
    AssetEvents() = default;
};

// Names an asset without owning it and knows when the asset is gone.
class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(AssetModel* asset);

    // Null once the asset has been destroyed.
    AssetModel* get() const;
    // Whether the handle was made for that address, gone or not (for an asset being destroyed).
    bool refersTo(const AssetModel* asset) const { return asset && mAsset == asset; }
    bool operator==(const AssetHandle& other) const { return get() == other.get(); }

private:
    AssetModel* mAsset = nullptr;
    std::weak_ptr<const void> mLife;
};

} // namespace Fennick
} // namespace NQVideoEngine
