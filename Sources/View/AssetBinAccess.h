// What the explorer widgets read and change of the current export's assets: the listing, key lookups and
// the editor groups. The owner of the assets bin supplies it; a widget without one shows nothing.
#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

class AssetBinAccess {
public:
    virtual ~AssetBinAccess() = default;

    // Every asset, descending by index.
    virtual std::vector<AssetModel*> sortedAssets() const = 0;
    virtual AssetModel* asset(const QString& key) const = 0;
    // The assets whose UI key equals key exactly.
    virtual std::vector<AssetModel*> assetsWithUIKey(const QString& key) const = 0;

    // Editor groups, numbered from 1; 0 for an asset that is not editable.
    virtual int groupOf(const AssetModel* asset) const = 0;
    virtual int numGroups() const = 0;
    // The assets of a group by inner index; empty for a group that does not exist.
    virtual std::vector<AssetModel*> groupAssets(int group) const = 0;
    // Moves assets into group at inner index (-1 the end; group 0 non-editable; negative or one past the last
    // a new group); reversed inserts them in reverse order; done runs
    // once the move has been carried out, possibly later.
    virtual void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool reversed,
        const std::function<void()>& done)
        = 0;
    // Moves group to position index at once, renumbering the groups.
    virtual void moveGroupToIndex(int group, int index) = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
