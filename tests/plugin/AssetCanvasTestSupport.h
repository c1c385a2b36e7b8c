// Helpers of the asset canvas tests: edit data filled by the test, and asset models of a given kind and size.
#pragma once

#include <memory>

#include <QRect>
#include <QString>

#include "Model/AssetModel.h"
#include "Model/DecorationImageModel.h"
#include "Model/TextLayerData.h"
#include "View/AssetEditor/AssetLayerEditData.h"

namespace AssetCanvasTest {

using NQVideoEngine::Fennick::AssetEditorTransform;
using NQVideoEngine::Fennick::AssetLayerEditData;
using NQVideoEngine::Fennick::AssetModel;
using NQVideoEngine::Fennick::DecorationImageModel;
using NQVideoEngine::Fennick::TextLayerData;

// Edit data kept in plain public fields: a test sets them directly, hands the object to a layer or
// editor, and reads back what was written through the interface.
class FakeEditData : public AssetLayerEditData {
public:
    explicit FakeEditData(int type = kSourceImage)
        : source(type)
    {
        // Text data is created here only, so changing source later neither adds nor removes it.
        // For an image source textData() returns null.
        if (type != kSourceImage)
            text = std::make_unique<TextLayerData>(nullptr, false);
    }
    int sourceType() const override { return source; }
    AssetEditorTransform& editTransform() override { return transform; }
    QRect clickableArea() const override { return area; }
    // Stored exactly as given, without normalizing, so a rectangle whose right side lies left of
    // its left side stays visible to the test.
    void setClickableArea(const QRect& rect) override { area = rect; }
    QRect fixedInputArea() const override { return inputArea; }
    // Points into this object's own members, so the result is valid only as long as the object
    // lives.
    DecorationImageModel* decoration(bool foreground) override { return foreground ? &front : &back; }
    bool isDecorationLocked(bool foreground) const override { return foreground ? frontLocked : backLocked; }
    TextLayerData* textData() override { return text.get(); }

    int source;
    AssetEditorTransform transform;
    QRect area;
    QRect inputArea;
    DecorationImageModel front;
    DecorationImageModel back;
    bool frontLocked = false;
    bool backLocked = false;
    std::unique_ptr<TextLayerData> text;
};

// Each asset gets the same key, and name fills two of the constructor's arguments, so assets made
// here can't be told apart by key.
inline std::unique_ptr<AssetModel> MakeAsset(int type, const QString& name, const QString& file, int width, int height)
{
    auto asset = std::make_unique<AssetModel>(nullptr, type, 1, "key", name, name, file);
    asset->setSize(width, height);
    return asset;
}

} // namespace AssetCanvasTest
