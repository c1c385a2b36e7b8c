/*
 * Keeps one picture or colour with its placement, fills it from a file, a colour, a layer selected
 * in the host or JSON, and paints it into an image file. The content type decides how the content
 * string is read: as a path for an image, as a colour name for a colour. Each object registers
 * itself under a process-wide id, so that a queued layer load can find it again or learn that it
 * is gone. compileToPath() builds on generateImage() and ComposeTransformMatrix(), while toJson()
 * and fromJson() carry the fields through a saved document.
 */
#include "Model/DecorationImageModel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>

#include "Fennick.h"
#include "Helper/BatchAssetHandler.h"
#include "Helper/CacheUtils.h"
#include "Helper/IdleQueue.h"
#include "Helper/PathGuard.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Kind bits of LayerModel::GetLayerType.
const int kKindSolid = 0x40;
const int kKindStill = 0x80;
const int kKindComposition = 0x1000;

// Maps the id of each living object to its address. Being a function-local static, it is built on
// first use, so even an object created during static initialisation finds it ready.
std::unordered_map<unsigned long long, DecorationImageModel*>& LiveDecorations()
{
    static std::unordered_map<unsigned long long, DecorationImageModel*> live;
    return live;
}

// Ids start at 1 and are not handed out again, unlike addresses, which a later object may reuse.
unsigned long long NextId()
{
    static unsigned long long next = 0;
    return ++next;
}

QJsonArray Pair(double a, double b)
{
    return QJsonArray{a, b};
}

// Leaves *out alone when the key is missing or holds no array. A short array reads as 0 for what
// it lacks: [5] gives (5, 0).
void ReadPair(const QJsonObject& object, const char* key, QPointF* out)
{
    const QJsonValue value = object.value(key);
    if (value.isArray()) {
        const QJsonArray pair = value.toArray();
        *out = QPointF(pair.at(0).toDouble(), pair.at(1).toDouble());
    }
}

} // namespace

DecorationImageModel::DecorationImageModel()
    : mId(NextId())
{
    LiveDecorations()[mId] = this;
}

DecorationImageModel::DecorationImageModel(const DecorationImageModel& other)
    : mId(NextId())
{
    LiveDecorations()[mId] = this;
    *this = other;
}

// mId is not assigned: it names the object and not its content, so a layer load already queued for
// the target still reaches the target.
DecorationImageModel& DecorationImageModel::operator=(const DecorationImageModel& other)
{
    if (this != &other) {
        mContentType = other.mContentType;
        mOpacity = other.mOpacity;
        mContent = other.mContent;
        mSize = other.mSize;
        mAnchor = other.mAnchor;
        mPosition = other.mPosition;
        mScale = other.mScale;
        mRotation = other.mRotation;
        if (mContentType == kContentImage) {
            loadFromFile(mContent, {});
        }
    }
    return *this;
}

DecorationImageModel::~DecorationImageModel()
{
    // Removing the id makes Live() answer null, which is how a queued task learns not to touch
    // this object.
    LiveDecorations().erase(mId);
}

DecorationImageModel* DecorationImageModel::Live(unsigned long long id)
{
    auto it = LiveDecorations().find(id);
    return it == LiveDecorations().end() ? nullptr : it->second;
}

// An image with an unreadable header has the size (-1, -1) and so counts as empty here, although
// its content type is set.
bool DecorationImageModel::isEmpty() const
{
    return mContentType == kContentNone || mSize.width() <= 0 || mSize.height() <= 0;
}

void DecorationImageModel::clear()
{
    mContentType = kContentNone;
    mSize = QSize(0, 0);
    mContent.clear();
    mAnchor = QPointF(0, 0);
    mPosition = QPointF(0, 0);
    mScale = QPointF(1, 1);
    mRotation = 0;
}

void DecorationImageModel::setTransform(
    const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation)
{
    mAnchor = anchor;
    mPosition = position;
    mScale = scale;
    mRotation = rotation;
}

void DecorationImageModel::loadFromFile(const QString& path, std::function<void()> done)
{
    QImageReader reader(path);
    if (reader.error() != QImageReader::UnknownError) {
        mContentType = kContentNone;
    } else {
        mContent = path;
        mSize = reader.size();
        mContentType = kContentImage;
    }
    if (done) {
        done();
    }
}

void DecorationImageModel::loadFromColor(const QColor& colour, const QSize& size, std::function<void()> done)
{
    // name() gives #rrggbb, without alpha; generateImage() parses the same text back into a
    // colour.
    mContent = colour.name();
    mSize = size;
    mContentType = kContentColor;
    if (done) {
        done();
    }
}

void DecorationImageModel::loadFromLayer(std::function<void()> done)
{
    loadFromLayer(Fennick::IdleQueue(), Fennick::Pica(), Fennick::PluginId(), std::move(done));
}

void DecorationImageModel::loadFromLayer(
    IdleQueue* queue, SPBasicSuite* pica, int pluginId, std::function<void()> done)
{
    mContentType = kContentNone;
    if (!queue) {
        JXLogError("decoration: no idle queue to load the selected layer from");
        return;
    }
    // The task takes the id and not this, because the object may be deleted before the queue gets
    // to it.
    const unsigned long long id = mId;
    queue->async([id, pica, pluginId, done] {
        DecorationImageModel* decoration = Live(id);
        if (!decoration) {
            JXLogWarn("decoration %llu was destroyed before its layer was loaded; skipped", id);
            return;
        }
        try {
            decoration->readSelectedLayer(pica, pluginId);
        } catch (int err) {
            JXLogError("decoration: the selected layer could not be read (host error %d)", err);
        }
        // Runs after a host error too: being called does not mean that a layer was loaded.
        if (done) {
            done();
        }
    });
}

// Runs inside the queued task. The kind bits are tested in the order solid, composition, still;
// without a selected layer, or with a layer of none of these kinds, the content type stays as it
// is.
void DecorationImageModel::readSelectedLayer(SPBasicSuite* pica, int pluginId)
{
    AEGP_LayerH layer = DOM::FirstSelectedLayer(pica, pluginId);
    if (!layer) {
        return;
    }
    const int kind = LayerModel::GetLayerType(pica, layer, nullptr, nullptr);
    AEGP_ItemH item = nullptr;
    {
        SuiteScoper<AEGP_LayerSuite13> layerSuite(pica, kAEGPLayerSuite, 13);
        layerSuite->AEGP_GetLayerSourceItem(layer, &item);
    }
    auto itemSize = [&] {
        SuiteScoper<AEGP_ItemSuite13> items(pica, kAEGPItemSuite, 13);
        A_long width = 0, height = 0;
        items->AEGP_GetItemDimensions(item, &width, &height);
        return QSize(width, height);
    };
    if (kind & kKindSolid) {
        SuiteScoper<AEGP_FootageSuite11> footage(pica, kAEGPFootageSuite, 11);
        AEGP_ColorVal colour = {1, 0, 0, 0};
        footage->AEGP_GetSolidFootageColor(item, false, &colour);
        mContent = AssetsBin::SolidColorName(colour);
        mSize = itemSize();
        mContentType = kContentColor;
    } else if (kind & kKindComposition) {
        mContentType = kContentImage;
        mSize = itemSize();
        // The clock is read once, so date and time in the name belong to the same moment even
        // around midnight. A time of 14:07:09.123 contributes 140709123.
        const QDateTime now = QDateTime::currentDateTime();
        const QString folder = DocumentFolders::cacheFolder();
        mContent = QDir(folder).filePath(
            "Deco_" + now.date().toString("yyMMdd") + now.time().toString("hhmmsszzz") + ".png");
        if (folder.isEmpty()) {
            JXLogError("decoration: no cache folder for the image of the selected composition");
        } else {
            BatchAssetHandler::RenderItemAsImage(pica, pluginId, item, mContent);
        }
    } else if (kind & kKindStill) {
        // value(0) yields an empty string when the layer has no source file; the transform below
        // is then not read.
        mContent = LayerModel::GetLayerSourceFiles(pica, pluginId, layer).value(0);
        mContentType = kContentImage;
        mSize = itemSize();
    }
    if (!mContent.isEmpty()) {
        LayerModel::ReadLayerWorld2DTransform(pica, pluginId, layer, mAnchor, mPosition, mScale, mRotation, mOpacity);
    }
}

QImage* DecorationImageModel::generateImage() const
{
    if (mContentType == kContentColor) {
        auto* image = new QImage(mSize.width(), mSize.height(), QImage::Format_RGB32);
        image->fill(QColor(mContent));
        return image;
    }
    if (mContentType == kContentImage) {
        QImageReader reader(mContent);
        reader.setAutoTransform(true);
        return new QImage(reader.read());
    }
    return nullptr;
}

bool DecorationImageModel::compileToPath(const QString& path, int width, int height) const
{
    QImage canvas(width, height, QImage::Format_RGBA8888);
    canvas.fill(QColor(0, 0, 0, 0));
    {
        // The painter lives in an inner scope because it must have finished with the canvas before
        // the canvas is saved.
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        std::unique_ptr<QImage> image(generateImage());
        // Without content nothing is drawn, and the saved file is a fully transparent canvas.
        if (image) {
            painter.setOpacity(mOpacity);
            painter.setWorldTransform(QTransform(ComposeTransformMatrix(mAnchor, mPosition, mScale, mRotation)));
            painter.drawImage(0, 0, *image);
        }
    }
    return FileBin::SaveImage(canvas, path);
}

// QMatrix maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy), and translate() acts on the
// point before the rest. With anchor (10, 0), position (100, 50), scale (2, 2) and rotation 90,
// the image point (15, 0) first becomes (5, 0), is then scaled and turned to (0, 10) and lands at
// (100, 60).
QMatrix DecorationImageModel::ComposeTransformMatrix(
    const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation)
{
    const double theta = rotation * 0.017453292519943;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    QMatrix matrix(c * scale.x(), s * scale.x(), -s * scale.y(), c * scale.y(), position.x(), position.y());
    matrix.translate(-anchor.x(), -anchor.y());
    return matrix;
}

QJsonObject DecorationImageModel::toJson() const
{
    QJsonObject object;
    object.insert("I", mContentType);
    // Without content the object is just {"I": 0}; transform and opacity are not written.
    if (mContentType != kContentNone) {
        object.insert("A", Pair(mAnchor.x(), mAnchor.y()));
        object.insert("P", Pair(mPosition.x(), mPosition.y()));
        object.insert("S", Pair(mScale.x(), mScale.y()));
        object.insert("R", mRotation);
        object.insert("T", mOpacity);
        object.insert("C", mContent);
        object.insert("Z", QJsonArray{mSize.width(), mSize.height()});
    }
    return object;
}

void DecorationImageModel::fromJson(const QJsonObject& object)
{
    if (!object.contains("I")) {
        return;
    }
    // Read first, because the check of "C" below depends on it. A value that is no whole number
    // counts as 0, no content.
    mContentType = object.value("I").toInt(0);
    if (mContentType == kContentNone) {
        return;
    }
    ReadPair(object, "A", &mAnchor);
    ReadPair(object, "P", &mPosition);
    ReadPair(object, "S", &mScale);
    if (object.contains("R")) {
        mRotation = object.value("R").toDouble();
    }
    if (object.contains("T")) {
        mOpacity = object.value("T").toDouble();
    }
    if (object.contains("C")) {
        const QString text = object.value("C").toString();
        const QString decorations = DocumentFolders::decorationFolder();
        QString content = text;
        // A path that does not exist here, say D:/old/bg.png, is replaced by bg.png in the
        // decoration folder if that file is there. A colour name normally names no file and passes
        // through unchanged.
        if (!QFile::exists(text)) {
            const QString name = QFileInfo(text).fileName();
            const QString inFolder = decorations.isEmpty() || name.isEmpty() ? QString() : QDir(decorations).filePath(name);
            if (!inFolder.isEmpty() && QFile::exists(inFolder)) {
                content = inFolder;
            }
        }
        if (mContentType == kContentImage
            && !PathGuard::IsImageInsideFolders(content, {DocumentFolders::projectFolder(), decorations})) {
            JXLogError("decoration image refused: %s is not an image inside the project or decoration folder",
                text.toUtf8().constData());
            mContentType = kContentNone;
        } else {
            mContent = content;
        }
    }
    if (object.contains("Z")) {
        // A missing side becomes 0, which isEmpty() reports as empty.
        const QJsonArray size = object.value("Z").toArray();
        mSize = QSize(size.at(0).toInt(), size.at(1).toInt());
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
