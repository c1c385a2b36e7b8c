// The asset canvas layers: images of solid, image, video and audio assets, the text-style document and when a
// text layer renders again, and where layer moves are written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include "AssetCanvasTestSupport.h"
#include "CanvasTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"
#include "support/LogCapture.h"
#include "support/UiTestKit.h"
#include "template/ProcessUtil.h"

using namespace NQVideoEngine::Fennick;
using namespace AssetCanvasTest;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasEditorWidget;
using NQVideoEngine::Core::TextBuilder;
using NQVideoEngine::Core::Vec2T;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Builds canvas layers for single assets and compares their pixels, their text-style JSON and the
// transforms they write with known results. Input files are made at run time: ffmpeg writes the
// clips and tones, and a JPEG gets its orientation spliced in by hand. Tests with a canvas run
// inside RunInChild and call MakeApplication first, while the two that only build JSON run
// directly. Each layer reads from a FakeEditData that the test goes on changing, and the text
// layer is given its renderer as a function, so a test can count the renders and see what was
// passed.
bool RunFfmpeg(const QStringList& arguments)
{
    // With -y an existing output file is overwritten, and with -nostdin ffmpeg reads no console
    // input, so a run cannot stop to wait for an answer.
    std::vector<std::string> args{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    return nqtest::runProgram("ffmpeg", args).status == 0;
}

// A JPEG whose EXIF orientation is `orientation`, its stored pixels `image`.
QByteArray JpegWithOrientation(const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    // APP1: "Exif", a big-endian TIFF header and one IFD entry, orientation (0x0112) as a SHORT.
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2A, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0,
        0, 0, 1, 0, static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0};
    // The length is given because the table below holds zero bytes: here and in the append of the
    // table, text-style handling would stop at the first zero.
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment's length counts its own two bytes but not the marker. The table has 32 bytes,
    // so the length is 34 and is written high byte first as 0x00 0x22.
    const int length = static_cast<int>(sizeof(exif)) + 2;
    app1.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    app1.append(reinterpret_cast<const char*>(exif), sizeof(exif));
    // The first two bytes are the start-of-image marker, which has to stay in front; the new
    // segment goes right after it, ahead of everything the encoder wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Nothing is written if the file does not open, and a short write counts as failure. The file
    // closes as the function returns, so the caller can read it straight away.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

TEST(AssetImageLayer, SolidAssetIsFilledWithItsColour)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget canvas(800, 600);
        auto asset = MakeAsset(AssetModel::kTypeSolid, "#ff0000", "#ff0000", 300, 200);
        FakeEditData data;
        AssetImageLayer layer(&canvas, asset.get(), &data);
        ASSERT_NE(layer.image(), nullptr);
        EXPECT_EQ(layer.image()->size(), QSize(300, 200));
        EXPECT_EQ(layer.layerRect(), QRectF(0, 0, 300, 200));
        // Two opposite corners and the middle, so a fill that stops one pixel short of the edge is
        // noticed.
        for (const QPoint& p : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 100)})
            EXPECT_EQ(layer.image()->pixel(p), qRgb(255, 0, 0));
    });
}

TEST(AssetImageLayer, JpegIsTurnedByItsOrientation)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        // Stored 60 x 40, red on the left, blue on the right; orientation 6 turns it a quarter clockwise.
        QImage stored(60, 40, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is encoded.
        QPainter(&stored).fillRect(0, 0, 30, 40, Qt::red);
        const QString path = folder + "/turned.jpg";
        ASSERT_TRUE(WriteFile(path, JpegWithOrientation(stored, 6)));
        // A plain QImage load leaves the orientation alone and still gives 60 x 40. This shows
        // that the turn checked below is made by the layer.
        ASSERT_EQ(QImage(path).size(), QSize(60, 40));
        CanvasEditorWidget canvas(800, 600);
        auto asset = MakeAsset(AssetModel::kTypeFile, "turned", path, 40, 60);
        FakeEditData data;
        AssetImageLayer layer(&canvas, asset.get(), &data);
        ASSERT_NE(layer.image(), nullptr);
        ASSERT_EQ(layer.image()->size(), QSize(40, 60));
        // A quarter turn clockwise brings the left edge to the top, so (20, 10) comes from stored
        // column 10, which is red, and (20, 50) from column 50, which is blue. The loose limits of
        // 200 and 60 leave room for JPEG loss.
        const QColor top = layer.image()->pixelColor(20, 10);
        const QColor bottom = layer.image()->pixelColor(20, 50);
        EXPECT_GT(top.red(), 200);
        EXPECT_LT(top.blue(), 60);
        EXPECT_GT(bottom.blue(), 200);
        EXPECT_LT(bottom.red(), 60);
    });
}

TEST(AssetImageLayer, VideoShowsItsFirstFrameAsDecoded)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        // The engine's reader converts to a width rounded down to a multiple of 8 (BT.709 for untagged
        // video, fast bilinear): the reference is made the same way, and the layer keeps the frame's size.
        const struct {
            const char* name;
            int width;
            int height;
            int frameWidth;
            const char* pixelFormat;
        } cases[] = {
            {"even", 320, 240, 320, "yuv420p"},
            {"odd", 301, 203, 296, "yuv444p"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString video = folder + QString("/%1.mp4").arg(c.name);
            const QString reference = folder + QString("/%1.rgba").arg(c.name);
            ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i",
                QString("gradients=size=%1x%2:speed=0.01:rate=25").arg(c.width).arg(c.height), "-frames:v", "3",
                "-c:v", "libx264", "-pix_fmt", c.pixelFormat, video}));
            // The reference is decoded from the finished clip and not generated from the pattern
            // again, so the loss from encoding is the same on both sides and only the conversion
            // to RGB is compared.
            ASSERT_TRUE(RunFfmpeg({"-i", video, "-frames:v", "1", "-vf",
                QString("scale=%1:%2:flags=fast_bilinear:in_color_matrix=bt709").arg(c.frameWidth).arg(c.height),
                "-pix_fmt", "rgba", "-f", "rawvideo", reference}));
            QFile file(reference);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray expected = file.readAll();
            // Raw RGBA has no header or row padding: 296 x 203 x 4 is 240352 bytes. Any other size
            // would mean that the rows below are read at the wrong offsets.
            ASSERT_EQ(expected.size(), c.frameWidth * c.height * 4);

            CanvasEditorWidget canvas(800, 600);
            // The asset keeps the clip's nominal size, 301 wide in the odd case, while the layer's
            // image is expected to be 296 wide: the decoded frame decides.
            auto asset = MakeAsset(AssetModel::kTypeFile, c.name, video, c.width, c.height);
            FakeEditData data;
            AssetImageLayer layer(&canvas, asset.get(), &data);
            ASSERT_NE(layer.image(), nullptr);
            const QImage image = layer.image()->convertToFormat(QImage::Format_RGBA8888);
            ASSERT_EQ(image.size(), QSize(c.frameWidth, c.height));
            int worst = 0;
            for (int y = 0; y < c.height; ++y) {
                const auto* row = image.constScanLine(y);
                const auto* want = reinterpret_cast<const unsigned char*>(expected.constData()) + y * c.frameWidth * 4;
                for (int i = 0; i < c.frameWidth * 4; ++i)
                    worst = std::max(worst, std::abs(int(row[i]) - int(want[i])));
            }
            // The largest difference over all bytes is checked once, so a failure prints how far
            // off the frame is instead of one line for each pixel. Up to 2 steps are allowed for
            // rounding.
            EXPECT_LE(worst, 2);
        }
    });
}

TEST(AssetImageLayer, AudioFileWithVideoSuffixGivesNoImage)
{
    RunInChild([](const QString& folder) {
        MakeApplication();
        for (const char* suffix : {"mp3", "m4a"}) {
            SCOPED_TRACE(suffix);
            const QString path = folder + "/tone." + suffix;
            ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", path}));
            CanvasEditorWidget canvas(800, 600);
            auto asset = MakeAsset(AssetModel::kTypeFile, "tone", path, 100, 100);
            FakeEditData data;
            AssetImageLayer layer(&canvas, asset.get(), &data);
            // No image and an empty image both count as having none, so code that uses image() has
            // to check for both.
            EXPECT_TRUE(layer.image() == nullptr || layer.image()->isNull());
            // Painting draws nothing.
            QImage target(100, 100, QImage::Format_ARGB32);
            target.fill(Qt::transparent);
            QPainter painter(&target);
            layer.paintLayer(&painter);
            painter.end();
            // The centre of a 100 x 100 asset would be covered if anything were drawn; it must
            // still hold the transparent fill.
            EXPECT_EQ(target.pixel(50, 50), 0u);
        }
    });
}

namespace {

// A text asset of the box-text kind `source`, its text rectangle as large as the asset.
void FillText(FakeEditData& data, bool boxText)
{
    TextLayerData& t = *data.text;
    // The carriage return becomes a newline of its own and the existing newline stays, so the
    // documents below hold two newlines between the words.
    t.text = "Hi\r\nthere";
    t.font = "Sans-Bold";
    t.fontStyle = "Bold";
    t.fontFamily = "Sans";
    t.fontSize = 48;
    // The fraction shows that the line height is cut and not rounded: 57.9 appears as 57.
    t.leading = 57.9f;
    t.tracking = 1.5f;
    t.applyFill = true;
    t.fillColor = QColor(0xFF, 0x80, 0x00);
    t.strokeColor = Qt::black;
    t.strokeWidth = 2.5f;
    t.strokeOverFill = true;
    t.renderOrderFlag = false;
    t.alignment = 2;
    t.direction = 0;
    t.fauxBold = false;
    t.fauxItalic = true;
    t.bounds = QRect(5, 6, 200, 80);
    t.adapt = true;
    t.boxText = boxText;
    // The box values have fractions because they are written in two ways: cut to whole numbers in
    // "bound" (10, 20, 300, 100), but kept as 10.7 and 20.2 in "img_start".
    t.boxPosition = {10.7, 20.2};
    t.boxSize = {300.9, 100.5};
    data.inputArea = QRect(0, 0, 320, 120);
    data.area = QRect(12, 24, 280, 90);
}

// Compared byte for byte, so the four-space indent, the alphabetical key order that Qt's JSON
// objects keep and the final newline all count. Although this case sets boxText, no box key
// appears, because the source kind does not allow for box text.
const char* const kPlainTextGolden = R"({
    "adapt": true,
    "align": 2,
    "apply_fill": true,
    "area": [
        12,
        24,
        280,
        90
    ],
    "character_space": 1.5,
    "default": "Hi\n\nthere",
    "direction": 0,
    "editSize": [
        320,
        120
    ],
    "faux_bold": false,
    "faux_italic": true,
    "fill": "#ff8000",
    "font": "Sans-Bold",
    "font_family": "Sans",
    "font_style": "Bold",
    "line_height": 57,
    "size": 48,
    "stroke": "#000000",
    "strokeOverFill": true,
    "strokeStyleAll": false,
    "width": 2.5
}
)";

// Point text from a source that could hold a box: "box_text" is written as false, "img_start" is
// the corner of the text bounds (5, 6), and "adapt" is left out even though the data sets it.
const char* const kPointTextOfBoxCapableGolden = R"({
    "align": 2,
    "apply_fill": true,
    "area": [
        12,
        24,
        280,
        90
    ],
    "box_text": false,
    "character_space": 1.5,
    "default": "Hi\n\nthere",
    "direction": 0,
    "editSize": [
        320,
        120
    ],
    "faux_bold": false,
    "faux_italic": true,
    "fill": "#ff8000",
    "font": "Sans-Bold",
    "font_family": "Sans",
    "font_style": "Bold",
    "img_start": [
        5,
        6
    ],
    "line_height": 57,
    "size": 48,
    "stroke": "#000000",
    "strokeOverFill": true,
    "strokeStyleAll": false,
    "width": 2.5
}
)";

// Box text brings "adapt" back and adds "bound"; "img_start" now comes from the box position
// instead of the text bounds.
const char* const kBoxTextGolden = R"({
    "adapt": true,
    "align": 2,
    "apply_fill": true,
    "area": [
        12,
        24,
        280,
        90
    ],
    "bound": [
        10,
        20,
        300,
        100
    ],
    "box_text": true,
    "character_space": 1.5,
    "default": "Hi\n\nthere",
    "direction": 0,
    "editSize": [
        320,
        120
    ],
    "faux_bold": false,
    "faux_italic": true,
    "fill": "#ff8000",
    "font": "Sans-Bold",
    "font_family": "Sans",
    "font_style": "Bold",
    "img_start": [
        10.7,
        20.2
    ],
    "line_height": 57,
    "size": 48,
    "stroke": "#000000",
    "strokeOverFill": true,
    "strokeStyleAll": false,
    "width": 2.5
}
)";

// Counts renders and answers a width x height opaque green record at the given offset.
struct CountingRenderer {
    int calls = 0;
    std::string json;
    std::string fontFile;
    int width = 4;
    int height = 2;
    Vec2T<float> offset{3, 4};

    // The function holds a pointer to this object, so the object must outlive each layer that was
    // given the function. In the test below it is declared before the layer for that reason.
    TextImageRenderer function()
    {
        return [this](const std::string& j, const std::string& font, Vec2T<float>* out) {
            ++calls;
            json = j;
            fontFile = font;
            *out = offset;
            // The record and its malloc'd pixels are handed to the caller, and nothing here keeps
            // or frees them.
            auto* record = new TextBuilder::ImageDataS;
            record->valid = 1;
            record->width = width;
            record->height = height;
            record->stride = width * 4;
            // The cast comes first, so the whole product is worked out as size_t. At the default 4
            // x 2 it is 32 bytes, two rows of the 16-byte stride.
            record->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
            for (int i = 0; i < width * height; ++i) {
                const uint8_t bgra[] = {0, 255, 0, 255};
                std::memcpy(record->data + i * 4, bgra, 4);
            }
            return record;
        };
    }
};

} // namespace

TEST(AssetTextLayer, TextStyleDocumentMatchesGoldenPerBoxKind)
{
    // The source kind decides which keys can appear, and boxText matters only for the capable
    // kind. The first row sets it to true to show that it is ignored there.
    const struct {
        const char* name;
        int source;
        bool boxText;
        const char* golden;
    } cases[] = {
        {"not box-text capable", AssetLayerEditData::kSourceText, true, kPlainTextGolden},
        {"capable, point text", AssetLayerEditData::kSourceBoxCapableText, false, kPointTextOfBoxCapableGolden},
        {"capable, box text", AssetLayerEditData::kSourceBoxCapableText, true, kBoxTextGolden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditData data(c.source);
        FillText(data, c.boxText);
        EXPECT_EQ(AssetTextLayer::TextStyleJson(&data).toStdString(), std::string(c.golden));
    }
}

// The editor's text style takes the host's size and leading only within what the engine's text setters take: past
// their range a value is held at the nearer end, naming the field in the log, and one that is not finite gives 0.
TEST(AssetTextLayer, TextStyleNumbersPastTheirRangeAreHeldWithTheReason)
{
    const float huge = 1e30f;
    // Size is held between 0 and 16384, leading between -16384 and 16384. Size 0 and leading 57.9
    // lie inside and are not reported. Rows two and four exceed the size limit as well as having a
    // bad leading, so two messages are due from one call.
    const struct {
        uint16_t size;
        float leading;
        int heldSize;
        int heldLeading;
        const char* logged;
    } cases[] = {
        {48, 57.9f, 48, 57, nullptr},
        {65535, huge, 16384, 16384, "text leading: 1e+30 lies outside -16384 to 16384; held at 16384"},
        {0, -huge, 0, -16384, "text leading: -1e+30 lies outside -16384 to 16384; held at -16384"},
        {20000, std::numeric_limits<float>::quiet_NaN(), 16384, 0, "text leading: a value that is not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leading);
        FakeEditData data(AssetLayerEditData::kSourceText);
        FillText(data, false);
        data.text->fontSize = c.size;
        data.text->leading = c.leading;
        QByteArray json;
        const std::string log = nqtest::captureLog([&] { json = AssetTextLayer::TextStyleJson(&data); });
        const QJsonObject style = QJsonDocument::fromJson(json).object();
        // The default of -1 is none of the expected values, so a missing or non-numeric field
        // cannot pass for a size or leading held at 0.
        EXPECT_EQ(style.value("size").toInt(-1), c.heldSize);
        EXPECT_EQ(style.value("line_height").toInt(-1), c.heldLeading);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("held at"), std::string::npos) << log;
        }
        // Checked apart from the leading message because both fields can be out of range in the
        // same row, and neither message may replace the other.
        if (c.size > 16384) {
            EXPECT_NE(log.find("text size: " + std::to_string(c.size) + " lies outside 0 to 16384; held at 16384"),
                std::string::npos)
                << log;
        }
    }
}

TEST(AssetTextLayer, RendersAgainOnlyWhenTrackedValuesChange)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget canvas(800, 600);
        auto asset = MakeAsset(AssetModel::kTypeText, "title", "", 200, 80);
        FakeEditData data(AssetLayerEditData::kSourceText);
        FillText(data, false);
        data.text->text = "a\rb";
        data.text->fontLocation = "C:\\fonts\\x.ttf";
        CountingRenderer renderer;
        // The constructor already renders once, so the count is 1 before anything has been
        // painted.
        AssetTextLayer layer(&canvas, asset.get(), &data, renderer.function());
        // Built once, with LF text and a slash font path, both written back into the text data.
        EXPECT_EQ(renderer.calls, 1);
        EXPECT_NE(renderer.json.find("\"default\": \"a\\nb\""), std::string::npos);
        EXPECT_EQ(renderer.fontFile, "C:/fonts/x.ttf");
        EXPECT_EQ(data.text->text, QString("a\nb"));
        EXPECT_EQ(data.text->fontLocation, QString("C:/fonts/x.ttf"));
        ASSERT_NE(layer.textImage(), nullptr);

        QImage target(400, 200, QImage::Format_ARGB32);
        // The target is wiped each time, so pixels from an earlier paint cannot satisfy a check.
        // The painter ends with the lambda, before the test reads the target.
        auto paint = [&]() {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            layer.paintLayer(&painter);
        };
        paint();
        EXPECT_EQ(renderer.calls, 1);
        // The image lies at its offset in layer coordinates.
        EXPECT_EQ(target.pixel(4, 5), qRgb(0, 255, 0));
        EXPECT_NE(target.pixel(10, 10), qRgb(0, 255, 0));

        // Font name and size are not among the values that trigger a render, so the old image
        // stays on screen after this change.
        data.text->font = "Serif";
        data.text->fontSize = 12;
        paint();
        EXPECT_EQ(renderer.calls, 1);

        data.text->fillColor = Qt::blue;
        paint();
        EXPECT_EQ(renderer.calls, 2);
        paint();
        EXPECT_EQ(renderer.calls, 2);
        // The new font reaches the renderer only with the render that the colour change set off:
        // each render builds its JSON from all current values, not just from the one that changed.
        EXPECT_NE(renderer.json.find("\"font\": \"Serif\""), std::string::npos);
    });
}

TEST(AssetCanvasLayers, MovesWriteIntoTheirOwnTransformOnly)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget canvas(800, 600);
        CanvasTest::Show(canvas, 800, 600);
        canvas.setCanvasScale(1, QPointF(0, 0));
        auto asset = MakeAsset(AssetModel::kTypeSolid, "#00ff00", "#00ff00", 100, 100);
        FakeEditData data;
        data.transform.position = QPointF(100, 100);
        data.back.loadFromColor(Qt::red, QSize(60, 60), nullptr);
        data.back.setTransform(QPointF(0, 0), QPointF(400, 100), QPointF(1, 1), 0);
        auto* layer = new AssetImageLayer(&canvas, asset.get(), &data);
        auto* decoration = new DecorationLayer(&canvas, layer, false);
        EXPECT_EQ(decoration->layerType(), kAssetLayerBackground);
        EXPECT_FALSE(decoration->useWithEditor(CanvasEditorMode::Rect));
        EXPECT_TRUE(layer->useWithEditor(CanvasEditorMode::Rect));
        canvas.addLayer(decoration);
        canvas.addLayer(layer);
        // Snapping could pull the dragged layer to a nearby position, and the checks below allow a
        // difference of only 1e-6.
        canvas.setSnapEnabled(false);
        int begun = 0;
        int ended = 0;
        // Both arguments are compared before counting, so a signal that names another layer or
        // editor leaves the count at 0 and fails the test.
        QObject::connect(layer, &BaseAssetLayer::layerBeginEdit, [&](BaseAssetLayer* l, auto* editor) {
            begun += l == layer && editor == canvas.editor();
        });
        QObject::connect(layer, &BaseAssetLayer::layerEndEdit, [&](BaseAssetLayer* l, auto* editor) {
            ended += l == layer && editor == canvas.editor();
        });

        // Drag and getLayerAt take points in the view, while the test reasons in canvas points.
        // The matrix can be kept because neither scale nor offset changes later on.
        const QMatrix toView = canvas.canvasTransform();
        canvas.startEdit(layer, CanvasEditorMode::Move);
        // The drag goes by (20, 10), so the asset moves from (100, 100) to (120, 110). The
        // background at (400, 100) must not follow, even though its decoration was built on this
        // layer.
        CanvasTest::Drag(canvas, {toView.map(QPointF(130, 130)), toView.map(QPointF(150, 140))});
        CanvasTest::ExpectPoint(data.transform.position, QPointF(120, 110), 1e-6);
        CanvasTest::ExpectPoint(data.back.position(), QPointF(400, 100));
        // One begin and one end for the whole drag, not one for each mouse step.
        EXPECT_EQ(begun, 1);
        EXPECT_EQ(ended, 1);

        canvas.startEdit(decoration, CanvasEditorMode::Move);
        // This drag goes by (-10, 30) and takes the background from (400, 100) to (390, 130),
        // while the asset keeps the place it got from the first drag.
        CanvasTest::Drag(canvas, {toView.map(QPointF(420, 120)), toView.map(QPointF(410, 150))});
        CanvasTest::ExpectPoint(data.back.position(), QPointF(390, 130), 1e-6);
        CanvasTest::ExpectPoint(data.transform.position, QPointF(120, 110), 1e-6);

        // A locked decoration is not picked.
        canvas.startEdit(layer, CanvasEditorMode::Move);
        data.backLocked = true;
        // The point lies on the decoration, as the last check shows, so the null result comes from
        // the lock alone. The asset's own layer, now at (120, 110), does not reach that far.
        EXPECT_EQ(canvas.getLayerAt(toView.map(QPointF(420, 150)), false), nullptr);
        data.backLocked = false;
        // Clearing the flag is enough, with no refresh of the canvas, so the lock is read from the
        // edit data each time a layer is looked up.
        EXPECT_EQ(canvas.getLayerAt(toView.map(QPointF(420, 150)), false), decoration);
    });
}
