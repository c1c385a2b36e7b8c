// The Chinese catalogue: every text the code translates has a Chinese translation, and the catalogues compiled
// into the bundle answer in the contexts the code and Qt ask in.
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "TranslationsHelper.h"
#include "support/UiTestKit.h"

using PluginTest::RunInChild;

TEST(Translations, EveryTextTheCodeTranslatesHasAChineseTranslation)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        QTranslator chinese;
        ASSERT_TRUE(chinese.load(QStringLiteral(":/language/tr_zh.qm")));
        const std::map<QString, QString> texts = PluginTest::TranslatedTexts(QStringLiteral(NQ_SOURCE_DIR "/Sources"));
        EXPECT_GT(texts.size(), 400u) << "the scan finds the code's texts";
        QStringList untranslated;
        for (const auto& entry : texts) {
            const QString translation = chinese.translate("Language", entry.first.toUtf8().constData());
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
