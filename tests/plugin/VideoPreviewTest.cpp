// The template preview dialog over a template exported by the stand-alone host (30 fps, 90 frames), and its
// choice of replacement media for dynamic templates (Xvfb).
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "PlayerTestSupport.h"
#include "PluginTestSupport.h"
#include "View/FileDialogs.h"
#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/VideoPreview.h"
#include "support/UiTestKit.h"
#include "template/Config.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Fennick::FileDialogs;
using NQVideoEngine::Fennick::GlobalSettingModel;
using NQVideoEngine::Fennick::GLVideoPlayer;
using NQVideoEngine::Fennick::VideoPreview;
using PluginTest::MessageBoxCatcher;

namespace {

// The fixture exported as a template of the kind into folder/<kind>; its folder.
QString ExportTemplate(
    const QString& folder, const std::string& fixture = "preview_template.json", const std::string& kind = "normal")
{
    // Each kind gets its own subfolder. Two exports of the same kind need different parent
    // folders, or the second would write into the first.
    const QString out = folder + "/" + QString::fromStdString(kind);
    QDir().mkpath(out);
    std::string output;
    // The host tool runs as a separate process on Qt's offscreen platform; 2>&1 joins its error
    // output to the text printed when the export fails.
    EXPECT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen '" + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '"
                      + std::string(NQ_TEST_DATA_DIR) + "/plugin/" + fixture + "' --export " + kind + " '"
                      + out.toStdString() + "' 2>&1",
                  &output),
        0)
        << output;
    return out;
}

// A folder of one 64 x 64 red picture made by the ffmpeg command line, as a designer's camera or editor leaves it.
QString RedPictureFolder(const QString& folder)
{
    const QString images = folder + "/Portraits";
    QDir().mkpath(images);
    PluginTest::WriteRedPicture(images + "/portrait.png");
    return images;
}

// Returns a config made with new. The tests pass it straight to showWidthRenderConfig and do not
// delete it themselves. An invalid template is reported here but still returned.
Config* OpenTemplate(const QString& folder)
{
    auto* config = new Config(folder.toStdString(), false);
    EXPECT_TRUE(config->isValid()) << folder.toStdString();
    return config;
}

// Creates a file holding the single byte "x". It serves where only the name and existence of a
// picture count, since its content cannot be decoded as one.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Turns Qt paths into the std::string form that replacementPaths() and the config use, keeping
// their order.
std::vector<std::string> Paths(const QStringList& files)
{
    std::vector<std::string> out;
    for (const QString& file : files) {
        out.push_back(file.toStdString());
    }
    return out;
}

// Whether the middle of the picture is the fixture's red solid.
bool ShowsRed(const QImage& image)
{
    // A null image has no pixel to read, so it counts as not red.
    if (image.isNull()) {
        return false;
    }
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    // Leaves a small tolerance around pure red for rounding in rendering and read-back.
    return middle.red() > 240 && middle.green() < 16 && middle.blue() < 16;
}

// Finds the button by its exact visible text, so it depends on the English interface. Without a
// match it records a failure and returns null.
QPushButton* ButtonNamed(const VideoPreview& preview, const QString& text)
{
    for (QPushButton* button : preview.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Reads the replacement paths from the config itself, so tests can check that the dialog's list
// also reached the engine's side, in the same order.
std::vector<std::string> ReplacedFiles(const Config* config)
{
    std::vector<std::string> out;
    for (const auto& info : config->replaceableFiles()) {
        out.push_back(info.path);
    }
    return out;
}

} // namespace

TEST(TemplatePreview, PlaysAThirtyFrameASecondTemplateOfNinetyFramesToItsEnd)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString exported = ExportTemplate(folder);
        VideoPreview preview;
        QStringList currentAtEnd;
        QImage lastFrame;
        // Label and picture are taken inside the signal, at the moment frame 89 is done, so they
        // can be told apart from what the dialog shows after the end.
        QObject::connect(preview.player(), &GLVideoPlayer::playFrameFinished, [&](long frame) {
            if (frame == 89) {
                currentAtEnd << preview.currentFrameLabel()->text();
                lastFrame = preview.player()->grabFramebuffer();
            }
        });
        int finished = 0;
        QObject::connect(preview.player(), &GLVideoPlayer::playFinished, [&] { ++finished; });
        // The signals are connected before this call starts playback, so no frame goes unseen.
        preview.showWidthRenderConfig(OpenTemplate(exported));
        ASSERT_TRUE(PluginTest::WaitExposed(&preview));
        EXPECT_EQ(preview.frameRateLabel()->text(), "Framerate: 30");
        EXPECT_EQ(preview.totalFramesLabel()->text(), "Total frames: 90");
        // 1000 / 30 = 33.3, cut to 33 ms.
        EXPECT_EQ(preview.player()->frameInterval(), 33);
        // Frames count from 0, so 90 frames give a slider maximum of 89. The range is waited for,
        // as it need not be set when the call above returns.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return preview.frameSlider()->maximum() == 89; }));
        EXPECT_EQ(preview.frameSlider()->minimum(), 0);
        EXPECT_EQ(preview.playButton()->text(), "Pause");

        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return finished > 0; }));
        // Labels count from 1, so frame 89 reads as 90. One entry in the list also means that
        // frame 89 was drawn just once.
        EXPECT_EQ(currentAtEnd, QStringList{"Current frame: 90"});
        ASSERT_FALSE(lastFrame.isNull());
        EXPECT_TRUE(ShowsRed(lastFrame)) << "the last frame shows the red solid";
        // The end keeps the last frame shown, with its number and the slider on it.
        EXPECT_EQ(preview.playButton()->text(), "Play");
        EXPECT_FALSE(preview.player()->isRendering());
        EXPECT_TRUE(ShowsRed(preview.player()->grabFramebuffer())) << "the player is not emptied at the end";
        EXPECT_EQ(preview.currentFrameLabel()->text(), "Current frame: 90");
        EXPECT_EQ(preview.frameSlider()->value(), 89);

        // A seek after the end draws the frame sought, and the label says so once it is drawn.
        std::vector<long> drawn;
        QObject::connect(
            preview.player(), &GLVideoPlayer::playFrameFinished, [&](long frame) { drawn.push_back(frame); });
        // A seek is three calls: startSeekTime pauses and endSeekTime resumes only what was
        // playing before. Here playback had ended, so the player stays stopped afterwards.
        preview.startSeekTime();
        preview.seekFrame(42);
        preview.endSeekTime();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return !drawn.empty(); }));
        // A single entry shows that the seek drew frame 42 and did not run on to 43; the label,
        // counting from 1, reads 43.
        EXPECT_EQ(drawn, std::vector<long>{42});
        EXPECT_EQ(preview.currentFrameLabel()->text(), "Current frame: 43");
        EXPECT_EQ(preview.frameSlider()->value(), 42);
        EXPECT_TRUE(ShowsRed(preview.player()->grabFramebuffer()));
        EXPECT_FALSE(preview.player()->isRendering());

        // Restart plays from frame 0 (with the engine objects kept), and so does Play after the end.
        for (bool restartButton : {true, false}) {
            // The order of the two passes matters: the Restart pass leaves the preview playing,
            // and the second pass needs that run to reach its end.
            SCOPED_TRACE(restartButton ? "Restart" : "Play after the end");
            std::vector<long> begun;
            const auto connection = QObject::connect(
                preview.player(), &GLVideoPlayer::playFrameBegin, [&](long frame) { begun.push_back(frame); });
            if (restartButton) {
                QTest::mouseClick(ButtonNamed(preview, "Restart"), Qt::LeftButton);
            } else {
                // The counter still holds the finish of the first playback, so it is reset to wait
                // for the end of the run that Restart began.
                finished = 0;
                ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return finished > 0; }));
                EXPECT_EQ(preview.playButton()->text(), "Play");
                // While waiting for the end, this pass's handler collected the remaining frames of
                // the Restart run. Clearing them makes begun[0] the first frame after Play.
                begun.clear();
                preview.togglePlay();
            }
            ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return begun.size() >= 2; }));
            // 0 and then 1 shows a start from the beginning that goes on, and not a single redraw
            // of frame 0.
            EXPECT_EQ(begun[0], 0);
            EXPECT_EQ(begun[1], 1);
            EXPECT_EQ(preview.playButton()->text(), "Pause");
            EXPECT_TRUE(preview.player()->isRendering());
            // The handler refers to begun, which ends with this pass of the loop, while the player
            // lives on; the connection must be cut first.
            QObject::disconnect(connection);
        }
        preview.close();
        // Closing lets go of the config and stops the player, though the dialog object still
        // exists.
        EXPECT_EQ(preview.config(), nullptr);
        EXPECT_FALSE(preview.player()->isRendering());
    });
}

TEST(TemplatePreview, SeekingWhilePlayingPausesShowsTheFrameAndResumesOnRelease)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString exported = ExportTemplate(folder);
        VideoPreview preview;
        std::vector<long> drawn;
        QObject::connect(
            preview.player(), &GLVideoPlayer::playFrameFinished, [&](long frame) { drawn.push_back(frame); });
        preview.showWidthRenderConfig(OpenTemplate(exported));
        // Waits until playback is well under way, so that the pause and the later resume have
        // something to act on.
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return drawn.size() >= 3; }));
        preview.startSeekTime();
        EXPECT_FALSE(preview.player()->isRendering());
        // Frames already on their way when the seek began may still arrive; they are let through
        // and then cleared.
        PluginTest::Wait(100);
        drawn.clear();
        preview.seekFrame(60);
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return !drawn.empty(); }));
        // Gives a second draw time to appear, so the check for exactly one frame means something.
        PluginTest::Wait(100);
        EXPECT_EQ(drawn, std::vector<long>{60});
        EXPECT_EQ(preview.currentFrameLabel()->text(), "Current frame: 61");
        EXPECT_EQ(preview.frameSlider()->value(), 60);
        EXPECT_FALSE(preview.player()->isRendering());
        preview.endSeekTime();
        // The preview was playing when the seek began, so releasing resumes it at once.
        EXPECT_TRUE(preview.player()->isRendering());
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return drawn.size() >= 2; }));
        // drawn was not cleared after the seek: drawn[0] is the sought frame 60, and playback goes
        // on with 61, neither repeating 60 nor returning to the old position.
        EXPECT_EQ(drawn[1], 61);

        // Seeking while paused stays paused.
        preview.togglePlay();
        // The player had resumed, so this toggle paused it, and the button now offers Play.
        EXPECT_EQ(preview.playButton()->text(), "Play");
        preview.startSeekTime();
        preview.seekFrame(10);
        preview.endSeekTime();
        // Same calls as above, but the player was paused before startSeekTime, so endSeekTime must
        // not start it.
        EXPECT_FALSE(preview.player()->isRendering());
        preview.close();
    });
}

TEST(TemplatePreview, ClosingWithARenderQueuedOrBeforeTheFirstTickLeavesNothingBehind)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString exported = ExportTemplate(folder);
        // The first pass closes before the event loop has run after opening; the second closes
        // with a redraw requested and not yet delivered.
        for (bool queueRender : {false, true}) {
            // On the heap, so that the test chooses when the dialog dies and can run the event
            // loop after that.
            auto* preview = new VideoPreview;
            preview->showWidthRenderConfig(OpenTemplate(exported));
            if (queueRender) {
                // The slider's range shows that playback has been set up, so the refresh below has
                // a frame to ask for.
                ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return preview->frameSlider()->maximum() == 89; }));
                preview->player()->pauseRendering();
                // Asked for while paused and followed by close() without a turn of the event loop,
                // so the close meets the request still waiting.
                preview->player()->refreshFrame();
            }
            preview->close();
            EXPECT_EQ(preview->config(), nullptr) << queueRender;
            // Runs the event loop on the closed but living dialog, so a leftover timer or queued
            // call would act now; the wait after the delete does the same with the dialog gone.
            PluginTest::Wait(200);
            delete preview;
            PluginTest::Wait(100);
        }
        // A null config opens the empty dialog, which plays nothing.
        VideoPreview empty;
        empty.showWidthRenderConfig(nullptr);
        EXPECT_TRUE(empty.isVisible());
        // Without a config there is no frame count either, so the label shows a dash in place of a
        // number.
        EXPECT_FALSE(empty.player()->isRendering());
        EXPECT_EQ(empty.totalFramesLabel()->text(), "Total frames: -");
    });
}

TEST(TemplatePreview, FolderScanTakesJpgJpegAndPngSortedByName)
{
    PluginTest::RunInChild([](const QString& folder) {
        const QString images = folder + "/images";
        // A folder whose name ends in .png, which the scan must leave out although the suffix
        // fits.
        QDir().mkpath(images + "/sub.png");
        // Written out of name order, so the sorted result cannot come from the order of creation.
        // "png" has no suffix at all and "f.jpg.txt" has a picture suffix that is not its last;
        // both must be left out.
        for (const char* name : {"c.jpg", "a.png", "b.jpeg", "d.gif", "e.bmp", "notes.txt", "png", "f.jpg.txt"}) {
            Touch(images + "/" + name);
        }
        // The result holds bare file names, without the folder. A missing folder gives an empty
        // list and no error.
        EXPECT_EQ(VideoPreview::getFileNames(images), QStringList({"a.png", "b.jpeg", "c.jpg"}));
        EXPECT_TRUE(VideoPreview::getFileNames(folder + "/missing").isEmpty());
    });
}

TEST(TemplatePreview, DynamicTemplateAsksForMediaThenReplaysTheStoredChoice)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString exported = ExportTemplate(folder);
        const QString images = folder + "/images";
        const QString empty = folder + "/empty";
        QDir().mkpath(images);
        QDir().mkpath(empty);
        for (const char* name : {"3.jpg", "1.png", "2.jpeg", "4.gif"}) {
            Touch(images + "/" + name);
        }
        // The folder is not empty but holds no picture, so the refusal below is about images and
        // not about files in general.
        Touch(empty + "/readme.txt");
        MessageBoxCatcher boxes;
        VideoPreview preview;
        // Called for its effect, despite the name: it puts the dialog into dynamic mode and must
        // come before the template is opened. The asset path label exists after it.
        preview.isDynamicTemplate();
        ASSERT_NE(preview.assetPathLabel(), nullptr);

        // Nothing stored: the dialog asks and plays nothing.
        preview.showWidthRenderConfig(OpenTemplate(exported));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Point Box");
        EXPECT_EQ(boxes.boxes()[0].text, "Please choose assets to play the template");
        EXPECT_TRUE(preview.replacementPaths().empty());
        EXPECT_FALSE(preview.player()->isRendering());
        EXPECT_TRUE(preview.assetPathLabel()->text().isEmpty());

        // A folder without images changes nothing.
        boxes.clear();
        QString picked = empty;
        // The picker answers in place of a folder dialog. It holds picked by reference, so
        // assigning to picked later changes the next answer without setting the picker again.
        FileDialogs::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return picked; });
        preview.foldertSelectEvent();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Folder does not have image");
        // The refused folder must not be stored, or the next opening would replay a choice that
        // cannot work.
        EXPECT_TRUE(GlobalSettingModel::StringValue("user/dynamic/asset_folder", "").isEmpty());
        EXPECT_FALSE(preview.player()->isRendering());

        // A folder: type 0, its images in name order.
        boxes.clear();
        picked = images;
        preview.foldertSelectEvent();
        EXPECT_TRUE(boxes.boxes().empty());
        // The default of -1 is returned when nothing is stored, so 0 here was really written.
        EXPECT_EQ(GlobalSettingModel::IntValue("user/dynamic/asset_type", -1), 0);
        EXPECT_EQ(GlobalSettingModel::StringValue("user/dynamic/asset_folder", ""), images);
        // The default {"x"} tells a stored empty list from a missing entry: choosing a folder
        // writes an empty file list, so no older choice of files stays behind.
        EXPECT_TRUE(GlobalSettingModel::StringListValue("user/dynamic/asset_files", {"x"}).isEmpty());
        // 1, 2, 3 is name order, while the files were created as 3, 1, 2; 4.gif is not an accepted
        // type and is missing.
        const std::vector<std::string> fromFolder = Paths({images + "/1.png", images + "/2.jpeg", images + "/3.jpg"});
        EXPECT_EQ(preview.replacementPaths(), fromFolder);
        // The same list must have reached the config, not just the dialog's own copy.
        EXPECT_EQ(ReplacedFiles(preview.config()), fromFolder);
        EXPECT_EQ(preview.assetPathLabel()->text(), images);
        EXPECT_TRUE(preview.player()->isRendering());

        // Images: type 1, the files as chosen, and the folder as a local path.
        const QStringList chosen{images + "/3.jpg", images + "/1.png"};
        // chosen puts 3.jpg before 1.png on purpose, so a list sorted like a folder's would fail
        // the checks below.
        FileDialogs::SetFilesPicker([&](QWidget*, const QString&, const QString& filter) {
            EXPECT_EQ(filter, "image (*.jpg *.png *.jpeg)");
            return chosen;
        });
        preview.imageSelectEvent();
        EXPECT_EQ(GlobalSettingModel::IntValue("user/dynamic/asset_type", -1), 1);
        EXPECT_EQ(GlobalSettingModel::StringListValue("user/dynamic/asset_files", {}), chosen);
        // The folder of the chosen pictures is stored along with them, in plain path form, and is
        // what the label shows.
        EXPECT_EQ(GlobalSettingModel::StringValue("user/dynamic/asset_folder", ""), images);
        EXPECT_EQ(preview.replacementPaths(), Paths(chosen));
        EXPECT_EQ(ReplacedFiles(preview.config()), Paths(chosen));
        EXPECT_EQ(preview.assetPathLabel()->text(), images);
        EXPECT_TRUE(boxes.boxes().empty());
        preview.close();

        // The next opening replays the images at once, dropping those that are gone.
        QFile::remove(images + "/3.jpg");
        // 3.jpg was deleted while the dialog was closed. The stored choice still names it, so the
        // opening must check which files exist and keep 1.png only.
        preview.showWidthRenderConfig(OpenTemplate(exported));
        // A stored choice that still has a usable file replaces the question, so no box appears
        // and playback starts.
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(preview.replacementPaths(), Paths({images + "/1.png"}));
        EXPECT_TRUE(preview.player()->isRendering());
        preview.close();

        // With the folder chosen last, the opening replays the folder.
        preview.foldertSelectEvent();
        // The folder was picked with the dialog closed, which is enough to store the choice. On
        // the next opening the folder is scanned, so it gives 2.jpeg too, which the choice of
        // images did not contain.
        preview.close();
        preview.showWidthRenderConfig(OpenTemplate(exported));
        EXPECT_EQ(preview.replacementPaths(), Paths({images + "/1.png", images + "/2.jpeg"}));
        preview.close();
        // The pickers are shared by all dialogs of the process and these refer to local variables,
        // so they are taken out before those variables end.
        FileDialogs::SetFolderPicker({});
        FileDialogs::SetFilesPicker({});
    });
}

// The dynamic dialog as the designer uses it: it opens asking for media, the designer chooses a folder through
// "Open folder", and the segment's slot shows the folder's picture in the drawn frames. A template whose
// composition has no segment cannot take the media: a box says why, and nothing claims to play.
TEST(TemplatePreview, DynamicTemplateShowsTheChosenFolderInItsFramesOrSaysWhyItCannot)
{
    PluginTest::RunWithDisplay([](const QString& folder) {
        const QString images = RedPictureFolder(folder);
        FileDialogs::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return images; });
        MessageBoxCatcher boxes;
        VideoPreview preview;
        preview.isDynamicTemplate();
        // -1 means that no frame has been caught yet, as frame numbers start at 0.
        long shown = -1;
        QImage frame;
        // The entrance plays for 50 frames, then the segment.
        QObject::connect(preview.player(), &GLVideoPlayer::playFrameFinished, [&](long drawn) {
            // Frame 60 is ten past the entrance, so the segment is on screen. The test on shown
            // keeps the first such frame and avoids grabbing again on later ones.
            if (drawn >= 60 && shown < 0) {
                shown = drawn;
                frame = preview.player()->grabFramebuffer();
            }
        });
        preview.showWidthRenderConfig(OpenTemplate(ExportTemplate(folder, "dynamic_template.json", "dynamic")));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Please choose assets to play the template");
        // Drops the opening question, so that any box found after the folder is chosen is a new
        // one and a failure.
        boxes.clear();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.foldertSelectEvent();
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return shown >= 0; }, 20000))
            << preview.currentFrameLabel()->text().toStdString();
        // The folder was accepted, so no box came up and the button offers Pause while the preview
        // plays.
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(preview.playButton()->text(), "Pause");
        ASSERT_FALSE(frame.isNull());
        // The second point lies in the same column, 60 pixels below the top edge: red there too
        // shows a picture that reaches well beyond the centre.
        for (const QPoint& at : {QPoint(frame.width() / 2, frame.height() / 2), QPoint(frame.width() / 2, 60)}) {
            const QColor pixel = frame.pixelColor(at);
            EXPECT_GT(pixel.red(), 240) << at.x() << "," << at.y();
            EXPECT_LT(pixel.green(), 16) << at.x() << "," << at.y();
            EXPECT_LT(pixel.blue(), 16) << at.x() << "," << at.y();
        }
        // Saves a picture of the dialog only if the environment names a folder for it; the test's
        // result does not depend on it.
        if (!qEnvironmentVariableIsEmpty("NQ_SCREENSHOT_DIR")) {
            preview.grab().save(qEnvironmentVariable("NQ_SCREENSHOT_DIR") + "/dynamic_preview_media.png");
        }
        preview.close();

        // A dynamic template without segments (the export refuses to write one: the segments taken out of an
        // exported one, as a hand-edited template may have them): the engine refuses it with the stored media.
        const QString bare = ExportTemplate(folder + "/bare", "dynamic_template.json", "dynamic");
        // The export went under /bare because both are of the kind "dynamic" and would otherwise
        // share one folder.
        QFile document(bare + "/jx.json");
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        QJsonObject withoutSegments = QJsonDocument::fromJson(document.readAll()).object();
        // Closed before WriteFile replaces the same file below.
        document.close();
        // Makes sure there was something to take out; if the key were missing or empty, the
        // refusal below would not be caused by the removal.
        ASSERT_FALSE(withoutSegments.value("segments").toArray().isEmpty());
        withoutSegments["segments"] = QJsonArray();
        withoutSegments["offsets"] = QJsonObject();
        PluginTest::WriteFile(bare + "/jx.json", QJsonDocument(withoutSegments).toJson());
        VideoPreview refused;
        refused.isDynamicTemplate();
        std::vector<long> drawn;
        QObject::connect(
            refused.player(), &GLVideoPlayer::playFrameFinished, [&](long at) { drawn.push_back(at); });
        // The folder chosen in the first half is still stored, so this opening does not ask for
        // media but goes straight to the engine, which refuses.
        refused.showWidthRenderConfig(OpenTemplate(bare));
        ASSERT_TRUE(PluginTest::ProcessEventsUntil([&] { return !boxes.boxes().empty(); }, 20000))
            << "button " << refused.playButton()->text().toStdString() << ", "
            << refused.currentFrameLabel()->text().toStdString();
        // Boxes were cleared after the first question and none followed, so this single one
        // belongs to the refused template. It is the failure warning and not the request for
        // assets.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
        // Compares the beginning only, so the message may go on with further detail.
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith(
            "Template preview failed\nThe template lacks the necessary segment composition"))
            << boxes.boxes()[0].text.toStdString();
        // A refusal leaves the dialog as if nothing had been played: no frame drawn, no texture
        // shown, the button back at Play and a dash for the frame number.
        EXPECT_TRUE(drawn.empty());
        EXPECT_FALSE(refused.player()->isRendering());
        EXPECT_EQ(refused.playButton()->text(), "Play");
        EXPECT_EQ(refused.currentFrameLabel()->text(), "Current frame: -");
        EXPECT_EQ(refused.player()->displayedTexture(), nullptr);
        refused.close();
        FileDialogs::SetFolderPicker({});
    });
}
