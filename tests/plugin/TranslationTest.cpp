// The Chinese catalogue: every text the code translates has a Chinese translation, found in the sources and, for
// the texts the code hands to translation through tables and parameters, looked up while the screen tour shows
// every page, dialog, hot spot and list in Chinese; and the catalogues compiled into the bundle answer in the
// contexts the code and Qt ask in.
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "ScreenTour.h"
#include "TranslationsHelper.h"
#include "support/UiTestKit.h"

using PluginTest::RunInChild;

TEST(Translations, EveryTextTheCodeTranslatesHasAChineseTranslation)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        QTranslator chinese;
        // Loaded but not installed: the catalogue is queried directly, so an empty answer means
        // that it has no entry, with no fallback to the source text.
        ASSERT_TRUE(chinese.load(QStringLiteral(":/language/tr_zh.qm")));
        const std::map<QString, QString> texts = PluginTest::TranslatedTexts(QStringLiteral(NQ_SOURCE_DIR "/Sources"));
        // Guards against a scan that finds little or nothing, which would let the loop below pass
        // without checking much.
        EXPECT_GT(texts.size(), 400u) << "the scan finds the code's texts";
        QStringList untranslated;
        // Failures are gathered and asserted once after the loop, so a single run lists them all
        // with what the scan recorded for each text.
        for (const auto& entry : texts) {
            const QString translation = chinese.translate("Language", entry.first.toUtf8().constData());
            // Two ways to fail: no entry at all, or an entry whose text does not read as Chinese,
            // such as one copied from the source.
            if (translation.isEmpty() || !PluginTest::ReadsAsChinese(translation))
                untranslated << QStringLiteral("\"%1\" (%2) -> \"%3\"").arg(entry.first, entry.second, translation);
        }
        EXPECT_TRUE(untranslated.isEmpty()) << untranslated.size() << " without a Chinese translation:\n"
                                            << untranslated.join('\n').toStdString();
    });
}

TEST(Translations, QtsOwnButtonsAndTheEmptyHistoryAreChinese)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        QTranslator qt;
        ASSERT_TRUE(qt.load(QStringLiteral(":/language/qt_zh_CN.qm")));
        // A lookup needs both context and source text, so "OK" is checked under two contexts. The
        // ampersand marks the shortcut key and is part of the source text.
        const struct {
            const char* context;
            const char* source;
        } cases[] = {{"QPlatformTheme", "OK"}, {"QPlatformTheme", "Cancel"}, {"QPlatformTheme", "&Yes"},
            {"QPlatformTheme", "&No"}, {"QDialogButtonBox", "OK"}, {"QUndoModel", "<empty>"}};
        for (const auto& c : cases) {
            const QString translation = qt.translate(c.context, c.source);
            EXPECT_TRUE(!translation.isEmpty() && PluginTest::ReadsAsChinese(translation))
                << c.context << " " << c.source << " -> " << translation.toStdString();
        }
    });
}

TEST(Translations, EveryTextTheScreensLookUpInChineseHasAChineseTranslation)
{
    std::vector<PluginTest::Screen> screens = PluginTest::PageScreens();
    for (const auto& more : {PluginTest::DialogScreens(), PluginTest::HotSpotAndCardScreens()})
        screens.insert(screens.end(), more.begin(), more.end());
    for (const PluginTest::Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Null until the first callback below has run; the second one reads through it and so
        // depends on that order.
        PluginTest::MissingChineseTexts* recorder = nullptr;
        PluginTest::ShowScreen(
            screen, 1,
            [&recorder] {
                recorder = new PluginTest::MissingChineseTexts();
                // Qt asks the translator installed last first, so the recorder sees a lookup
                // before those installed earlier.
                QCoreApplication::installTranslator(recorder);
            },
            [&recorder](QWidget*, NQVideoEngine::Fennick::MainDialog*) {
                QStringList missing = recorder->missing.values();
                // Sorted so that the failure message keeps one order from run to run.
                missing.sort();
                EXPECT_TRUE(missing.isEmpty()) << missing.size() << " looked up without a Chinese translation:\n"
                                               << missing.join('\n').toStdString();
                // Emptied after the check, so that a further call of this callback would report
                // only texts looked up since.
                recorder->missing.clear();
            });
    }
}
