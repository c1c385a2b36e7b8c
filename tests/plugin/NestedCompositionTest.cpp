// Compositions shown inside compositions: each is captured once however often it is shown, and a document whose
// nesting, appearances, sizes or lengths the engine refuses is refused, with the engine's reason, before anything
// is written.
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "PluginTestSupport.h"
#include "ProjectModel.h"
#include "RenderTestSupport.h"

namespace {

// A transform group placing a layer's anchor at the position.
QJsonArray Placed(QJsonArray anchor, QJsonArray position)
{
    return QJsonArray{QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
        {"children",
            QJsonArray{QJsonObject{{"match_name", "ADBE Anchor Point"}, {"type", 3}, {"value", anchor}},
                QJsonObject{{"match_name", "ADBE Position"}, {"type", 3}, {"value", position}}}}}};
}

QJsonObject Composition(int id, int side, double seconds, const QJsonArray& layers)
{
    return QJsonObject{{"id", id}, {"name", QString("Level %1").arg(id)}, {"type", "comp"}, {"width", side},
        {"height", side}, {"comp", QJsonObject{{"frame_rate", 25}, {"duration", seconds}, {"layers", layers}}}};
}

QJsonObject Layer(int id, int source, double seconds, const QJsonArray& streams = {})
{
    return QJsonObject{{"id", id}, {"name", QString("Shows %1").arg(source)}, {"source_item", source},
        {"duration", seconds}, {"flags", QJsonArray{"video"}}, {"streams", streams}};
}

QByteArray Project(QJsonArray items, int solid, int solidSide = 8)
{
    items.append(QJsonObject{{"id", solid}, {"name", "Red"}, {"type", "solid"}, {"width", solidSide},
        {"height", solidSide}, {"color", QJsonArray{1, 0, 0}}});
    return QJsonDocument(QJsonObject{{"path", "project.aep"}, {"active_item", 1}, {"items", items}}).toJson();
}

// Compositions 1 (the main one) to `levels` of 64 x 64 pixels, each showing the next twice, the second copy a
// pixel to the right of the first; the composition below the last shows an 8 x 8 red solid at its centre. The
// solid is shown 2^levels times over, and the host shows it from x = 28 for 8 + levels pixels.
QByteArray Doubling(int levels)
{
    QJsonArray items;
    for (int level = 1; level <= levels; ++level) {
        items.append(Composition(level, 64, 1,
            {Layer(100 * level + 1, level + 1, 1, Placed({32, 32}, {33, 32})),
                Layer(100 * level + 2, level + 1, 1, Placed({32, 32}, {32, 32}))}));
    }
    items.append(
        Composition(levels + 1, 64, 1, {Layer(100 * (levels + 1) + 1, levels + 2, 1, Placed({4, 4}, {32, 32}))}));
    return Project(items, levels + 2);
}

// Compositions 1 (the main one, 64 x 64 pixels, mainSeconds long) to `levels`, each showing the next once; those
// below the main one are `side` pixels square and `seconds` long; the last shows a red solid of solidSide pixels
// square at its centre.
QByteArray Chain(int levels, int side, double seconds, double mainSeconds = 1, int solidSide = 8)
{
    QJsonArray items;
    for (int level = 1; level <= levels; ++level) {
        const double length = level == 1 ? mainSeconds : seconds;
        items.append(Composition(level, level == 1 ? 64 : side, length, {Layer(100 * level + 1, level + 1, length)}));
    }
    return Project(items, levels + 1, solidSide);
}

// The first and one past the last red column of row y; (0, 0) without red.
std::pair<int, int> RedSpan(const PluginTest::Frame& frame, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < frame.width; ++x) {
        if (frame.at(x, y, 0) > 200 && frame.at(x, y, 1) < 60 && frame.at(x, y, 2) < 60) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? std::make_pair(0, 0) : std::make_pair(first, last + 1);
}

// The names of a written document's compositions.
QStringList CompositionNames(const QString& document)
{
    QFile file(document);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << document.toStdString();
    QStringList names;
    for (const QJsonValue& comp : QJsonDocument::fromJson(file.readAll()).object()["comps"].toArray()) {
        names << comp.toObject()["name"].toString();
    }
    return names;
}

} // namespace

TEST(PluginNestedCompositions, EachCompositionIsCapturedOnceHoweverOftenItIsShown)
{
    using namespace NQVideoEngine::Fennick;
    HostStandIn::FakeHost host;
    QString error;
    ASSERT_TRUE(HostStandIn::ParseProjectFixture(Doubling(14), "/tmp", &host.project(), &error)) << error.toStdString();
    for (const DOMType type : {kDOMTypeJX2, kDOMTypeJX1}) {
        SCOPED_TRACE(type);
        AssetsBin bin;
        bin.setHost(host.pica(), 1);
        DOM dom(type);
        host.clearCalls();
        ASSERT_TRUE(dom.reload(&bin, reinterpret_cast<AEGP_CompH>(host.itemHandle(1)), nullptr)) << dom.loadError();
        EXPECT_EQ(dom.comps().size(), 15u);
        // One capture of each composition's layers, and one look at the main composition's bottom layer.
        EXPECT_EQ(host.countCalls("AEGP_GetCompNumLayers("), 15 + 1);
        dom.clear();
        bin.clear();
    }
}

TEST(PluginNestedCompositions, ACompositionShownTwoToTheFourteenTimesIsWrittenOnceAndPlaysAsTheHostShowsIt)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString fixture = temp + "/doubling.json";
        PluginTest::WriteFile(fixture, Doubling(14));
        const QString out = temp + "/out";
        PluginTest::ExportAndPrepareGL(fixture.toStdString(), out.toStdString());
        for (const char* document : {"/jx.json", "/config.json"}) {
            const QStringList names = CompositionNames(out + document);
            EXPECT_EQ(names.size(), 15) << document << ": the main composition, 13 levels and the last";
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << document;
        }
        const QString older = PluginTest::OlderFormatOnly(out, temp + "/older");
        for (const QString& folder : {out, older}) {
            SCOPED_TRACE(folder.toStdString());
            const PluginTest::Frame drawn = PluginTest::Draw(folder.toStdString(), 12);
            ASSERT_EQ(drawn.width, 64);
            for (int y : {28, 32, 35}) {
                EXPECT_EQ(RedSpan(drawn, y), std::make_pair(28, 28 + 8 + 14)) << "row " << y;
            }
            EXPECT_EQ(RedSpan(drawn, 27), std::make_pair(0, 0));
            EXPECT_EQ(RedSpan(drawn, 36), std::make_pair(0, 0));
        }
    });
}

TEST(PluginNestedCompositions, WhatTheEngineRefusesIsRefusedWithItsReasonAndTheFolderIsLeftAsItWas)
{
    const struct {
        const char* name;
        QByteArray project;
        const char* reason; // null: exported, and the engine plays it
    } cases[] = {
        {"nested64", Chain(64, 64, 1), nullptr},
        {"nested65", Chain(65, 64, 1), "compositions nested more than 64 deep"},
        {"shownJustUnder2To20Times", Doubling(19), nullptr},
        {"shownMoreThan2To20Times", Doubling(20), "compositions shown more than 1048576 times over"},
        {"precomposition20000", Chain(2, 20000, 1),
            "composition '2' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"precompositionOverADay", Chain(2, 64, 86401),
            "length of composition 2 of 2160025 frames at 25 fps is beyond the ceiling of 20736000 frames and 86400 s"},
        {"mainOverADay", Chain(1, 64, 1, 86401), "length of composition 1 of 2160025 frames at 25 fps"},
        {"solid12000", Chain(1, 64, 1, 1, 12000), "of 12000 x 12000 pixels needs 550 MiB of texture, above the budget"},
    };
    PluginTest::RunInChild([&](const QString& temp) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString fixture = temp + "/" + c.name + ".json";
            PluginTest::WriteFile(fixture, c.project);
            const QString out = temp + "/" + c.name;
            QDir().mkpath(out);
            PluginTest::WriteFile(out + "/mine.txt", "kept");
            if (!c.reason) {
                PluginTest::ExportAndPrepareGL(fixture.toStdString(), out.toStdString());
                const PluginTest::Frame drawn = PluginTest::Draw(out.toStdString(), 12);
                EXPECT_NE(RedSpan(drawn, 32), std::make_pair(0, 0)) << "the solid is drawn";
                continue;
            }
            std::string output;
            EXPECT_EQ(PluginTest::HeadlessExport(fixture.toStdString(), out.toStdString(), &output), 5)
                << "the host tool's status for a failed export\n" << output;
            EXPECT_NE(output.find(c.reason), std::string::npos) << output;
            EXPECT_EQ(
                QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"mine.txt"});
            QFile kept(out + "/mine.txt");
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "kept");
        }
    });
}
