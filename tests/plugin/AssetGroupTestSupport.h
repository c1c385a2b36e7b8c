// An assets bin with editor groups of solid assets, each with edit data kept by the test and reached by the
// canvas layers and the undo history alike.
#pragma once

#include <map>
#include <memory>

#include <QColor>
#include <QString>

#include "AssetCanvasTestSupport.h"
#include "Helper/IdleQueue.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "View/AssetEditor/AssetEditData.h"

namespace AssetCanvasTest {

using NQVideoEngine::Fennick::AssetEditAccess;
using NQVideoEngine::Fennick::AssetEditValues;
using NQVideoEngine::Fennick::AssetsBin;
using NQVideoEngine::Fennick::DOM;
using NQVideoEngine::Fennick::IdleQueue;

// Edit data as the canvas layers and as the undo history see it, over one set of values.
class SharedEditData : public AssetLayerEditData {
public:
    int sourceType() const override { return values.editorType == 1 ? kSourceImage : kSourceText; }
    AssetEditorTransform& editTransform() override { return values.transform; }
    QRect clickableArea() const override { return values.editBox; }
    void setClickableArea(const QRect& rect) override { values.editBox = rect; }
    QRect fixedInputArea() const override { return QRect(); }
    DecorationImageModel* decoration(bool foreground) override
    {
        return foreground ? &values.foreground : &values.background;
    }
    bool isDecorationLocked(bool foreground) const override { return foreground ? frontLocked : backLocked; }
    TextLayerData* textData() override { return values.textData.get(); }
    bool followsTransform() const override { return follow; }
    void setFollowsTransform(bool follows) override { follow = follows; }
    // The rounded bounding rectangle of the asset's rectangle through the transform.
    void resetClickableAreaFromTransform() override
    {
        const QMatrix matrix = NQVideoEngine::Fennick::DecorationImageModel::ComposeTransformMatrix(
            values.transform.anchor, values.transform.position, values.transform.scale, values.transform.rotation);
        const QRectF bounds = matrix.mapRect(QRectF(QPointF(0, 0), size));
        values.editBox = QRect(QPoint(qRound(bounds.left()), qRound(bounds.top())),
            QPoint(qRound(bounds.right()) - 1, qRound(bounds.bottom()) - 1));
    }

    AssetEditValues values;
    bool follow = true;
    bool frontLocked = false;
    bool backLocked = false;
    QSizeF size;
};

struct GroupBin : public AssetEditAccess {
    GroupBin()
    {
        bin.setDocument(&dom);
        bin.setIdleQueue(&queue);
    }
    ~GroupBin() override { bin.clear(); }

    // A solid asset of the colour and size, put last into group (a new group when past the last one).
    AssetModel* solid(const QString& key, const QString& colour, int width, int height, int group)
    {
        AssetModel* asset = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 0, key, colour, key, colour));
        asset->setSize(width, height);
        bin.setAssetGroup(asset, group);
        data[asset] = std::make_unique<SharedEditData>();
        data[asset]->size = QSizeF(width, height);
        return asset;
    }
    SharedEditData* layerData(AssetModel* asset)
    {
        auto it = data.find(asset);
        return it == data.end() ? nullptr : it->second.get();
    }
    // What the widgets are given to find an asset's edit data.
    std::function<NQVideoEngine::Fennick::AssetLayerEditData*(AssetModel*)> source()
    {
        return [this](AssetModel* asset) -> NQVideoEngine::Fennick::AssetLayerEditData* { return layerData(asset); };
    }

    AssetEditValues* editData(AssetModel* asset) override
    {
        SharedEditData* shared = layerData(asset);
        return shared ? &shared->values : nullptr;
    }
    int group(AssetModel* asset) const override { return static_cast<int>(asset->getGroup()); }
    int innerGroupIndex(AssetModel* asset) const override { return asset->getInnerGroupIndex(); }
    void setAssetToEditable(AssetModel* asset, bool editable) override { bin.setAssetToEditable(asset, editable); }
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool toEditable,
        const std::function<void()>& done) override
    {
        bin.moveAssetsToGroup(assets, group, index, toEditable, done);
    }
    void runQueue()
    {
        while (queue.hasTask())
            queue.updateQueue();
    }

    DOM dom{NQVideoEngine::Fennick::kDOMTypeJX2};
    IdleQueue queue;
    AssetsBin bin;
    std::map<AssetModel*, std::unique_ptr<SharedEditData>> data;
};

} // namespace AssetCanvasTest
