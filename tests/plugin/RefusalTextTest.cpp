// The reasons given for a refused composition, as the plug-in's model and the engine write them, shown in the
// interface's language: whole in Chinese with their names and figures, unchanged in English.
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "TranslationsHelper.h"
#include "View/RefusalText.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"
#include "support/UiTestKit.h"
#include "template/CompositionGraph.h"
#include "template/ConfigUtils.h"

using NQVideoEngine::Fennick::TranslatedRefusal;
namespace Core = NQVideoEngine::Core;

namespace {

Core::CompositionGraph::Walk Walked(size_t depth, unsigned long long shown)
{
    Core::CompositionGraph::Walk walk;
    walk.depth = depth;
    walk.shown = shown;
    return walk;
}

QString Engine(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TEST(RefusalText, EveryReasonReadsWholeInChineseWithItsNamesAndFiguresAndStaysAsWrittenInEnglish)
{
    const QString texture = Engine(Core::GLTextureManager::budgetRefusal(
        16384, 16384, Core::RenderSettings::kDefaultTextureBudget, "composition", "Level 2"));
    const QString solid = Engine(Core::GLTextureManager::budgetRefusal(
        12000, 12000, Core::RenderSettings::kDefaultTextureBudget, "solid", "Red"));
    const QString length = Engine(Core::ConfigUtils::durationRefusal(2160025, 25, "length of composition Level 2"));
    const struct {
        const char* name;
        QString reason;
        QStringList kept; // names and figures the Chinese text shows as they are
    } cases[] = {
        {"frameRate", "the composition \"Main\" cannot be exported: its frame rate 0 is not above 0", {"Main"}},
        {"duration", "the composition \"Main\" cannot be exported: its duration -1/25 is not a host time of 0 or more",
            {"-1/25"}},
        {"noFrame", "the composition \"Main\" cannot be exported: it lasts no whole frame at 25 fps", {"25"}},
        {"hostTime",
            "the composition \"Main\" cannot be exported: its duration of 90000 s is longer than a host time at the "
            "scale 1000000 can hold",
            {"90000", "1000000"}},
        {"size",
            "the composition \"Main\" cannot be exported: its size 20000 x 240 is outside 1 to 16384 pixels a side",
            {"20000 x 240", "16384"}},
        {"cycle", "the composition \"Inner\" contains itself (\"Inner\" > \"Main\" > \"Inner\"): it cannot be exported",
            {"\"Inner\" > \"Main\" > \"Inner\""}},
        {"capturedTooDeep",
            "the composition \"Main\" cannot be exported: compositions nested more than 64 deep (\"Level 65\" within "
            "it)",
            {"64", "Level 65"}},
        {"nestedTooDeep",
            "the composition \"Main\" cannot be exported: " + Engine(Core::CompositionGraph::refusal(Walked(65, 1))),
            {"65", "64"}},
        {"shownTooOften",
            "the composition \"Main\" cannot be exported: "
                + Engine(Core::CompositionGraph::refusal(Walked(3, 1ull << 21))),
            {"1048576"}},
        {"tooLong", "the composition \"Level 2\" cannot be exported: " + length,
            {"Level 2", "2160025", "25", "20736000", "86400"}},
        {"precompositionTexture", "the composition \"Level 2\" cannot be exported: " + texture,
            {"Level 2", "16384 x 16384", "1024", "512"}},
        {"shownTexture",
            "the composition of 20000 x 20000 pixels shown by the layer \"Shows 2\" cannot be exported: " + texture,
            {"20000 x 20000", "Shows 2"}},
        {"solidTexture", "the solid \"Red\" cannot be exported: " + solid, {"Red", "12000 x 12000", "550"}},
    };
    PluginTest::RunInChild([&](const QString&) {
        PluginTest::MakeApplication();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(c.reason.isEmpty());
            EXPECT_EQ(TranslatedRefusal(c.reason).toStdString(), c.reason.toStdString()) << "in English";
        }
        QTranslator chinese;
        ASSERT_TRUE(chinese.load(QStringLiteral(":/language/tr_zh.qm")));
        QCoreApplication::installTranslator(&chinese);
        const QSet<QString> names = {"Main", "Inner", "Level", "Shows", "Red"};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString shown = TranslatedRefusal(c.reason);
            EXPECT_TRUE(PluginTest::EveryPartReadsAsChinese(shown, names)) << shown.toStdString();
            for (const QString& kept : c.kept)
                EXPECT_TRUE(shown.contains(kept)) << kept.toStdString() << " in " << shown.toStdString();
        }
        // A reason no phrase reads is shown as it is.
        EXPECT_EQ(TranslatedRefusal("the host said no"), QString("the host said no"));
    });
}
