/*
 * Holds, computes and serialises the edit data of image and text assets. Host layer readings or
 * JSON members fill the transform, from which the edit matrix is built anew on demand, and the
 * edit rectangle is a media or text rectangle mapped through that matrix. It is not refreshed when
 * the transform changes: a caller has to ask for the reset. When writing, each variant opens the
 * object, lets the base add the common members and then adds its own. Reading goes through small
 * typed helpers that leave a field as it was when its member is absent or unsuitable.
 */
#include "Model/AssetEditorDataModel.h"

#include <cmath>
#include <cstdint>

#include <QColor>
#include <QImage>

#include "Helper/CacheUtils.h"
#include "Helper/PathGuard.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/HeldNumbers.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"
#include "media/FFVideoReader.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// A null asset, or one that belongs to no bin, falls back to the document's bin.
AssetsBin* BinOf(const AssetModel* asset)
{
    AssetsBin* bin = asset ? asset->assetsBin() : nullptr;
    return bin ? bin : DocumentModel::AssetsBin();
}

void WritePair(JsonWriter& writer, const char* key, double x, double y)
{
    writer.Key(key);
    writer.StartArray();
    writer.Double(x);
    writer.Double(y);
    writer.EndArray();
}

void WriteIntPair(JsonWriter& writer, const char* key, int a, int b)
{
    writer.Key(key);
    writer.StartArray();
    writer.Int(a);
    writer.Int(b);
    writer.EndArray();
}

void WriteString(JsonWriter& writer, const char* key, const QString& text)
{
    writer.Key(key);
    WriteJsonString(writer, text);
}

void Skipped(const char* key, const char* expected)
{
    JXLogError("asset edit data: member \"%s\" skipped, it is not %s", key, expected);
}

// The member; null when absent, or when it fails the test (logged).
template <typename Test>
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key, const char* expected, Test test)
{
    // An absent key is normal and passes silently, while a value of the wrong type is logged. Both
    // give null, which the readers take as "keep the current value". The object must really be a
    // JSON object, since FindMember requires one.
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return nullptr;
    }
    if (!test(it->value)) {
        Skipped(key, expected);
        return nullptr;
    }
    return &it->value;
}

bool IsNumber(const rapidjson::Value& v)
{
    return v.IsNumber();
}

bool IsNumberPair(const rapidjson::Value& v)
{
    // The type test comes first because Size and indexing are valid on arrays only. Elements after
    // the second are ignored.
    return v.IsArray() && v.Size() >= 2 && v[0].IsNumber() && v[1].IsNumber();
}

void ReadPoint(const rapidjson::Value& object, const char* key, QPointF& out)
{
    if (const rapidjson::Value* v = Member(object, key, "an array of two numbers", IsNumberPair)) {
        out = QPointF((*v)[0].GetDouble(), (*v)[1].GetDouble());
    }
}

void ReadNumber(const rapidjson::Value& object, const char* key, double& out)
{
    if (const rapidjson::Value* v = Member(object, key, "a number", IsNumber)) {
        out = v->GetDouble();
    }
}

void ReadBool(const rapidjson::Value& object, const char* key, bool& out)
{
    if (const rapidjson::Value* v
        = Member(object, key, "a boolean", [](const rapidjson::Value& x) { return x.IsBool(); })) {
        out = v->GetBool();
    }
}

// True only when out was written, so a caller with a float field can convert the number just in
// that case.
bool ReadInt(const rapidjson::Value& object, const char* key, int& out)
{
    if (const rapidjson::Value* v
        = Member(object, key, "an integer", [](const rapidjson::Value& x) { return x.IsInt(); })) {
        out = v->GetInt();
        return true;
    }
    return false;
}

void ReadUInt16(const rapidjson::Value& object, const char* key, uint16_t& out)
{
    // The range is tested before the narrowing cast: 65535 is taken, while 65536 would wrap to 0
    // and is skipped instead.
    const auto fits = [](const rapidjson::Value& x) { return x.IsInt() && x.GetInt() >= 0 && x.GetInt() <= 65535; };
    if (const rapidjson::Value* v = Member(object, key, "an integer from 0 to 65535", fits)) {
        out = static_cast<uint16_t>(v->GetInt());
    }
}

void ReadString(const rapidjson::Value& object, const char* key, QString& out)
{
    if (const rapidjson::Value* v
        = Member(object, key, "a string", [](const rapidjson::Value& x) { return x.IsString(); })) {
        // The explicit length keeps text after an embedded null character, which a plain C string
        // conversion would cut off.
        out = QString::fromUtf8(v->GetString(), static_cast<int>(v->GetStringLength()));
    }
}

void ReadColour(const rapidjson::Value& object, const char* key, QColor& out)
{
    // Accepts what QColor can parse, such as "#ff8000" or "red". Other strings are skipped, so the
    // field never turns into an invalid colour here.
    const auto named = [](const rapidjson::Value& x) { return x.IsString() && QColor::isValidColor(x.GetString()); };
    if (const rapidjson::Value* v = Member(object, key, "a colour name", named)) {
        out = QColor(QString::fromUtf8(v->GetString()));
    }
}

// A decoration file named by outside JSON is used only when it is an image inside the project or decoration
// folder.
void ReadDecoration(const rapidjson::Value& object, const char* key, DecorationImageModel& decoration)
{
    QString path;
    ReadString(object, key, path);
    // Still empty when the member is absent, not a string or an empty string; the current
    // decoration then stays.
    if (path.isEmpty()) {
        return;
    }
    if (!PathGuard::IsImageInsideFolders(
            path, {DocumentFolders::projectFolder(), DocumentFolders::decorationFolder()})) {
        JXLogError("decoration image refused: %s is not an image inside the project or decoration folder",
            path.toUtf8().constData());
        return;
    }
    decoration.loadFromFile(path, [] {});
}

} // namespace

AssetEditorDataModel::AssetEditorDataModel(AssetModel* asset, AssetEditorType type)
    : mAsset(asset)
{
    // Assigned in the body because editorType belongs to the base struct and cannot stand in this
    // constructor's initialiser list.
    editorType = type;
}

AssetEditorDataModel::~AssetEditorDataModel() = default;

int AssetEditorDataModel::getAssetSourceType() const
{
    return editorType;
}

QMatrix AssetEditorDataModel::ComposeTransformMatrix(
    const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotationDegrees)
{
    return DecorationImageModel::ComposeTransformMatrix(anchor, position, scale, rotationDegrees);
}

QPointF AssetEditorDataModel::GetPositionFromMatrixAndAnchor(const QMatrix& matrix, const QPointF& anchor)
{
    QMatrix m = matrix;
    // translate applies before the existing mapping, so the new offset is the image of the anchor.
    // With scale 2, offset (10, 0) and anchor (5, 0), dx becomes 2 * 5 + 10 = 20. The copy leaves
    // the caller's matrix unchanged.
    m.translate(anchor.x(), anchor.y());
    return QPointF(m.dx(), m.dy());
}

QMatrix AssetEditorDataModel::editMatrix() const
{
    return ComposeTransformMatrix(transform.anchor, transform.position, transform.scale, transform.rotation);
}

void AssetEditorDataModel::mapEditRect(const QRect& rect)
{
    // With rotation the result is the upright box around the turned rectangle: 100 x 50 turned by
    // 90 degrees at scale 1 gives 50 x 100.
    editBox = editMatrix().mapRect(rect);
}

void AssetEditorDataModel::resetEditRectWithTransformGenerally()
{
    // Without an asset the source rectangle is 0 x 0, so the edit rectangle ends up empty.
    mapEditRect(QRect(0, 0, mAsset ? mAsset->width() : 0, mAsset ? mAsset->height() : 0));
}

void AssetEditorDataModel::resetEditRectWithTransform() { }

void AssetEditorDataModel::recentre(const QSizeF& size)
{
    const QPointF centre(size.width() * 0.5, size.height() * 0.5);
    // The position has to be mapped with the old anchor, before the anchor changes. For size 100 x
    // 50, anchor (0, 0), position (10, 20), scale 2 and no rotation, the centre (50, 25) maps to
    // (110, 70). With the new pair the origin still lands at 2 * (0 - 50) + 110 = 10 and 2 * (0 -
    // 25) + 70 = 20, so nothing moves on the canvas.
    transform.position = editMatrix().map(centre);
    transform.anchor = centre;
}

void AssetEditorDataModel::loadTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool recentreAnchor)
{
    // A given layer wins; the search runs only for null. If that finds nothing either, the stored
    // transform stays as it is.
    if (!layer) {
        layer = FirstHostLayer(suite, mAsset);
    }
    if (!layer) {
        return;
    }
    LayerModel::ReadLayerWorld2DTransform(suite, pluginId, layer, transform.anchor, transform.position, transform.scale,
        transform.rotation, transform.alpha);
    if (recentreAnchor) {
        recentre(QSizeF(mAsset ? mAsset->width() : 0, mAsset ? mAsset->height() : 0));
    }
}

AEGP_LayerH AssetEditorDataModel::FirstHostLayer(SPBasicSuite* suite, const AssetModel* asset)
{
    if (!asset) {
        return nullptr;
    }
    const std::vector<BaseLayerModel*> layers = asset->getLayerModel();
    if (layers.empty()) {
        return nullptr;
    }
    // Starts as null so that a lookup that sets nothing is reported as "no layer". Only the first
    // layer model is asked, later ones are not tried.
    AEGP_LayerH layer = nullptr;
    DOM::GetHostLayer(suite, layers.front(), &layer);
    return layer;
}

QPoint AssetEditorDataModel::getSelectedPosition(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_StreamRefH stream = nullptr;
    streams->AEGP_GetNewLayerStream(pluginId, layer, AEGP_LayerStream_POSITION, &stream);
    // Without a position stream the result is (0, 0), the same as for a layer placed at the
    // origin; callers cannot tell the two apart.
    if (!stream) {
        return QPoint();
    }
    // A valid zero time to start from, as a scale of 0 would not be one. The current time and the
    // value are both requested in composition time and must stay in the same mode.
    A_Time time = {0, 1};
    layers->AEGP_GetLayerCurrentTime(layer, AEGP_LTimeMode_CompTime, &time);
    AEGP_StreamValue2 value = {};
    QPoint point;
    if (streams->AEGP_GetNewStreamValue(pluginId, stream, AEGP_LTimeMode_CompTime, &time, false, &value)
        == A_Err_NONE) {
        point = QPoint(static_cast<int>(value.val.two_d.x), static_cast<int>(value.val.two_d.y));
        // The value is disposed only when it was obtained, the stream below in either case, since
        // both belong to the caller once the host has handed them out.
        streams->AEGP_DisposeStreamValue(&value);
    }
    streams->AEGP_DisposeStream(stream);
    return point;
}

QSize AssetEditorDataModel::getSelectedSize(SPBasicSuite* suite, AEGP_LayerH layer)
{
    AEGP_ItemH item = nullptr;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        layers->AEGP_GetLayerSourceItem(layer, &item);
    }
    if (!item) {
        return QSize(0, 0);
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    A_long width = 0, height = 0;
    items->AEGP_GetItemDimensions(item, &width, &height);
    return QSize(width, height);
}

void AssetEditorDataModel::writeDecoration(JsonWriter& writer, const char* key, DecorationImageModel& decoration,
    QString& exportName, bool preview, bool compileDecorations)
{
    // An empty decoration writes no member at all, not an empty name.
    if (decoration.isEmpty()) {
        return;
    }
    // The default is the name from the last compilation. Preview takes precedence over
    // compileDecorations and leaves that stored name alone, so a preview between two exports does
    // not disturb it.
    QString value = exportName;
    if (preview) {
        value = decoration.content();
    } else if (compileDecorations) {
        value = AssetsBin::GetUniqueUIAssetName(QString(), false) + ".png";
        FileBin* files = BinOf(mAsset)->fileBin();
        const QString path = files ? files->getUIAssetFile(value) : QString();
        const QSize size = BinOf(mAsset)->getGroupSize(mAsset ? static_cast<int>(mAsset->getGroup()) : 0);
        if (path.isEmpty()) {
            JXLogError("asset edit data: decoration %s was not written (no UI folder)", value.toUtf8().constData());
        } else if (!decoration.compileToPath(path, size.width(), size.height())) {
            // files cannot be null here: without a file bin the path is empty and the branch above
            // is taken.
            files->noteWriteError(QString("the decoration %1 was not written").arg(path));
        }
        exportName = value;
    }
    WriteString(writer, key, value);
}

void AssetEditorDataModel::toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations)
{
    writer.Key("group");
    writer.Int(mAsset ? static_cast<int>(mAsset->getGroup()) : 0);
    writer.Key("index");
    writer.Int(mAsset ? mAsset->getInnerGroupIndex() : 0);
    if (mAsset) {
        BinOf(mAsset)->exportAssetDurationData(dom, writer, mAsset);
    }
    writeDecoration(writer, "f", foreground, foregroundExportName, preview, compileDecorations);
    writeDecoration(writer, "b", background, backgroundExportName, preview, compileDecorations);
    writer.Key("type");
    writer.Int(getAssetSourceType());
    // The link is written only when the flag is set and the exporter has filled in the indices;
    // otherwise the member is left out.
    if (link && !linkedIndices.isEmpty()) {
        writer.Key("link");
        writer.StartArray();
        for (int index : linkedIndices) {
            writer.Int(index);
        }
        writer.EndArray();
    }
    WritePair(writer, "p", transform.position.x(), transform.position.y());
    WritePair(writer, "a", transform.anchor.x(), transform.anchor.y());
    WritePair(writer, "s", transform.scale.x(), transform.scale.y());
    writer.Key("t");
    // With alpha disabled the asset is written as opaque, while the stored alpha keeps its value
    // for when it is enabled again.
    writer.Double(transform.alphaEnabled ? transform.alpha : 1.0);
    writer.Key("r");
    writer.Double(transform.rotation);
    writer.Key("area");
    writer.StartArray();
    // QRect's right and bottom are inclusive: (10, 20) with 100 x 50 has right 109 and bottom 69,
    // and a width of 1 gives right equal to left, which is not empty. A default QRect has right
    // -1, so it counts as empty and is written as four zeros.
    const bool empty = editBox.right() < editBox.left() || editBox.bottom() < editBox.top();
    writer.Int(empty ? 0 : editBox.left());
    writer.Int(empty ? 0 : editBox.top());
    writer.Int(empty ? 0 : editBox.width());
    writer.Int(empty ? 0 : editBox.height());
    writer.EndArray();
}

void AssetEditorDataModel::fromJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        JXLogError("asset edit data: the \"ui\" value is not an object; nothing read");
        return;
    }
    ReadBool(value, "link", link);
    ReadDecoration(value, "f", foreground);
    ReadDecoration(value, "b", background);
    ReadPoint(value, "p", transform.position);
    ReadPoint(value, "a", transform.anchor);
    ReadPoint(value, "s", transform.scale);
    ReadNumber(value, "t", transform.alpha);
    ReadNumber(value, "r", transform.rotation);
    // The size must be exactly four, in the order the writer uses: left, top, width, height. One
    // unsuitable element rejects the whole area, so the rectangle is never half replaced.
    const auto fourInts = [](const rapidjson::Value& v) {
        return v.IsArray() && v.Size() == 4 && v[0].IsInt() && v[1].IsInt() && v[2].IsInt() && v[3].IsInt();
    };
    if (const rapidjson::Value* area = Member(value, "area", "an array of four integers", fourInts)) {
        editBox = QRect((*area)[0].GetInt(), (*area)[1].GetInt(), (*area)[2].GetInt(), (*area)[3].GetInt());
    }
}

AssetEditorImageDataModel::AssetEditorImageDataModel(AssetModel* asset, Compatibility compatibility)
    : AssetEditorDataModel(asset, kAssetEditorImage)
{
    imageCompat = compatibility;
    if (asset && asset->isFileExist()) {
        const QImage image(asset->getFilePath());
        // A file that does not decode as an image, such as a video, leaves the default transform
        // and an empty edit rectangle.
        if (!image.isNull()) {
            const QRect r = image.rect();
            // Whole-number halves: an image of 101 x 51 gets the centre (50, 25). Giving anchor
            // and position the same point makes the image's middle land on its own coordinates,
            // which matches the unmapped rectangle stored below.
            const QPointF centre(r.x() + r.width() / 2, r.y() + r.height() / 2);
            transform.anchor = centre;
            transform.position = centre;
            editBox = r;
        }
    }
}

AssetEditorImageDataModel::~AssetEditorImageDataModel() = default;

void AssetEditorImageDataModel::resetEditRectWithTransform()
{
    if (!mAsset || !mAsset->isFileExist()) {
        resetEditRectWithTransformGenerally();
        return;
    }
    const QString path = mAsset->getFilePath();
    QRect rect;
    if (DocumentModel::IsSupportedVideoFormat(path)) {
        // The size comes from the media itself, not from the asset's stored width and height. The
        // file is opened on every call, which makes this reset costlier than the generic one.
        Core::FFVideoReader reader(path.toUtf8().toStdString(), Core::ColorFormatNative, 4);
        rect = QRect(0, 0, reader.getMetadata()->width, reader.getMetadata()->height);
    } else {
        // A file that cannot be decoded gives an empty rectangle, and the edit rectangle becomes
        // empty too.
        rect = QImage(path).rect();
    }
    mapEditRect(rect);
}

void AssetEditorImageDataModel::toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations)
{
    // The object has to be open before the base runs, because the base writes bare members into
    // it.
    writer.StartObject();
    AssetEditorDataModel::toJson(dom, writer, preview, compileDecorations);
    writer.Key("accept");
    writer.Int(imageCompat);
    writer.Key("audio");
    writer.Int(audioEnabled ? 1 : 0);
    WriteIntPair(writer, "editSize", mAsset ? mAsset->width() : 0, mAsset ? mAsset->height() : 0);
    writer.EndObject();
}

void AssetEditorImageDataModel::fromJson(const rapidjson::Value& value)
{
    AssetEditorDataModel::fromJson(value);
    // The base returns early for a value that is not an object but cannot tell its caller so. The
    // test is repeated because the member lookups below need an object.
    if (!value.IsObject()) {
        return;
    }
    ReadInt(value, "accept", imageCompat);
    if (const rapidjson::Value* audio = Member(value, "audio", "a number", IsNumber)) {
        // Any JSON number is accepted, not just the 0 or 1 that is written: 0.5 switches audio on,
        // 0 and -1 switch it off.
        audioEnabled = static_cast<float>(audio->GetDouble()) > 0.0f;
    }
}

AssetEditorTextDataModel::AssetEditorTextDataModel(AssetModel* asset, TextLayerData* data)
    : AssetEditorDataModel(asset, kAssetEditorText)
{
    // The qualified name reaches the owning pointer, since the accessor textData() hides the
    // member of the same name. It is set first because SourceRect below dereferences the copy, and
    // later methods rely on it never being null.
    AssetEditValues::textData.reset(new TextLayerData(data, false));
    const QRect source = SourceRect(*textData());
    mFixedInputArea = QRect(0, 0, source.width(), source.height());
    editBox = mFixedInputArea;
}

AssetEditorTextDataModel::~AssetEditorTextDataModel() = default;

// Example: a left edge of -0.6 becomes 0 and a width of 100.9 becomes 100.
QRect AssetEditorTextDataModel::SourceRect(const TextLayerData& data)
{
    return QRect(static_cast<int>(data.sourceRect.left), static_cast<int>(data.sourceRect.top),
        static_cast<int>(data.sourceRect.width), static_cast<int>(data.sourceRect.height));
}

int AssetEditorTextDataModel::getAssetSourceType() const
{
    // Text is written as type 3, while editorType stays at kAssetEditorText, which is 2; the two
    // numbers are not interchangeable.
    return kSourceBoxCapableText;
}

void AssetEditorTextDataModel::setTextLayerData(TextLayerData* data)
{
    if (data) {
        // The new copy is made before the old one is deleted, so passing the current text data
        // works. Pointers obtained earlier from textData() are invalid afterwards.
        AssetEditValues::textData.reset(new TextLayerData(*data));
    }
}

void AssetEditorTextDataModel::updateFixedInputArea()
{
    const QRect source = SourceRect(*textData());
    // Changes the anchor in place, so it may run only once for each fresh reading of the
    // transform; a second call would subtract the corner again. With source corner (4, -30),
    // anchor (10, 0) becomes (6, 30), and position (100, 80) puts the input area at (94, 50).
    // Scale and rotation play no part in this.
    transform.anchor -= QPointF(source.left(), source.top());
    const QPointF corner = transform.position - transform.anchor;
    mFixedInputArea
        = QRect(static_cast<int>(corner.x()), static_cast<int>(corner.y()), source.width(), source.height());
}

void AssetEditorTextDataModel::loadTransform(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool recentreAnchor)
{
    if (!layer) {
        layer = FirstHostLayer(suite, mAsset);
    }
    // The base would also stop here, but the input area update below must not run either: without
    // a fresh anchor it would shift the old one once more.
    if (!layer) {
        return;
    }
    // Re-centring is held back because the base would use the asset's size and an anchor not yet
    // relative to the text's corner. The update that follows makes it relative, and only then is
    // the text's middle, measured from that corner, the right target.
    AssetEditorDataModel::loadTransform(suite, pluginId, layer, false);
    updateFixedInputArea();
    if (recentreAnchor) {
        const QRect source = SourceRect(*textData());
        recentre(QSizeF(source.width(), source.height()));
    }
}

void AssetEditorTextDataModel::loadTextStyle(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    if (!layer) {
        layer = FirstHostLayer(suite, mAsset);
    }
    if (!layer) {
        return;
    }
    // Runs first: the asset size and the transform reading both depend on the source rectangle
    // loaded here.
    textData()->load(suite, pluginId, layer, false);
    const QRect source = SourceRect(*textData());
    if (mAsset) {
        mAsset->setSize(source.width(), source.height());
    }
    loadTransform(suite, pluginId, layer, true);
}

void AssetEditorTextDataModel::resetEditRectWithTransform()
{
    const QRect source = SourceRect(*textData());
    // Only the size is used. The corner offset is already taken out of the anchor by
    // updateFixedInputArea, so adding it here would count it twice.
    mapEditRect(QRect(0, 0, source.width(), source.height()));
}

void AssetEditorTextDataModel::toJson(DOM* dom, JsonWriter& writer, bool preview, bool compileDecorations)
{
    const TextLayerData& text = *textData();
    writer.StartObject();
    AssetEditorDataModel::toJson(dom, writer, preview, compileDecorations);
    // Works on a copy, so the stored text keeps its carriage returns: "a\rb" is written as "a\nb".
    QString lines = text.text;
    lines.replace('\r', '\n');
    WriteString(writer, "default", lines);
    writer.Key("max");
    writer.Int(text.maxCharacters);
    WriteString(writer, "font", text.font);
    WriteString(writer, "font_style", text.fontStyle);
    WriteString(writer, "font_family", text.fontFamily);
    // The normal output names only the font file; its full location is added for preview alone.
    WriteString(writer, "font_file", TextDocument::FontFileName(text.fontLocation));
    if (preview) {
        WriteString(writer, "full_font_path", text.fontLocation);
    }
    writer.Key("size");
    writer.Int(text.fontSize);
    writer.Key("line_height");
    // Leading and tracking may be negative and get symmetric limits, while the stroke width below
    // starts at 0.
    writer.Int(HeldInteger("text leading", text.leading, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("character_space");
    writer.Int(HeldInteger("text tracking", text.tracking, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("apply_fill");
    writer.Bool(text.applyFill);
    // name() gives the "#rrggbb" form, which ReadColour accepts again; a colour's alpha is not
    // part of it.
    WriteString(writer, "fill", text.fillColor.name());
    WriteString(writer, "stroke", text.strokeColor.name());
    writer.Key("width");
    writer.Int(HeldInteger("text stroke width", text.strokeWidth, 0, kMaxTextPixels));
    writer.Key("strokeOverFill");
    writer.Bool(text.strokeOverFill);
    writer.Key("strokeStyleAll");
    writer.Bool(text.renderOrderFlag);
    writer.Key("align");
    writer.Int(text.alignment);
    writer.Key("direction");
    writer.Int(text.direction);
    writer.Key("box_text");
    writer.Bool(text.boxText);
    // floor moves negative values down where a plain cast would move them toward zero: -3.2
    // becomes -4, not -3. The box size below is rounded up, so 99.1 becomes 100.
    const int boxX = static_cast<int>(std::floor(text.boxPosition.x));
    const int boxY = static_cast<int>(std::floor(text.boxPosition.y));
    // Point text has no box, so "adapt" and "bound" are written for box text only.
    if (text.boxText) {
        writer.Key("adapt");
        writer.Bool(text.adapt);
        writer.Key("bound");
        writer.StartArray();
        writer.Int(boxX);
        writer.Int(boxY);
        writer.Int(static_cast<int>(std::ceil(text.boxSize.width)));
        writer.Int(static_cast<int>(std::ceil(text.boxSize.height)));
        writer.EndArray();
    }
    const QRect source = SourceRect(text);
    // Box text starts at its box corner, point text at the corner of its source rectangle.
    WriteIntPair(writer, "img_start", text.boxText ? boxX : source.left(), text.boxText ? boxY : source.top());
    writer.Key("faux_bold");
    writer.Bool(text.fauxBold);
    writer.Key("faux_italic");
    writer.Bool(text.fauxItalic);
    // The size of the input area as last loaded or set, which may differ from the current source
    // rectangle.
    WriteIntPair(writer, "editSize", mFixedInputArea.width(), mFixedInputArea.height());
    writer.EndObject();
}

void AssetEditorTextDataModel::fromJson(const rapidjson::Value& value)
{
    AssetEditorDataModel::fromJson(value);
    if (!value.IsObject()) {
        return;
    }
    // Members are read into the existing copy. The box, its adapt flag, the source rectangle and
    // the fixed input area are not read back and keep their values.
    TextLayerData& text = *textData();
    ReadString(value, "default", text.text);
    ReadString(value, "font", text.font);
    ReadString(value, "font_style", text.fontStyle);
    ReadString(value, "font_family", text.fontFamily);
    ReadString(value, "font_file", text.fontLocation);
    ReadUInt16(value, "max", text.maxCharacters);
    ReadUInt16(value, "size", text.fontSize);
    // One variable serves three members; each is converted only when ReadInt reports success, so a
    // value left from the previous member is never used. Fractions such as 12.5 are not integers
    // and are skipped.
    int number = 0;
    if (ReadInt(value, "line_height", number)) {
        text.leading = static_cast<float>(number);
    }
    if (ReadInt(value, "character_space", number)) {
        text.tracking = static_cast<float>(number);
    }
    if (ReadInt(value, "width", number)) {
        text.strokeWidth = static_cast<float>(number);
    }
    ReadBool(value, "apply_fill", text.applyFill);
    ReadBool(value, "strokeOverFill", text.strokeOverFill);
    ReadBool(value, "strokeStyleAll", text.renderOrderFlag);
    ReadBool(value, "faux_bold", text.fauxBold);
    ReadBool(value, "faux_italic", text.fauxItalic);
    ReadColour(value, "fill", text.fillColor);
    ReadColour(value, "stroke", text.strokeColor);
    ReadInt(value, "align", text.alignment);
    ReadInt(value, "direction", text.direction);
}

} // namespace Fennick
} // namespace NQVideoEngine
