// The settings store and the user-interface language rule.
#include <cstdlib>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"

using NQVideoEngine::Fennick::Fennick;
using NQVideoEngine::Fennick::GlobalSettingModel;
using PluginTest::RunInChild;

namespace {

void UsePluginSettingsScope()
{
    QCoreApplication::setOrganizationName("MorvaneTech");
    QCoreApplication::setOrganizationDomain("morvanetech.com");
    QCoreApplication::setApplicationName("DO Vezuderu");
}

// What another process reads from the store's file right now.
QVariant OnDisk(const QString& tempFolder, const QString& key)
{
    QSettings disk(tempFolder + "/config/MorvaneTech/DO Vezuderu.conf", QSettings::IniFormat);
    return disk.value(key);
}

} // namespace

TEST(PluginSettings, ReadingGivesTheDefaultAndWritesNothing)
{
    RunInChild([](const QString& temp) {
        UsePluginSettingsScope();
        EXPECT_TRUE(GlobalSettingModel::BoolValue("canvas/enableSnap", true));
        EXPECT_EQ(GlobalSettingModel::IntValue("user/JXAttrSettings", 2), 2);
        EXPECT_EQ(GlobalSettingModel::StringValue("user/paramPanelFold", "a"), "a");
        const QStringList keys{"a", "b"};
        EXPECT_EQ(GlobalSettingModel::StringListValue("user/recentUIKeys", keys), keys);
        GlobalSettingModel::Save();
        for (const char* key : {"canvas/enableSnap", "user/JXAttrSettings", "user/paramPanelFold", "user/recentUIKeys"}) {
            EXPECT_FALSE(GlobalSettingModel::HasValue(key)) << key;
            EXPECT_FALSE(OnDisk(temp, key).isValid()) << key;
        }
        // Read again, each default is the new one.
        EXPECT_EQ(GlobalSettingModel::IntValue("user/JXAttrSettings", 5), 5);
        EXPECT_FALSE(GlobalSettingModel::BoolValue("canvas/enableSnap", false));
    });
}

TEST(PluginSettings, StoredValuesWinOverDefaultsAndReachTheDiskAtOnce)
{
    RunInChild([](const QString& temp) {
        UsePluginSettingsScope();
        GlobalSettingModel::SetValue("user/JXAttrSettings", 2);
        EXPECT_EQ(GlobalSettingModel::IntValue("user/JXAttrSettings", 5), 2);
        GlobalSettingModel::SetValue("canvas/enableSnap", false);
        EXPECT_FALSE(GlobalSettingModel::BoolValue("canvas/enableSnap", true));
        EXPECT_EQ(OnDisk(temp, "canvas/enableSnap").toBool(), false);
        const QStringList keys{"a", "b"};
        GlobalSettingModel::SetValue("user/recentUIKeys", keys);
        EXPECT_EQ(GlobalSettingModel::StringListValue("user/recentUIKeys", QStringList()), keys);
        EXPECT_EQ(OnDisk(temp, "user/recentUIKeys").toStringList(), keys);

        GlobalSettingModel::SetValue("user/SizeWidthSettings", 1920);
        EXPECT_EQ(OnDisk(temp, "user/SizeWidthSettings").toInt(), 1920) << "on disk when SetValue returns";
        GlobalSettingModel::SetValue("user/exportTags", QString("x"));
        EXPECT_EQ(GlobalSettingModel::IntValue("user/exportTags", 3), 0) << "a text that is no number reads as 0";
    });
}

TEST(PluginSettings, EachTestHasItsOwnStore)
{
    RunInChild([](const QString& temp) {
        UsePluginSettingsScope();
        EXPECT_FALSE(GlobalSettingModel::HasValue("user/JXAttrSettings"));
        EXPECT_TRUE(GlobalSettingModel::Settings()->fileName().startsWith(temp));
    });
}

// "user/UILanguage" decides alone when non-zero; 0 or no value follows the system locale. The translators
// chosen at start follow the same rule.
TEST(PluginSettings, UiLanguageRuleFollowsSettingThenLocale)
{
    struct Case {
        const char* lang;
        int stored; // -1: no stored value
        bool chinese;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", -1, true},
        {"en_US.UTF-8", -1, false},
        {"zh_CN.UTF-8", 0, true},
        {"en_US.UTF-8", 0, false},
        {"en_US.UTF-8", 1, true},
        {"zh_CN.UTF-8", 1, true},
        {"zh_CN.UTF-8", 2, false},
        {"en_US.UTF-8", 2, false},
        {"zh_CN.UTF-8", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " stored " + std::to_string(c.stored));
        RunInChild([&](const QString&) {
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            unsetenv("LANGUAGE");
            setenv("LANG", c.lang, 1);
            ASSERT_EQ(QLocale::system().language() == QLocale::Chinese, std::string(c.lang) == "zh_CN.UTF-8")
                << "the locale was read before LANG was set";
            if (c.stored >= 0) {
                UsePluginSettingsScope();
                GlobalSettingModel::SetValue("user/UILanguage", c.stored);
            }
            HostStandIn::FakeHost host;
            ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
            EXPECT_EQ(Fennick::IsChinese(), c.chinese);
            EXPECT_EQ(GlobalSettingModel::HasValue("user/UILanguage"), c.stored >= 0) << "the rule writes nothing";
            EXPECT_EQ(QCoreApplication::translate("Language", "Check for update"),
                c.chinese ? QString::fromUtf8("检查更新") : QString("Check for update"));
            // Qt's own texts are translated in Chinese mode only.
            EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "Cancel"),
                c.chinese ? QString::fromUtf8("取消") : QString("Cancel"));
        });
    }
}
