// Host compositions exported by the stand-alone host open with the engine's template handle and render: a
// solid as a normal and as a camera template, a dynamic template with the user's picture (also with a trimmed
// opening), effects in both formats, the title card described as a host project against the hand-written template
// of the same composition (examples/title_card), also from "config.json" alone, and compositions the engine would
// refuse, which do not export.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "DefinitionSceneSupport.h"
#include "PluginTestSupport.h"
#include "RenderTestSupport.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::TimeUnit;

namespace {

const std::string kExamples = std::string(NQ_SOURCE_DIR) + "/examples";
const std::string kFixtures = std::string(NQ_TEST_DATA_DIR) + "/plugin";

using PluginTest::Draw;
using PluginTest::ExportAndPrepareGL;
using PluginTest::Frame;

// A 64 x 64 red picture in the folder, the user's file of the dynamic templates; empty (with a failure) when it
// cannot be made.
std::string RedPicture(const QString& folder)
{
    const QString picture = folder + "/red.png";
    return PluginTest::WriteRedPicture(picture) ? picture.toStdString() : std::string();
}

TEST(PluginExportedTemplate, OpensWithTheFixturesSizeRateAndDurationAndRendersItsTopSolid)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* kind;
            NQVideoEngine::Core::TemplateType type;
        } kinds[] = {{"normal", NQVideoEngine::Core::TemplateTypeNormal},
            {"camera", NQVideoEngine::Core::TemplateTypeCamera}};
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            const std::string out = temp.toStdString() + "/" + k.kind;
            ExportAndPrepareGL(kFixtures + "/export_pipeline.json", out, k.kind);
            for (long long frame : {0ll, 12ll, 75ll}) {
                SCOPED_TRACE(frame);
                const Frame drawn = Draw(out, frame);
                ASSERT_TRUE(drawn.config->isValid());
                EXPECT_EQ(drawn.config->templateType(), k.type);
                EXPECT_EQ(drawn.config->mainCompWidth(), 320);
                EXPECT_EQ(drawn.config->mainCompHeight(), 240);
                EXPECT_DOUBLE_EQ(drawn.config->frameRate(), 25.0);
                EXPECT_EQ(drawn.config->duration(), 100u);
                ASSERT_EQ(drawn.pixels.size(), 320u * 240u * 4u);
                // The top layer is the full-size red solid.
                for (const auto& p : {std::make_pair(2, 2), std::make_pair(160, 120), std::make_pair(317, 237)}) {
                    EXPECT_GT(drawn.at(p.first, p.second, 0), 240) << p.first << "," << p.second;
                    EXPECT_LT(drawn.at(p.first, p.second, 1), 16) << p.first << "," << p.second;
                    EXPECT_LT(drawn.at(p.first, p.second, 2), 16) << p.first << "," << p.second;
                    EXPECT_GT(drawn.at(p.first, p.second, 3), 240) << p.first << "," << p.second;
                }
            }
        }
    });
}

TEST(PluginExportedDynamicTemplate, PlaysTheEntranceThenTheSegmentWithTheUsersPictureInItsSourceSlot)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/dynamic";
        const std::string picture = RedPicture(temp);
        ASSERT_FALSE(picture.empty());
        ExportAndPrepareGL(kFixtures + "/dynamic_template.json", out, "dynamic");
        // The entrance's blue solid for 2 s, then the segment, whose slot shows the picture in place of the
        // source composition's grey solid.
        const struct {
            long long frame;
            int red, blue;
        } frames[] = {{10, 0, 255}, {75, 255, 0}};
        for (const auto& f : frames) {
            SCOPED_TRACE(f.frame);
            const Frame drawn = Draw(out, f.frame, {picture});
            ASSERT_TRUE(drawn.config->isValid());
            EXPECT_EQ(drawn.config->templateType(), NQVideoEngine::Core::TemplateTypeDynamic);
            EXPECT_EQ(drawn.config->mainCompWidth(), 64);
            EXPECT_DOUBLE_EQ(drawn.config->frameRate(), 25.0);
            ASSERT_EQ(drawn.pixels.size(), 64u * 64u * 4u);
            for (const auto& p : {std::make_pair(4, 4), std::make_pair(32, 32), std::make_pair(60, 60)}) {
                EXPECT_NEAR(drawn.at(p.first, p.second, 0), f.red, 8) << p.first << "," << p.second;
                EXPECT_LT(drawn.at(p.first, p.second, 1), 16) << p.first << "," << p.second;
                EXPECT_NEAR(drawn.at(p.first, p.second, 2), f.blue, 8) << p.first << "," << p.second;
                EXPECT_GT(drawn.at(p.first, p.second, 3), 240) << p.first << "," << p.second;
            }
        }
    });
}

TEST(PluginExportedTitleCard, OpensAsTheFixtureSaysAndDrawsEveryLayerOfTheHandWrittenTemplate)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/title_card";
        ExportAndPrepareGL(kExamples + "/host_project/title_card.json", out);
        // The band grows in by 0.8 s, the badges move, turn and fade in, the title fades in from 0.5 s to 1.5 s,
        // the rule grows from 1 s to 2 s and the accent is hidden from 2.5 s to 3 s.
        for (long long frame : {0ll, 12ll, 45ll, 75ll, 80ll, 140ll}) {
            SCOPED_TRACE(frame);
            const Frame exported = Draw(out, frame);
            ASSERT_TRUE(exported.config->isValid());
            EXPECT_EQ(exported.config->mainCompWidth(), 1280);
            EXPECT_EQ(exported.config->mainCompHeight(), 720);
            EXPECT_DOUBLE_EQ(exported.config->frameRate(), 30.0);
            EXPECT_EQ(exported.config->duration(), 150u);
            const Frame written = Draw(kExamples + "/title_card", frame);
            ASSERT_EQ(exported.pixels.size(), 1280u * 720u * 4u);
            ASSERT_EQ(written.pixels.size(), exported.pixels.size());
            // Every tenth pixel of every tenth row.
            int differing = 0;
            for (int y = 0; y < 720; y += 10) {
                for (int x = 0; x < 1280; x += 10) {
                    for (int c = 0; c < 4; ++c) {
                        if (std::abs(exported.at(x, y, c) - written.at(x, y, c)) > 8) {
                            ADD_FAILURE() << x << "," << y << " channel " << c << ": " << exported.at(x, y, c)
                                          << " exported, " << written.at(x, y, c) << " written";
                            if (++differing > 20) {
                                return;
                            }
                        }
                    }
                }
            }
        }
        // What the two agree on is drawn: at 2.5 s the rule, the big badge's white square and the title.
        const Frame exported = Draw(out, 75);
        const int rule[3] = {255, 191, 66};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(exported.at(640, 600, c), rule[c], 2) << "the rule, channel " << c;
            EXPECT_GT(exported.at(400, 360, c), 250) << "the badge's white square, channel " << c;
        }
        int white = 0;
        for (int y = 520; y < 570; ++y) {
            for (int x = 280; x < 1000; ++x) {
                white += exported.at(x, y, 0) > 240 && exported.at(x, y, 1) > 240 && exported.at(x, y, 2) > 240;
            }
        }
        EXPECT_GT(white, 2000) << "the title's glyphs";
    });
}

// A 64 x 48 red solid with one effect node, as a fixture written to path.
void WriteEffectFixture(const QString& path, const QJsonObject& effect)
{
    const QJsonObject layer{{"id", 11}, {"name", "Red"}, {"source_item", 2}, {"duration", 1},
        {"streams", QJsonArray{QJsonObject{
                        {"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"}, {"children", QJsonArray{effect}}}}}};
    const QJsonObject solid{{"id", 2}, {"name", "Red"}, {"type", "solid"}, {"width", 64}, {"height", 48},
        {"color", QJsonArray{1, 0, 0}}};
    const QJsonObject comp{{"id", 1}, {"name", "main"}, {"type", "comp"}, {"width", 64}, {"height", 48},
        {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 1}, {"layers", QJsonArray{layer}}}}};
    PluginTest::WriteFile(path,
        QJsonDocument(QJsonObject{{"path", "fx.aep"}, {"active_item", 1}, {"items", QJsonArray{solid, comp}}}).toJson());
}

QJsonObject Point(const char* matchName, double x, double y)
{
    return QJsonObject{{"match_name", matchName}, {"type", 3}, {"value", QJsonArray{x, y}}};
}

// Exported effects draw, from "jx.json" and from "config.json" alone, with their parameters named as a host names
// them (the effect's match name and the host index): a corner pin whose upper right corner moves to the centre
// leaves the upper right empty; levels at the host's neutral values keep the solid red, levels with "Output White"
// at 140 draw it (140, 0, 0), and with "Red Output White" at 0 black.
TEST(PluginExportedEffects, DrawInBothFormats)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QJsonObject pin{{"match_name", "ADBE Corner Pin"}, {"grouping", "named"},
            {"children", QJsonArray{Point("ADBE Corner Pin-0001", 0, 0), Point("ADBE Corner Pin-0002", 32, 24),
                             Point("ADBE Corner Pin-0003", 0, 48), Point("ADBE Corner Pin-0004", 64, 48)}}};
        const PluginTest::DefinitionFile levels = PluginTest::BuiltInDefinition("JX_Levels");
        auto levelsWith = [&](const char* name, double value) {
            return PluginTest::EffectNode(levels, [&](const PluginTest::DefinitionParam& param, int) {
                if (param.name == name) {
                    return QJsonValue(value);
                }
                return param.defaultValue.isUndefined() ? QJsonValue(1) : param.defaultValue;
            });
        };
        struct Probe {
            int x, y;
            int red; // green and blue stay 0
        };
        const struct {
            const char* name;
            QJsonObject effect;
            std::vector<Probe> probes;
        } cases[] = {
            {"corner pin", pin, {{60, 4, 0}, {4, 44, 255}, {32, 40, 255}}},
            {"neutral levels", levelsWith("Output White", 255), {{32, 24, 255}, {4, 4, 255}}},
            {"levels with output white 140", levelsWith("Output White", 140), {{32, 24, 140}, {4, 4, 140}}},
            {"levels without red output", levelsWith("Red Output White", 0), {{32, 24, 0}, {4, 4, 0}}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString folder = temp + "/" + QString(c.name).replace(' ', '_');
            WriteEffectFixture(folder + ".json", c.effect);
            ExportAndPrepareGL((folder + ".json").toStdString(), (folder + "/out").toStdString());
            const QString older = PluginTest::OlderFormatOnly(folder + "/out", folder + "/older");
            for (const QString& format : {folder + "/out", older}) {
                SCOPED_TRACE(format.toStdString());
                const Frame drawn = Draw(format.toStdString(), 5);
                ASSERT_EQ(drawn.pixels.size(), 64u * 48u * 4u);
                for (const Probe& p : c.probes) {
                    EXPECT_NEAR(drawn.at(p.x, p.y, 0), p.red, 8) << p.x << "," << p.y;
                    EXPECT_LT(drawn.at(p.x, p.y, 1), 16) << p.x << "," << p.y;
                    EXPECT_LT(drawn.at(p.x, p.y, 2), 16) << p.x << "," << p.y;
                }
            }
        }
    });
}

// "config.json" written by the plug-in, opened on its own, draws the title card as the hand-written template does,
// but for the rule: a shape layer, which the older format does not carry (compared with the hand-written template
// without it).
TEST(PluginExportedTitleCard, TheOlderFormatAloneDrawsTheHandWrittenTemplateWithoutItsShapeLayer)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/title_card";
        ExportAndPrepareGL(kExamples + "/host_project/title_card.json", out);
        const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older");
        ASSERT_FALSE(QFile::exists(older + "/jx.json"));
        // The hand-written template without its shape layer.
        QFile written(QString::fromStdString(kExamples) + "/title_card/jx.json");
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(written.readAll()).object();
        QJsonArray comps = document.value("comps").toArray();
        int removed = 0;
        for (int i = 0; i < comps.size(); ++i) {
            QJsonObject comp = comps[i].toObject();
            QJsonArray kept;
            for (const QJsonValue& layer : comp.value("layers").toArray()) {
                if (layer.toObject().value("l").toInt() == 4) {
                    ++removed;
                } else {
                    kept.append(layer);
                }
            }
            comp.insert("layers", kept);
            comps[i] = comp;
        }
        ASSERT_EQ(removed, 1);
        document.insert("comps", comps);
        const QString reference = temp + "/reference";
        PluginTest::WriteFile(reference + "/jx.json", QJsonDocument(document).toJson());
        for (long long frame : {15ll, 45ll, 75ll, 140ll}) {
            SCOPED_TRACE(frame);
            const Frame drawn = Draw(older.toStdString(), frame);
            ASSERT_TRUE(drawn.config->isValid());
            EXPECT_EQ(drawn.config->mainCompWidth(), 1280);
            EXPECT_DOUBLE_EQ(drawn.config->frameRate(), 30.0);
            const Frame expected = Draw(reference.toStdString(), frame);
            EXPECT_GE(PluginTest::Psnr(drawn, expected), 40.0);
        }
    });
}

// The title's text asset is a picture of its characters, of their size: the 48 px line "Rendered with
// NQVideoEngine" is about 730 x 48 pixels of white glyphs.
TEST(PluginExportedTitleCard, TheTextAssetIsAPictureOfItsCharacters)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString out = temp + "/title_card";
        ExportAndPrepareGL(kExamples + "/host_project/title_card.json", out.toStdString());
        QFile document(out + "/jx.json");
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        QJsonObject text;
        for (const QJsonValue& asset : QJsonDocument::fromJson(document.readAll()).object()["assets"].toArray()) {
            if (asset.toObject()["type"].toInt() == 6) {
                text = asset.toObject();
            }
        }
        ASSERT_FALSE(text.isEmpty());
        const QImage picture(out + "/assets/" + text["name"].toString());
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(text["size"].toArray(), (QJsonArray{picture.width(), picture.height()}));
        EXPECT_GT(picture.width(), 600);
        EXPECT_LT(picture.width(), 900);
        EXPECT_GT(picture.height(), 30);
        EXPECT_LT(picture.height(), 70);
        int glyphs = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                glyphs += c.alpha() > 200 && c.red() > 240 && c.green() > 240 && c.blue() > 240;
            }
        }
        EXPECT_GT(glyphs, 3000) << "white glyphs";
    });
}

// An opening composition of 4 s shown for 1.2 s plays for 1.2 s: the segment with the user's picture follows it.
TEST(PluginExportedDynamicTemplate, ATrimmedOpeningPlaysForWhatItsLayerShows)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/dynamic";
        const std::string picture = RedPicture(temp);
        ASSERT_FALSE(picture.empty());
        ExportAndPrepareGL(kFixtures + "/dynamic_trimmed.json", out, "dynamic");
        const struct {
            long long frame;
            int red, blue;
        } frames[] = {{10, 0, 255}, {38, 255, 0}, {75, 255, 0}};
        for (const auto& f : frames) {
            SCOPED_TRACE(f.frame);
            const Frame drawn = Draw(out, f.frame, {picture});
            ASSERT_EQ(drawn.pixels.size(), 64u * 64u * 4u);
            EXPECT_NEAR(drawn.at(32, 32, 0), f.red, 8);
            EXPECT_NEAR(drawn.at(32, 32, 2), f.blue, 8);
        }
    });
}

// Every frame render_template writes of the template folder with the user's files, in order; a test failure
// when it does not write them.
std::vector<QImage> RenderedFrames(const QString& folder, const QString& frames, const std::string& file)
{
    std::string output;
    EXPECT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=xcb '" + std::string(NQ_RENDER_TEMPLATE_TOOL) + "' '"
                      + folder.toStdString() + "' '" + frames.toStdString() + "/' --file '" + file + "' 2>&1",
                  &output),
        0)
        << output;
    std::vector<QImage> images;
    for (const QString& name : QDir(frames).entryList({"frame_*.png"}, QDir::Files, QDir::Name)) {
        images.emplace_back(frames + "/" + name);
    }
    return images;
}

// The older document of a dynamic export, alone in its folder, plays the user's picture as the newer one does:
// the engine's render tool lays the picture out in both, writes as many frames of each and they agree.
TEST(PluginExportedDynamicTemplate, TheOlderDocumentAlonePlaysTheUsersFileAsTheNewerOneDoes)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string picture = RedPicture(temp);
        ASSERT_FALSE(picture.empty());
        const struct {
            const char* fixture;
            size_t frames;
        } cases[] = {{"dynamic_template", 100}, {"dynamic_trimmed", 80}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fixture);
            const QString out = temp + "/" + c.fixture;
            std::string output;
            ASSERT_EQ(PluginTest::HeadlessExport(
                          kFixtures + "/" + c.fixture + ".json", out.toStdString(), &output, "dynamic"),
                0)
                << output;
            const QString older = PluginTest::OlderFormatOnly(out, out + "-older");
            const std::vector<QImage> newer = RenderedFrames(out, out + "-frames", picture);
            const std::vector<QImage> alone = RenderedFrames(older, older + "-frames", picture);
            EXPECT_EQ(newer.size(), c.frames);
            ASSERT_EQ(alone.size(), newer.size());
            for (size_t i = 0; i < newer.size(); i += 5) {
                SCOPED_TRACE(i);
                ASSERT_EQ(alone[i].size(), newer[i].size());
                int differing = 0;
                for (int y = 0; y < newer[i].height(); ++y) {
                    for (int x = 0; x < newer[i].width(); ++x) {
                        const QColor a = alone[i].pixelColor(x, y);
                        const QColor b = newer[i].pixelColor(x, y);
                        differing += std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8
                            || std::abs(a.blue() - b.blue()) > 8;
                    }
                }
                EXPECT_EQ(differing, 0);
            }
        }
    });
}

// Parts whose layers start inside them play from the frame their layer shows first, in both formats: the opening's
// layer skips its first 0.8 s (a green solid over a blue one) and the segment's its first 0.2 s (a yellow solid over
// the user's picture), so the engine shows neither, and the opening lasts the 1.2 s it is shown. Animation inside the
// parts keeps its times: the blue solid fades out from 0.8 s to 1.2 s of the opening, which is 0 s to 0.4 s of the
// main composition. In the segment, from 0.2 s to 0.6 s (1.2 s to 1.6 s of the main composition), a corner pin folds
// the upper right corner of a 16 x 16 green square in its upper right corner away (a series sampled from the part's
// first frame), and levels take the red output of a 16 x 16 red square in its upper left corner from 255 to 0 (a
// series from its first key). Both squares have their effects switched on.
TEST(PluginExportedDynamicTemplate, PartsTrimmedAtTheHeadPlayFromTheFrameTheirLayerShowsFirst)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string out = temp.toStdString() + "/dynamic";
        const std::string picture = RedPicture(temp);
        ASSERT_FALSE(picture.empty());
        // The red square with its levels goes into the segment, over the corner pin's layer.
        QFile fixture(QString::fromStdString(kFixtures + "/dynamic_head_trimmed.json"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        QJsonObject project = QJsonDocument::fromJson(fixture.readAll()).object();
        const PluginTest::DefinitionFile levels = PluginTest::BuiltInDefinition("JX_Levels");
        int redOutputWhite = -1;
        QJsonObject node = PluginTest::EffectNode(levels, [&](const PluginTest::DefinitionParam& param, int) {
            if (param.name == "Red Output White") {
                redOutputWhite = param.index;
                return QJsonValue(255);
            }
            return param.defaultValue.isUndefined() ? QJsonValue(1) : param.defaultValue;
        });
        ASSERT_TRUE(PluginTest::EditParameter(node, redOutputWhite, [](QJsonObject& fading) {
            fading["keys"]
                = QJsonArray{QJsonObject{{"time", 0.2}, {"value", 255}}, QJsonObject{{"time", 0.6}, {"value", 0}}};
        }));
        const QJsonObject square{{"id", 34}, {"name", "Levels"}, {"source_item", 10}, {"flags", QJsonArray{"video", "effects"}},
            {"duration", 2.2},
            {"streams",
                QJsonArray{QJsonObject{{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"},
                               {"children", QJsonArray{node}}},
                    QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
                        {"children", QJsonArray{QJsonObject{
                                         {"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{8, 8}}}}}}}}};
        QJsonArray items = project["items"].toArray();
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            if (item["name"] == "segment1") {
                QJsonObject comp = item["comp"].toObject();
                QJsonArray layers = comp["layers"].toArray();
                layers.prepend(square);
                comp["layers"] = layers;
                item["comp"] = comp;
                items[i] = item;
            }
        }
        items.append(QJsonObject{{"id", 10}, {"name", "Small red"}, {"type", "solid"}, {"width", 16}, {"height", 16},
            {"color", QJsonArray{1, 0, 0}}});
        project["items"] = items;
        PluginTest::WriteFile(temp + "/dynamic.json", QJsonDocument(project).toJson());
        ExportAndPrepareGL((temp + "/dynamic.json").toStdString(), out, "dynamic");
        const std::string older
            = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older").toStdString();
        struct Colour {
            int red, green, blue;
        };
        const struct {
            long long frame;
            Colour centre; // at (32, 32)
            Colour corner; // at (62, 2), inside the corner pin's square
            Colour levels; // at (2, 2), inside the red square
        } frames[] = {{0, {0, 0, 255}, {0, 0, 255}, {0, 0, 255}}, {2, {0, 0, 204}, {0, 0, 204}, {0, 0, 204}},
            {5, {0, 0, 128}, {0, 0, 128}, {0, 0, 128}}, {8, {0, 0, 51}, {0, 0, 51}, {0, 0, 51}},
            {10, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {29, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
            {30, {255, 0, 0}, {0, 255, 0}, {255, 0, 0}}, {35, {255, 0, 0}, {255, 0, 0}, {128, 0, 0}},
            {40, {255, 0, 0}, {255, 0, 0}, {0, 0, 0}}, {75, {255, 0, 0}, {255, 0, 0}, {0, 0, 0}}};
        for (const std::string& format : {out, older}) {
            SCOPED_TRACE(format);
            for (const auto& f : frames) {
                SCOPED_TRACE(f.frame);
                const Frame drawn = Draw(format, f.frame, {picture});
                ASSERT_EQ(drawn.pixels.size(), 64u * 64u * 4u);
                const struct {
                    int x, y;
                    Colour expected;
                } probes[] = {{32, 32, f.centre}, {62, 2, f.corner}, {2, 2, f.levels}};
                for (const auto& p : probes) {
                    EXPECT_NEAR(drawn.at(p.x, p.y, 0), p.expected.red, 8) << p.x << "," << p.y;
                    EXPECT_NEAR(drawn.at(p.x, p.y, 1), p.expected.green, 8) << p.x << "," << p.y;
                    EXPECT_NEAR(drawn.at(p.x, p.y, 2), p.expected.blue, 8) << p.x << "," << p.y;
                }
            }
        }
    });
}

// A composition the engine would not open is not exported: the host tool fails and says why; values past the float
// range are written held at its end, in documents that parse.
TEST(PluginExportWriter, CompositionsTheEngineRefusesFailWithTheReasonAndHugeValuesAreHeld)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QJsonObject plain{{"match_name", "ADBE Point Control"}, {"grouping", "named"},
            {"children", QJsonArray{Point("ADBE Point Control-0001", 1e300, 5)}}};
        const struct {
            const char* name;
            std::function<void(QJsonObject&)> change;
            const char* reason; // null: the export succeeds
        } cases[] = {
            {"slow", [](QJsonObject& comp) { comp["frame_rate"] = 1e-9; }, "it lasts no whole frame at 1e-09 fps"},
            {"huge", [](QJsonObject& comp) { comp["width"] = 20000; }, "its size 20000 x 48 is outside 1 to 16384"},
            {"plain", [](QJsonObject&) {}, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString fixture = temp + "/" + c.name + ".json";
            WriteEffectFixture(fixture, plain);
            QFile file(fixture);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            QJsonArray items = project["items"].toArray();
            QJsonObject comp = items[1].toObject();
            QJsonObject settings = comp["comp"].toObject();
            c.change(settings);
            if (settings.contains("width")) {
                comp["width"] = settings.take("width");
            }
            comp["comp"] = settings;
            items[1] = comp;
            project["items"] = items;
            PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
            const std::string out = (temp + "/" + c.name).toStdString();
            std::string output;
            const int status = PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                    + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture.toStdString() + "' --export normal '" + out
                    + "' 2>&1",
                &output);
            if (c.reason) {
                EXPECT_EQ(status, 5) << "the host tool's status for a failed export\n" << output;
                EXPECT_NE(output.find(c.reason), std::string::npos) << output;
                EXPECT_FALSE(QFile::exists(QString::fromStdString(out) + "/jx.json"));
                continue;
            }
            ASSERT_EQ(status, 0) << output;
            for (const char* name : {"/jx.json", "/config.json"}) {
                QFile written(QString::fromStdString(out) + name);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                const QByteArray text = written.readAll();
                QJsonParseError error;
                QJsonDocument::fromJson(text, &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << name << ": " << error.errorString().toStdString();
                EXPECT_NE(text.indexOf("3.4028234663852887e38"), -1) << name << ": the value held at the float range";
            }
        }
    });
}

} // namespace
