// Editing-API module packages written by the stand-alone host from small host fixtures (tests/data/plugin/modules):
// each opens with the editing API's package loader of its kind and, applied to an edit, draws a frame.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "edit/NQJXPackage.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXOptions.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXStickerTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;

namespace {

// Runs the stand-alone host tool on small project files, then takes the package it wrote through
// the editing API. ExportFile() runs the tool and reads jx.json back, ExpectPackage() loads the
// folder, and Edit puts the module on a track and draws frames whose pixels are tested. The
// helpers report through gtest and hand back empty values on failure. The export comes first,
// since the rest reads its folder. Later tests go through Variant(), which alters a project file
// before the export to reach one particular case.
const std::string kModules = std::string(NQ_TEST_DATA_DIR) + "/plugin/modules";

QJsonObject ReadJson(const std::string& path)
{
    // An open failure is reported at once; text that is not a JSON object gives an empty document
    // without a report, and the checks on its keys fail instead, since a missing key reads as 0,
    // false or an empty string.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << path << " is missing";
        return QJsonObject();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Exports the fixture file as a module package of the type into out; the newer document, or an empty object
// when the export failed.
QJsonObject ExportFile(const std::string& fixture, const std::string& type, const std::string& out)
{
    std::string output;
    // The single quotes keep paths with spaces in one piece. The offscreen platform lets Qt start
    // without a display, and 2>&1 brings the tool's error text into output for the message below.
    const int result = PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture + "' --export module '" + out + "' --module " + type
            + " 2>&1",
        &output);
    // EXPECT and not ASSERT, because a fatal gtest check returns without a value and so cannot
    // stand in a function that returns one. After a failed export jx.json is not read.
    EXPECT_EQ(result, 0) << output;
    return result == 0 ? ReadJson(out + "/jx.json") : QJsonObject();
}

// Exports the module fixture as a package of the type into out, and makes a GL context current.
QJsonObject ExportModule(const std::string& fixture, const std::string& type, const std::string& out)
{
    const QJsonObject document = ExportFile(kModules + "/" + fixture + ".json", type, out);
    std::string reason;
    // The export runs in a process of its own; the context is for this one, which draws with the
    // package afterwards.
    EXPECT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
    EXPECT_TRUE(nqtest::GLEnvironment::makeCurrent());
    return document;
}

// The package the editing API makes of the folder for the kind: valid, of the class, of the module type.
template <class Package> void ExpectPackage(NQJXResourceType kind, const std::string& folder, int moduleType)
{
    const NQJXResource resource(kind, folder);
    // A failing ASSERT here ends this helper only; the test that called it goes on.
    ASSERT_TRUE(resource.isValid()) << folder;
    std::shared_ptr<NQPackage> package;
    // The loader's log is captured so that a refused package can be explained in the messages
    // below.
    const std::string log
        = nqtest::captureLog([&] { package = NQPackage::createPackageFromResource(resource, nullptr); });
    ASSERT_NE(package, nullptr) << log;
    EXPECT_NE(dynamic_cast<Package*>(package.get()), nullptr) << log;
    EXPECT_TRUE(package->isValid()) << log;
    // moduleType() is read through the config-based class, so the package has to derive from it as
    // well as from the expected one.
    auto* config = dynamic_cast<NQConfigBasedPackage*>(package.get());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->moduleType(), moduleType);
}

NQJXOptions EditOptions(NQJXTransitionType transitions)
{
    NQJXOptions options(320, 240, 25);
    options.setTransitionType(transitions);
    return options;
}

// A 320x240 edit at 25 fps of 4 s, drawn whole.
struct Edit {
    explicit Edit(NQJXTransitionType transitions = NQJXTransitionTypeOverlap)
        : manager(EditOptions(transitions), false, 0, -1)
    {
        // 4 s at 25 fps are frames 0 to 99; frame n is drawn for the time n / 25.
        manager.setDuration(4.0);
    }
    // The frame buffer belongs to Edit: drawToMemory() returns memory that is released with
    // free(), here or in the next draw().
    ~Edit() { std::free(pixels); }

    // A 2 s track of a 320x240 picture of the colour, in a new group at time.
    NQJXMediaTrack* picture(const std::string& folder, const std::string& colour, double time)
    {
        // The colour serves both as the file name and as the name ffmpeg is given, so it must be
        // one that ffmpeg knows. The picture is made once per folder and used again afterwards.
        const std::string file = folder + "/" + colour + ".png";
        if (!QFile::exists(QString::fromStdString(file))) {
            std::string output;
            EXPECT_EQ(PluginTest::RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c="
                              + colour + ":s=320x240 -frames:v 1 '" + file + "' 2>&1",
                          &output),
                0)
                << output;
        }
        NQJXMediaTrack* track = manager.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, file), 2.0);
        EXPECT_NE(track, nullptr) << file;
        // The first picture creates the group and the later ones join it, which puts the two clips
        // of a transition side by side in one group. A track that could not be made is not added.
        if (track) {
            (group ? group : group = manager.addGroupAtIndex(-1))->addTrack(track, time);
        }
        return track;
    }

    // A text track of 2 s showing "HHHH" in a group of its own.
    NQJXTextTrack* text()
    {
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXTextTrack* track = manager.createTextTrack(2.0, &error);
        EXPECT_NE(track, nullptr);
        if (track) {
            track->setContent("HHHH");
            track->setFontSize(60);
            // This group is not kept in the group member, so a picture() call after it still makes
            // its own.
            manager.addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
        return track;
    }

    // Draws frame index; false when no frame of the edit's size came.
    bool draw(long long index)
    {
        // Released and set to null before drawing, so after a failed draw no older frame is left
        // to be tested by mistake. Pointers from at() end with the frame they came from.
        std::free(pixels);
        pixels = nullptr;
        manager.setCurrentFrame(index);
        int width = 0;
        int height = 0;
        nqtest::captureLog([&] { pixels = static_cast<unsigned char*>(manager.drawToMemory(width, height, true)); });
        return pixels && width == 320 && height == 240;
    }
    // Four bytes per pixel, rows of 320 pixels: 40, 120 is at (120 * 320 + 40) * 4 = 153760. Needs
    // a successful draw(), and x and y inside the picture.
    const unsigned char* at(int x, int y) const { return pixels + (static_cast<size_t>(y) * 320 + x) * 4; }
    // Pixels for which the test holds.
    int count(const std::function<bool(const unsigned char*)>& test) const
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; ++i) {
            n += test(pixels + static_cast<size_t>(i) * 4) ? 1 : 0;
        }
        return n;
    }

    NQJXEditManager manager;
    NQJXTrackGroup* group = nullptr;
    unsigned char* pixels = nullptr;
};

bool Red(const unsigned char* p)
{
    // Limits and not equality, which leaves room for small shifts of colour in drawing. Alpha is
    // not looked at.
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

// The keys every module document of the normal form carries, with the module type and "type" 1536, and
// those it does not.
void ExpectNormalForm(const QJsonObject& document, int moduleType)
{
    EXPECT_EQ(document.value("type").toInt(), 1536);
    EXPECT_EQ(document.value("mod_type").toInt(), moduleType);
    // The explicit false makes a missing key fail instead of passing for the default.
    EXPECT_EQ(document.value("interpolate_key").toBool(false), true) << "the workspace's default";
    EXPECT_EQ(document.value("ui_version").toString(), "2.0");
    EXPECT_EQ(document.value("comps").toArray().size(), 1);
    EXPECT_TRUE(document.contains("assets"));
    EXPECT_TRUE(document.contains("ui_group"));
    for (const char* key : {"minimal_core_version", "zudezoda_version", "ae_version", "os_version"}) {
        EXPECT_FALSE(document.contains(key)) << key << ": the other kinds' version keys";
    }
}

// The reduced document: no composition name, UI version, compositions, assets or UI groups.
void ExpectReducedForm(const QJsonObject& document, int moduleType)
{
    EXPECT_EQ(document.value("type").toInt(), 1536);
    EXPECT_EQ(document.value("mod_type").toInt(), moduleType);
    // The keys themselves have to be absent, hence contains(): a key written with an empty value
    // would fail too.
    for (const char* key : {"main", "ui_version", "comps", "assets", "ui_group"}) {
        EXPECT_FALSE(document.contains(key)) << key;
    }
}

// The document's asset of that key; empty when there is none.
QJsonObject AssetWithKey(const QJsonObject& document, const QString& key)
{
    // Modules refer to their clips by asset key, so a name in the document is proved by finding
    // the asset; a key without one gives an empty object, which callers test with isEmpty().
    for (const QJsonValue& asset : document.value("assets").toArray()) {
        if (asset.toObject().value("key").toString() == key) {
            return asset.toObject();
        }
    }
    return QJsonObject();
}

TEST(PluginModuleExport, TransitionNamesBothClipsAndPlaysBetweenTwoTracks)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/transition";
        const QJsonObject document = ExportModule("transition", "transition", out);
        ExpectNormalForm(document, 1);
        const QJsonObject clips = document.value("transition").toObject();
        EXPECT_FALSE(AssetWithKey(document, clips.value("first").toString()).isEmpty()) << "first clip";
        EXPECT_FALSE(AssetWithKey(document, clips.value("second").toString()).isEmpty()) << "second clip";
        EXPECT_NE(clips.value("first"), clips.value("second"));
        ExpectPackage<NQTransitionPackage>(NQJXResourceTypeTransition, out, 1);

        // The transition runs from 1.5 s to 2.5 s around the cut between the two tracks.
        Edit edit(NQJXTransitionTypeAbut);
        NQJXMediaTrack* first = edit.picture(temp.toStdString(), "green", 0.0);
        // The second picture starts where the first ends, at 2 s, so the two tracks touch without
        // a gap.
        NQJXMediaTrack* second = edit.picture(temp.toStdString(), "blue", 2.0);
        ASSERT_TRUE(first && second);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        // The transition is set on the earlier track. It is given 1 s, half on either side of the
        // cut.
        const std::string log = nqtest::captureLog(
            [&] { EXPECT_TRUE(first->setTransition(NQJXResource(NQJXResourceTypeTransition, out), 1.0, &error)); });
        EXPECT_EQ(error, NQJX_NO_ERROR) << log;
        EXPECT_TRUE(first->hasTransition());
        // Frame 50 is 2.0 s, the middle of the transition; frame 70 is 2.8 s, past its end at 2.5
        // s. Neither picture is red, so red can come only from the package.
        ASSERT_TRUE(edit.draw(50));
        EXPECT_TRUE(Red(edit.at(40, 120))) << "the transition's own red left half";
        EXPECT_FALSE(Red(edit.at(280, 120)));
        ASSERT_TRUE(edit.draw(70));
        EXPECT_FALSE(Red(edit.at(40, 120))) << "after the transition";
    });
}

TEST(PluginModuleExport, FilterLaysItsCompositionOverTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/filter";
        const QJsonObject document = ExportModule("filter", "filter", out);
        ExpectNormalForm(document, 2);
        ExpectPackage<NQFilterPackage>(NQJXResourceTypeFilter, out, 2);

        Edit edit;
        // The track is green and the filter's solid blue, so the centre pixel tells which of the
        // two is on top.
        NQJXMediaTrack* track = edit.picture(temp.toStdString(), "green", 0.0);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->addFilter(NQJXResource(NQJXResourceTypeFilter, out), 2.0, -1), nullptr);
        ASSERT_TRUE(edit.draw(10));
        const unsigned char* centre = edit.at(160, 120);
        EXPECT_LT(centre[0], 16);
        EXPECT_LT(centre[1], 16) << "the green track is covered";
        EXPECT_GT(centre[2], 240) << "by the filter's blue solid";
    });
}

TEST(PluginModuleExport, VideoEffectNamesItsClipAndRendersOnTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/video_effect";
        const QJsonObject document = ExportModule("video_effect", "video-effect", out);
        ExpectNormalForm(document, 3);
        const QJsonObject effect = document.value("videoeff").toObject();
        EXPECT_FALSE(AssetWithKey(document, effect.value("asset").toString()).isEmpty());
        // Besides the key of the clip there must be no other entry, hence the comparison of the
        // whole key list.
        EXPECT_EQ(effect.keys(), QStringList({"asset"})) << "no timing type is set";
        ExpectPackage<NQVideoEffectPackage>(NQJXResourceTypeVideoEffect, out, 3);

        Edit edit;
        // A blue track, so that green can come only from the effect. The pixel tested lies 10 rows
        // from the top, inside the band.
        NQJXMediaTrack* track = edit.picture(temp.toStdString(), "blue", 0.0);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->addVideoEffect(NQJXResource(NQJXResourceTypeVideoEffect, out), 2.0, -1), nullptr);
        ASSERT_TRUE(edit.draw(10));
        const unsigned char* band = edit.at(160, 10);
        EXPECT_GT(band[1], 200) << "the effect's green band across the top";
        EXPECT_LT(band[0], 60);
    });
}

TEST(PluginModuleExport, VideoAnimationNamesItsClipAndAnimatesTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/video_animation";
        const QJsonObject document = ExportModule("video_animation", "video-animation", out);
        ExpectNormalForm(document, 4);
        EXPECT_FALSE(
            AssetWithKey(document, document.value("videoanim").toObject().value("asset").toString()).isEmpty());
        ExpectPackage<NQAnimationPackage>(NQJXResourceTypeVideoAnimation, out, 4);

        Edit edit;
        NQJXMediaTrack* track = edit.picture(temp.toStdString(), "red", 0.0);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->addAnimation(NQJXResource(NQJXResourceTypeVideoAnimation, out), 1.0, -1), nullptr);
        ASSERT_TRUE(edit.draw(0));
        EXPECT_FALSE(Red(edit.at(20, 120))) << "the clip starts moved to the left: its left edge is uncovered";
        // The keys are interpolated (the workspace's default): the clip, as big as its 3 x 2 picture, travels
        // right over the second, frame by frame.
        std::vector<int> starts;
        // These frames span 0 to 0.48 s of an animation of 1 s. Without interpolation between the
        // keys, some of them would show the clip at one place and the strict rise below would
        // fail.
        for (long long frame : {0, 5, 10, 12}) {
            ASSERT_TRUE(edit.draw(frame));
            // The first red pixel of the middle row is the clip's left edge; -1 stands for a row
            // without red.
            int first = -1;
            for (int x = 0; x < 320 && first < 0; ++x) {
                first = Red(edit.at(x, 120)) ? x : -1;
            }
            starts.push_back(first);
        }
        EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()) && starts.front() < starts[1]
            && starts[1] < starts[2] && starts[2] < starts[3])
            << starts[0] << " " << starts[1] << " " << starts[2] << " " << starts[3];
        // This is 1.6 s, after the animation's 1 s but within the track's 2 s.
        ASSERT_TRUE(edit.draw(40));
        EXPECT_TRUE(Red(edit.at(20, 120))) << "after the animation the track is in place";
    });
}

TEST(PluginModuleExport, TrackAnimationWritesTheClipsTransformAndMovesTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/track_animation";
        const QJsonObject document = ExportModule("track_animation", "track-animation", out);
        ExpectReducedForm(document, 5);
        EXPECT_EQ(document.value("trackanim").toObject().value("asset_size").toArray(), QJsonArray({320, 240}));
        EXPECT_EQ(document.value("transform").toObject().value("m").toString(), "ADBE Transform Group");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out + "/datas/animation.json")))
            << "the animation stays inside the document";
        ExpectPackage<NQTrackAnimationPackage>(NQJXResourceTypeTrackAnimation, out, 5);

        Edit edit;
        NQJXMediaTrack* track = edit.picture(temp.toStdString(), "red", 0.0);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->addTrackAnimation(NQJXResource(NQJXResourceTypeTrackAnimation, out), 2.0, -1), nullptr);
        // The clip's left edge goes from x 60 to x 260 in the first second.
        ASSERT_TRUE(edit.draw(0));
        // At the start the clip covers x from 60 on, so 10 is bare and 160 covered. Frame 25 is 1
        // s: the edge is at 260, so 160 is bare and 310 covered.
        EXPECT_FALSE(Red(edit.at(10, 120)));
        EXPECT_TRUE(Red(edit.at(160, 120)));
        ASSERT_TRUE(edit.draw(25));
        EXPECT_FALSE(Red(edit.at(160, 120))) << "the track has moved right";
        EXPECT_TRUE(Red(edit.at(310, 120)));
    });
}

TEST(PluginModuleExport, TextBubbleNamesItsTextAndHoldsTheTracksText)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/text_bubble";
        const QJsonObject document = ExportModule("text_bubble", "text-bubble", out);
        ExpectNormalForm(document, 6);
        const QJsonObject text
            = AssetWithKey(document, document.value("bubble").toObject().value("text_source").toString());
        EXPECT_EQ(text.value("type").toInt(), 6);
        ExpectPackage<NQTextBubblePackage>(NQJXResourceTypeTextBubble, out, 6);

        Edit edit;
        NQJXTextTrack* track = edit.text();
        ASSERT_NE(track, nullptr);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        ASSERT_TRUE(track->setBubble(NQJXResource(NQJXResourceTypeTextBubble, out), &error)) << error;
        ASSERT_TRUE(edit.draw(10));
        // The text's own colour plays no part: the count takes strongly blue pixels with little
        // red and green.
        EXPECT_GT(edit.count([](const unsigned char* p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }), 1000)
            << "the bubble's blue backdrop";
    });
}

TEST(PluginModuleExport, TextStyleWritesTheTextsFillAndColoursTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/text_style";
        const QJsonObject document = ExportModule("text_style", "text-style", out);
        ExpectReducedForm(document, 7);
        const QJsonObject style = document.value("style").toObject();
        EXPECT_EQ(style.value("fill").toString(), "#ff0000");
        EXPECT_EQ(style.value("apply_fill").toBool(), true);
        EXPECT_FALSE(document.contains("styler_e")) << "the text layer has no styler";
        ExpectPackage<NQTextStylePackage>(NQJXResourceTypeTextStyle, out, 7);

        Edit edit;
        NQJXTextTrack* track = edit.text();
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(track->setTextStyle(NQJXResource(NQJXResourceTypeTextStyle, out)));
        ASSERT_TRUE(edit.draw(0));
        EXPECT_GT(edit.count(Red), 200) << "the glyphs take the style's fill";
    });
}

TEST(PluginModuleExport, TextAnimationWritesTheTextPropertiesAndAnimatesTheTrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/text_animation";
        const QJsonObject document = ExportModule("text_animation", "text-animation", out);
        ExpectReducedForm(document, 8);
        EXPECT_EQ(document.value("text_anim").toObject().value("m").toString(), "ADBE Text Properties");
        EXPECT_TRUE(document.contains("textanim"));
        ExpectPackage<NQTextAnimationPackage>(NQJXResourceTypeTextAnimation, out, 8);

        Edit edit;
        NQJXTextTrack* track = edit.text();
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->addTextAnimation(NQJXResource(NQJXResourceTypeTextAnimation, out), 1.0, -1), nullptr);
        EXPECT_EQ(track->numTextAnimations(), 1u);
        // Frame 5 is 0.2 s, inside the animation of 1 s, so the text is caught while it is being
        // animated.
        ASSERT_TRUE(edit.draw(5));
        // A pixel counts when it is not fully transparent and has some red or green; a purely blue
        // one does not.
        EXPECT_GT(edit.count([](const unsigned char* p) { return p[3] > 0 && (p[0] > 60 || p[1] > 60); }), 100)
            << "the animated text is drawn";
    });
}

TEST(PluginModuleExport, StickerOverAnAdjustmentLayerFollowsTheHostAndIsDrawnAsATrack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/sticker";
        const QJsonObject document = ExportModule("sticker", "sticker", out);
        ExpectNormalForm(document, 66);
        // The whole object is compared, so an additional key would fail too.
        EXPECT_EQ(document.value("sticker").toObject(), QJsonObject({{"follow_host", true}}));
        ExpectPackage<NQStickerPackage>(NQJXResourceTypeSticker, out, 66);

        Edit edit;
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXStickerTrack* sticker
            = edit.manager.createStickerTrack(NQJXResource(NQJXResourceTypeSticker, out), 2.0, &error);
        ASSERT_NE(sticker, nullptr) << error;
        // The sticker gets a group of its own, starting at 0; there is no picture beneath, so red
        // pixels come from the sticker.
        edit.manager.addGroupAtIndex(-1)->addTrack(sticker, 0.0);
        ASSERT_TRUE(edit.draw(10));
        EXPECT_GT(edit.count(Red), 100) << "the sticker's red dot";
    });
}

// The fixture changed by edit (its main composition's layers and the items), written into folder with the
// footage files made absolute; the path of the copy.
std::string Variant(const std::string& fixture, const QString& folder,
    const std::function<void(QJsonArray& layers, QJsonArray& items)>& edit)
{
    QFile file(QString::fromStdString(kModules + "/" + fixture + ".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray items = project.value("items").toArray();
    // The first item has to be the main composition. toObject() and toArray() give copies, so the
    // altered layers are put back from the inside out: into comp, then main, then items.
    QJsonObject main = items[0].toObject();
    QJsonObject comp = main.value("comp").toObject();
    QJsonArray layers = comp.value("layers").toArray();
    edit(layers, items);
    comp["layers"] = layers;
    main["comp"] = comp;
    items[0] = main;
    // The copy lies in another folder, where the relative footage paths of the fixture would lead
    // nowhere. The loop comes after edit(), so items added there are covered too:
    // ../render_pixels.png is taken from the modules folder.
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        if (item.contains("file")) {
            item["file"] = QString::fromStdString(kModules) + "/" + item.value("file").toString();
            items[i] = item;
        }
    }
    project["items"] = items;
    // The name depends on the fixture alone: a second variant of it in the same folder replaces
    // the first, so a variant has to be exported before the next one is written.
    const QString path = folder + "/" + QString::fromStdString(fixture) + "_variant.json";
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when out goes out of scope, before the caller gets the path and starts
    // the tool on it.
    out.write(QJsonDocument(project).toJson());
    return path.toStdString();
}

QJsonObject Layer(int id, int source, const QJsonArray& flags)
{
    // The source refers to an item by its id, not by its place in the list. A layer made here has
    // no streams until the caller adds some.
    return QJsonObject({{"id", id}, {"name", QString("layer %1").arg(id)}, {"source_item", source}, {"flags", flags},
        {"duration", 2}});
}

TEST(PluginModuleExport, StickerFollowsTheHostOnlyOverAnAdjustmentLayerAtTheBottom)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* label;
            bool adjustmentAtTop;
            bool adjustmentAtBottom;
            bool follows;
        } cases[] = {
            {"at the bottom", false, true, true},
            {"at the top only", true, false, false},
            {"none", false, false, false},
        };
        int index = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            // The list runs from the top layer to the bottom one, so 21 is the top and 12 the
            // bottom; both use item 3, and only the adjustment flag changes between cases.
            const std::string fixture = Variant("sticker", temp, [&c](QJsonArray& layers, QJsonArray&) {
                layers = QJsonArray(
                    {Layer(21, 3, c.adjustmentAtTop ? QJsonArray({"video", "adjustment"}) : QJsonArray({"video"})),
                        Layer(11, 2, {"video"}),
                        Layer(12, 3,
                            c.adjustmentAtBottom ? QJsonArray({"video", "adjustment"}) : QJsonArray({"video"}))});
            });
            // Each case has its own output folder, so a document left by an earlier one cannot be
            // read in its place.
            const QJsonObject document
                = ExportFile(fixture, "sticker", temp.toStdString() + "/out" + std::to_string(index++));
            EXPECT_EQ(document.value("mod_type").toInt(), 66);
            // When the host is not followed the key is left out altogether, not written as false.
            EXPECT_EQ(document.contains("sticker"), c.follows);
            if (c.follows) {
                EXPECT_EQ(document.value("sticker").toObject(), QJsonObject({{"follow_host", true}}));
            }
        }
    });
}

TEST(PluginModuleExport, TextStyleStylerNamesTheAssetOfItsTextureLayer)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* label;
            bool styler;
            int textureLayer;
            bool named;
        } cases[] = {
            {"texture layer with an asset", true, 12, true},
            {"texture layer the project does not have", true, 99, false},
            {"no styler", false, 0, false},
        };
        int index = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            const std::string fixture = Variant("text_style", temp, [&c](QJsonArray& layers, QJsonArray& items) {
                QJsonObject text = layers[0].toObject();
                QJsonArray streams = text.value("streams").toArray();
                if (c.styler) {
                    // The value is the id of the layer that gives the texture: 12 is the one
                    // appended below, 99 belongs to no layer.
                    const QJsonObject texture(
                        {{"match_name", "JX_Layer_Styler-0005"}, {"type", 9}, {"value", c.textureLayer}});
                    const QJsonObject styler({{"match_name", "JX_Layer_Styler"}, {"grouping", "named"},
                        {"children", QJsonArray({texture})}});
                    // An effect is a named group inside the indexed effect list, so the styler is
                    // wrapped twice before it joins the streams of the text layer.
                    streams.append(QJsonObject({{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"},
                        {"children", QJsonArray({styler})}}));
                }
                text["streams"] = streams;
                layers[0] = text;
                // Added in every case, even without a styler, so that the mere presence of a
                // texture layer cannot be what puts styler_e_c into the document.
                layers.append(Layer(12, 2, {"video"}));
                items.append(QJsonObject({{"id", 2}, {"name", "texture"}, {"type", "footage"}, {"width", 3},
                    {"height", 2}, {"file", "../render_pixels.png"}, {"item_flags", QJsonArray({"video", "still"})}}));
            });
            const std::string out = temp.toStdString() + "/out" + std::to_string(index++);
            const QJsonObject document = ExportFile(fixture, "text-style", out);
            EXPECT_EQ(document.value("style").toObject().value("fill").toString(), "#ff0000");
            EXPECT_EQ(document.contains("styler_e"), c.styler);
            // styler_e and f_size are still written when the texture layer is unknown; only the
            // name of the texture is absent then.
            EXPECT_EQ(document.value("styler_e").toObject().value("m").toString(), c.styler ? "JX_Layer_Styler" : "");
            EXPECT_EQ(document.value("f_size").toInt(), c.styler ? 40 : 0);
            ASSERT_EQ(document.contains("styler_e_c"), c.named);
            if (c.named) {
                // styler_e_c holds a file name, to be looked up in the assets folder of the
                // package.
                const QString name = document.value("styler_e_c").toString();
                EXPECT_TRUE(QFile::exists(QString::fromStdString(out) + "/assets/" + name))
                    << name.toStdString() << ": the texture's file is in the package";
            }
        }
    });
}

TEST(PluginModuleExport, TrackAnimationTakesTheTransformOfTheLayerThatShowsTheFirstClip)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string fixture = Variant("track_animation", temp, [](QJsonArray& layers, QJsonArray& items) {
            // A layer of another source above the clip's, moving the other way.
            const QJsonObject keys({{"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray({0, 0})},
                {"keys",
                    QJsonArray({QJsonObject({{"time", 0}, {"value", QJsonArray({300, 10})}}),
                        QJsonObject({{"time", 1}, {"value", QJsonArray({0, 10})}})})}});
            QJsonObject other = Layer(21, 3, {"video"});
            other["streams"] = QJsonArray({QJsonObject(
                {{"match_name", "ADBE Transform Group"}, {"grouping", "named"}, {"children", QJsonArray({keys})}})});
            // Prepended, it is the top layer, so simply taking the first layer would give 300, 10
            // to 0, 10 and not the 60, 120 to 260, 120 expected below.
            layers.prepend(other);
            items.append(QJsonObject({{"id", 3}, {"name", "other"}, {"type", "solid"}, {"width", 20}, {"height", 20},
                {"color", QJsonArray({0, 1, 0})}}));
        });
        const QJsonObject document = ExportFile(fixture, "track-animation", temp.toStdString() + "/out");
        // The path goes from the transform group to its first property and that one's keys; each
        // key has its value under v.
        const QJsonArray position
            = document.value("transform").toObject().value("gs").toArray()[0].toObject().value("k").toArray();
        ASSERT_EQ(position.size(), 2);
        EXPECT_EQ(position[0].toObject().value("v").toArray(), QJsonArray({60.0, 120.0}));
        EXPECT_EQ(position[1].toObject().value("v").toArray(), QJsonArray({260.0, 120.0}));
    });
}

TEST(PluginModuleExport, TextAnimationCarriesTheLinearWipeOfItsTextLayer)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string fixture = Variant("text_animation", temp, [](QJsonArray& layers, QJsonArray&) {
            QJsonObject text = layers[0].toObject();
            QJsonArray streams = text.value("streams").toArray();
            const QJsonObject completion(
                {{"match_name", "ADBE Linear Wipe-0001"}, {"type", 5}, {"value", 40}, {"can_vary", true},
                    {"keys",
                        QJsonArray(
                            {QJsonObject({{"time", 0}, {"value", 0}}), QJsonObject({{"time", 1}, {"value", 100}})})}});
            const QJsonObject wipe(
                {{"match_name", "ADBE Linear Wipe"}, {"grouping", "named"}, {"children", QJsonArray({completion})}});
            // Appended to the text layer's own streams, so the text properties stay and both kinds
            // of animation have to come out of one layer.
            streams.append(QJsonObject(
                {{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"}, {"children", QJsonArray({wipe})}}));
            text["streams"] = streams;
            layers[0] = text;
        });
        const std::string out = temp.toStdString() + "/out";
        const QJsonObject document = ExportFile(fixture, "text-animation", out);
        EXPECT_EQ(document.value("l_wipe").toObject().value("m").toString(), "ADBE Linear Wipe");
        EXPECT_EQ(document.value("text_anim").toObject().value("m").toString(), "ADBE Text Properties");

        std::shared_ptr<NQPackage> package;
        nqtest::captureLog([&] {
            package = NQPackage::createPackageFromResource(NQJXResource(NQJXResourceTypeTextAnimation, out), nullptr);
        });
        // Loading the package shows that the wipe is not only written but understood. animation is
        // a plain pointer into package, which has to stay alive while it is used.
        auto* animation = dynamic_cast<NQTextAnimationPackage*>(package.get());
        ASSERT_NE(animation, nullptr);
        EXPECT_NE(animation->linearWipe(), nullptr) << "the engine reads the wipe";
        EXPECT_NE(animation->animation(), nullptr);
    });
}

TEST(PluginModuleExport, TheHostToolRefusesModuleTypesTheEditingAPIDoesNotHave)
{
    PluginTest::RunInChild([](const QString& temp) {
        // Everything but the module argument, which the cases append; the quotes are closed before
        // it.
        const std::string tool = "QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + kModules + "/filter.json' --export module '"
            + temp.toStdString() + "/out'";
        // The numbers lie just beside those in use: 9 follows 8, the text animation, and 65
        // precedes 66, the sticker. The name is refused in the same way as the numbers. Without
        // --module the tool stops at its arguments, hence status 2 in place of 5.
        const struct {
            const char* arguments;
            const char* said;
            int status; // the host tool's: 5 a failed export, 2 wrong arguments
        } cases[] = {
            {" --module 9", "the export failed (1)", 5},
            {" --module 65", "the export failed (1)", 5},
            {" --module poster", "the export failed (1)", 5},
            {"", "--export module needs it", 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.arguments);
            std::string output;
            EXPECT_EQ(PluginTest::RunCommand(tool + c.arguments + " 2>&1", &output), c.status);
            EXPECT_NE(output.find(c.said), std::string::npos) << output;
        }
        // All four runs share the folder, so one check at the end shows that none of them wrote a
        // document.
        EXPECT_FALSE(QFile::exists(temp + "/out/jx.json"));
    });
}

} // namespace
