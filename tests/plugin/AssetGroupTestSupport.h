// An assets bin with editor groups of solid assets, each with edit data kept by the test.
#pragma once

#include <map>
#include <memory>

#include <QColor>
#include <QString>

#include "AssetCanvasTestSupport.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"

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
        data[asset] = std::make_unique<FakeEditData>();
        return asset;
    }
    FakeEditData* editData(AssetModel* asset)
    {
        auto it = data.find(asset);
        return it == data.end() ? nullptr : it->second.get();
    }
    // What the widgets are given to find an asset's edit data.
    std::function<NQVideoEngine::Fennick::AssetLayerEditData*(AssetModel*)> source()
    {
        return [this](AssetModel* asset) -> NQVideoEngine::Fennick::AssetLayerEditData* { return editData(asset); };
    }
    void runQueue()
    {
        while (queue.hasTask())
            queue.updateQueue();
    }

    DOM dom{NQVideoEngine::Fennick::kDOMTypeJX2};
    IdleQueue queue;
    AssetsBin bin;
    std::map<AssetModel*, std::unique_ptr<FakeEditData>> data;
};

} // namespace AssetCanvasTest
