// A project as designers make them, in the plug-in's own application on the X display: loaded with its warning
// ignored, previewed, played, sought and closed again and again, and loaded again after the host's project
// changed under an open preview; freed memory is overwritten throughout (Xvfb).
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "DesignerProject.h"
#include "HostProjectFile.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/NormalTemplateWidget2.h"
#include "View/TemplateSDK/VideoPreview.h"
#include "WorkspaceTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::PumpAll;
using PluginTest::ValidationAnswer;
using PluginTest::WorkspaceHost;

namespace {

// Whether the image shows more than one colour in its middle third (a drawn frame, not an empty player).
bool ShowsAFrame(const QImage& image)
{
    if (image.isNull()) {
        return false;
    }
    const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = image.height() / 3; y < 2 * image.height() / 3; y += 4) {
        for (int x = image.width() / 3; x < 2 * image.width() / 3; x += 4) {
            if (image.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

QPushButton* StopButton(const VideoPreview* preview)
{
    for (QPushButton* button : preview->findChildren<QPushButton*>()) {
        if (button->text() == "Stop") {
            return button;
        }
    }
    ADD_FAILURE() << "the preview has no Stop button";
    return nullptr;
}

// Runs body in a child with the plug-in's application on the X display (skipped without one), freed memory
// overwritten with 165 as MALLOC_PERTURB_=165 does (an AddressSanitizer build checks every access instead).
void RunOnDisplay(const std::function<void(const QString& temp)>& body)
{
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        GTEST_SKIP() << "the preview needs an X display";
    }
    PluginTest::RunInChild([&](const QString& temp) {
        mallopt(M_PERTURB, 165);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        body(temp);
    });
}

// The designer's project in the host with the plug-in started over it, and the normal template's page shown.
struct DesignerPage {
    explicit DesignerPage(const QString& temp)
        : fixture(PluginTest::WriteDesignerProject(temp + "/Designer"))
        , world(temp, PluginTest::kDesignerMainComp, true, fixture)
    {
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        page.reset(new NormalTemplateWidget2());
        page->resize(1280, 800);
        page->show();
        QObject::connect(page->previewDialog()->player(), &GLVideoPlayer::playFrameFinished,
            [this](long frame) { lastFrame = frame; });
    }
    // Load comp and its validation answered with Ignore.
    void load()
    {
        page->loadCompButton->click();
        PumpAll(world.host);
    }
    // Preview result, until the preview has drawn a frame past the first ones.
    void preview()
    {
        lastFrame = -1;
        page->previewButton->click();
        PumpAll(world.host);
        ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        ASSERT_TRUE(page->previewDialog()->isVisible());
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return lastFrame >= 2 || !previewBoxes.boxes().empty(); }));
        ASSERT_TRUE(previewBoxes.boxes().empty()) << previewBoxes.boxes()[0].text.toStdString();
    }

    QString fixture;
    WorkspaceHost world;
    std::unique_ptr<NormalTemplateWidget2> page;
    PluginTest::PageBoxes boxes;
    // A box of the preview itself (a refused template) is recorded and closed.
    PluginTest::MessageBoxCatcher previewBoxes;
    long lastFrame = -1;
};

} // namespace

// Each round: Load comp (the precomposition's other frame rate is a warning: Ignore), Preview result, seek into
// the precomposition and back before the clip ends, play forty frames over the frame where the clip gives way to
// the precomposition (150), and close with Stop, every other round while it plays. Freed memory is overwritten
// with 165, as MALLOC_PERTURB_=165 does (an AddressSanitizer build checks every access instead).
TEST(DesignerProjectPreview, PlayedSoughtAndClosedTwentyTimesWithFreedMemoryOverwritten)
{
    RunOnDisplay([](const QString& temp) {
        DesignerPage designer(temp);
        ASSERT_FALSE(designer.fixture.isEmpty());
        VideoPreview* preview = designer.page->previewDialog();
        GLVideoPlayer* player = preview->player();
        ValidationAnswer ignore(designer.page.get(), true);
        constexpr int kRounds = 20;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            designer.load();
            ASSERT_EQ(ignore.shown(), round + 1) << "the precomposition's frame rate is warned about";
            ASSERT_EQ(designer.page->compTabs->count(), 2);
            ASSERT_NO_FATAL_FAILURE(designer.preview());
            EXPECT_EQ(preview->totalFramesLabel()->text(), "Total frames: 300");
            EXPECT_EQ(preview->frameRateLabel()->text(), "Framerate: 29.97");

            // Into the precomposition, then back before the clip ends; each drawn while paused.
            for (int target : {200 + round, 120 + round}) {
                preview->startSeekTime();
                preview->seekFrame(target);
                ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return designer.lastFrame == target; })) << target;
                preview->endSeekTime();
            }
            if (round == 0) {
                preview->togglePlay();
                EXPECT_TRUE(ShowsAFrame(player->grabFramebuffer())) << "the sought frame is in the player";
                preview->togglePlay();
            }
            const long playedFrom = designer.lastFrame;
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return designer.lastFrame >= playedFrom + 40; }));
            if (round % 2 == 0) {
                preview->togglePlay();
                EXPECT_EQ(preview->playButton()->text(), "Play");
            }
            QTest::mouseClick(StopButton(preview), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(preview->isVisible());
            EXPECT_FALSE(player->isRendering());
            EXPECT_EQ(preview->config(), nullptr);
        }
    });
}

// The host's project changes while the preview plays: a layer is deleted, or another project is loaded. The next
// Load comp closes the preview of the gone document and loads the project as it is now (the streams the plug-in
// held of the earlier one are released without a crash).
TEST(DesignerProjectPreview, LoadCompAfterTheHostsProjectChangedClosesThePreviewAndLoadsItAsItIsNow)
{
    const struct {
        const char* name;
        bool otherProject;
    } cases[] = {{"a layer deleted in the host", false}, {"another project loaded in the host", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOnDisplay([&c](const QString& temp) {
            DesignerPage designer(temp);
            ASSERT_FALSE(designer.fixture.isEmpty());
            ValidationAnswer ignore(designer.page.get(), true);
            designer.load();
            ASSERT_NO_FATAL_FAILURE(designer.preview());
            VideoPreview* preview = designer.page->previewDialog();
            if (c.otherProject) {
                QString error;
                ASSERT_TRUE(
                    designer.world.host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/two_comps.json", &error))
                    << error.toStdString();
                ASSERT_TRUE(PluginTest::GiveSavedProjectItsFile(designer.world.host, temp + "/other", &error))
                    << error.toStdString();
            } else {
                designer.world.deleteLayer(PluginTest::kDesignerMainComp, PluginTest::kDesignerClipLayer);
            }

            designer.load();
            QApplication::processEvents();
            EXPECT_FALSE(preview->isVisible()) << "no preview of the gone document";
            EXPECT_FALSE(preview->player()->isRendering());
            EXPECT_EQ(preview->config(), nullptr);
            EXPECT_TRUE(designer.boxes.boxes().empty()) << designer.boxes.boxes()[0].text.toStdString();
            CompModel* main = DocumentModel::DOM()->mainComp();
            ASSERT_NE(main, nullptr);
            QStringList tabs;
            for (int i = 0; i < designer.page->compTabs->count(); ++i) {
                tabs << designer.page->compTabs->tabText(i);
            }
            if (c.otherProject) {
                EXPECT_EQ(tabs, QStringList({"(Main comp)Main", "Inner"}));
                EXPECT_EQ(main->layers().size(), 3u);
            } else {
                EXPECT_EQ(tabs, QStringList({"(Main comp)Main Comp 1", "Pre-comp 1"}));
                EXPECT_EQ(main->layers().size(), 3u) << "the deleted layer is gone";
                // The project as it is now previews.
                ASSERT_NO_FATAL_FAILURE(designer.preview());
                preview->close();
            }
        });
    }
}
