// A project as designers make them, in the plug-in's own application on the X display: loaded with its warning
// ignored, previewed, played, sought and closed again and again, and loaded again after the host's project
// changed under an open preview; freed memory is overwritten throughout (Xvfb).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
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
#include "PlayerTestSupport.h"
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

// Runs body in a child with the plug-in's application on the X display, freed memory overwritten with 165 as
// MALLOC_PERTURB_=165 does (an AddressSanitizer build checks every access instead). Without a display or a GL
// context (checked once the plug-in has made its application) the test fails.
void RunOnDisplay(const std::function<void(const QString& temp)>& body)
{
    ASSERT_TRUE(std::getenv("DISPLAY") && *std::getenv("DISPLAY")) << "the preview needs an X display";
    PluginTest::RunInChild([&](const QString& temp) {
        mallopt(M_PERTURB, 165);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        body(temp);
    });
}

// The fitted frame's colour at a fraction of the player's width on its middle row.
QColor ColourAt(const QImage& image, double x)
{
    return image.pixelColor(static_cast<int>(x * (image.width() - 1)), image.height() / 2);
}

// The precomposition's dark grey solid (0.2 of white) fills the frame's sides; the text is in its middle.
bool ShowsThePrecomposition(const QImage& image)
{
    for (double x : {0.05, 0.15, 0.25, 0.75, 0.85, 0.95}) {
        const QColor c = ColourAt(image, x);
        if (std::abs(c.red() - 51) > 3 || std::abs(c.green() - 51) > 3 || std::abs(c.blue() - 51) > 3) {
            return false;
        }
    }
    return true;
}

// The clip's test pattern: the frame's sides are neither the grey solid nor one colour.
bool ShowsTheClip(const QImage& image)
{
    QSet<QRgb> colours;
    for (int i = 0; i <= 40; ++i) {
        const QColor c = ColourAt(image, 0.05 + 0.9 * i / 40.0);
        if (std::abs(c.red() - 51) > 3 || std::abs(c.green() - 51) > 3 || std::abs(c.blue() - 51) > 3) {
            colours.insert(c.rgb());
        }
    }
    return colours.size() >= 4;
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
        ASSERT_NO_FATAL_FAILURE(PluginTest::ExpectPlayerGLContext());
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

            // Into the precomposition, then back before the clip ends; each drawn while paused, and shown.
            for (int target : {200 + round, 120 + round}) {
                preview->startSeekTime();
                preview->seekFrame(target);
                ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return designer.lastFrame == target; })) << target;
                const QImage shown = player->grabFramebuffer();
                if (target >= 200) {
                    EXPECT_TRUE(ShowsThePrecomposition(shown)) << "frame " << target;
                } else {
                    EXPECT_TRUE(ShowsTheClip(shown)) << "frame " << target;
                }
                EXPECT_EQ(preview->currentFrameLabel()->text(), QString("Current frame: %1").arg(target + 1));
                preview->endSeekTime();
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

// The host's project changes while the preview plays: a layer, a composition, the loaded composition or an
// effect is removed, or another project is loaded. The next Load comp closes the preview of the gone document and
// loads the project as it is now (the streams the plug-in held of the earlier one are released without a crash),
// or says why it cannot.
TEST(DesignerProjectPreview, LoadCompAfterTheHostsProjectChangedClosesThePreviewAndLoadsItAsItIsNow)
{
    using HostStandIn::Item;
    // Removes the item, and as a host does the layers that show it.
    const auto removeItem = [](HostStandIn::FakeHost& host, int id) {
        auto& items = host.project().items;
        for (Item& item : items) {
            auto& layers = item.comp.layers;
            layers.erase(std::remove_if(layers.begin(), layers.end(),
                             [id](const HostStandIn::Layer& layer) { return layer.sourceItem == id; }),
                layers.end());
        }
        items.erase(
            std::remove_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; }), items.end());
    };
    const struct {
        const char* name;
        std::function<void(DesignerPage&, const QString& temp)> change;
        QStringList tabs; // empty: the load is refused
        size_t mainLayers;
    } cases[] = {
        {"a layer deleted in the host",
            [](DesignerPage& designer, const QString&) {
                designer.world.deleteLayer(PluginTest::kDesignerMainComp, PluginTest::kDesignerClipLayer);
            },
            {"(Main comp)Main Comp 1", "Pre-comp 1"}, 3},
        {"a composition deleted in the host",
            [&removeItem](DesignerPage& designer, const QString&) {
                removeItem(designer.world.host, PluginTest::kDesignerPrecomp);
            },
            {"(Main comp)Main Comp 1"}, 3},
        {"an effect removed in the host",
            [](DesignerPage& designer, const QString&) {
                for (Item& item : designer.world.host.project().items) {
                    for (HostStandIn::Layer& layer : item.comp.layers) {
                        if (item.id == PluginTest::kDesignerMainComp && layer.id == PluginTest::kDesignerPictureLayer) {
                            ASSERT_FALSE(layer.streams.children.empty());
                            layer.streams.children.front().children.clear();
                        }
                    }
                }
            },
            {"(Main comp)Main Comp 1", "Pre-comp 1"}, 4},
        {"the loaded composition deleted in the host",
            [&removeItem](DesignerPage& designer, const QString&) {
                removeItem(designer.world.host, PluginTest::kDesignerMainComp);
            },
            {}, 0},
        {"another project loaded in the host",
            [](DesignerPage& designer, const QString& temp) {
                QString error;
                ASSERT_TRUE(
                    designer.world.host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/two_comps.json", &error))
                    << error.toStdString();
                ASSERT_TRUE(PluginTest::GiveSavedProjectItsFile(designer.world.host, temp + "/other", &error))
                    << error.toStdString();
            },
            {"(Main comp)Main", "Inner"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOnDisplay([&c](const QString& temp) {
            DesignerPage designer(temp);
            ASSERT_FALSE(designer.fixture.isEmpty());
            ASSERT_NO_FATAL_FAILURE(PluginTest::ExpectPlayerGLContext());
            ValidationAnswer ignore(designer.page.get(), true);
            designer.load();
            ASSERT_NO_FATAL_FAILURE(designer.preview());
            VideoPreview* preview = designer.page->previewDialog();
            ASSERT_NO_FATAL_FAILURE(c.change(designer, temp));

            designer.load();
            QApplication::processEvents();
            EXPECT_FALSE(preview->isVisible()) << "no preview of the gone document";
            EXPECT_FALSE(preview->player()->isRendering());
            EXPECT_EQ(preview->config(), nullptr);
            QStringList tabs;
            for (int i = 0; i < designer.page->compTabs->count(); ++i) {
                tabs << designer.page->compTabs->tabText(i);
            }
            EXPECT_EQ(tabs, c.tabs);
            if (c.tabs.isEmpty()) {
                ASSERT_EQ(designer.boxes.boxes().size(), 1u) << "the refused load says why";
                EXPECT_FALSE(designer.boxes.boxes()[0].text.isEmpty());
                return;
            }
            EXPECT_TRUE(designer.boxes.boxes().empty()) << designer.boxes.boxes()[0].text.toStdString();
            CompModel* main = DocumentModel::DOM()->mainComp();
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->layers().size(), c.mainLayers);
            if (QString(c.name) != "another project loaded in the host") {
                // The project as it is now previews.
                ASSERT_NO_FATAL_FAILURE(designer.preview());
                preview->close();
            }
        });
    }
}
