// The camera page's settings column over a loaded camera export: split bar geometry, the camera screen rule,
// filling, loop switches and the background music taken from the host's selection.
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "StubLayerModel.h"
#include "support/UiTestKit.h"
#include "View/TemplateSDK/CameraSettingWidget.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::PumpIdle;
using PluginTest::RunInChild;
using PluginTest::StubLayer;

namespace {

// Drives a camera settings column against a fake host and checks both its controls and the
// settings they write. WithCameraColumn builds the chain in order: host with the fixture project,
// plug-in, CameraExport, then the column, which is loaded or reset before the test body runs. The
// column gets its composition and assets through CameraExport and stores its choices in the
// export's settings, which the tests read directly. Split times and bar position describe the same
// section, so tests change one and check the other. Music alone needs a host idle call when a
// composition is loaded.
const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/camera_settings.json";

// A camera export over the fixture: the main composition (300 frames) and, when asked, composition 2 as a
// precomposition under the given name holding a layer that shows the "screen" asset.
class CameraExport : public TemplateSettingsDocument {
public:
    CameraExport(FakeHost& host, bool loaded, const QString& precompName)
        : mHost(host)
    {
        // The rename comes before any CompModel is built, so the models are made over an item that
        // already has its new name.
        if (!precompName.isEmpty())
            rename(2, precompName);
        // Leaving here keeps both asset pointers null and the DOM without a main composition,
        // which is the state the tests for nothing loaded run in.
        if (!loaded)
            return;
        main.reset(compModel(1));
        composition.setMainComp(main.get());
        screen = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 5, "ak1", "a1", "screen", "screen.png"));
        audio = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 6, "ak2", "a2", "music", "music.mp3"));
        if (!precompName.isEmpty()) {
            CompModel* precomp = compModel(2);
            composition.addComp(precomp);
            // The layer carries the key "ak1", the same one the screen asset was given above; the
            // two must stay equal for the layer to count as showing that asset.
            layer = std::make_unique<StubLayer>(&bin, &composition, 21, "screen", "ak1");
            precomp->appendLayer(layer.get());
            // The asset also has to list the layer. With this link a path exists from the chosen
            // asset through its layer to the composition holding it, whose name decides whether
            // the choice is accepted.
            screen->pushRelatedLayer(layer.get());
        }
    }
    // Clearing in the destructor body empties the DOM while the main composition and the layer
    // still exist, since members are destroyed only after the body has run.
    ~CameraExport() override { composition.clear(); }

    ZudezodaExtraData* exportSettings() const override { return &settings; }
    DOM* dom() const override { return &composition; }
    std::vector<AssetModel*> assets() const override
    {
        // The two asset pointers are set together, so testing one is enough; before loading the
        // list is empty.
        return screen ? std::vector<AssetModel*> {screen, audio} : std::vector<AssetModel*> {};
    }
    // Each call is recorded rather than acted on, so a test can check both how often the column
    // reports a file and whether the path was empty.
    void setAudioFile(const QString& path) override { audioFiles.push_back(path); }

    // Mutable because the const exportSettings() hands out a writable pointer to it; the DOM below
    // is mutable for the same reason.
    mutable CameraTemplateZudezodaExtraData settings;
    std::vector<QString> audioFiles;

private:
    // Changes the host's own project items, hence the loop by reference. An id that matches
    // nothing leaves the project as it was.
    void rename(int itemId, const QString& name)
    {
        for (auto& item : mHost.project().items)
            if (item.id == itemId)
                item.name = name;
    }
    CompModel* compModel(int itemId)
    {
        // The composition handle is obtained the way a plug-in gets it, through a suite. The
        // version asked for and the struct the pointer is cast to belong together, and the release
        // must name the same suite and version as the acquire.
        AEGP_CompH comp = nullptr;
        const void* suite = nullptr;
        mHost.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
        static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(mHost.itemHandle(itemId), &comp);
        mHost.pica()->ReleaseSuite(kAEGPCompSuite, 18);
        // The result is a raw pointer whose keeper the caller chooses: the main composition goes
        // into a unique_ptr, the precomposition is passed to the DOM.
        return new CompModel(&bin, &composition, mHost.pica(), 1, comp);
    }

    FakeHost& mHost;
    // Declared ahead of the DOM, the main composition and the layer, which all work with pointers
    // into it or to each other, so it is destroyed after them.
    AssetsBin bin;
    mutable DOM composition {kDOMTypeJX2};
    std::unique_ptr<CompModel> main;
    std::unique_ptr<StubLayer> layer;
    AssetModel* screen = nullptr;
    AssetModel* audio = nullptr;
};

// Runs body with the plug-in started over the fixture and a camera settings column on its export.
void WithCameraColumn(bool loaded, const QString& precompName,
    const std::function<void(FakeHost&, CameraExport&, CameraSettingWidget&)>& body)
{
    // The locals are destroyed in reverse order, so the column goes before the document it points
    // to, and the document before the host it refers to.
    RunInChild([&](const QString&) {
        FakeHost host;
        QString error;
        // A failed ASSERT returns from this lambda, so the body never runs over a project or
        // plug-in that did not load.
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        CameraExport document(host, loaded, precompName);
        CameraSettingWidget column;
        column.setDocument(&document);
        if (loaded)
            column.loadComp();
        else
            column.reset();
        body(host, document, column);
    });
}

// The tests compare the whole style sheet text, so even a changed space in the widget's string
// fails them. The width is the handle's share of a 300 pixel bar: a section of 120 out of 300
// frames gives 300 * 120 / 300 = 120.
QString HandleStyle(const QString& width)
{
    return "QScrollBar{ background: #878787;width:300px;}QScrollBar::handle:horizontal{background: "
           "#5CACFF;min-width:"
        + width + "px }QScrollBar::sub-line:horizontal{width:0px;}QScrollBar::add-line:horizontal{width:0px;}";
}

} // namespace

TEST(CameraSettings, LoadedCompositionOf300FramesGivesAFullHandle)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        EXPECT_EQ(column.totalLengthLabel->text(), "Total length:300");
        EXPECT_EQ(document.settings.timing.startTime, 0);
        EXPECT_EQ(document.settings.timing.endTime, 300);
        EXPECT_EQ(column.startBox->value(), 0);
        EXPECT_EQ(column.endBox->value(), 300);
        EXPECT_EQ(column.splitBar->maximum(), 300);
        // The section covers all 300 frames, so the handle fills the bar and there is no free room
        // to move it.
        EXPECT_EQ(column.splitBar->styleSheet(), HandleStyle("300"));
        EXPECT_EQ(column.splitBar->value(), 0);
        // The overall cycle hides the split controls.
        EXPECT_EQ(document.settings.timing.loopType, 1);
        EXPECT_TRUE(column.splitBar->isHidden());
        EXPECT_TRUE(column.startBox->isHidden());
    });
}

TEST(CameraSettings, SplitPointsSetHandleWidthAndBarValue)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        // The split controls belong to the branch loop, so it has to be switched on before they
        // can be seen and used.
        column.branchLoopBox->click();
        EXPECT_EQ(document.settings.timing.loopType, 2);
        EXPECT_FALSE(column.splitBar->isHidden());
        EXPECT_TRUE(column.startBox->isEnabled());
        column.startBox->setValue(60);
        // The handler is called by hand after setValue, so the check does not rest on which signal
        // of the box the column listens to.
        column.startTimeInputEvent();
        column.endBox->setValue(180);
        column.endTimeInputEvent();
        EXPECT_EQ(document.settings.timing.startTime, 60);
        EXPECT_EQ(document.settings.timing.endTime, 180);
        EXPECT_EQ(column.splitBar->styleSheet(), HandleStyle("120"));
        // The section is 120 frames long, which leaves 300 - 120 = 180 frames of free room. A
        // start of 60 is a third of that room, so the bar stands at 60 * 300 / 180 = 100.
        EXPECT_EQ(column.splitBar->value(), 100);
        // Each box is limited by the other's value, which keeps the start from passing the end.
        EXPECT_EQ(column.endBox->minimum(), 60);
        EXPECT_EQ(column.startBox->maximum(), 180);

        // The bar at its end (the duration) puts the section's end there and keeps its length.
        column.splitBar->setValue(300);
        column.scrollValueChanged(300);
        EXPECT_EQ(document.settings.timing.endTime, 300);
        // The length of 120 is kept, so the start becomes 300 - 120 = 180.
        EXPECT_EQ(document.settings.timing.startTime, 180);
        EXPECT_EQ(column.startBox->value(), 180);
        // Elsewhere the start follows the free room: 50 * 180 / 300.
        column.splitBar->setValue(50);
        column.scrollValueChanged(50);
        EXPECT_EQ(document.settings.timing.startTime, 30);
        EXPECT_EQ(document.settings.timing.endTime, 150);
    });
}

TEST(CameraSettings, AClickOnTheBarsTrackMovesTheSectionWithTheBar)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        column.branchLoopBox->click();
        column.startBox->setValue(60);
        column.startTimeInputEvent();
        column.endBox->setValue(180);
        column.endTimeInputEvent();
        ASSERT_EQ(column.splitBar->value(), 100);
        // Grabbing and letting go of the handle once connects the bar's track clicks.
        emit column.splitBar->sliderPressed();
        emit column.splitBar->sliderReleased();
        // A fixed page step makes the move predictable: SliderPageStepAdd adds it to the value, so
        // 100 becomes 150, well below the maximum of 300.
        column.splitBar->setPageStep(50);
        column.splitBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(column.splitBar->value(), 150);
        // 150 * 180 / 300.
        EXPECT_EQ(document.settings.timing.startTime, 90);
        EXPECT_EQ(document.settings.timing.endTime, 210);
    });
}

TEST(CameraSettings, NothingLoadedShowsNoLengthAndWritesNoNaN)
{
    WithCameraColumn(false, QString(), [](FakeHost&, CameraExport&, CameraSettingWidget& column) {
        EXPECT_EQ(column.totalLengthLabel->text(), "Total length:0");
        // Without a duration to take as its range, the bar falls back to a maximum of 1000.
        EXPECT_EQ(column.splitBar->maximum(), 1000);
        EXPECT_EQ(column.splitBar->value(), 0);
        // With a length and a duration of zero, a plain ratio would be 0 / 0, and the resulting
        // NaN would be printed into the handle width.
        EXPECT_FALSE(column.splitBar->styleSheet().contains("nan"));
        EXPECT_EQ(column.cameraSourceBox->count(), 1);
        EXPECT_EQ(column.cameraSourceBox->currentText(), "Not selected");
        // Setting the position with no duration must also avoid the division and give a full-width
        // handle.
        column.setSliderValue(0);
        EXPECT_EQ(column.splitBar->styleSheet(), HandleStyle("300"));
        EXPECT_EQ(column.splitBar->value(), 0);
    });
}

TEST(CameraSettings, CameraScreenMustBeShownInSourceCompositions)
{
    struct Case {
        const char* precomp; // empty: the asset is shown by no layer
        bool accepted;
    };
    // The name must begin with "source" in lower case: "Source_cam" fails on its first letter and
    // "sourc" is one letter short. With an empty name no precomposition is built, so there is no
    // name to object to.
    for (const Case& c : {Case{"Camera 1", false}, Case{"source_cam", true}, Case{"Source_cam", false},
             Case{"sourc", false}, Case{"", true}}) {
        WithCameraColumn(true, c.precomp, [&c](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
            // The audio asset is not offered.
            ASSERT_EQ(column.cameraSourceBox->count(), 2) << c.precomp;
            EXPECT_EQ(column.cameraSourceBox->itemText(1), "screen");
            // The catcher has to exist before the choice is made, because the warning is raised
            // inside setCurrentIndex.
            MessageBoxCatcher boxes;
            column.cameraSourceBox->setCurrentIndex(1);
            if (c.accepted) {
                EXPECT_TRUE(boxes.boxes().empty()) << c.precomp;
                EXPECT_EQ(document.settings.cameraKey, "ak1");
                EXPECT_EQ(column.cameraSourceBox->currentIndex(), 1);
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u) << c.precomp;
                EXPECT_EQ(boxes.boxes()[0].title, "Point Box");
                EXPECT_EQ(boxes.boxes()[0].text, "The composition name of the camera screen must start with source");
                EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
                EXPECT_TRUE(document.settings.cameraKey.isEmpty());
                // A refused choice must leave no trace: the key stays empty and the box goes back
                // to "Not selected".
                EXPECT_EQ(column.cameraSourceBox->currentIndex(), 0);
            }
        });
    }
}

TEST(CameraSettings, FillingChoiceStoresItsValue)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        // The stored value is not the box index: index 1 stores 2 and index 3 stores 5.
        const int values[] = {0, 2, 3, 5};
        // The box starts at index 0, so choosing 0 first would change nothing; visiting it last
        // makes it a real change.
        for (int index : {3, 1, 2, 0}) {
            column.fillingBox->setCurrentIndex(index);
            EXPECT_EQ(document.settings.filling, values[index]) << index;
        }
        // The setting is altered behind the box, which already shows index 0. QComboBox signals
        // only a changed index, so reset cannot count on that signal to bring the value back to 0.
        document.settings.filling = 5;
        column.reset();
        EXPECT_EQ(column.fillingBox->currentIndex(), 0) << "reset restores the default filling";
        EXPECT_EQ(document.settings.filling, 0);
    });
}

TEST(CameraSettings, LoopSwitchesEnableTheirNumberBoxes)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        EXPECT_TRUE(column.infiniteLoopBox->isChecked());
        EXPECT_FALSE(column.loopNumBox->isEnabled());
        // The first click ends the infinite loop and frees the number box; the second one below
        // must undo both.
        column.infiniteLoopBox->click();
        EXPECT_FALSE(document.settings.timing.loop);
        EXPECT_TRUE(column.loopNumBox->isEnabled());
        column.loopNumBox->setValue(4);
        column.loopNumInputEvent();
        EXPECT_EQ(document.settings.timing.loopNumber, 4);
        column.infiniteLoopBox->click();
        EXPECT_TRUE(document.settings.timing.loop);
        EXPECT_FALSE(column.loopNumBox->isEnabled());

        EXPECT_FALSE(column.intervalBox->isEnabled());
        column.noIntervalBox->click();
        EXPECT_FALSE(document.settings.timing.noInterval);
        EXPECT_TRUE(column.intervalBox->isEnabled());
    });
}

TEST(CameraSettings, MusicIsTheSelectedAudioLayersMp3AacOrWavFile)
{
    struct Case {
        const char* file;
        bool taken;
    };
    for (const Case& c : {Case{"music.MP3", true}, Case{"music.mp3", true}, Case{"music.aac", true},
             Case{"music.wav", true}, Case{"music.m4a", false}}) {
        WithCameraColumn(true, QString(), [&c](FakeHost& host, CameraExport& document, CameraSettingWidget& column) {
            // Item 6 is the audio asset's item. Only its file path changes between cases, and
            // "music.MP3" shows that the extension is matched without regard to case.
            for (auto& item : host.project().items)
                if (item.id == 6)
                    item.file = QString(NQ_TEST_DATA_DIR) + "/plugin/" + c.file;
            MessageBoxCatcher boxes;
            column.musicButton->click();
            // The click only queues the request, so nothing may have been reported yet; one idle
            // call then delivers the answer.
            EXPECT_TRUE(document.audioFiles.empty()) << "the host is asked at its next idle call";
            PumpIdle(host, 1);
            ASSERT_EQ(document.audioFiles.size(), 1u) << c.file;
            if (c.taken) {
                EXPECT_TRUE(boxes.boxes().empty()) << c.file;
                EXPECT_TRUE(document.audioFiles[0].endsWith(QString("/") + c.file));
                EXPECT_EQ(column.musicButton->text(), c.file);
                EXPECT_EQ(column.musicButton->toolTip(), document.audioFiles[0]);
            } else {
                ASSERT_EQ(boxes.boxes().size(), 1u) << c.file;
                EXPECT_EQ(boxes.boxes()[0].title, "Unable to load");
                EXPECT_EQ(boxes.boxes()[0].text, "Please select an audio file in AE");
                // A refused file is still reported once, as an empty path, and the button keeps
                // its invitation text.
                EXPECT_EQ(document.audioFiles[0], QString());
                EXPECT_EQ(column.musicButton->text(), "Add background music");
            }
        });
    }
}

TEST(CameraSettings, MusicWithoutLoadedCompositionWarnsAtOnce)
{
    WithCameraColumn(false, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        MessageBoxCatcher boxes;
        // No idle call is pumped here: with nothing loaded the warning and the empty path must
        // both come within the click itself.
        column.musicButton->click();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Unable to load");
        ASSERT_EQ(document.audioFiles.size(), 1u);
        EXPECT_TRUE(document.audioFiles[0].isEmpty());
    });
}

TEST(CameraSettings, OnlyTheFirstShowResets)
{
    WithCameraColumn(true, QString(), [](FakeHost&, CameraExport& document, CameraSettingWidget& column) {
        // A second column is needed because the helper has already loaded its own; this one has
        // had no reset or load before it is shown.
        CameraSettingWidget fresh;
        fresh.setDocument(&document);
        // Any number other than the default of 10 would serve here: the first show must overwrite
        // it, the second must leave it alone.
        document.settings.timing.loopNumber = 3;
        fresh.show();
        EXPECT_EQ(document.settings.timing.loopNumber, 10);
        EXPECT_EQ(fresh.totalLengthLabel->text(), "Total length:300");
        fresh.hide();
        document.settings.timing.loopNumber = 3;
        fresh.show();
        EXPECT_EQ(document.settings.timing.loopNumber, 3);
        (void)column;
    });
}
