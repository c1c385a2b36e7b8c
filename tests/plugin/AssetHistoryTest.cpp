// The asset editor's undo stack and its commands: the stash-then-push protocol, shared slots, command texts,
// copies, handler calls, deferred group moves and the Edit menu.
#include <map>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetModel.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "View/DesignerAccountWidget.h"
#include "View/History/AssetHistory.h"
#include "View/History/AssetHistoryManager.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using HostStandIn::FakeHost;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Edit data per asset, editor groups, and group moves held until pumpIdle.
class FakeEditAccess : public AssetEditAccess {
public:
    AssetEditValues* editData(AssetModel* asset) override
    {
        auto it = data.find(asset);
        return it == data.end() ? nullptr : it->second;
    }
    int group(AssetModel* asset) const override { return groups.count(asset) ? groups.at(asset).first : 0; }
    int innerGroupIndex(AssetModel* asset) const override
    {
        return groups.count(asset) ? groups.at(asset).second : 0;
    }
    void setAssetToEditable(AssetModel* asset, bool editable) override
    {
        if (!editable) {
            groups[asset] = { 0, 0 };
        }
    }
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool,
        const std::function<void()>& done) override
    {
        idle.push_back([this, assets, group, index, done] {
            for (AssetModel* asset : assets) {
                groups[asset] = { group, index };
            }
            done();
        });
    }
    void pumpIdle()
    {
        auto tasks = std::move(idle);
        idle.clear();
        for (auto& task : tasks) {
            task();
        }
    }

    std::map<AssetModel*, AssetEditValues*> data;
    std::map<AssetModel*, std::pair<int, int>> groups;
    std::vector<std::function<void()>> idle;
};

AssetEditorTransform At(double x, double y)
{
    AssetEditorTransform transform;
    transform.position = QPointF(x, y);
    return transform;
}

// An image asset "Clip", a text asset "Title" and an asset "Bare" without edit data, with the access installed.
struct Assets {
    Assets()
        : clip(nullptr, AssetModel::kTypeFile, 1, "ak1", "a1", "Clip", "clip.png")
        , title(nullptr, AssetModel::kTypeText, 2, "ak2", "a2", "Title", "")
        , bare(nullptr, AssetModel::kTypeFile, 3, "ak3", "a3", "Bare", "bare.png")
    {
        titleData.editorType = 2;
        titleData.textData.reset(new TextLayerData(nullptr, true));
        titleData.textData->text = "Hello";
        titleData.transform = At(7, 8);
        access.data[&clip] = &clipData;
        access.data[&title] = &titleData;
        AssetHistoryManager::SetEditAccess(&access);
    }
    ~Assets() { AssetHistoryManager::SetEditAccess(nullptr); }

    AssetModel clip;
    AssetModel title;
    AssetModel bare;
    AssetEditValues clipData;
    AssetEditValues titleData;
    FakeEditAccess access;
};

// A panel that counts its reloads.
class CountingPanel : public AssetParamPanel {
public:
    CountingPanel(AssetEditValues* model, int type)
        : AssetParamPanel(model, "Counting", nullptr)
    {
        setPanelType(static_cast<AssetParamPanelType>(type));
    }
    void updateFromModel() override { ++reloads; }
    void blockSignalStart() override {}
    void blockSignalEnd() override {}
    int reloads = 0;
};

class FakePanelHost : public AssetPanelHost {
public:
    AssetParamPanel* paramPanel(int type) const override { return panels.count(type) ? panels.at(type) : nullptr; }
    std::map<int, AssetParamPanel*> panels;
};

} // namespace

TEST(AssetHistoryManager, PushWithoutAValidStashIsRefusedAndRecordsNothing)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        DecorationImageModel decoration;
        TextLayerData text(nullptr, true);
        const struct {
            const char* name;
            std::function<bool()> stashOnBare;
            std::function<bool()> stashOnClip;
            std::function<bool()> push;
        } cases[] = {
            { "transform", [&] { return AssetHistoryManager::StashTransform(&a.bare); },
                [&] { return AssetHistoryManager::StashTransform(&a.clip); },
                [&] { return AssetHistoryManager::PushTransform(&a.clip, At(1, 1)); } },
            { "link", [&] { return AssetHistoryManager::StashLink(&a.bare); },
                [&] { return AssetHistoryManager::StashLink(&a.clip); },
                [&] { return AssetHistoryManager::PushLink(&a.clip, true); } },
            { "edit box", [&] { return AssetHistoryManager::StashEditBox(&a.bare); },
                [&] { return AssetHistoryManager::StashEditBox(&a.clip); },
                [&] { return AssetHistoryManager::PushEditBox(&a.clip, QRect(1, 2, 3, 4)); } },
            { "background", [&] { return AssetHistoryManager::StashBG(&a.bare); },
                [&] { return AssetHistoryManager::StashBG(&a.clip); },
                [&] { return AssetHistoryManager::PushBG(&a.clip, decoration); } },
            { "foreground", [&] { return AssetHistoryManager::StashFG(&a.bare); },
                [&] { return AssetHistoryManager::StashFG(&a.clip); },
                [&] { return AssetHistoryManager::PushFG(&a.clip, decoration); } },
            { "background transform", [&] { return AssetHistoryManager::StashBGTransform(&a.bare); },
                [&] { return AssetHistoryManager::StashBGTransform(&a.clip); },
                [&] { return AssetHistoryManager::PushBGTransform(&a.clip, decoration); } },
            { "foreground transform", [&] { return AssetHistoryManager::StashFGTransform(&a.bare); },
                [&] { return AssetHistoryManager::StashFGTransform(&a.clip); },
                [&] { return AssetHistoryManager::PushFGTransform(&a.clip, decoration); } },
            { "image compatibility", [&] { return AssetHistoryManager::StashImageCompat(&a.bare); },
                [&] { return AssetHistoryManager::StashImageCompat(&a.clip); },
                [&] { return AssetHistoryManager::PushImageCompat(&a.clip, 1); } },
            { "text data", [&] { return AssetHistoryManager::StashTextData(&a.bare); },
                [&] { return AssetHistoryManager::StashTextData(&a.title); },
                [&] { return AssetHistoryManager::PushTextData(&a.title, &text, At(1, 1)); } },
            { "transform and edit box", [&] { return AssetHistoryManager::StashTransformAndEditBox(&a.bare); },
                [&] { return AssetHistoryManager::StashTransformAndEditBox(&a.clip); },
                [&] { return AssetHistoryManager::PushTransformAndEditBox(&a.clip, At(1, 1), QRect(0, 0, 5, 5)); } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(c.push()) << "no stash since load";
            EXPECT_TRUE(c.stashOnClip());
            EXPECT_FALSE(c.stashOnBare()) << "an asset without edit data";
            EXPECT_FALSE(c.push()) << "the failed stash cleared the valid one";
            EXPECT_EQ(stack->count(), 0);
        }
        EXPECT_FALSE(AssetHistoryManager::PushGroupIndex(&a.bare, 1, 0));
        EXPECT_EQ(stack->count(), 0);
    });
}

TEST(AssetHistoryManager, OneStashAndTwoPushesGiveTwoEntriesUndoneOneAtATime)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        a.clipData.transform = At(1, 1);
        ASSERT_TRUE(AssetHistoryManager::StashTransform(&a.clip));
        a.clipData.transform = At(10, 10);
        ASSERT_TRUE(AssetHistoryManager::PushTransform(&a.clip, At(10, 10)));
        a.clipData.transform = At(20, 20);
        ASSERT_TRUE(AssetHistoryManager::PushTransform(&a.clip, At(20, 20)));
        EXPECT_EQ(stack->count(), 2);
        EXPECT_EQ(stack->text(1), "Transform - Clip");

        stack->undo();
        EXPECT_EQ(a.clipData.transform, At(1, 1)) << "both entries hold the stashed old value";
        EXPECT_EQ(stack->index(), 1);
        stack->redo();
        EXPECT_EQ(a.clipData.transform, At(20, 20));
        stack->undo();
        stack->undo();
        EXPECT_EQ(a.clipData.transform, At(1, 1));
        EXPECT_EQ(stack->index(), 0);
    });
}

TEST(AssetHistoryManager, TransformSlotIsSharedWithTheTextDataStash)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.clipData.transform = At(1, 1);
        ASSERT_TRUE(AssetHistoryManager::StashTransform(&a.clip));
        ASSERT_TRUE(AssetHistoryManager::StashTextData(&a.title));
        ASSERT_TRUE(AssetHistoryManager::PushTransform(&a.clip, At(5, 5)));
        EXPECT_EQ(a.clipData.transform, At(5, 5)) << "the push applies the new value";
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(a.clipData.transform, At(7, 8)) << "the old value is the text asset's transform";
        EXPECT_EQ(a.titleData.transform, At(7, 8));
    });
}

TEST(AssetHistoryManager, GroupIndexNeedsNoEditDataAndMovesBackLater)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.access.groups[&a.bare] = { 2, 1 };
        ASSERT_TRUE(AssetHistoryManager::StashGroupIndex(&a.bare));
        ASSERT_TRUE(AssetHistoryManager::PushGroupIndex(&a.bare, 0, 0));
        EXPECT_EQ(a.access.group(&a.bare), 0);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(a.access.group(&a.bare), 0) << "the move back waits for the idle task";
        a.access.pumpIdle();
        EXPECT_EQ(a.access.groups[&a.bare], std::make_pair(2, 1));
    });
}

TEST(AssetHistoryManager, InitEmptiesTheStackAndPutsItsActionsInTheEditMenu)
{
    RunInChild([](const QString&) {
        FakeHost host;
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        A_Boolean handled = false;
        ASSERT_EQ(host.runCommand(host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        window->designerLoginFinished();
        MainMenuBar* bar = window->mainMenu();
        ASSERT_NE(bar->editMenu, nullptr);

        Assets a;
        FakePanelHost editor;
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        ASSERT_TRUE(AssetHistoryManager::StashLink(&a.clip));
        ASSERT_TRUE(AssetHistoryManager::PushLink(&a.clip, true));
        ASSERT_EQ(stack->count(), 1);

        AssetHistoryManager::Init(nullptr, &editor);
        EXPECT_EQ(stack->count(), 0);
        EXPECT_EQ(AssetHistoryManager::Editor(), &editor);
        ASSERT_NE(bar->undoAction, nullptr);
        EXPECT_TRUE(bar->editMenu->actions().contains(bar->undoAction));
        EXPECT_TRUE(bar->editMenu->actions().contains(bar->redoAction));
        EXPECT_FALSE(bar->undoAction->isEnabled());
        EXPECT_FALSE(bar->redoAction->isEnabled());

        EXPECT_TRUE(AssetHistoryManager::PushLink(&a.clip, false)) << "stashes survive Init";
        EXPECT_TRUE(bar->undoAction->isEnabled()) << "the actions are this stack's";
        EXPECT_TRUE(bar->undoAction->text().endsWith("Link asset - Clip"));
    });
}

TEST(AssetHistoryManager, HandlersRefreshOnlyThePanelShowingTheCommandsAsset)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        FakePanelHost editor;
        CountingPanel transform(&a.clipData, kAssetTransformPanel);
        CountingPanel editBox(&a.clipData, kAssetEditBoxPanel);
        editor.panels[kAssetTransformPanel] = &transform;
        editor.panels[kAssetEditBoxPanel] = &editBox;
        AssetHistoryManager::Init(nullptr, &editor);
        int updates = 0;
        QObject::connect(&transform, &AssetParamPanel::paramDataUpdated, [&] { ++updates; });

        ASSERT_TRUE(AssetHistoryManager::StashTransform(&a.clip));
        ASSERT_TRUE(AssetHistoryManager::PushTransform(&a.clip, At(3, 3)));
        EXPECT_EQ(transform.reloads, 1);
        EXPECT_EQ(updates, 1);

        ASSERT_TRUE(AssetHistoryManager::StashTransformAndEditBox(&a.clip));
        ASSERT_TRUE(AssetHistoryManager::PushTransformAndEditBox(&a.clip, At(4, 4), QRect(0, 0, 9, 9)));
        EXPECT_EQ(transform.reloads, 3) << "the command's handler runs twice";
        EXPECT_EQ(editBox.reloads, 2);

        a.titleData.editorType = kAssetEditorTypeImage;
        ASSERT_TRUE(AssetHistoryManager::StashTransformAndEditBox(&a.title));
        ASSERT_TRUE(AssetHistoryManager::PushTransformAndEditBox(&a.title, At(5, 5), QRect(0, 0, 2, 2)));
        EXPECT_EQ(a.titleData.transform, At(5, 5)) << "the edit data changes";
        EXPECT_EQ(transform.reloads, 3) << "another asset's panels stay as they are";
        EXPECT_EQ(editBox.reloads, 2);
    });
}

TEST(AssetHistory, CommandTextsAreTheWordThenTheDisplayName)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetModel unnamed(nullptr, AssetModel::kTypeFile, 9, "ak9", "a9", "", "x.png");
        DecorationImageModel decoration;
        TextLayerData text(nullptr, true);
        const AssetEditorTransform t;
        const struct {
            std::unique_ptr<QUndoCommand> command;
            const char* text;
        } cases[] = {
            { std::make_unique<AssetTransformHistory>(&a.access, &a.clip, t, t, nullptr), "Transform - Clip" },
            { std::make_unique<AssetLinkHistory>(&a.access, &a.clip, false, true, nullptr), "Link asset - Clip" },
            { std::make_unique<AssetEditRectHistory>(&a.access, &a.clip, QRect(), QRect(), nullptr),
                "Clickable area - Clip" },
            { std::make_unique<AssetDecorationHistory>(&a.access, &a.clip, decoration, decoration, true, nullptr),
                "Background - Clip" },
            { std::make_unique<AssetDecorationHistory>(&a.access, &a.clip, decoration, decoration, false, nullptr),
                "Foreground - Clip" },
            { std::make_unique<AssetImageCompatHistory>(&a.access, &a.clip, 2, 1, nullptr), "Asset type - Clip" },
            { std::make_unique<AssetTextDataHistory>(&a.access, &a.title, &text, &text, t, t, nullptr),
                "Asset type - Title" },
            { std::make_unique<AssetEditGroupHistory>(&a.access, &a.clip, 0, 0, 1, 0, nullptr),
                "Change editor group - Clip" },
            { std::make_unique<AssetTransformAndEditRectHistory>(&a.access, &a.clip, t, QRect(), t, QRect(), nullptr),
                "Transform And Clickable area - Clip" },
            { std::make_unique<AssetLinkHistory>(&a.access, &unnamed, false, true, nullptr), "Link asset - " },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.command->text(), QString(c.text));
            EXPECT_EQ(c.command->id(), -1) << c.text;
        }
    });
}

TEST(AssetHistory, TextDataCommandKeepsItsOwnCopiesAndHandsOutFreshOnes)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        auto old = std::make_unique<TextLayerData>(nullptr, true);
        old->text = "Before";
        auto now = std::make_unique<TextLayerData>(nullptr, true);
        now->text = "After";
        int handled = 0;
        AssetTextDataHistory command(
            &a.access, &a.title, old.get(), now.get(), At(1, 1), At(2, 2), [&](AssetModel*) { ++handled; });
        old->text = "changed";
        now.reset();
        ASSERT_NE(command.oldData(), nullptr);
        EXPECT_EQ(command.oldData()->text, "Before");
        EXPECT_EQ(command.newData()->text, "After");

        std::vector<const TextLayerData*> handedOut;
        for (int round = 0; round < 2; ++round) {
            command.undo();
            EXPECT_EQ(a.titleData.textData->text, "Before");
            EXPECT_EQ(a.titleData.transform, At(1, 1));
            handedOut.push_back(a.titleData.textData.get());
            command.redo();
            EXPECT_EQ(a.titleData.textData->text, "After");
            EXPECT_EQ(a.titleData.transform, At(2, 2));
            handedOut.push_back(a.titleData.textData.get());
            a.titleData.textData->text = "edited in place";
        }
        EXPECT_EQ(handled, 4);
        for (const TextLayerData* given : handedOut) {
            EXPECT_NE(given, command.oldData());
            EXPECT_NE(given, command.newData());
        }
        EXPECT_EQ(command.oldData()->text, "Before");
        EXPECT_EQ(command.newData()->text, "After");

        a.titleData.editorType = kAssetEditorTypeImage;
        command.undo();
        EXPECT_EQ(a.titleData.textData->text, "edited in place") << "an image asset is left alone";
        EXPECT_EQ(handled, 4);
    });
}

TEST(AssetHistory, TransformAndAreaRunsTheHandlerAfterEachWrite)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.clipData.transform = At(1, 1);
        a.clipData.editBox = QRect(0, 0, 10, 10);
        std::vector<std::pair<AssetEditorTransform, QRect>> seen;
        QUndoStack stack;
        stack.push(new AssetTransformAndEditRectHistory(&a.access, &a.clip, At(1, 1), QRect(0, 0, 10, 10), At(2, 2),
            QRect(5, 5, 20, 20), [&](AssetModel* asset) {
                EXPECT_EQ(asset, &a.clip);
                seen.emplace_back(a.clipData.transform, a.clipData.editBox);
            }));
        ASSERT_EQ(seen.size(), 2u);
        seen.clear();
        stack.undo();
        ASSERT_EQ(seen.size(), 2u) << "undo calls the handler twice";
        EXPECT_EQ(seen[0].first, At(1, 1));
        EXPECT_EQ(seen[0].second, QRect(5, 5, 20, 20)) << "the first call follows the transform alone";
        EXPECT_EQ(seen[1].second, QRect(0, 0, 10, 10));

        a.access.data.erase(&a.clip);
        seen.clear();
        stack.redo();
        EXPECT_TRUE(seen.empty()) << "without edit data nothing runs";
    });
}

TEST(AssetHistory, GroupChangeToZeroIsImmediateAndToAnotherGroupWaitsForIdle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.access.groups[&a.clip] = { 3, 2 };
        std::vector<std::pair<int, int>> seen;
        QUndoStack stack;
        stack.push(new AssetEditGroupHistory(&a.access, &a.clip, 3, 2, 0, 0, [&](AssetModel* asset) {
            seen.emplace_back(a.access.group(asset), a.access.innerGroupIndex(asset));
        }));
        ASSERT_EQ(seen.size(), 1u) << "group 0 applies at once";
        EXPECT_EQ(seen[0], std::make_pair(0, 0));

        stack.undo();
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(a.access.group(&a.clip), 0);
        a.access.pumpIdle();
        ASSERT_EQ(seen.size(), 2u) << "after one idle pump";
        EXPECT_EQ(seen[1], std::make_pair(3, 2));
    });
}
