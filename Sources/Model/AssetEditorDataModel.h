// The edit data of an editable asset: where it sits on its editor group's canvas, its clickable rectangle, its
// link with other assets of the group and its two decorations; image assets add the media a replacement may
// be, text assets their own copy of the text style and a fixed input area. Written as the asset's "ui" object.
#pragma once

#include <QMatrix>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <rapidjson/document.h>

#include "HostAPI.h"
#include "Model/AssetEditValues.h"
#include "Model/TextDocument.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DOM;

enum AssetEditorType { kAssetEditorNone = 0, kAssetEditorImage = 1, kAssetEditorText = 2 };

// The values shared with the panels and the undo history are the base's: `link` is the linked flag, `editBox`
// the edit rectangle, `imageCompat` the image compatibility and `textData` the text copy (text data only).
class AssetEditorDataModel : public AssetEditValues, public AssetLayerEditData {
public:
    AssetEditorDataModel(AssetModel* asset, AssetEditorType type);
    virtual ~AssetEditorDataModel();
    AssetEditorDataModel(const AssetEditorDataModel&) = delete;
    AssetEditorDataModel& operator=(const AssetEditorDataModel&) = delete;

    // The "type" written: the editor type (1 for image data).
    virtual int getAssetSourceType() const;
    // Reads anchor, position, scale, rotation and alpha from the host layer's world placement at its current
    // time (null: the first host layer that shows the asset; none leaves the transform); with recentre the
    // anchor then moves to the asset's middle while the asset stays where it is.
    virtual void loadTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool recentre);
    // The edit rectangle by the variant's rule; the base's does nothing.
    virtual void resetEditRectWithTransform();
    // Members of an object (anything else changes nothing); a member of another JSON type is skipped.
    virtual void fromJson(const rapidjson::Value& value);
    // The base writes its members into an object its caller opened; the variants write the whole object.
    // Decorations are written as their file path with preview, else compiled into new files of the UI folder
    // with compileDecorations, else as the names they were last compiled to. The asset's durations are those
    // of the layers of dom, the document being written (AssetsBin::exportAssetDurationData).
    virtual void toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations);

    AssetModel* getAssetModel() const { return mAsset; }
    // The edit rectangle: (0, 0, asset width, asset height) through the edit matrix.
    void resetEditRectWithTransformGenerally();
    // The matrix of the current transform.
    QMatrix editMatrix() const;

    // A point p of the asset lands at R(rotation) S(scale) (p - anchor) + position.
    static QMatrix ComposeTransformMatrix(
        const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotationDegrees);
    // Where the matrix maps the anchor.
    static QPointF GetPositionFromMatrixAndAnchor(const QMatrix& matrix, const QPointF& anchor);
    // A host layer's position at its current time, each coordinate truncated toward zero.
    static QPoint getSelectedPosition(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // The size of a host layer's source item; (0, 0) without one.
    static QSize getSelectedSize(SPBasicSuite* suite, AEGP_LayerH layer);
    // The host layer of the first layer model that shows the asset; null without one or when the host has none.
    static AEGP_LayerH FirstHostLayer(SPBasicSuite* suite, const AssetModel* asset);

    // AssetLayerEditData
    int sourceType() const override { return getAssetSourceType(); }
    AssetEditorTransform& editTransform() override { return transform; }
    QRect clickableArea() const override { return editBox; }
    void setClickableArea(const QRect& area) override { editBox = area; }
    QRect fixedInputArea() const override { return QRect(); }
    DecorationImageModel* decoration(bool front) override { return front ? &foreground : &background; }
    bool isDecorationLocked(bool front) const override { return front ? foregroundLocked : backgroundLocked; }
    TextLayerData* textData() override { return AssetEditValues::textData.get(); }
    bool followsTransform() const override { return editRectFollowsTransform; }
    void setFollowsTransform(bool follows) override { editRectFollowsTransform = follows; }
    void resetClickableAreaFromTransform() override { resetEditRectWithTransformGenerally(); }

    // Inner group indices of the linked assets of the group, filled by the exporter just before writing.
    QVector<int> linkedIndices;
    // The edit rectangle follows transform edits until the designer edits it by hand.
    bool editRectFollowsTransform = true;
    // Locked decorations cannot be picked on the canvas; not written.
    bool foregroundLocked = false;
    bool backgroundLocked = false;
    // The UI-folder file names the decorations were last compiled to.
    QString foregroundExportName;
    QString backgroundExportName;

protected:
    // Both anchor and position move: the anchor to the middle of a size x size rectangle at the origin.
    void recentre(const QSizeF& size);
    // The edit rectangle: rect through the edit matrix (the bounding rectangle of the mapped corners).
    void mapEditRect(const QRect& rect);

    AssetModel* mAsset;

private:
    void writeDecoration(JsonWriter& writer, const char* key, DecorationImageModel& decoration, QString& exportName,
        bool preview, bool compileDecorations);
};

class AssetEditorImageDataModel : public AssetEditorDataModel {
public:
    enum Compatibility { kImageOnly = 0, kVideoOnly = 1, kImageAndVideo = 2 };

    // With an existing file the anchor, position and edit rectangle come from the file's image, when it is one.
    AssetEditorImageDataModel(AssetModel* asset, Compatibility compatibility);
    ~AssetEditorImageDataModel() override;

    // (0, 0, media width, media height) through the edit matrix; a video's size from its stream, another
    // file's from its image; the generic rule without a file.
    void resetEditRectWithTransform() override;
    void fromJson(const rapidjson::Value& value) override;
    void toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations) override;

    Compatibility compatibility() const { return static_cast<Compatibility>(imageCompat); }
    bool audioEnabled = true;
};

class AssetEditorTextDataModel : public AssetEditorDataModel {
public:
    // Takes a copy of data (an empty text without); the input area and the edit rectangle are the source
    // rectangle's size at the origin.
    AssetEditorTextDataModel(AssetModel* asset, TextLayerData* data);
    ~AssetEditorTextDataModel() override;

    int getAssetSourceType() const override;
    // The base's reading without re-centring, then the fixed input area; with recentre the anchor moves to
    // the text's middle.
    void loadTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool recentre) override;
    // The source rectangle's size at the origin, through the edit matrix.
    void resetEditRectWithTransform() override;
    void fromJson(const rapidjson::Value& value) override;
    void toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations) override;
    QRect fixedInputArea() const override { return mFixedInputArea; }

    // Reloads the text copy from the host layer (null: the asset's first), sizes the asset by its source
    // rectangle and reads the transform with re-centring.
    void loadTextStyle(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);
    // The anchor becomes relative to the text's top-left corner; the input area sits at position - anchor
    // with the source rectangle's size.
    void updateFixedInputArea();
    // A copy of data replaces the text copy; null changes nothing.
    void setTextLayerData(TextLayerData* data);
    void setFixedInputArea(const QRect& area) { mFixedInputArea = area; }

    // The source rectangle of a text as integer pixels (each value truncated toward zero).
    static QRect SourceRect(const TextLayerData& data);

private:
    QRect mFixedInputArea;
};

} // namespace Fennick
} // namespace NQVideoEngine
