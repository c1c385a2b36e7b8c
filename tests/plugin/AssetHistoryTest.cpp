// The asset editor's undo stack and its commands: commands that read their own old value, edits that span
// other edits, assets that go away under their commands, the stack emptied with the document or the page,
// command texts and copies, deferred group moves, panels that follow the change signal, the Edit menu, and a
// random run of edits over every kind whose states all come back on undo and redo.
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetParamPanel.h"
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

// Edit data per asset, kept apart from the assets; editor groups; group moves held until pumpIdle.
class FakeEditAccess : public AssetEditAccess {
public:
    // An asset missing from the map gets null, and that is how Bare comes to have no edit data.
    // The map holds plain pointers and owns neither side, so an entry must be erased before its
    // asset is deleted.
    AssetEditValues* editData(AssetModel* asset) override
    {
        auto it = data.find(asset);
        return it == data.end() ? nullptr : it->second;
    }
    // The pair holds the group first and the index inside it second. An asset with no entry reads
    // as group 0, index 0.
    int group(AssetModel* asset) const override { return groups.count(asset) ? groups.at(asset).first : 0; }
    int innerGroupIndex(AssetModel* asset) const override
    {
        return groups.count(asset) ? groups.at(asset).second : 0;
    }
    // Only switching an asset off has an effect here, and it takes effect at once instead of going
    // through the idle queue. That is how a change to group 0 can be visible in the tests before
    // any pumpIdle.
    void setAssetToEditable(AssetModel* asset, bool editable) override
    {
        if (!editable) {
            groups[asset] = {0, 0};
        }
    }
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool,
        const std::function<void()>& done) override
    {
        // The task copies the asset list and the callback, since it runs after the caller has
        // returned. It writes the groups before calling done, so whoever is told about the move
        // already reads the new group.
        idle.push_back([this, assets, group, index, done] {
            for (AssetModel* asset : assets) {
                groups[asset] = {group, index};
            }
            done();
        });
    }
    void pumpIdle()
    {
        // The queue is taken out before running, so a task that queues another move does not
        // disturb this loop; the new one waits for the next pump. The clear gives the moved-from
        // vector a definite empty state.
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

// Every field but the position keeps its default, so two results compare equal exactly when their
// coordinates do.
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
        // These starting values are what undo must bring back in the test of interleaved edits:
        // the text "Hello" at position (7, 8).
        titleData.textData->text = "Hello";
        titleData.transform = At(7, 8);
        access.data[&clip] = &clipData;
        access.data[&title] = &titleData;
        // The access is installed for the whole process through a static call, so two Assets
        // objects must not be alive together: the second would replace the first's access, and its
        // destructor would remove it.
        AssetHistoryManager::SetEditAccess(&access);
    }
    // The destructor body runs before the members are destroyed, so the manager has let go of the
    // access while it still exists.
    ~Assets() { AssetHistoryManager::SetEditAccess(nullptr); }

    AssetModel clip;
    AssetModel title;
    AssetModel bare;
    AssetEditValues clipData;
    AssetEditValues titleData;
    FakeEditAccess access;
};

// A panel that counts its reloads and its notifications.
class CountingPanel : public AssetParamPanel {
public:
    // The two counters come by different routes: reloads from the virtual updateFromModel,
    // notified from the paramDataUpdated signal. The model and the type given here are what decide
    // which changes concern the panel.
    CountingPanel(AssetEditValues* model, int type)
        : AssetParamPanel(model, "Counting", nullptr)
    {
        setPanelType(static_cast<AssetParamPanelType>(type));
        QObject::connect(this, &AssetParamPanel::paramDataUpdated, [this] { ++notified; });
    }
    void updateFromModel() override { ++reloads; }
    void blockSignalStart() override {}
    void blockSignalEnd() override {}
    int reloads = 0;
    int notified = 0;
};

// The names are for failure traces. A new kind of change needs a row here, a case in the command
// text test and a branch in the random run's edit function.
const struct {
    const char* name;
    AssetEditChange change;
} kChanges[] = {
    {"transform", kChangeTransform},
    {"link", kChangeLink},
    {"edit box", kChangeEditBox},
    {"background", kChangeBackground},
    {"foreground", kChangeForeground},
    {"background transform", kChangeBackgroundTransform},
    {"foreground transform", kChangeForegroundTransform},
    {"image compatibility", kChangeImageCompat},
    {"text data", kChangeTextData},
    {"group index", kChangeGroupIndex},
    {"transform and edit box", kChangeTransformAndEditBox},
};

} // namespace

TEST(AssetHistoryManager, NothingIsRecordedForAnAssetWithoutEditDataOfTheCommandsKind)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        for (const auto& c : kChanges) {
            SCOPED_TRACE(c.name);
            if (c.change == kChangeGroupIndex) {
                // The command returned here is destroyed at the end of the statement without being
                // committed. The empty stack checked at the end of the test shows that Begin alone
                // records nothing.
                EXPECT_NE(AssetHistoryManager::Begin(c.change, &a.bare), nullptr) << "a group change needs no data";
                continue;
            }
            // The flag tells a refusal up front from an edit that was run and then thrown away;
            // both would make Record return false.
            bool ran = false;
            EXPECT_FALSE(AssetHistoryManager::Record(c.change, &a.bare, [&ran] { ran = true; }));
            EXPECT_FALSE(ran) << "the edit is not run";
            EXPECT_EQ(AssetHistoryManager::Begin(c.change, nullptr), nullptr);
        }
        // Having edit data is not enough: Title and Clip both have some, but each is refused the
        // kind that belongs to the other sort of asset.
        EXPECT_EQ(AssetHistoryManager::Begin(kChangeImageCompat, &a.title), nullptr) << "a text asset";
        EXPECT_EQ(AssetHistoryManager::Begin(kChangeTextData, &a.clip), nullptr) << "an image asset";
        EXPECT_FALSE(AssetHistoryManager::Commit(nullptr));
        EXPECT_EQ(stack->count(), 0);
    });
}

TEST(AssetHistoryManager, AnEditBegunBeforeAnotherAssetsEditKeepsItsOwnOldValue)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        // This must be set before Begin, because the command reads its old value when it begins.
        // Undo later returns to (1, 1).
        a.clipData.transform = At(1, 1);
        // A drag of Clip is under way when a panel edit of Title is recorded.
        std::unique_ptr<AssetHistory> drag = AssetHistoryManager::Begin(kChangeTransform, &a.clip);
        ASSERT_NE(drag, nullptr);
        // The value is changed directly, as a drag would do it, and the command reads the result
        // when it is committed.
        a.clipData.transform = At(5, 5);
        // This command reaches the stack first although the drag began earlier, because the order
        // on the stack follows the commits. Title is entry 0 and Clip entry 1.
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeTextData, &a.title, [&a] {
            a.titleData.textData->text = "Bye";
            // A text data command covers the transform as well as the text, so one undo has to
            // restore both.
            a.titleData.transform = At(9, 9);
        }));
        ASSERT_TRUE(AssetHistoryManager::Commit(std::move(drag)));
        ASSERT_EQ(stack->count(), 2);
        EXPECT_EQ(stack->text(1), "Transform - Clip");

        stack->undo();
        // If the old value sat in a place shared between commands, Title's edit would have
        // overwritten it and Clip would land on (7, 8).
        EXPECT_EQ(a.clipData.transform, At(1, 1)) << "Clip's own old value, not Title's";
        EXPECT_EQ(a.titleData.transform, At(9, 9));
        stack->undo();
        EXPECT_EQ(a.titleData.textData->text, "Hello");
        EXPECT_EQ(a.titleData.transform, At(7, 8));
        stack->redo();
        stack->redo();
        EXPECT_EQ(a.clipData.transform, At(5, 5));
        EXPECT_EQ(a.titleData.textData->text, "Bye");
    });
}

TEST(AssetHistoryManager, CommandsOfAGoneAssetDoNothingAndLeaveAndAClearedDocumentEmptiesTheStack)
{
    RunInChild([](const QString&) {
        MakeApplication();
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        {
            // The inner scope ends the fake access before the second half, which works on an asset
            // of the real document with edit data of its own.
            Assets a;
            // Held by a unique_ptr so that the test can choose the moment the asset is deleted.
            auto gone = std::make_unique<AssetModel>(nullptr, AssetModel::kTypeFile, 4, "ak4", "a4", "Gone", "g.png");
            AssetEditValues goneData;
            a.access.data[gone.get()] = &goneData;
            ASSERT_TRUE(AssetHistoryManager::Record(kChangeLink, gone.get(), [&goneData] { goneData.link = true; }));
            // From here the asset has one command on the stack and one still held outside it, and
            // both must cope with its deletion.
            std::unique_ptr<AssetHistory> pending = AssetHistoryManager::Begin(kChangeTransform, gone.get());
            ASSERT_NE(pending, nullptr);
            // The asset goes while its commands live; its address is then handed to nothing.
            a.access.data.erase(gone.get());
            // The map entry has to go first: after the reset, gone.get() is null and the old key
            // could no longer be found through it.
            gone.reset();
            EXPECT_FALSE(AssetHistoryManager::Commit(std::move(pending)));
            EXPECT_EQ(stack->count(), 0) << "the command of the gone asset left the history";
            // Both calls run on an empty stack, where they must do nothing; a leftover command
            // would reach for the deleted asset here.
            stack->undo();
            stack->redo();
        }

        DocumentModel* document = DocumentModel::Current();
        AssetsBin* bin = document->AssetsBin();
        AssetModel* asset
            = bin->insertAsset(new AssetModel(bin, AssetModel::kTypeSolid, 5, "ak5", "#f00", "Red", "#f00"));
        // The asset is made editable before recording because the edit writes through
        // getEditorData, which the next check requires to exist.
        bin->setAssetToEditable(asset, true);
        ASSERT_NE(asset->getEditorData(), nullptr);
        ASSERT_TRUE(AssetHistoryManager::Record(
            kChangeTransform, asset, [asset] { asset->getEditorData()->transform = At(3, 3); }));
        EXPECT_EQ(stack->count(), 1);
        document->clear();
        EXPECT_EQ(stack->count(), 0) << "unloading the template empties the history";
        EXPECT_FALSE(stack->canUndo());
    });
}

TEST(AssetHistoryManager, InitEmptiesTheStackPutsItsActionsInTheEditMenuAndForgetsADestroyedPage)
{
    RunInChild([](const QString&) {
        // The real plugin is started through its entry point and its first menu command, because
        // this test needs the main dialog with its menu bar and not just the stack.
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
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        // One entry is recorded before Init, so that the count of zero afterwards proves that Init
        // emptied the stack.
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeLink, &a.clip, [&a] { a.clipData.link = true; }));
        ASSERT_EQ(stack->count(), 1);

        auto editor = std::make_unique<AssetEditorWidget>();
        AssetHistoryManager::Init(nullptr, editor.get());
        EXPECT_EQ(stack->count(), 0);
        EXPECT_EQ(AssetHistoryManager::Editor(), editor.get());
        ASSERT_NE(bar->undoAction, nullptr);
        EXPECT_TRUE(bar->editMenu->actions().contains(bar->undoAction));
        EXPECT_TRUE(bar->editMenu->actions().contains(bar->redoAction));
        EXPECT_FALSE(bar->undoAction->isEnabled());
        EXPECT_FALSE(bar->redoAction->isEnabled());

        // Emptying the history did not revert the link, which is still true from the first edit.
        // Setting it to false is therefore a real change; an edit that changes nothing would not
        // be recorded.
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeLink, &a.clip, [&a] { a.clipData.link = false; }));
        EXPECT_TRUE(bar->undoAction->isEnabled()) << "the actions are this stack's";
        // Only the end is compared, since the undo action puts its own prefix before the command's
        // text.
        EXPECT_TRUE(bar->undoAction->text().endsWith("Link asset - Clip"));

        // Destroying the page must clear the stored editor pointer as well as the stack, or
        // Editor() would hand out a dangling pointer.
        editor.reset();
        EXPECT_EQ(AssetHistoryManager::Editor(), nullptr);
        EXPECT_EQ(stack->count(), 0) << "the page's history goes with it";
        EXPECT_FALSE(bar->undoAction->isEnabled());
    });
}

TEST(AssetHistoryManager, OnlyPanelsShowingTheChangedValuesOfThatAssetReload)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        // Two panels show Clip's data and two show Title's, with the transform type on both sides.
        // A wrong reload thus shows whether the filter on the type or the one on the asset failed.
        CountingPanel transform(&a.clipData, kAssetTransformPanel);
        CountingPanel editBox(&a.clipData, kAssetEditBoxPanel);
        CountingPanel otherAsset(&a.titleData, kAssetTransformPanel);
        CountingPanel style(&a.titleData, kAssetTextStylePanel);

        ASSERT_TRUE(AssetHistoryManager::Record(kChangeTransform, &a.clip, [&a] { a.clipData.transform = At(3, 3); }));
        EXPECT_EQ(transform.reloads, 1);
        EXPECT_EQ(transform.notified, 1);
        EXPECT_EQ(editBox.reloads, 0);
        EXPECT_EQ(otherAsset.reloads, 0) << "another asset's panel";

        // One command changes two values, and each panel reloads once for it: the transform panel
        // goes from 1 to 2, the edit box panel from 0 to 1.
        ASSERT_TRUE(AssetHistoryManager::Record(kChangeTransformAndEditBox, &a.clip, [&a] {
            a.clipData.transform = At(4, 4);
            a.clipData.editBox = QRect(0, 0, 9, 9);
        }));
        EXPECT_EQ(transform.reloads, 2);
        EXPECT_EQ(editBox.reloads, 1);

        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(transform.reloads, 3) << "undo reloads too";
        EXPECT_EQ(editBox.reloads, 2);
        // The edit box had never been set before the combined edit, so undo returns it to the
        // default empty rectangle.
        EXPECT_EQ(a.clipData.editBox, QRect());

        ASSERT_TRUE(AssetHistoryManager::Record(kChangeTextData, &a.title, [&a] { a.titleData.textData->text = "x"; }));
        EXPECT_EQ(style.reloads, 1);
        // This is Title's transform panel. It stays at zero although the change concerns its own
        // asset, because a text data change is not one it follows.
        EXPECT_EQ(otherAsset.reloads, 0);
    });
}

TEST(AssetHistory, CommandTextsAreTheWordThenTheDisplayName)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        // The empty display name checks that the separator stays: the text becomes "Link asset - "
        // with its trailing space.
        AssetModel unnamed(nullptr, AssetModel::kTypeFile, 9, "ak9", "a9", "", "x.png");
        a.access.data[&unnamed] = &a.clipData;
        // The texts are not unique per kind. Background and its transform share a word, as do
        // foreground and its transform, and image compatibility and text data both say "Asset
        // type", so code must not tell commands apart by text.
        const struct {
            AssetEditChange change;
            AssetModel* asset;
            const char* text;
        } cases[] = {
            {kChangeTransform, &a.clip, "Transform - Clip"},
            {kChangeLink, &a.clip, "Link asset - Clip"},
            {kChangeEditBox, &a.clip, "Clickable area - Clip"},
            {kChangeBackground, &a.clip, "Background - Clip"},
            {kChangeForeground, &a.clip, "Foreground - Clip"},
            {kChangeBackgroundTransform, &a.clip, "Background - Clip"},
            {kChangeForegroundTransform, &a.clip, "Foreground - Clip"},
            {kChangeImageCompat, &a.clip, "Asset type - Clip"},
            {kChangeTextData, &a.title, "Asset type - Title"},
            {kChangeGroupIndex, &a.clip, "Change editor group - Clip"},
            {kChangeTransformAndEditBox, &a.clip, "Transform And Clickable area - Clip"},
            {kChangeLink, &unnamed, "Link asset - "},
        };
        for (const auto& c : cases) {
            std::unique_ptr<AssetHistory> command = AssetHistoryManager::Begin(c.change, c.asset);
            ASSERT_NE(command, nullptr) << c.text;
            EXPECT_EQ(command->text(), QString(c.text));
            // QUndoStack tries to merge neighbouring commands only when their ids are equal and
            // not -1. With -1, two edits of the same kind in a row stay two entries.
            EXPECT_EQ(command->id(), -1) << c.text;
        }
    });
}

TEST(AssetHistory, TextDataCommandKeepsItsOwnCopiesAndHandsOutFreshOnes)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.titleData.textData->text = "Before";
        a.titleData.transform = At(1, 1);
        // The command is driven by hand, without manager or stack. Its constructor takes the old
        // value, so "Before" and (1, 1) have to be in place already.
        AssetTextDataHistory command(&a.access, &a.title);
        a.titleData.textData->text = "After";
        a.titleData.transform = At(2, 2);
        ASSERT_TRUE(command.takeNewValue());
        // This writes into the live text object after the new value was taken. Had the command
        // kept that object instead of a copy, newValue would now read the changed text.
        a.titleData.textData->text = "changed in place";
        EXPECT_EQ(command.oldValue().text->text, "Before");
        EXPECT_EQ(command.newValue().text->text, "After");

        // These pointers are only compared, never read through, because a later undo or redo may
        // already have replaced the objects they pointed to.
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
            // This spoils the object that redo just handed out. If it were the command's own copy,
            // the second round's redo would bring back this text instead of "After".
            a.titleData.textData->text = "edited in place";
        }
        for (const TextLayerData* given : handedOut) {
            EXPECT_NE(given, command.oldValue().text.get());
            EXPECT_NE(given, command.newValue().text.get());
        }
        EXPECT_EQ(command.oldValue().text->text, "Before");
        EXPECT_EQ(command.newValue().text->text, "After");

        // With the editor type switched to image, undo must not touch the text, so it keeps the
        // value written at the end of the last round.
        a.titleData.editorType = kAssetEditorTypeImage;
        command.undo();
        EXPECT_EQ(a.titleData.textData->text, "edited in place") << "an image asset is left alone";
    });
}

TEST(AssetHistory, GroupChangeToZeroIsImmediateAndToAnotherGroupIsAnnouncedAfterTheIdleMove)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        a.access.groups[&a.clip] = {3, 2};
        std::vector<std::pair<int, int>> seen;
        // The handler reads the group at the moment of the signal, not afterwards. A signal sent
        // before the move was done would therefore record the old group and fail the comparison.
        QObject::connect(AssetHistoryManager::Manager(), &AssetHistoryManager::editDataChanged,
            [&](AssetModel* asset, AssetEditValues*, int change) {
                EXPECT_EQ(change, kChangeGroupIndex);
                seen.emplace_back(a.access.group(asset), a.access.innerGroupIndex(asset));
            });
        ASSERT_TRUE(AssetHistoryManager::RecordGroupChange(&a.clip, 0, 0));
        ASSERT_EQ(seen.size(), 1u) << "group 0 applies at once";
        EXPECT_EQ(seen[0], std::make_pair(0, 0));

        // Going back to group 3 uses the deferred move: until the pump there is no signal and the
        // asset still reads as group 0. Then the move runs and (3, 2) is announced.
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(a.access.group(&a.clip), 0);
        a.access.pumpIdle();
        ASSERT_EQ(seen.size(), 2u) << "after one idle pump";
        EXPECT_EQ(seen[1], std::make_pair(3, 2));
    });
}

namespace {

// Everything the eleven kinds of command write, for three assets, as one comparable text.
QString StateOf(const std::vector<AssetModel*>& assets, FakeEditAccess& access)
{
    QString out;
    for (AssetModel* asset : assets) {
        // Every asset passed in must have edit data, since the pointer is dereferenced unchecked.
        const AssetEditValues& v = *access.editData(asset);
        const AssetEditorTransform& t = v.transform;
        // Default number formatting is exact enough here: the random values are tenths between
        // -100 and 100, so different ones never print alike.
        out += QStringLiteral("%1|%2,%3|%4,%5|%6,%7|%8|%9|%10|")
                   .arg(asset->getKey())
                   .arg(t.anchor.x())
                   .arg(t.anchor.y())
                   .arg(t.position.x())
                   .arg(t.position.y())
                   .arg(t.scale.x())
                   .arg(t.scale.y())
                   .arg(t.rotation)
                   .arg(t.alpha)
                   .arg(t.alphaEnabled);
        out += QStringLiteral("%1|%2,%3,%4,%5|%6|")
                   .arg(v.link)
                   .arg(v.editBox.x())
                   .arg(v.editBox.y())
                   .arg(v.editBox.width())
                   .arg(v.editBox.height())
                   .arg(v.imageCompat);
        out += QString::fromUtf8(QJsonDocument(v.background.toJson()).toJson(QJsonDocument::Compact));
        out += QString::fromUtf8(QJsonDocument(v.foreground.toJson()).toJson(QJsonDocument::Compact));
        // Only assets with text data get this part. It guards the pointer and leaves the image
        // assets' lines shorter.
        if (v.textData) {
            out += QStringLiteral("|%1|%2|%3")
                       .arg(v.textData->text)
                       .arg(v.textData->maxCharacters)
                       .arg(v.textData->adapt);
        }
        // The group lives outside the edit data and is read through the access. Pending moves must
        // be pumped before this function is called, or the text shows the old group.
        out += QStringLiteral("|g%1.%2\n").arg(access.group(asset)).arg(access.innerGroupIndex(asset));
    }
    return out;
}

} // namespace

TEST(AssetHistoryManager, TwoThousandRandomEditsOverEveryKindAllComeBackOnUndoAndRedo)
{
    RunInChild([](const QString&) {
        MakeApplication();
        Assets a;
        AssetModel second(nullptr, AssetModel::kTypeFile, 4, "ak4", "a4", "Second", "second.png");
        AssetEditValues secondData;
        a.access.data[&second] = &secondData;
        const std::vector<AssetModel*> assets{&a.clip, &a.title, &second};
        for (AssetModel* asset : assets) {
            a.access.groups[asset] = {1, 0};
        }
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        // Zero means no limit. With a limit the oldest entries would be dropped, and the run could
        // not be undone back to its first state. Qt accepts the setting only while the stack is
        // empty.
        stack->setUndoLimit(0);
        // The fixed seed makes a failure repeatable with the same build. Adding or removing a
        // single draw changes every edit after it.
        std::mt19937 random(20240613);
        auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Gives tenths from -100 to 100: a draw of 1234 becomes 123.4 - 100, about 23.4.
        auto value = [&pick] { return pick(2001) / 10.0 - 100.0; };

        // Writes a random new value of the kind into the asset's edit data.
        auto edit = [&](AssetEditChange change, AssetModel* asset) {
            AssetEditValues& v = *a.access.editData(asset);
            switch (change) {
            case kChangeTransform:
                v.transform.position = QPointF(value(), value());
                v.transform.rotation = value();
                break;
            case kChangeLink:
                v.link = !v.link;
                break;
            case kChangeEditBox:
                // The added 1 keeps width and height between 1 and 50, so the rectangle is never
                // empty.
                v.editBox = QRect(pick(100), pick(100), pick(50) + 1, pick(50) + 1);
                break;
            case kChangeBackground:
                v.background.loadFromColor(QColor(pick(256), pick(256), pick(256)), QSize(pick(40) + 1, 8), nullptr);
                break;
            case kChangeForeground:
                v.foreground.loadFromColor(QColor(pick(256), pick(256), pick(256)), QSize(8, pick(40) + 1), nullptr);
                break;
            case kChangeBackgroundTransform:
                v.background.setTransform(QPointF(value(), 0), QPointF(value(), value()), QPointF(1, 1), value());
                break;
            case kChangeForegroundTransform:
                v.foreground.setTransform(QPointF(0, value()), QPointF(value(), value()), QPointF(2, 1), value());
                break;
            case kChangeImageCompat:
                v.imageCompat = pick(3);
                break;
            case kChangeTextData:
                // The text pointer is used unchecked. The loop below filters out this kind for the
                // image assets before edit is called.
                v.textData->text = QString::number(pick(100000));
                v.textData->maxCharacters = static_cast<uint16_t>(pick(1000) + 1);
                // The scale is changed together with the text to check that the command restores
                // the transform too.
                v.transform.scale = QPointF(value(), value());
                break;
            case kChangeTransformAndEditBox:
                v.transform.anchor = QPointF(value(), value());
                v.editBox = QRect(pick(100), pick(100), pick(50) + 1, pick(50) + 1);
                break;
            // Groups are not part of the edit data; the loop changes them through
            // RecordGroupChange and never calls edit for this kind.
            case kChangeGroupIndex:
                break;
            }
        };

        // states[i] is the state after i recorded entries, with the untouched start at index 0.
        // There is thus always one state more than there are entries.
        std::vector<QString> states{StateOf(assets, a.access)};
        std::unique_ptr<AssetHistory> pending;
        AssetEditChange pendingChange = kChangeTransform;
        AssetModel* pendingAsset = nullptr;
        // The count can end at 2001, since one pass may record an edit and then a drag. No drag is
        // left open at the end: each pass that records something also closes the pending one.
        while (stack->count() < 2000) {
            const AssetEditChange change = static_cast<AssetEditChange>(pick(kAssetEditChangeCount));
            AssetModel* asset = assets[pick(3)];
            const bool text = asset == &a.title;
            if ((change == kChangeImageCompat && text) || (change == kChangeTextData && !text)) {
                EXPECT_EQ(AssetHistoryManager::Begin(change, asset), nullptr);
                continue;
            }
            // An asset with an open drag is left alone. Otherwise a drag begun at v0, followed by
            // a recorded edit to v1, would undo to v0, while the state saved before the drag's
            // entry holds v1.
            if (asset == pendingAsset) {
                continue;
            }
            if (change == kChangeGroupIndex) {
                ASSERT_TRUE(AssetHistoryManager::RecordGroupChange(asset, pick(4), pick(3)));
                // A move to a group other than 0 is applied only by this pump, which must come
                // before the state is saved.
                a.access.pumpIdle();
            } else if (!pending && pick(4) == 0) {
                // A drag: begun now and recorded after the next edit, which is another asset's.
                pending = AssetHistoryManager::Begin(change, asset);
                ASSERT_NE(pending, nullptr);
                pendingChange = change;
                pendingAsset = asset;
                continue;
            } else if (!AssetHistoryManager::Record(change, asset, [&] { edit(change, asset); })) {
                // A random value that is the one already there changes nothing and records nothing.
                ASSERT_EQ(StateOf(assets, a.access), states.back());
                continue;
            }
            // The state is saved before the drag writes anything, because the drag is a separate
            // entry. Saved later, it would contain values that undoing the drag takes away.
            states.push_back(StateOf(assets, a.access));
            if (pending) {
                // The drag's value is written only now, although its command read the old value
                // before the other asset's edit.
                edit(pendingChange, pendingAsset);
                const bool recorded = AssetHistoryManager::Commit(std::move(pending));
                pendingAsset = nullptr;
                // A drag that ends on the value it started from is not recorded, so it must not
                // add a state either.
                if (recorded) {
                    states.push_back(StateOf(assets, a.access));
                } else {
                    ASSERT_EQ(StateOf(assets, a.access), states.back());
                }
            }
        }
        ASSERT_EQ(stack->count(), static_cast<int>(states.size()) - 1);

        for (int i = static_cast<int>(states.size()) - 1; i > 0; --i) {
            stack->undo();
            // Undoing a group change may only queue the move. It has to run before the comparison
            // and before the next undo.
            a.access.pumpIdle();
            // Undoing entry i must give the state before it: after undoing entry 1 the assets
            // match states[0]. The stack counts from zero, so the text of entry i is at i - 1.
            ASSERT_EQ(StateOf(assets, a.access), states[i - 1])
                << "after undoing entry " << i << " (" << stack->text(i - 1).toStdString() << ")";
        }
        // Redo starts from the fully undone state, so the first redo must produce states[1].
        for (size_t i = 1; i < states.size(); ++i) {
            stack->redo();
            a.access.pumpIdle();
            ASSERT_EQ(StateOf(assets, a.access), states[i]) << "after redoing entry " << i;
        }
    });
}
