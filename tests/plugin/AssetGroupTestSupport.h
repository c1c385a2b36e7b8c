// An assets bin with editor groups of solid assets and their own edit data, and the undo history's access to it.
#pragma once

#include <functional>
#include <set>

#include <QColor>
#include <QString>

#include "AssetCanvasTestSupport.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"

namespace AssetCanvasTest {

using NQVideoEngine::Fennick::AssetsBin;
using NQVideoEngine::Fennick::DOM;
using NQVideoEngine::Fennick::IdleQueue;

struct GroupBin {
    GroupBin()
    {
        bin.setDocument(&dom);
        bin.setIdleQueue(&queue);
    }
    ~GroupBin() { bin.clear(); }

    // A solid asset of the colour and size, put last into group (a new group when past the last one).
    AssetModel* solid(const QString& key, const QString& colour, int width, int height, int group)
    {
        AssetModel* asset = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 0, key, colour, key, colour));
        asset->setSize(width, height);
        bin.setAssetGroup(asset, group);
        return asset;
    }
    // The assets' own edit data, except for the assets the test has taken it from.
    std::function<NQVideoEngine::Fennick::AssetLayerEditData*(AssetModel*)> source()
    {
        return [this](AssetModel* asset) -> NQVideoEngine::Fennick::AssetLayerEditData* {
            return without.count(asset) ? nullptr : asset->getEditorData();
        };
    }
    void runQueue()
    {
        while (queue.hasTask())
            queue.updateQueue();
    }

    DOM dom{NQVideoEngine::Fennick::kDOMTypeJX2};
    IdleQueue queue;
    AssetsBin bin;
    std::set<AssetModel*> without;
    NQVideoEngine::Fennick::AssetsBinEditAccess access{&bin};
};

} // namespace AssetCanvasTest
