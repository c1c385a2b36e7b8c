// Editing-module starting compositions: the ratio table, the placeholder pictures, and what each creation script
// builds, run against a small scripted stand-in of the host's scripting objects.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/EditSDKTemplateCompBuilder.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using Builder = NQVideoEngine::Fennick::EditSDKTemplateCompBuilder;
using PluginTest::RunInChild;

namespace {

// The host's scripting objects the creation scripts use, keeping the project they build in app.project.
const char kScriptingStandIn[] = R"JS(
var sizes = {};
function File(path) { this.path = path; }
function ImportOptions(file) { this.file = file; }
function MarkerValue(comment) { this.comment = comment; }
function Layer(comp, fields) {
    var layer = this;
    this.name = fields.name || ""; this.source = fields.source || ""; this.enabled = true;
    this.adjustmentLayer = false; this.markers = []; this.effects = []; this.text = fields.text;
    this.box = fields.box; this.position = null; this.fontSize = 0; this.fill = null;
    this.moveToEnd = function () { comp.layers.list.splice(comp.layers.list.indexOf(layer), 1); comp.layers.list.push(layer); };
    this.property = function (group) {
        if (group === "ADBE Marker") {
            return { setValueAtTime: function (time, marker) { layer.markers.push([time, marker.comment]); } };
        }
        if (group === "ADBE Effect Parade") {
            return { addProperty: function (matchName) {
                var effect = { name: matchName, values: {} };
                layer.effects.push(effect);
                return { property: function (p) { return { setValue: function (v) { effect.values[p] = v; } }; } };
            } };
        }
        if (group === "ADBE Transform Group") {
            return { property: function () { return { setValue: function (v) { layer.position = v; } }; } };
        }
        if (group === "ADBE Text Properties") {
            return { property: function () {
                return { value: { fontSize: 0, fillColor: null },
                         setValue: function (d) { layer.fontSize = d.fontSize; layer.fill = d.fillColor; } };
            } };
        }
        throw new Error("no property " + group);
    };
}
var app = { project: { imported: [], comps: [] } };
app.project.importFile = function (options) {
    var size = sizes[options.file.path];
    if (!size) { throw new Error("cannot import " + options.file.path); }
    var item = { path: options.file.path, width: size[0], height: size[1] };
    app.project.imported.push(options.file.path);
    return item;
};
app.project.items = { addComp: function (name, width, height, aspect, duration, fps) {
    var comp = { name: name, width: width, height: height, aspect: aspect, duration: duration, fps: fps,
                 bgColor: null, opened: false };
    comp.layers = { list: [],
        add: function (item) { var l = new Layer(comp, { source: item.path }); comp.layers.list.unshift(l); return l; },
        addSolid: function (color, name, w, h, aspect) {
            var l = new Layer(comp, { name: name, source: "solid " + w + "x" + h }); comp.layers.list.unshift(l); return l; },
        addBoxText: function (box, text) {
            var l = new Layer(comp, { box: box, text: text }); comp.layers.list.unshift(l); return l; } };
    comp.openInViewer = function () { comp.opened = true; };
    app.project.comps.push(comp);
    return comp;
} };
)JS";

// Runs every host script in the stand-in; the pictures in the project folder get their real sizes.
class ScriptedHost {
public:
    // Replaces the host's script call with a JavaScript engine. The handler keeps this object's
    // address, so the object must stay where it is and outlive the last script; the folder is
    // captured by value because the argument is gone by then. After a script has run, its text,
    // its error and the project it built can be read from the three members.
    ScriptedHost(FakeHost& host, const QString& projectFolder)
    {
        host.setScriptHandler([this, projectFolder](const std::string& script, std::string* result) {
            // A new engine for every script means an empty app.project every time, so nothing
            // builds up from one creation to the next and the composition of the latest script is
            // the first in the list.
            QJSEngine engine;
            engine.evaluate(kScriptingStandIn);
            // The folder is read when a script runs, not in the constructor, since the pictures
            // are written shortly before the script that imports them. A path without an entry in
            // sizes makes importFile throw, so a script naming a picture that is not there fails.
            for (const QFileInfo& file : QDir(projectFolder).entryInfoList({"*.png"}, QDir::Files)) {
                const QImage image(file.absoluteFilePath());
                // The path becomes a JavaScript string literal by way of a one-element JSON array,
                // which does the escaping. The indented text is a bracket, a line break, the
                // quoted path, a line break, a bracket and a line break: mid(1) drops the opening
                // bracket and chopped(2) the closing one with its line break, leaving the quoted
                // path in white space.
                engine.evaluate(
                    QString("sizes[%1] = [%2, %3];")
                        .arg(QString(QJsonDocument(QJsonArray{file.absoluteFilePath()}).toJson()).mid(1).chopped(2))
                        .arg(image.width())
                        .arg(image.height()));
            }
            scripts.push_back(script);
            // A script that throws gives an error value. The host's answer is then an empty
            // string, and the message goes to error for the tests to print, while the handler
            // itself still reports true.
            const QJSValue value = engine.evaluate(QString::fromStdString(script));
            *result = value.isError() ? std::string() : value.toString().toStdString();
            error = value.isError() ? value.toString().toStdString() : std::string();
            // JSON.stringify leaves out functions and undefined fields, so what remains is plain
            // data: a picture layer has no text or box key. Layers reach their composition through
            // a closure and not a field; a field pointing back would be a cycle, which stringify
            // refuses.
            const QJSValue state = engine.evaluate("JSON.stringify(app.project)");
            project = QJsonDocument::fromJson(state.toString().toUtf8()).object();
            return true;
        });
    }
    // Gives an empty object when the script built nothing, because an index past the end of a
    // QJsonArray reads as undefined.
    QJsonObject comp() const { return project.value("comps").toArray().at(0).toObject(); }
    QJsonArray layers() const { return comp().value("layers").toObject().value("list").toArray(); }

    std::vector<std::string> scripts;
    std::string error;
    QJsonObject project;
};

// A fake host with a saved project in a temporary folder, and the plug-in started on it.
struct SavedProject {
    // The path is set before the plug-in starts, and the file exists on disk, so the builder has a
    // folder to put its pictures in. The 7 is the plug-in id handed to the entry point; the
    // builder calls below pass the same id.
    explicit SavedProject(const QString& folder)
    {
        projectFile = folder + "/project.aep";
        QFile file(projectFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        host.project().path = projectFile;
        AEGP_GlobalRefcon refcon = nullptr;
        EXPECT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
    }
    FakeHost host;
    QString projectFile;
};

} // namespace

TEST(PluginModuleComposition, RatioTable)
{
    struct Row {
        int width, height;
        TemplateCompRatio ratio;
    };
    // The first five rows are exact ratios. 3000x1000 is wider than the widest and goes to 16:9; a
    // zero height counts as wide unless the width is zero too, which gives the square; a negative
    // width gives the narrowest ratio.
    for (const Row& row : {Row{1080, 1920, kRatio9_16}, Row{540, 720, kRatio3_4}, Row{1000, 1000, kRatio1_1},
             Row{1440, 1080, kRatio4_3}, Row{1920, 1080, kRatio16_9}, Row{3000, 1000, kRatio16_9},
             Row{500, 0, kRatio16_9}, Row{0, 0, kRatio1_1}, Row{-500, 500, kRatio9_16}}) {
        EXPECT_EQ(Builder::GuessRatioFromSize(row.width, row.height), row.ratio) << row.width << "x" << row.height;
    }
    // A value outside the enumeration is handled as the square with a side of 500.
    // IsRatioHorizontal() differs there: it says false for 7 but true for kRatio1_1 itself.
    EXPECT_EQ(Builder::StringForRatio(static_cast<TemplateCompRatio>(7)), "1_1");
    EXPECT_EQ(Builder::WidthForRatio(static_cast<TemplateCompRatio>(7)), 500);
    EXPECT_FALSE(Builder::IsRatioHorizontal(static_cast<TemplateCompRatio>(7)));
    EXPECT_EQ(Builder::WidthForRatio(kRatio16_9), 960);
    EXPECT_EQ(Builder::HeightForRatio(kRatio9_16), 960);
    EXPECT_FALSE(Builder::IsRatioHorizontal(kRatio3_4));
    EXPECT_TRUE(Builder::IsRatioHorizontal(kRatio1_1));
}

TEST(PluginModuleComposition, PlaceholderPicturesHaveTheirSizesAndTheLookUpIsTheIdentity)
{
    const QImage lookup(":/imgs/imgs/lookup.png");
    ASSERT_EQ(lookup.size(), QSize(512, 512));
    EXPECT_FALSE(lookup.hasAlphaChannel());
    struct Spot {
        int x, y, red, green, blue;
    };
    // The picture is 8 x 8 tiles of 64 x 64 pixels. Red rises along x within a tile, green along
    // y, and blue with the tile number, in 64 steps from 0 to 255. For 200, 300 the column is 3
    // with 8 left over, the row 4 with 44 left over, and the tile 4 * 8 + 3 = 35. Red is 8 * 255 /
    // 63 = 32, green 44 * 255 / 63 = 178 and blue 35 * 255 / 63 = 142, rounded.
    for (const Spot& spot :
        {Spot{0, 0, 0, 0, 0}, Spot{1, 0, 4, 0, 0}, Spot{32, 1, 130, 4, 0}, Spot{63, 63, 255, 255, 0},
            Spot{64, 0, 0, 0, 4}, Spot{0, 64, 0, 0, 32}, Spot{511, 511, 255, 255, 255}, Spot{200, 300, 32, 178, 142}}) {
        const QColor c = lookup.pixelColor(spot.x, spot.y);
        EXPECT_EQ(c.red(), spot.red) << spot.x << "," << spot.y;
        EXPECT_EQ(c.green(), spot.green) << spot.x << "," << spot.y;
        EXPECT_EQ(c.blue(), spot.blue) << spot.x << "," << spot.y;
    }
    // Counts on the five ratios having the values 0 to 4. The pictures must match the size the
    // builder gives for the ratio, and every ratio needs both a video1 and a video2 picture.
    for (int ratio = 0; ratio < 5; ++ratio) {
        const auto r = static_cast<TemplateCompRatio>(ratio);
        const QSize size(Builder::WidthForRatio(r), Builder::HeightForRatio(r));
        EXPECT_EQ(QImage(":/imgs/imgs/video1_" + Builder::StringForRatio(r) + ".png").size(), size) << ratio;
        EXPECT_EQ(QImage(":/imgs/imgs/video2_" + Builder::StringForRatio(r) + ".png").size(), size) << ratio;
    }
    for (const char* picture : {":/imgs/imgs/hsticker.png", ":/imgs/imgs/hbubble.png"}) {
        const QImage image(picture);
        EXPECT_EQ(image.size(), QSize(318, 318)) << picture;
        EXPECT_TRUE(image.hasAlphaChannel()) << picture;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << picture;
    }
}

TEST(PluginModuleComposition, AnUnsavedProjectGetsNoPlaceholderAndNoScriptButTextModulesNeedNone)
{
    RunInChild([](const QString&) {
        FakeHost host;
        // Cleared before the plug-in starts, which is how a project that has never been saved
        // looks to the builder.
        host.project().path.clear();
        AEGP_GlobalRefcon refcon = nullptr;
        ASSERT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
        ScriptedHost scripted(host, QString());
        EXPECT_TRUE(Builder::WriteLookUpImage("x").isEmpty());
        EXPECT_FALSE(Builder::CreateFilterTemplateComp(host.pica(), 7, "Filter"));
        EXPECT_FALSE(Builder::CreateVideoTransitionTemplateComp(host.pica(), 7, "T", kRatio16_9));
        EXPECT_FALSE(Builder::CreateStickerTemplateComp(host.pica(), 7, "S"));
        // The three refusals come before a script is sent, so no half-built composition is left in
        // the host. The text style needs no picture and therefore still works: one script, one
        // composition.
        EXPECT_TRUE(scripted.scripts.empty());
        EXPECT_TRUE(Builder::CreateTextStyleTemplateComp(host.pica(), 7, "Style"));
        EXPECT_EQ(scripted.scripts.size(), 1u);
        EXPECT_EQ(scripted.comp().value("name").toString(), "Style");
    });
}

TEST(PluginModuleComposition, EachScriptBuildsItsComposition)
{
    RunInChild([](const QString& temp) {
        const QString folder = temp + "/project";
        ASSERT_TRUE(QDir().mkpath(folder));
        SavedProject saved(folder);
        FakeHost& host = saved.host;
        ScriptedHost scripted(host, folder);
        using Create = std::function<bool()>;
        struct Row {
            const char* what;
            Create create;
            int width, height;
            double duration, fps;
            int layers;
        };
        // A distinct name per row: a placeholder of the same name and minute is not copied again.
        QString name;
        // After the call come the width, height, duration in seconds, frame rate and number of
        // layers expected. The lambdas refer to name, so they read the value that the loop sets
        // just before calling them, not the empty one of this moment.
        const std::vector<Row> rows = {
            {"filter", [&] { return Builder::CreateFilterTemplateComp(host.pica(), 7, name); }, 512, 512, 1, 30, 2},
            {"video animation",
                [&] { return Builder::CreateVideoAnimationTemplateComp(host.pica(), 7, name, kRatio3_4); }, 540, 720, 5,
                30, 1},
            {"video effect", [&] { return Builder::CreateVideoEffectTemplateComp(host.pica(), 7, name, kRatio16_9); },
                960, 540, 5, 30, 1},
            {"transition", [&] { return Builder::CreateVideoTransitionTemplateComp(host.pica(), 7, name, kRatio9_16); },
                540, 960, 5, 30, 2},
            {"track animation", [&] { return Builder::CreateTrackAnimationTemplateComp(host.pica(), 7, name); }, 500,
                500, 5, 30, 1},
            {"sticker", [&] { return Builder::CreateStickerTemplateComp(host.pica(), 7, name); }, 340, 340, 5, 10, 1},
            {"text bubble", [&] { return Builder::CreateTextBubbleTemplateComp(host.pica(), 7, name); }, 340, 340, 5,
                10, 2},
            {"text style", [&] { return Builder::CreateTextStyleTemplateComp(host.pica(), 7, name); }, 500, 500, 5, 30,
                1},
            {"text animation", [&] { return Builder::CreateTextAnimationTemplateComp(host.pica(), 7, name); }, 500, 500,
                5, 30, 1},
        };
        for (const Row& row : rows) {
            name = QString("Odd \"name\" \\ %1").arg(row.what);
            ASSERT_TRUE(row.create()) << row.what << ": " << scripted.error;
            const QJsonObject comp = scripted.comp();
            // The name with a quote and a backslash reaches the host unchanged.
            EXPECT_EQ(comp.value("name").toString(), name) << row.what;
            EXPECT_EQ(comp.value("width").toInt(), row.width) << row.what;
            EXPECT_EQ(comp.value("height").toInt(), row.height) << row.what;
            EXPECT_EQ(comp.value("aspect").toDouble(), 1.0) << row.what;
            EXPECT_EQ(comp.value("duration").toDouble(), row.duration) << row.what;
            EXPECT_EQ(comp.value("fps").toDouble(), row.fps) << row.what;
            EXPECT_TRUE(comp.value("opened").toBool()) << row.what;
            EXPECT_EQ(scripted.layers().size(), row.layers) << row.what;
        }

        // Every placeholder landed directly in the project folder, under its prefix.
        for (const QFileInfo& file : QDir(folder).entryInfoList({"*.png"}, QDir::Files)) {
            EXPECT_TRUE(file.fileName().startsWith("JX_")) << file.fileName().toStdString();
            EXPECT_FALSE(file.fileName().contains('"')) << file.fileName().toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList({"JX_lookup_Odd _name_ _ filter_*.png"}).size(), 1);
    });
}

TEST(PluginModuleComposition, FilterAndTransitionLayersMarkersAndTexts)
{
    RunInChild([](const QString& temp) {
        const QString folder = temp + "/project";
        ASSERT_TRUE(QDir().mkpath(folder));
        SavedProject saved(folder);
        FakeHost& host = saved.host;
        ScriptedHost scripted(host, folder);

        ASSERT_TRUE(Builder::CreateFilterTemplateComp(host.pica(), 7, "Look"));
        QJsonArray layers = scripted.layers();
        ASSERT_EQ(layers.size(), 2);
        const QJsonObject adjustment = layers[0].toObject();
        const QJsonObject picture = layers[1].toObject();
        EXPECT_TRUE(adjustment.value("adjustmentLayer").toBool());
        EXPECT_EQ(adjustment.value("name").toString(), "Look");
        EXPECT_EQ(adjustment.value("effects").toArray().at(0).toObject().value("name").toString(), "JX_Look_Up_Image");
        EXPECT_EQ(adjustment.value("effects").toArray().at(0).toObject().value("values").toObject().value(
                      "JX_Look_Up_Image-0002"),
            2);
        EXPECT_FALSE(picture.value("enabled").toBool());
        EXPECT_TRUE(picture.value("source").toString().contains("/JX_lookup_Look_"));
        EXPECT_EQ(picture.value("markers").toArray().at(0).toArray().at(1).toString(),
            "Adjust this layer to create your filter");

        ASSERT_TRUE(Builder::CreateVideoTransitionTemplateComp(host.pica(), 7, "Cut", kRatio4_3));
        layers = scripted.layers();
        ASSERT_EQ(layers.size(), 2);
        EXPECT_EQ(layers[0].toObject().value("name").toString(), "Disappear");
        // The outgoing clip lies on top and takes the first still; the incoming one waits beneath
        // it with the second.
        EXPECT_TRUE(layers[0].toObject().value("source").toString().contains("/JX_video1_Cut_"));
        EXPECT_EQ(layers[1].toObject().value("name").toString(), "Appear");
        EXPECT_TRUE(layers[1].toObject().value("source").toString().contains("/JX_video2_Cut_"));
        EXPECT_EQ(layers[1].toObject().value("markers").toArray().at(0).toArray().at(1).toString(),
            "Animate this layer to make it appear");

        ASSERT_TRUE(Builder::CreateTextBubbleTemplateComp(host.pica(), 7, "Talk"));
        layers = scripted.layers();
        ASSERT_EQ(layers.size(), 2);
        const QJsonObject text = layers[0].toObject();
        // The parentheses keep the comma between the braces from splitting the macro's arguments.
        EXPECT_EQ(text.value("box").toArray(), (QJsonArray{260, 136}));
        EXPECT_EQ(text.value("position").toArray(), (QJsonArray{168, 213, 0}));
        EXPECT_EQ(text.value("fontSize").toInt(), 20);
        EXPECT_EQ(text.value("fill").toArray(), (QJsonArray{0, 0, 0}));
        EXPECT_EQ(text.value("text").toString(), "Please replace this layer with your text bubble design");
        EXPECT_EQ(layers[1].toObject().value("name").toString(), "Background");

        // The track animation always takes the square still; two filters named alike in one minute share a file.
        ASSERT_TRUE(Builder::CreateTrackAnimationTemplateComp(host.pica(), 7, "Track"));
        EXPECT_TRUE(scripted.layers()[0].toObject().value("source").toString().contains("/JX_video1_Track_"));
        // A file name carries the hour and minute, so two calls are comparable only within one
        // minute. When it turns between them the round is skipped, and the second one starts just
        // after the turn with almost a whole minute ahead.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString minute = QTime::currentTime().toString("HH_mm");
            const QString first = Builder::WriteLookUpImage("Same");
            const QString second = Builder::WriteLookUpImage("Same");
            if (QTime::currentTime().toString("HH_mm") != minute) {
                continue; // the minute turned between the calls
            }
            EXPECT_EQ(first, second);
            EXPECT_TRUE(QFileInfo::exists(first));
            break;
        }
    });
}
