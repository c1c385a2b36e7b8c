// The edit data of editable assets: its "ui" object, the edit matrix and rectangle, re-centring, reading the
// object back, decorations, and the asset model's use of it.
#include <cmath>
#include <memory>
#include <random>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AssetHostFixture.h"
#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/TextAnimator/TextDataModel.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "PluginTestSupport.h"
#include "StubLayerModel.h"
#include "support/LogCapture.h"
#include "support/UiTestKit.h"
#include "template/ProcessUtil.h"

using HostStandIn::FakeHost;
using PluginTest::JsonText;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using PluginTest::StubLayer;
using namespace NQVideoEngine::Fennick;

namespace {

// Directory of the checked-in fixtures, taken from a build-time macro. Used here for
// text_animators.json; the AssetEditWiring fixture below passes a bare file name instead.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Builds an asset that belongs to no bin and is owned by the caller. The size is set by hand, so a
// test can give a path that does not exist, or a size that differs from the file's. Tests declare
// the asset before the data model built on it, so the model is destroyed first.
std::unique_ptr<AssetModel> Asset(int type, const QString& file, int width, int height)
{
    auto asset = std::make_unique<AssetModel>(nullptr, type, 1, "ak1", "a1", "Asset", file);
    asset->setSize(width, height);
    return asset;
}

// Serialises the edit data without a document. With both flags false this is the stored form;
// preview and compile change how fonts and decorations are written, as the tests below show.
std::string Ui(AssetEditorDataModel& data, bool preview = false, bool compile = false)
{
    return JsonText([&](JsonWriter& writer) { data.toJson(nullptr, writer, preview, compile); }, 3);
}

// The member of a JSON object as compact text; "<missing>" when absent.
std::string Member(const std::string& json, const char* key)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    // Text that fails to parse leaves the document null, so it gives "<missing>" as well instead
    // of a parse error.
    if (!document.IsObject() || !document.HasMember(key)) {
        return "<missing>";
    }
    // The value is written out again as JSON, so a string keeps its quotes: expectations read
    // R"("#ff0000")" for a string and "1.0" for a number.
    return JsonText([&](JsonWriter& writer) { document[key].Accept(writer); }, 3);
}

// The fatal assertion needs a void function and leaves only this helper. After a parse error the
// calling test goes on with unchanged data.
void Read(AssetEditorDataModel& data, const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError()) << json;
    data.fromJson(document);
}

// A point-text copy as a text layer of the fixture captures it.
TextLayerData PointText()
{
    TextLayerData text(nullptr, true);
    // Mixes the line ends on purpose. When written, every \r becomes \n, so the \r\n after "Two"
    // turns into two line breaks and leaves an empty line.
    text.text = "One\rTwo\r\nThree\nFour";
    text.maxCharacters = 40;
    text.font = "DejaVuSans";
    text.fontStyle = "Book";
    text.fontFamily = "DejaVu Sans";
    text.fontLocation = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    text.fontSize = 36;
    text.fillColor = QColor(255, 128, 0);
    text.strokeColor = QColor(10, 11, 12);
    // The fractions tell truncation from rounding: 2.9 is written as 2, -1.5 as -1 and 12.7 as 12,
    // all towards zero.
    text.strokeWidth = 2.9f;
    text.leading = -1.5f;
    text.tracking = 12.7f;
    text.alignment = 2;
    text.fauxItalic = true;
    // Also truncated towards zero for point text: the origin is written as [10,-30] and the size
    // as 120 x 40. Box text is rounded differently, see the bound in the style test.
    text.sourceRect = {10.8, -30.2, 120.9, 40};
    return text;
}

} // namespace

TEST(PluginAssetEditData, NewImageDataOfAMissingFileWritesTheDefaults)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeFile, "/nowhere/missing.png", 64, 36);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
        // The whole object is compared as text, so this also pins the order of the members and the
        // absence of "link", "b" and "f". Position and anchor stay zero because there is no image
        // to centre on, while editSize comes from the asset's own 64 x 36.
        EXPECT_EQ(Ui(data),
            R"({"group":0,"index":0,"duration":0,"type":1,"p":[0.0,0.0],"a":[0.0,0.0],)"
            R"("s":[1.0,1.0],"t":1.0,"r":0.0,"area":[0,0,0,0],"accept":2,"audio":1,)"
            R"("editSize":[64,36]})");
        EXPECT_TRUE(data.editRectFollowsTransform);
        EXPECT_EQ(data.sourceType(), AssetLayerEditData::kSourceImage);
    });
}

TEST(PluginAssetEditData, ImageDataOfAReadableImageStartsCentredOnIt)
{
    RunInChild([](const QString& temp) {
        const QString file = QDir(temp).filePath("photo.png");
        // An odd width shows how the middle is taken: 101 / 2 gives 50, not 50.5. The recentring
        // test further down expects exact halves instead.
        QImage image(101, 40, QImage::Format_ARGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(file));
        auto asset = Asset(AssetModel::kTypeFile, file, 101, 40);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageOnly);
        EXPECT_EQ(data.transform.anchor, QPointF(50, 20));
        EXPECT_EQ(data.transform.position, QPointF(50, 20));
        EXPECT_EQ(data.editBox, QRect(0, 0, 101, 40));
        EXPECT_EQ(Member(Ui(data), "accept"), "0");
    });
}

TEST(PluginAssetEditData, AlphaIsWrittenOnlyWhenEnabled)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 10, 10);
        // While alpha is disabled the object says 1.0 whatever value is held. An enabled alpha of
        // 0 must still be written as 0.0 and not be taken for an unset value.
        const struct {
            bool enabled;
            double alpha;
            const char* written;
        } cases[] = {{false, 0.25, "1.0"}, {false, 1.0, "1.0"}, {true, 0.25, "0.25"}, {true, 0.0, "0.0"}};
        for (const auto& c : cases) {
            AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
            data.transform.alphaEnabled = c.enabled;
            data.transform.alpha = c.alpha;
            EXPECT_EQ(Member(Ui(data), "t"), c.written) << c.enabled << " " << c.alpha;
        }
    });
}

TEST(PluginAssetEditData, QuarterTurnUsesTheFixedDegreeFactorForTheEditRectangle)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 100, 50);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
        // The anchor lands on the position, so the middle of the 100 x 50 asset sits at (200,
        // 200). The quarter turn swaps the sides to 50 x 100, which puts the left edge at 200 - 25
        // = 175 and the top at 200 - 50 = 150.
        data.transform.anchor = QPointF(50, 25);
        data.transform.position = QPointF(200, 200);
        data.transform.rotation = 90;
        const QMatrix m = data.editMatrix();
        // Pins the rounded factor itself. A matrix that treats 90 degrees as an exact quarter turn
        // would have a cosine of 0 and fail here, although the rectangle below would be the same.
        EXPECT_NE(m.m11(), 0.0) << "the factor 0.017453292519943 leaves a cosine of about 2.6e-14";
        EXPECT_NEAR(m.m11(), 2.6e-14, 1e-14);
        data.resetEditRectWithTransformGenerally();
        EXPECT_EQ(Member(Ui(data), "area"), "[175,150,50,100]");
        // Mapping the anchor through the matrix gives back the position. QPointF compares with a
        // small tolerance, so the tiny cosine does not matter.
        EXPECT_EQ(AssetEditorDataModel::GetPositionFromMatrixAndAnchor(m, data.transform.anchor), QPointF(200, 200));
    });
}

TEST(PluginAssetEditData, RecentringKeepsTheAssetsCornersWhereTheyWere)
{
    // The using declarations make recentre callable from the test and take over the constructors;
    // the probe adds no behaviour of its own.
    struct Probe : AssetEditorImageDataModel {
        using AssetEditorDataModel::recentre;
        using AssetEditorImageDataModel::AssetEditorImageDataModel;
    };
    // The fixed seed repeats the same 200 cases on every run with a given standard library, so the
    // index printed on failure is enough to find the case again.
    std::mt19937 random(69);
    // Scale factors may be negative, which mirrors the asset, and angles go beyond a full turn
    // either way, so recentring cannot rely on positive scales or normalised angles.
    std::uniform_real_distribution<double> coordinate(-500, 500), factor(-3, 3), angle(-720, 720), side(1, 400);
    for (int i = 0; i < 200; ++i) {
        // There is no asset behind this data, so recentring has to work from the transform and the
        // given size alone.
        Probe data(nullptr, AssetEditorImageDataModel::kImageAndVideo);
        data.transform.anchor = QPointF(coordinate(random), coordinate(random));
        data.transform.position = QPointF(coordinate(random), coordinate(random));
        data.transform.scale = QPointF(factor(random), factor(random));
        data.transform.rotation = angle(random);
        const QSizeF size(side(random), side(random));
        // Must be taken before recentre, which replaces both anchor and position.
        const QMatrix before = data.editMatrix();
        data.recentre(size);
        EXPECT_EQ(data.transform.anchor, QPointF(size.width() / 2, size.height() / 2));
        const QMatrix after = data.editMatrix();
        // Moving the anchor alone would shift the picture. The corners stay put only if the
        // position moves to the point where the old matrix sent the new anchor.
        for (const QPointF corner : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
                 QPointF(size.width(), size.height())}) {
            const QPointF a = before.map(corner), b = after.map(corner);
            EXPECT_NEAR(a.x(), b.x(), 1e-6) << i;
            EXPECT_NEAR(a.y(), b.y(), 1e-6) << i;
        }
    }
}

TEST(PluginAssetEditData, ImageDataMeasuresItsVideoOrImageFileAndFallsBackToTheAssetSize)
{
    RunInChild([](const QString& temp) {
        const QString video = QDir(temp).filePath("clip.mp4");
        ASSERT_TRUE(nqtest::makeTestVideo(video.toStdString(), 0.2));
        const QString still = QDir(temp).filePath("still.png");
        QImage image(30, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(still));
        // With position (10, 10), scale 2 and a zero anchor, each box starts at (10, 10) and is
        // twice the measured size: 32 x 32 gives 64 x 64 and 30 x 20 gives 60 x 40. No gone.mp4 is
        // created, so the asset's 100 x 50 gives 200 x 100.
        const struct {
            const char* file;
            QRect rect;
        } cases[] = {
            {"clip.mp4", QRect(10, 10, 64, 64)}, // the stream's 32 x 32
            {"still.png", QRect(10, 10, 60, 40)}, {"gone.mp4", QRect(10, 10, 200, 100)}, // the asset's 100 x 50
        };
        for (const auto& c : cases) {
            // The asset size differs from both real files, so the resulting box shows which source
            // was measured.
            auto asset = Asset(AssetModel::kTypeFile, QDir(temp).filePath(c.file), 100, 50);
            AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
            // Construction already centres the data on a readable image, so the transform is reset
            // to give every case the same zero anchor.
            data.transform = AssetEditorTransform();
            data.transform.position = QPointF(10, 10);
            data.transform.scale = QPointF(2, 2);
            data.resetEditRectWithTransform();
            EXPECT_EQ(data.editBox, c.rect) << c.file;
        }
    });
}

TEST(PluginAssetEditData, TextDataWritesItsStyleAsTheTemplateReadsIt)
{
    RunInChild([](const QString&) {
        // The asset is 121 wide but the text's source rectangle truncates to 120, so the
        // expectations show that the areas and editSize follow the text and not the asset.
        auto asset = Asset(AssetModel::kTypeText, "", 121, 40);
        TextLayerData text = PointText();
        AssetEditorTextDataModel data(asset.get(), &text);
        EXPECT_EQ(data.getAssetSourceType(), 3);
        EXPECT_EQ(data.fixedInputArea(), QRect(0, 0, 120, 40));
        EXPECT_EQ(data.editBox, QRect(0, 0, 120, 40));
        const std::string point = Ui(data);
        // Compares from "default" to the end, leaving out the members shared with image data. The
        // font file appears by name alone; the full path is added in preview, as checked below.
        EXPECT_EQ(point.substr(point.find("\"default\"")),
            R"("default":"One\nTwo\n\nThree\nFour","max":40,"font":"DejaVuSans","font_style":"Book",)"
            R"("font_family":"DejaVu Sans","font_file":"DejaVuSans.ttf","size":36,"line_height":-1,)"
            R"("character_space":12,"apply_fill":true,"fill":"#ff8000","stroke":"#0a0b0c","width":2,)"
            R"("strokeOverFill":true,"strokeStyleAll":false,"align":2,"direction":0,"box_text":false,)"
            R"("img_start":[10,-30],"faux_bold":false,"faux_italic":true,"editSize":[120,40]})");
        EXPECT_EQ(Member(point, "type"), "3");
        EXPECT_EQ(Member(Ui(data, true), "full_font_path"), R"("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")");

        text.boxText = true;
        text.adapt = false;
        // Box text widens instead of truncating: the position is rounded down, -10.5 to -11 and
        // 4.2 to 4, and the size up, 100.2 to 101. img_start then follows the box and no longer
        // the source rectangle.
        text.boxPosition = {-10.5, 4.2};
        text.boxSize = {100.2, 50};
        // The data works on a copy of its own, so the changed style has to be handed over again
        // before it shows in the object.
        data.setTextLayerData(&text);
        const std::string box = Ui(data);
        EXPECT_EQ(Member(box, "adapt"), "false");
        EXPECT_EQ(Member(box, "bound"), "[-11,4,101,50]");
        EXPECT_EQ(Member(box, "img_start"), "[-11,4]");
        EXPECT_EQ(Member(box, "full_font_path"), "<missing>");
    });
}

TEST(PluginAssetEditData, WrittenObjectReadsBackButTheLinkListLeavesTheFlag)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeText, "", 121, 40);
        TextLayerData text = PointText();
        text.fauxBold = true;
        text.alignment = 1;
        AssetEditorTextDataModel written(asset.get(), &text);
        // Alpha is enabled here because a disabled one would be written as 1.0 and the 0.75 would
        // be lost on the way back.
        written.transform = {true, QPointF(1.5, -2), QPointF(30, 40.25), QPointF(0.5, 2), 33.5, 0.75};
        written.editBox = QRect(3, 4, 50, 60);
        written.link = true;
        EXPECT_EQ(Member(Ui(written), "link"), "<missing>") << "linked, but the exporter found no partner";
        // These indices are normally filled in by BaseZudezoda::collectEditorLinkData. The flag
        // without indices writes no "link" member; with them the member is the list.
        written.linkedIndices = {0, 2};
        const std::string json = Ui(written);
        EXPECT_EQ(Member(json, "link"), "[0,2]");

        TextLayerData empty(nullptr, true);
        AssetEditorTextDataModel read(asset.get(), &empty);
        // The written object has no member for this flag, so it is set by hand to let the
        // comparison of whole transforms below hold.
        read.transform.alphaEnabled = true;
        Read(read, json);
        EXPECT_FALSE(read.link) << "the list form is not the flag";
        EXPECT_EQ(read.transform, written.transform);
        EXPECT_EQ(read.editBox, written.editBox);
        const TextLayerData& back = *read.textData();
        // Reading back restores what was written, not what was captured: line ends stay converted,
        // numbers stay truncated, and the font location is reduced to its file name.
        EXPECT_EQ(back.text, "One\nTwo\n\nThree\nFour");
        EXPECT_EQ(back.font, text.font);
        EXPECT_EQ(back.fontStyle, text.fontStyle);
        EXPECT_EQ(back.fontFamily, text.fontFamily);
        EXPECT_EQ(back.fontLocation, "DejaVuSans.ttf");
        EXPECT_EQ(back.fontSize, 36);
        EXPECT_EQ(back.maxCharacters, 40);
        EXPECT_EQ(back.leading, -1.0f);
        EXPECT_EQ(back.tracking, 12.0f);
        EXPECT_EQ(back.strokeWidth, 2.0f);
        EXPECT_EQ(back.fillColor, text.fillColor);
        EXPECT_EQ(back.strokeColor, text.strokeColor);
        EXPECT_EQ(back.alignment, 1);
        EXPECT_TRUE(back.fauxBold);
        EXPECT_TRUE(back.fauxItalic);
        // The flag is read from a boolean "link" only, so of the two forms just this one makes the
        // data linked.
        Read(read, R"({"link":true})");
        EXPECT_TRUE(read.link);
    });
}

TEST(PluginAssetEditData, MalformedMembersAreSkippedWithALogLine)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 10, 10);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kVideoOnly);
        // Values other than the defaults, so a malformed member that was applied or reset
        // something would show.
        data.transform.position = QPointF(7, 8);
        data.editBox = QRect(1, 2, 3, 4);
        const std::string log = nqtest::captureLog([&] {
            // Every member here is wrong in type or length. In "s" the first number is valid and
            // the second is not, which checks that a pair is not applied by half.
            Read(data,
                R"({"p":[1],"a":"centre","s":[2,"x"],"t":"half","r":null,"area":[1,2,3],)"
                R"("link":1,"accept":"video","audio":"on","f":7})");
        });
        // Position (7, 8) on top of the defaults is the whole expected transform, so the
        // comparison also covers scale, rotation and alpha.
        AssetEditorTransform kept;
        kept.position = QPointF(7, 8);
        EXPECT_EQ(data.transform, kept);
        EXPECT_EQ(data.editBox, QRect(1, 2, 3, 4));
        EXPECT_FALSE(data.link);
        EXPECT_EQ(data.imageCompat, AssetEditorImageDataModel::kVideoOnly);
        EXPECT_TRUE(data.audioEnabled);
        for (const char* key :
            {"\"p\"", "\"a\"", "\"s\"", "\"t\"", "\"r\"", "\"area\"", "\"link\"", "\"accept\"", "\"audio\"", "\"f\""}) {
            EXPECT_NE(log.find(std::string("member ") + key + " skipped"), std::string::npos) << key << "\n" << log;
        }
        // A top-level array is turned down as a whole with one message, before members are looked
        // at.
        const std::string notObject = nqtest::captureLog([&] { Read(data, "[1, 2]"); });
        EXPECT_NE(notObject.find("not an object"), std::string::npos);
        // "audio" is a number where anything above 0 switches sound on; cut to an integer, 1e-7
        // would become 0 and switch it off. The area without width and height is accepted, but its
        // corner (5, 6) is not written back: an empty rectangle comes out as four zeros.
        Read(data, R"({"audio":0.0000001,"accept":1,"area":[5,6,0,0]})");
        EXPECT_TRUE(data.audioEnabled) << "1e-7 is above 0 as a float";
        Read(data, R"({"audio":0})");
        EXPECT_FALSE(data.audioEnabled);
        EXPECT_EQ(Member(Ui(data), "area"), "[0,0,0,0]") << "an empty rectangle";
    });
}

TEST(PluginAssetEditData, DecorationFilesFromJsonMustBeImagesInsideTheProjectOrDecorationFolder)
{
    RunInChild([](const QString& temp) {
        QDir root(temp);
        root.mkpath("project");
        root.mkpath("elsewhere");
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QString inside = root.filePath("project/back.png");
        const QString outside = root.filePath("elsewhere/front.png");
        // Both files hold the same readable image, so the folder is the only thing that can decide
        // between them.
        ASSERT_TRUE(image.save(inside));
        ASSERT_TRUE(image.save(outside));
        const QString project = root.filePath("project");
        // Only the project folder is supplied here, which leaves the "elsewhere" folder outside.
        // The callback holds its own copy of the path.
        DocumentFolders::install(nullptr, nullptr, [project] { return project; });
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 10, 10);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
        // The paths are put into the JSON without escaping, so the temporary folder's path must
        // not contain quotes or backslashes.
        const std::string json = "{\"b\":\"" + inside.toStdString() + "\",\"f\":\"" + outside.toStdString() + "\"}";
        const std::string log = nqtest::captureLog([&] { Read(data, json); });
        EXPECT_EQ(data.background.content(), inside);
        EXPECT_EQ(data.background.size(), QSize(8, 4));
        EXPECT_TRUE(data.foreground.isEmpty());
        EXPECT_NE(log.find("decoration image refused"), std::string::npos) << log;
        DocumentFolders::install(nullptr, nullptr);
    });
}

TEST(PluginAssetEditData, DecorationsArePathsInPreviewAndFreshUIFilesWhenCompiled)
{
    RunInChild([](const QString& temp) {
        QDir root(temp);
        root.mkpath("export");
        // The export folder has to be ready before the compile step below, which stores the
        // decoration images in this file bin.
        ASSERT_TRUE(DocumentModel::FileBin()->prepareForExport(root.filePath("export")));
        AssetsBin bin;
        bin.setFileBin(DocumentModel::FileBin());
        AssetModel* asset = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 1, "ak1", "a1", "A", "#f00"));
        asset->setSize(10, 10);
        bin.setAssetGroup(asset, 1);
        // The group's size differs from the asset's 10 x 10 and from the 5 x 5 and 6 x 6 of the
        // decorations, so the compiled images' 30 x 20 can only come from the group.
        bin.setGroupSize(1, QSize(30, 20));
        // Nothing here calls setToEditable: the edit data has to exist after the calls on the bin
        // alone.
        AssetEditorDataModel* data = asset->getEditorData();
        ASSERT_NE(data, nullptr);
        data->foreground.loadFromColor(Qt::red, QSize(5, 5), {});
        data->background.loadFromColor(Qt::blue, QSize(6, 6), {});

        EXPECT_EQ(Member(Ui(*data, true), "f"), R"("#ff0000")");
        // Compiling replaces each decoration with a newly stored image. Front and back must get
        // different names, or one would overwrite the other.
        const std::string compiled = Ui(*data, false, true);
        const std::string front = Member(compiled, "f"), back = Member(compiled, "b");
        EXPECT_NE(front, back);
        for (const std::string& name : {front, back}) {
            // Member returns the JSON text, so the quotes at both ends are cut off to get the file
            // name.
            const QString file = QString::fromStdString(name.substr(1, name.size() - 2));
            EXPECT_TRUE(file.startsWith("ui") && file.endsWith(".png")) << name;
            EXPECT_EQ(QImage(DocumentModel::FileBin()->getUIAssetFile(file)).size(), QSize(30, 20)) << name;
        }
        const std::string stored = Ui(*data);
        EXPECT_EQ(Member(stored, "f"), front) << "neither flag: the names last compiled";
        EXPECT_EQ(Member(stored, "b"), back);
        // Clearing the decoration must also drop the name remembered from the last compile,
        // otherwise the object would still point to the old image.
        data->foreground.clear();
        EXPECT_EQ(Member(Ui(*data), "f"), "<missing>");
    });
}

// Adds two assets to the shared host fixture, both backed by layers of composition 3 in the loaded
// project: a solid on layer 31 and a text on layer 32. The stub layers refer to the bin, which the
// base class constructs before them.
class AssetEditWiring : public PluginTest::AssetHostFixture {
protected:
    AssetEditWiring()
        : AssetHostFixture("asset_edit_data.json")
    {
    }

    AssetModel* band() { return bin.addSolidColorAsset(nullptr, host.itemHandle(20), 20, &bandLayer); }
    AssetModel* title() { return bin.addTextAsset(nullptr, host.layerHandle(3, 32), 32, &titleLayer, "Title"); }

    StubLayer bandLayer{&bin, nullptr, 31, "Band"};
    StubLayer titleLayer{&bin, nullptr, 32, "Title"};
};

using PluginAssetEditWiring = AssetEditWiring;

TEST_F(PluginAssetEditWiring, TextAssetCapturesItsLayerAndPaintsItIntoTheCache)
{
    RunInChild([&](const QString&) {
        // Painting text with Qt needs an application object, so the tests that capture a text with
        // bounds create one first.
        MakeApplication();
        AssetModel* asset = title();
        ASSERT_NE(asset->getTextData(), nullptr);
        ASSERT_NE(asset->getTextDataModelManager(), nullptr);
        // The captured text keeps the host's \r; it is converted when the text is written to JSON.
        EXPECT_EQ(asset->getTextData()->text, "Big\rTitle");
        EXPECT_EQ(asset->getTextData()->fontSize, 36);
        EXPECT_EQ(asset->getFilePath(), QDir(cache.path()).filePath("a1.png"));
        EXPECT_EQ(asset->getName(), "a1.png");
        EXPECT_EQ(QSize(asset->width(), asset->height()), QSize(120, 40)) << "the bounds, inclusive";
        EXPECT_EQ(QImage(asset->getFilePath()).size(), QSize(120, 40));
        // Counts suites still held, so a suite acquired during capture and not released fails the
        // test.
        EXPECT_EQ(host.acquiredSuites(), 0);
    });
}

TEST_F(PluginAssetEditWiring, TextAssetWithoutTextBoundsHasNoImageFileToShip)
{
    // The script reports success but returns an empty result, so the capture ends up with empty
    // bounds. No image is painted then, the file path stays empty and the name is the bare "a1"
    // without ".png".
    host.setScriptHandler([](const std::string&, std::string* out) {
        out->clear();
        return true;
    });
    AssetModel* asset = title();
    EXPECT_TRUE(asset->getTextData()->bounds.isEmpty()) << "the style script gave nothing";
    EXPECT_TRUE(asset->getFilePath().isEmpty());
    EXPECT_EQ(asset->getName(), "a1");
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PluginAssetEditWiring, EditableImageAssetStartsFromItsLayerRecentred)
{
    RunInChild([&](const QString&) {
        AssetModel* asset = band();
        ASSERT_EQ(QSize(asset->width(), asset->height()), QSize(100, 50));
        asset->setToEditable(true, true);
        auto* data = dynamic_cast<AssetEditorImageDataModel*>(asset->getEditorData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(asset->getEditorType(), kAssetEditorImage);
        EXPECT_EQ(data->compatibility(), AssetEditorImageDataModel::kImageAndVideo);
        // The anchor is the middle of the 100 x 50 solid and the layer is turned by 90 degrees
        // around (200, 200), so the edit box is the same one as in the quarter-turn test above.
        EXPECT_NEAR(data->transform.anchor.x(), 50, 1e-4);
        EXPECT_NEAR(data->transform.anchor.y(), 25, 1e-4);
        EXPECT_NEAR(data->transform.position.x(), 200, 1e-3);
        EXPECT_NEAR(data->transform.position.y(), 200, 1e-3);
        EXPECT_NEAR(data->transform.rotation, 90, 1e-3);
        // The layer's opacity is captured although alpha is not enabled, so the object says 1.0
        // until the flag is set.
        EXPECT_NEAR(data->transform.alpha, 0.5, 1e-6);
        EXPECT_FALSE(data->transform.alphaEnabled);
        EXPECT_EQ(data->editBox, QRect(175, 150, 50, 100));
        asset->setToEditable(false, true);
        EXPECT_EQ(asset->getEditorData(), nullptr);
        EXPECT_EQ(host.acquiredSuites(), 0);
    });
}

TEST_F(PluginAssetEditWiring, EditableTextAssetLoadsItsStyleAndInputArea)
{
    RunInChild([&](const QString&) {
        MakeApplication();
        AssetModel* asset = title();
        asset->setToEditable(true, true);
        auto* data = dynamic_cast<AssetEditorTextDataModel*>(asset->getEditorData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(asset->getEditorType(), kAssetEditorText);
        EXPECT_EQ(data->textData()->text, "Big\rTitle");
        EXPECT_NE(data->textData(), asset->getTextData()) << "a copy of its own";
        // Source rectangle (10, -30, 120, 40) of a layer at (300, 400), scale 2: the anchor (0, 0) becomes
        // (-10, 30) relative to the text's corner, then moves to the middle (60, 20).
        EXPECT_EQ(QSize(asset->width(), asset->height()), QSize(120, 40));
        // The input area is the source rectangle moved by the layer position without its scale:
        // 300 + 10 = 310 and 400 - 30 = 370.
        EXPECT_EQ(data->fixedInputArea(), QRect(310, 370, 120, 40));
        EXPECT_NEAR(data->transform.anchor.x(), 60, 1e-4);
        EXPECT_NEAR(data->transform.anchor.y(), 20, 1e-4);
        // The anchor moves by (70, -10) from (-10, 30) to the middle. At scale 2 the position
        // follows by (140, -20), from (300, 400) to (440, 380), and the edit box is the 240 x 80
        // around that point.
        EXPECT_NEAR(data->transform.position.x(), 440, 1e-3);
        EXPECT_NEAR(data->transform.position.y(), 380, 1e-3);
        EXPECT_EQ(data->editBox, QRect(320, 340, 240, 80));
        EXPECT_EQ(host.acquiredSuites(), 0);
    });
}

TEST_F(PluginAssetEditWiring, SelectedLayerGivesItsPositionAndItsSourceSize)
{
    AEGP_LayerH band = host.layerHandle(3, 31), title = host.layerHandle(3, 32);
    EXPECT_EQ(AssetEditorDataModel::getSelectedPosition(host.pica(), 1, band), QPoint(200, 200));
    EXPECT_EQ(AssetEditorDataModel::getSelectedPosition(host.pica(), 1, title), QPoint(300, 400));
    EXPECT_EQ(AssetEditorDataModel::getSelectedSize(host.pica(), band), QSize(100, 50));
    EXPECT_EQ(AssetEditorDataModel::getSelectedSize(host.pica(), title), QSize(0, 0)) << "a text layer has no source";
    // Reading a position goes through host streams. Both the stream references and the values read
    // from them have to be given back, so the counts must return to zero.
    EXPECT_EQ(host.liveStreamRefs(), 0);
    EXPECT_EQ(host.liveStreamValues(), 0);
    EXPECT_EQ(host.acquiredSuites(), 0);
}

TEST_F(PluginAssetEditWiring, AssetWithoutAHostLayerKeepsTheDefaults)
{
    RunInChild([&](const QString&) {
        // The project has no layer with this id, so there is nothing to read the transform from
        // and the edit data keeps its initial state.
        StubLayer gone(&bin, nullptr, 99, "Gone");
        AssetModel* asset = bin.addSolidColorAsset(nullptr, host.itemHandle(20), 20, &gone);
        asset->setToEditable(true, true);
        ASSERT_NE(asset->getEditorData(), nullptr);
        EXPECT_EQ(asset->getEditorData()->transform, AssetEditorTransform());
        EXPECT_TRUE(asset->getEditorData()->editBox.isNull());
    });
}

TEST_F(PluginAssetEditWiring, UpdateFromJsonMakesEditableAssetsOfTheRightKindsOnly)
{
    RunInChild([&](const QString&) {
        rapidjson::Document ui;
        ui.Parse(R"({"p":[5,6],"accept":0})");
        AssetModel* solid = band();
        // The host has this layer at (200, 200), so finding (5, 6) afterwards shows that the JSON
        // decides the position. The call also makes the asset editable by itself.
        solid->updateEditorDataFromJson(host.pica(), 1, ui);
        ASSERT_NE(solid->getEditorData(), nullptr);
        EXPECT_EQ(solid->getEditorData()->transform.position, QPointF(5, 6)) << "not read from the host";
        EXPECT_EQ(solid->getEditorData()->imageCompat, 0);

        // Audio files and compositions get no edit data even when a valid object is supplied. The
        // upper-case ending checks that the extension is matched regardless of case.
        const struct {
            int type;
            const char* file;
        } refused[] = {{AssetModel::kTypeFile, "song.mp3"}, {AssetModel::kTypeFile, "song.AAC"},
            {AssetModel::kTypeComposition, "42"}};
        for (const auto& c : refused) {
            auto asset = Asset(c.type, c.file, 1, 1);
            asset->updateEditorDataFromJson(host.pica(), 1, ui);
            EXPECT_EQ(asset->getEditorData(), nullptr) << c.file;
        }
    });
}

TEST_F(PluginAssetEditWiring, AssetObjectCarriesTheUiObjectAndTheFirstInPoint)
{
    RunInChild([&](const QString&) {
        AssetModel* asset = band();
        bandLayer.finalIn = 1.5;
        const auto object = [&](DOM* dom, bool preview) {
            return JsonText([&](JsonWriter& writer) { asset->toJson(dom, writer, preview, false); }, 3);
        };
        // An asset that is not editable writes neither "ui" nor "in_point", even though its layer
        // already has an in point.
        DOM older(kDOMTypeJX1);
        EXPECT_EQ(Member(object(&older, false), "ui"), "<missing>");
        EXPECT_EQ(Member(object(&older, false), "in_point"), "<missing>");
        asset->setToEditable(true, false);
        const std::string json = object(&older, false);
        EXPECT_EQ(Member(Member(json, "ui"), "type"), "1");
        EXPECT_EQ(Member(json, "in_point"), "1.5");
        // Compares text offsets to pin the order "size", "ui", "in_point".
        EXPECT_LT(json.find("\"size\""), json.find("\"ui\""));
        EXPECT_LT(json.find("\"ui\""), json.find("\"in_point\""));

        DOM newer(kDOMTypeJX2);
        // With this option set the name is emptied in the stored form but kept in preview. The
        // older document, which has no such option set, keeps the name in the stored form too.
        newer.setExportOptions(16);
        EXPECT_EQ(Member(object(&newer, false), "name"), R"("")") << "the file is left out of the package";
        EXPECT_EQ(Member(object(&newer, true), "name"), R"("#0000ff")");
        EXPECT_EQ(Member(object(&older, false), "name"), R"("#0000ff")");
        asset->removeRelatedLayer(&bandLayer);
        EXPECT_EQ(Member(object(&older, false), "in_point"), "<missing>") << "no layer, no in point";
    });
}

TEST_F(PluginAssetEditWiring, TextManagerWritesTheEditCopyItIsGivenAndNotAStaleOne)
{
    RunInChild([&](const QString&) {
        MakeApplication();
        AssetModel* asset = title();
        // Asks the manager afresh on each call, so the expectations below follow whichever text is
        // in force at that moment.
        const auto property = [&] {
            const std::string json = JsonText(
                [&](JsonWriter& writer) { asset->getTextDataModelManager()->textDataToJson(writer, false); }, 3);
            return Member(json, "default");
        };
        EXPECT_EQ(property(), R"("Big\nTitle")");
        asset->setToEditable(true, false);
        auto* data = static_cast<AssetEditorTextDataModel*>(asset->getEditorData());
        data->textData()->text = "Edited";
        EXPECT_EQ(property(), R"("Edited")");
        TextLayerData replacement(data->textData(), false);
        replacement.text = "Replaced";
        // Replacing the text deletes the copy edited above. A manager that kept the pointer it got
        // earlier would now read freed memory.
        data->setTextLayerData(&replacement);
        EXPECT_EQ(property(), R"("Replaced")") << "the copy in force, after the old one was deleted";
        // Ending the edit mode discards the edit copy, so the manager has to return to the text
        // captured from the layer.
        asset->setToEditable(false, false);
        EXPECT_EQ(property(), R"("Big\nTitle")");
    });
}

TEST(PluginAssetEditLinks, LinkedAssetsOfAGroupShareTheirIndicesAndALoneOneGetsNone)
{
    RunInChild([](const QString&) {
        std::vector<std::unique_ptr<AssetModel>> assets;
        // Group 1 has two linked assets at indices 0 and 2 with an unlinked one between them; the
        // single linked asset of group 2 has no partner.
        const struct {
            unsigned group;
            int index;
            bool linked;
        } cases[] = {{1, 0, true}, {1, 1, false}, {1, 2, true}, {2, 0, true}};
        std::vector<AssetModel*> list;
        for (const auto& c : cases) {
            assets.push_back(Asset(AssetModel::kTypeSolid, "#ff0000", 1, 1));
            AssetModel* asset = assets.back().get();
            asset->setToEditable(true, false);
            asset->setGroup(c.group);
            asset->setInnderGroupIndex(c.index);
            asset->getEditorData()->link = c.linked;
            // A stale value makes the three outcomes distinct: replaced for linked partners,
            // untouched for an unlinked asset, and cleared for a linked asset that is alone.
            asset->getEditorData()->linkedIndices = {9};
            list.push_back(asset);
        }
        BaseZudezoda::collectEditorLinkData(list);
        EXPECT_EQ(list[0]->getEditorData()->linkedIndices, (QVector<int>{0, 2}));
        EXPECT_EQ(list[1]->getEditorData()->linkedIndices, (QVector<int>{9})) << "not linked: left alone";
        EXPECT_EQ(list[2]->getEditorData()->linkedIndices, (QVector<int>{0, 2}));
        EXPECT_TRUE(list[3]->getEditorData()->linkedIndices.isEmpty());
        EXPECT_EQ(Member(Ui(*list[3]->getEditorData()), "link"), "<missing>");
    });
}

TEST(PluginAssetTextAnimation, AnAnimatedTextAssetMarksTheTemplateType)
{
    RunInChild([](const QString&) {
        MakeApplication();
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/text_animators.json", &error)) << error.toStdString();
        // The exported type is the template kind, plus 512 if the layer's text is animated: 1 +
        // 512 = 513 and 128 + 512 = 640. Layer 16 has no animation, so its kind is written
        // unchanged.
        const struct {
            int layer;
            int kind;
            int type;
        } cases[] = {{16, 1, 1}, {11, 1, 513}, {11, 128, 640}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.layer << " " << c.kind);
            AssetsBin bin;
            bin.setHost(host.pica(), 1);
            StubLayer layer(&bin, nullptr, c.layer, "Text");
            AssetModel* asset = bin.addTextAsset(nullptr, host.layerHandle(1, c.layer), c.layer, &layer, "Text");
            EXPECT_EQ(asset->hasTextAnimation(), c.type != c.kind);
            NormalTemplateZudezodaExtraData normal;
            StickerTemplateZudezodaExtraData sticker;
            // The two settings types need a common base pointer for the conditional, hence the
            // cast on one side. Both objects outlive the exporter, which is declared after them.
            ZudezodaExtraData* settings = c.kind == 1 ? static_cast<ZudezodaExtraData*>(&normal) : &sticker;
            std::unique_ptr<BaseZudezoda> exporter(BaseZudezoda::Zudezoda(settings));
            ASSERT_NE(exporter, nullptr);
            DOM dom(kDOMTypeJX2);
            const std::string json = JsonText(
                [&](JsonWriter& writer) {
                    // exportBasicInfos writes members only, so the caller has to open and close
                    // the object around it.
                    writer.StartObject();
                    exporter->exportBasicInfos(&bin, &dom, writer, false);
                    writer.EndObject();
                },
                3);
            EXPECT_EQ(Member(json, "type"), std::to_string(c.type));
            // The layer is declared after the bin and so destroyed before it. Clearing first
            // removes the assets that are related to the layer while it still exists.
            bin.clear();
        }
    });
}
