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

using HostStandIn::FakeHost;
using PluginTest::JsonText;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using PluginTest::StubLayer;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::unique_ptr<AssetModel> Asset(int type, const QString& file, int width, int height)
{
    auto asset = std::make_unique<AssetModel>(nullptr, type, 1, "ak1", "a1", "Asset", file);
    asset->setSize(width, height);
    return asset;
}

std::string Ui(AssetEditorDataModel& data, bool preview = false, bool compile = false)
{
    return JsonText([&](JsonWriter& writer) { data.toJson(writer, preview, compile); }, 3);
}

// The member of a JSON object as compact text; "<missing>" when absent.
std::string Member(const std::string& json, const char* key)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    if (!document.IsObject() || !document.HasMember(key)) {
        return "<missing>";
    }
    return JsonText([&](JsonWriter& writer) { document[key].Accept(writer); }, 3);
}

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
    text.text = "One\rTwo\r\nThree\nFour";
    text.maxCharacters = 40;
    text.font = "DejaVuSans";
    text.fontStyle = "Book";
    text.fontFamily = "DejaVu Sans";
    text.fontLocation = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    text.fontSize = 36;
    text.fillColor = QColor(255, 128, 0);
    text.strokeColor = QColor(10, 11, 12);
    text.strokeWidth = 2.9f;
    text.leading = -1.5f;
    text.tracking = 12.7f;
    text.alignment = 2;
    text.fauxItalic = true;
    text.sourceRect = {10.8, -30.2, 120.9, 40};
    return text;
}

} // namespace

TEST(PluginAssetEditData, NewImageDataOfAMissingFileWritesTheDefaults)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeFile, "/nowhere/missing.png", 64, 36);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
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
        data.transform.anchor = QPointF(50, 25);
        data.transform.position = QPointF(200, 200);
        data.transform.rotation = 90;
        const QMatrix m = data.editMatrix();
        EXPECT_NE(m.m11(), 0.0) << "the factor 0.017453292519943 leaves a cosine of about 2.6e-14";
        EXPECT_NEAR(m.m11(), 2.6e-14, 1e-14);
        data.resetEditRectWithTransformGenerally();
        EXPECT_EQ(Member(Ui(data), "area"), "[175,150,50,100]");
        EXPECT_EQ(AssetEditorDataModel::GetPositionFromMatrixAndAnchor(m, data.transform.anchor), QPointF(200, 200));
    });
}

TEST(PluginAssetEditData, RecentringKeepsTheAssetsCornersWhereTheyWere)
{
    struct Probe : AssetEditorImageDataModel {
        using AssetEditorDataModel::recentre;
        using AssetEditorImageDataModel::AssetEditorImageDataModel;
    };
    std::mt19937 random(69);
    std::uniform_real_distribution<double> coordinate(-500, 500), factor(-3, 3), angle(-720, 720), side(1, 400);
    for (int i = 0; i < 200; ++i) {
        Probe data(nullptr, AssetEditorImageDataModel::kImageAndVideo);
        data.transform.anchor = QPointF(coordinate(random), coordinate(random));
        data.transform.position = QPointF(coordinate(random), coordinate(random));
        data.transform.scale = QPointF(factor(random), factor(random));
        data.transform.rotation = angle(random);
        const QSizeF size(side(random), side(random));
        const QMatrix before = data.editMatrix();
        data.recentre(size);
        EXPECT_EQ(data.transform.anchor, QPointF(size.width() / 2, size.height() / 2));
        const QMatrix after = data.editMatrix();
        for (const QPointF corner : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
                 QPointF(size.width(), size.height())}) {
            const QPointF a = before.map(corner), b = after.map(corner);
            EXPECT_NEAR(a.x(), b.x(), 1e-6) << i;
            EXPECT_NEAR(a.y(), b.y(), 1e-6) << i;
        }
    }
}

TEST(PluginAssetEditData, TextDataWritesItsStyleAsTheTemplateReadsIt)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeText, "", 121, 40);
        TextLayerData text = PointText();
        AssetEditorTextDataModel data(asset.get(), &text);
        EXPECT_EQ(data.getAssetSourceType(), 3);
        EXPECT_EQ(data.fixedInputArea(), QRect(0, 0, 120, 40));
        EXPECT_EQ(data.editBox, QRect(0, 0, 120, 40));
        const std::string point = Ui(data);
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
        text.boxPosition = {-10.5, 4.2};
        text.boxSize = {100.2, 50};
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
        written.transform = {true, QPointF(1.5, -2), QPointF(30, 40.25), QPointF(0.5, 2), 33.5, 0.75};
        written.editBox = QRect(3, 4, 50, 60);
        written.link = true;
        EXPECT_EQ(Member(Ui(written), "link"), "<missing>") << "linked, but the exporter found no partner";
        written.linkedIndices = {0, 2};
        const std::string json = Ui(written);
        EXPECT_EQ(Member(json, "link"), "[0,2]");

        TextLayerData empty(nullptr, true);
        AssetEditorTextDataModel read(asset.get(), &empty);
        read.transform.alphaEnabled = true;
        Read(read, json);
        EXPECT_FALSE(read.link) << "the list form is not the flag";
        EXPECT_EQ(read.transform, written.transform);
        EXPECT_EQ(read.editBox, written.editBox);
        const TextLayerData& back = *read.textData();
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
        Read(read, R"({"link":true})");
        EXPECT_TRUE(read.link);
    });
}

TEST(PluginAssetEditData, MalformedMembersAreSkippedWithALogLine)
{
    RunInChild([](const QString&) {
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 10, 10);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kVideoOnly);
        data.transform.position = QPointF(7, 8);
        data.editBox = QRect(1, 2, 3, 4);
        const std::string log = nqtest::captureLog([&] {
            Read(data,
                R"({"p":[1],"a":"centre","s":[2,"x"],"t":"half","r":null,"area":[1,2,3],)"
                R"("link":1,"accept":"video","audio":"on","f":7})");
        });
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
        const std::string notObject = nqtest::captureLog([&] { Read(data, "[1, 2]"); });
        EXPECT_NE(notObject.find("not an object"), std::string::npos);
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
        ASSERT_TRUE(image.save(inside));
        ASSERT_TRUE(image.save(outside));
        const QString project = root.filePath("project");
        DocumentFolders::install(nullptr, nullptr, [project] { return project; });
        auto asset = Asset(AssetModel::kTypeSolid, "#ff0000", 10, 10);
        AssetEditorImageDataModel data(asset.get(), AssetEditorImageDataModel::kImageAndVideo);
        const std::string json = "{\"b\":\"" + inside.toStdString() + "\",\"f\":\"" + outside.toStdString() + "\"}";
        const std::string log = nqtest::captureLog([&] { Read(data, json); });
        EXPECT_EQ(data.background.content(), inside);
        EXPECT_EQ(data.background.size(), QSize(8, 4));
        EXPECT_TRUE(data.foreground.isEmpty());
        EXPECT_NE(log.find("decoration image refused"), std::string::npos) << log;
        DocumentFolders::install(nullptr, nullptr);
    });
}

