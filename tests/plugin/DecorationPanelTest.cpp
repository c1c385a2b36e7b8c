// The background and foreground panels: an image from a file (in place, or copied out of the decoration
// folder), a solid colour sized to the editor group, a host layer, clearing and locking, each content change
// one history entry.
#include <functional>
#include <memory>

#include <QAction>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AssetPanelTestSupport.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentFolders.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/DecorationFilePanel.h"
#include "View/ColorPicker.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using HostStandIn::FakeHost;
using PluginTest::MakeApplication;
using PluginTest::PanelAsset;
using PluginTest::RunInChild;

namespace {

void WriteImage(const QString& path, const QSize& size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(path));
}

// Does act to the next file dialog that opens modally.
void AnswerFileDialog(const std::function<void(QFileDialog*)>& act)
{
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

void ChooseFiles(QFileDialog* dialog, const QString& folder, const QStringList& names)
{
    dialog->setDirectory(folder);
    QString typed;
    for (const QString& name : names) {
        typed += "\"" + name + "\" ";
    }
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed.trimmed());
    QMetaObject::invokeMethod(dialog, "accept"); // protected in QFileDialog
}

// A panel of either kind for the asset, shown by the page, with the document's folders below root.
struct DecorationPanelFixture : PanelAsset {
    DecorationPanelFixture(bool foreground, const QString& root)
    {
        DocumentFolders::install([root] { return root + "/cache"; }, [root] { return root + "/deco"; });
        if (foreground) {
            panel.reset(new AssetForegroundPanel(&values(), nullptr));
        } else {
            panel.reset(new AssetBackgroundPanel(&values(), nullptr));
        }
        panel->updateFromModel();
    }
    ~DecorationPanelFixture() { DocumentFolders::install(nullptr, nullptr); }
    DecorationImageModel& decoration() { return *panel->data(); }

    std::unique_ptr<DecorationFilePanel> panel;
};

} // namespace

TEST(DecorationFilePanel, PanelsEditTheirOwnDecoration)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        const struct {
            bool foreground;
            const char* title;
            int type;
            const char* tip;
        } cases[] = {
            {false, "Background", kAssetBackgroundPanel,
                "Click to load the AE image layer as an editor background image"},
            {true, "Foreground", kAssetForegroundPanel,
                "Click to load the AE image layer as an editor accessory image"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title);
            DecorationPanelFixture f(c.foreground, temp);
            EXPECT_EQ(f.panel->header()->panelName, c.title);
            EXPECT_EQ(f.panel->panelType(), c.type);
            EXPECT_EQ(f.panel->loadFromLayerButton()->toolTip(), c.tip);
            EXPECT_EQ(f.panel->data(), c.foreground ? &f.values().foreground : &f.values().background);
            EXPECT_EQ(f.panel->nameLabel()->text(), "None");
            EXPECT_FALSE(f.panel->clearButton()->isEnabled());
        }
    });
}

TEST(DecorationFilePanel, FileChoiceIsUsedInPlaceOrCopiedOutOfTheDecorationFolder)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        WriteImage(temp + "/plain/a.png", QSize(4, 3));
        WriteImage(temp + "/plain/b.png", QSize(5, 5));
        WriteImage(temp + "/plain/c.jpg", QSize(6, 6));
        WriteImage(temp + "/deco/d.png", QSize(7, 2));
        QDir().mkpath(temp + "/cache");
        QDir().mkpath(temp + "/nocache/deco");
        WriteImage(temp + "/nocache/deco/d.png", QSize(7, 2));
        const struct {
            const char* name;
            QString root;
            QString folder;
            QStringList files;
            QString content; // empty: expect a copy in the cache folder
            QSize size;
        } cases[] = {
            {"ordinary folder", temp, temp + "/plain", {"a.png"}, temp + "/plain/a.png", {4, 3}},
            {"three files, the first used", temp, temp + "/plain", {"b.png", "a.png", "c.jpg"}, temp + "/plain/b.png",
                {5, 5}},
            {"decoration folder", temp, temp + "/deco", {"d.png"}, "", {7, 2}},
            {"decoration folder without a cache folder", temp + "/nocache", temp + "/nocache/deco", {"d.png"}, "None",
                {0, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DecorationPanelFixture f(false, c.root);
            QSignalSpy state(f.panel.get(), &DecorationFilePanel::DecorationStateChanged);
            AnswerFileDialog([&](QFileDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Image");
                EXPECT_EQ(dialog->nameFilters(), QStringList{"Image(*.png *.jpg *.jpeg)"});
                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
                ChooseFiles(dialog, c.folder, c.files);
            });
            const QDateTime before = QDateTime::currentDateTime();
            QTest::mouseClick(f.panel->loadFromFileButton(), Qt::LeftButton);
            EXPECT_EQ(f.entries(), 1);
            EXPECT_EQ(state.count(), 1);
            if (c.content == "None") {
                EXPECT_TRUE(f.decoration().isEmpty());
                EXPECT_EQ(f.panel->nameLabel()->text(), "None");
                EXPECT_TRUE(QDir(c.root + "/cache").isEmpty() || !QDir(c.root + "/cache").exists());
                continue;
            }
            EXPECT_EQ(f.decoration().contentType(), DecorationImageModel::kContentImage);
            EXPECT_EQ(f.decoration().size(), c.size);
            EXPECT_EQ(f.panel->nameLabel()->text(), f.decoration().content());
            EXPECT_TRUE(f.panel->clearButton()->isEnabled());
            if (!c.content.isEmpty()) {
                EXPECT_EQ(f.decoration().content(), c.content);
                continue;
            }
            const QFileInfo copy(f.decoration().content());
            EXPECT_EQ(copy.absolutePath(), temp + "/cache");
            EXPECT_TRUE(copy.exists());
            const QString stamp = copy.completeBaseName().mid(5);
            EXPECT_TRUE(copy.fileName().startsWith("Deco_")) << copy.fileName().toStdString();
            EXPECT_EQ(copy.suffix(), "png");
            const QDateTime named = QDateTime::fromString(stamp, "yyMMddhhmmsszzz").addYears(100);
            EXPECT_TRUE(named.isValid()) << stamp.toStdString();
            EXPECT_LE(qAbs(named.msecsTo(before)), 5000) << stamp.toStdString();
        }
    });
}

TEST(DecorationFilePanel, CancelledFileDialogRecordsNothing)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        DecorationPanelFixture f(true, temp);
        AnswerFileDialog([](QFileDialog* dialog) { dialog->reject(); });
        QTest::mouseClick(f.panel->loadFromFileButton(), Qt::LeftButton);
        EXPECT_EQ(f.entries(), 0);
        EXPECT_TRUE(f.decoration().isEmpty());
    });
}

TEST(DecorationFilePanel, ColourFromTheDialogOrThePickerIsSizedToTheEditorGroup)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        const struct {
            const char* name;
            bool picker;
            bool inGroup;
        } cases[] = {
            {"dialog, group 720 x 1280", false, true},
            {"picker, group 720 x 1280", true, true},
            {"dialog, no group", false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DecorationPanelFixture f(true, temp);
            if (c.inGroup) {
                f.bin.setAssetGroup(&f.asset, 1);
                f.bin.setGroupSize(1, QSize(720, 1280));
            }
            if (c.picker) {
                f.panel->pickColor();
                auto* picker = f.panel->findChild<ColorPicker*>();
                ASSERT_NE(picker, nullptr);
                emit picker->colorChanged(QColor(255, 0, 0));
                picker->close();
            } else {
                f.panel->selectColor();
                auto* dialog = f.panel->findChild<QColorDialog*>();
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->currentColor(), QColor(Qt::black)) << "an empty decoration starts from black";
                dialog->setCurrentColor(QColor(255, 0, 0));
                dialog->accept();
            }
            EXPECT_EQ(f.entries(), 1);
            EXPECT_EQ(f.decoration().contentType(), DecorationImageModel::kContentColor);
            EXPECT_EQ(f.decoration().content(), "#ff0000");
            if (c.inGroup) {
                EXPECT_EQ(f.decoration().size(), QSize(720, 1280));
                EXPECT_EQ(f.panel->nameLabel()->text(), "#ff0000");
                EXPECT_EQ(f.panel->colorButton()->styleSheet(), "background-color: rgb(255, 0, 0);");
                f.panel->selectColor();
                QColorDialog* again = nullptr;
                for (QColorDialog* d : f.panel->findChildren<QColorDialog*>()) {
                    if (d->isVisible()) {
                        again = d;
                    }
                }
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(again->currentColor(), QColor(255, 0, 0)) << "a colour decoration starts from its colour";
                again->reject();
            } else {
                EXPECT_EQ(f.decoration().size(), QSize(0, 0));
                EXPECT_TRUE(f.decoration().isEmpty());
                EXPECT_EQ(f.panel->nameLabel()->text(), "None");
                EXPECT_EQ(f.panel->colorButton()->styleSheet(), "background-color:#333333;");
            }
        }
    });
}

TEST(DecorationFilePanel, ClearIsOneEntryWhoseUndoBringsTheDecorationBack)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        DecorationPanelFixture f(false, temp);
        EXPECT_FALSE(f.panel->clearButton()->isEnabled());
        f.decoration().loadFromColor(QColor(0, 0, 255), QSize(10, 10), nullptr);
        f.panel->updateFromModel();
        ASSERT_TRUE(f.panel->clearButton()->isEnabled());
        QSignalSpy updated(f.panel.get(), &AssetParamPanel::paramDataUpdated);
        QSignalSpy state(f.panel.get(), &DecorationFilePanel::DecorationStateChanged);
        QTest::mouseClick(f.panel->clearButton(), Qt::LeftButton);
        EXPECT_TRUE(f.decoration().isEmpty());
        EXPECT_EQ(f.panel->nameLabel()->text(), "None");
        EXPECT_FALSE(f.panel->clearButton()->isEnabled());
        EXPECT_EQ(updated.count(), 1) << "the reload by the recorded entry asks for the canvas once";
        EXPECT_EQ(state.count(), 1);
        EXPECT_EQ(f.entries(), 1);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(f.decoration().content(), "#0000ff");
        EXPECT_EQ(f.panel->nameLabel()->text(), "#0000ff") << "the undo reloaded the panel";
    });
}

TEST(DecorationFilePanel, OnlyANonEmptyDecorationHasTheLockMenuAndLockingIsNotRecorded)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        DecorationPanelFixture f(true, temp);
        EXPECT_EQ(f.panel->header()->contextMenuPolicy(), Qt::NoContextMenu);
        f.decoration().loadFromColor(QColor(0, 0, 255), QSize(10, 10), nullptr);
        f.panel->updateFromModel();
        EXPECT_EQ(f.panel->header()->contextMenuPolicy(), Qt::CustomContextMenu);
        EXPECT_EQ(f.panel->lockMenu()->actions(), QList<QAction*>{f.panel->lockAction()});
        EXPECT_EQ(f.panel->lockAction()->text(), "Lock Decoration");
        QSignalSpy state(f.panel.get(), &DecorationFilePanel::DecorationStateChanged);
        f.panel->lockAction()->trigger();
        EXPECT_TRUE(f.values().foregroundLocked);
        EXPECT_FALSE(f.values().backgroundLocked);
        EXPECT_EQ(f.panel->lockAction()->text(), "Unlock Decoration");
        f.panel->lockAction()->trigger();
        EXPECT_FALSE(f.values().foregroundLocked);
        EXPECT_EQ(f.panel->lockAction()->text(), "Lock Decoration");
        EXPECT_EQ(state.count(), 2);
        EXPECT_EQ(f.entries(), 0);
    });
}

TEST(DecorationFilePanel, LoadFromLayerEndsAtTheNextIdleCallAndIsRecordedEvenWhenThePanelIsGone)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        FakeHost host;
        ASSERT_TRUE(PluginTest::LoadDecorationProject(host, 11));
        for (bool panelKept : {true, false}) {
            SCOPED_TRACE(panelKept ? "panel kept" : "panel deleted before the idle call");
            DecorationPanelFixture f(false, temp);
            f.decoration().loadFromColor(QColor(1, 2, 3), QSize(4, 4), nullptr);
            QSignalSpy state(f.panel.get(), &DecorationFilePanel::DecorationStateChanged);
            QTest::mouseClick(f.panel->loadFromLayerButton(), Qt::LeftButton);
            EXPECT_EQ(f.decoration().contentType(), DecorationImageModel::kContentNone);
            EXPECT_EQ(f.entries(), 0);
            if (!panelKept) {
                f.panel.reset();
            }
            host.pumpIdle(1);
            EXPECT_EQ(f.values().background.content(), "#0000ff");
            EXPECT_EQ(f.entries(), 1);
            if (panelKept) {
                EXPECT_EQ(state.count(), 1);
                EXPECT_EQ(f.panel->nameLabel()->text(), "#0000ff");
            }
            AssetHistoryManager::Manager()->undo();
            EXPECT_EQ(f.values().background.content(), "#010203");
        }
    });
}

TEST(DecorationFilePanel, ALoadFromLayerUndoesToItsOwnAssetsDecorationWhateverIsRecordedBeforeItEnds)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        FakeHost host;
        ASSERT_TRUE(PluginTest::LoadDecorationProject(host, 11));
        DecorationPanelFixture f(false, temp);
        f.decoration().loadFromColor(QColor(1, 2, 3), QSize(4, 4), nullptr);
        AssetModel other(&f.bin, AssetModel::kTypeFile, 2, "ak2", "a2", "Other", "other.png");
        other.setToEditable(true, false);
        other.getEditorData()->background.loadFromColor(QColor(9, 9, 9), QSize(4, 4), nullptr);

        QTest::mouseClick(f.panel->loadFromLayerButton(), Qt::LeftButton);
        // A canvas drag of the other asset's background ends before the host's idle call.
        std::unique_ptr<AssetHistory> drag = AssetHistoryManager::Begin(kChangeBackgroundTransform, &other);
        ASSERT_NE(drag, nullptr);
        other.getEditorData()->background.setTransform(QPointF(), QPointF(3, 3), QPointF(1, 1), 0);
        ASSERT_TRUE(AssetHistoryManager::Commit(std::move(drag)));
        host.pumpIdle(1);
        ASSERT_EQ(f.entries(), 2);
        EXPECT_EQ(f.values().background.content(), "#0000ff");

        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(f.values().background.content(), "#010203") << "the asset's own decoration comes back";
        EXPECT_EQ(other.getEditorData()->background.content(), "#090909");
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(other.getEditorData()->background.position(), QPointF(0, 0));
        EXPECT_EQ(f.values().background.content(), "#010203");
    });
}

TEST(DecorationFilePanel, UndoingADecorationMoveTellsOnlyThatDecorationsPanel)
{
    RunInChild([](const QString& temp) {
        MakeApplication();
        DecorationPanelFixture f(true, temp);
        AssetBackgroundPanel background(&f.values(), nullptr);
        QSignalSpy front(f.panel.get(), &DecorationFilePanel::decorationTransformUpdated);
        QSignalSpy back(&background, &DecorationFilePanel::decorationTransformUpdated);
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeForegroundTransform, &f.asset,
            [&f] { f.values().foreground.setTransform(QPointF(), QPointF(5, 5), QPointF(1, 1), 0); }));
        front.clear();
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(front.count(), 1);
        EXPECT_EQ(back.count(), 0);
        EXPECT_EQ(f.values().foreground.position(), QPointF(0, 0));
    });
}
