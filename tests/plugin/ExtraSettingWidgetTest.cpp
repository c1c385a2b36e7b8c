// The settings block of the normal and dynamic pages: the fill-type selector and the background music, with
// the host's selection or a file dialog as its source.
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/FileDialogs.h"
#include "View/LabelComboBox.h"
#include "View/TemplateSDK/ExtraSettingWidget.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::PumpIdle;
using PluginTest::RunInChild;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/camera_settings.json";

// An export of either kind that records the music files stored into it.
class KindExport : public TemplateSettingsDocument {
public:
    ZudezodaExtraData* exportSettings() const override
    {
        return dynamicKind ? static_cast<ZudezodaExtraData*>(&dynamicSettings) : &normalSettings;
    }
    DOM* dom() const override { return nullptr; }
    std::vector<AssetModel*> assets() const override { return {}; }
    void setAudioFile(const QString& path) override { audioFiles.push_back(path); }

    bool dynamicKind = true;
    mutable DynamicTemplateZudezodaExtraData dynamicSettings;
    mutable NormalTemplateZudezodaExtraData normalSettings;
    std::vector<QString> audioFiles;
};

// Runs body with the plug-in started over the fixture (composition 1 active, its audio layer selected).
void WithPlugin(const std::function<void(FakeHost&)>& body)
{
    RunInChild([&](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        body(host);
        FileDialogs::SetFilesPicker({});
    });
}

void SetMusicFile(FakeHost& host, const QString& name)
{
    for (auto& item : host.project().items)
        if (item.id == 6)
            item.file = QString(NQ_TEST_DATA_DIR) + "/plugin/" + name;
}

} // namespace

TEST(ExtraSettings, OnlyTheDynamicPageHasTheFillSelector)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExtraSettingWidget normal;
        EXPECT_EQ(normal.expandTypeSelector, nullptr);
        ASSERT_EQ(normal.layout()->count(), 1);
        EXPECT_EQ(normal.layout()->itemAt(0)->widget(), normal.musicButton);
        EXPECT_EQ(normal.musicButton->text(), "Add background music");
        EXPECT_EQ(normal.musicButton->height(), 30);

        KindExport document;
        ExtraSettingWidget dynamic;
        dynamic.setDocument(&document);
        dynamic.showExpandTypeSelector();
        ASSERT_NE(dynamic.expandTypeSelector, nullptr);
        EXPECT_EQ(dynamic.layout()->itemAt(0)->widget(), dynamic.expandTypeSelector);
        EXPECT_EQ(dynamic.expandTypeSelector->label->text(), "Filling method");
        QComboBox* box = dynamic.expandTypeSelector->comboBox;
        ASSERT_EQ(box->count(), 8);
        EXPECT_EQ(box->itemText(1), "Fit with blur");
        EXPECT_EQ(box->itemText(7), "Dynamic Frame");
        // The selector starts at "Fill" without storing it over the kind's default.
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(document.dynamicSettings.fillType(), 2);
        box->setCurrentIndex(7);
        EXPECT_EQ(document.dynamicSettings.fillType(), 7);

        // Another kind's export stores nothing.
        document.dynamicKind = false;
        box->setCurrentIndex(5);
        EXPECT_EQ(document.dynamicSettings.fillType(), 7);
    });
}

TEST(ExtraSettings, CancelledFileDialogKeepsButtonAndStoredFile)
{
    WithPlugin([](FakeHost& host) {
        host.project().activeItem = 0;
        KindExport document;
        ExtraSettingWidget block;
        block.setDocument(&document);
        block.addAudioCallback("/music/old.mp3", true);
        ASSERT_EQ(document.audioFiles.size(), 1u);

        QString title;
        QString filter;
        QStringList answer;
        int asked = 0;
        FileDialogs::SetFilesPicker([&](QWidget* parent, const QString& caption, const QString& nameFilter) {
            EXPECT_EQ(parent, &block);
            title = caption;
            filter = nameFilter;
            ++asked;
            return answer;
        });
        MessageBoxCatcher boxes;
        block.musicButton->click();
        PumpIdle(host, 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(title, "Audio");
        EXPECT_EQ(filter, "Audio(*.mp3 *.aac *.wav)");
        EXPECT_EQ(block.musicButton->text(), "old.mp3");
        EXPECT_EQ(block.musicButton->toolTip(), "/music/old.mp3");
        EXPECT_EQ(document.audioFiles.size(), 1u);
        EXPECT_TRUE(boxes.boxes().empty());

        answer = QStringList {"/music/new.aac", "/music/second.mp3"};
        block.musicButton->click();
        PumpIdle(host, 1);
        ASSERT_EQ(document.audioFiles.size(), 2u);
        EXPECT_EQ(document.audioFiles[1], "/music/new.aac");
        EXPECT_EQ(block.musicButton->text(), "new.aac");
    });
}

TEST(ExtraSettings, SelectedAudioLayerGivesItsMusicFileOrNothing)
{
    struct Case {
        const char* file;
        bool taken;
    };
    for (const Case& c : {Case{"music.mp3", true}, Case{"music.wav", true}, Case{"music.MP3", true},
             Case{"music.m4a", false}}) {
        WithPlugin([&c](FakeHost& host) {
            SetMusicFile(host, c.file);
            KindExport document;
            ExtraSettingWidget block;
            block.setDocument(&document);
            int asked = 0;
            FileDialogs::SetFilesPicker([&](QWidget*, const QString&, const QString&) {
                ++asked;
                return QStringList();
            });
            MessageBoxCatcher boxes;
            block.musicButton->click();
            PumpIdle(host, 1);
            EXPECT_EQ(asked, 0) << c.file;
            EXPECT_TRUE(boxes.boxes().empty()) << c.file;
            if (c.taken) {
                ASSERT_EQ(document.audioFiles.size(), 1u);
                EXPECT_TRUE(document.audioFiles[0].endsWith(QString("/") + c.file));
                EXPECT_EQ(block.musicButton->text(), c.file);
            } else {
                EXPECT_TRUE(document.audioFiles.empty()) << c.file;
                EXPECT_EQ(block.musicButton->text(), "Add background music");
            }
        });
    }
}

TEST(ExtraSettings, ResetShowsTheDefaultTextButKeepsFileAndTooltip)
{
    RunInChild([](const QString&) {
        MakeApplication();
        KindExport document;
        ExtraSettingWidget block;
        block.setDocument(&document);
        block.addAudioCallback("/music/theme.mp3", true);
        block.reset();
        EXPECT_EQ(block.musicButton->text(), "Add background music");
        EXPECT_EQ(block.musicButton->toolTip(), "/music/theme.mp3");
        EXPECT_EQ(document.audioFiles, std::vector<QString> {"/music/theme.mp3"});

        // An empty choice with the error flag tells the user and clears the stored file.
        MessageBoxCatcher boxes;
        block.addAudioCallback(QString(), true);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Unable to load");
        EXPECT_TRUE(block.musicButton->toolTip().isEmpty());
        EXPECT_EQ(document.audioFiles.back(), QString());
    });
}
