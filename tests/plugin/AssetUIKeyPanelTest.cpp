// The UI key panel: keys typed as they are, cleared, refused when another asset has them, and the recent keys
// with their cap and drop-down list.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "ParamColumnTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetUIKeyPanel.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::EditableAssets;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;

namespace {

// Has to be the very key under which the panel stores its list; with another one the tests would
// prepare and read a setting the panel never looks at.
const char* const kRecentKey = "user/recentUIKeys";

// Reads the stored setting and not the panel's copy, so it shows what was really saved. An absent
// setting gives an empty list.
QStringList RecentKeys()
{
    return GlobalSettingModel::StringListValue(kRecentKey, QStringList());
}

// Setting the text alone does not accept it; the Return key does. The whole text is replaced, so
// what the field held before plays no part.
void Type(AssetUIKeyPanel& panel, const QString& text)
{
    panel.keyField()->setText(text);
    QTest::keyClick(panel.keyField(), Qt::Key_Return);
}

QStringList CompleterKeys(const AssetUIKeyPanel& panel)
{
    QStringList keys;
    // This is the completer's full source model and not its filtered completions, so the result
    // does not depend on the text in the field.
    QAbstractItemModel* model = panel.completer()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        keys << model->index(row, 0).data().toString();
    }
    return keys;
}

} // namespace

TEST(AssetUIKeyPanel, TypedKeysAreStoredAsTypedOrClearedOrLeftAlone)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            const char* name;
            const char* oldKey;
            const char* typed;
            const char* stored;
            bool signalled;
            // The list expected afterwards, newest first. Clearing a key and typing the asset's
            // own key again both leave it as it was.
            QStringList recent;
        } cases[] = {
            {"spaces around and inside are kept", "", " my key ", " my key ", true, {" my key ", "older"}},
            {"only spaces clear the key", "title", "   ", "", true, {"older"}},
            {"the asset's own key changes nothing", "title", "title", "title", false, {"older"}},
            {"a key differing from another only in case", "", "Taken", "Taken", true, {"Taken", "older"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The setting outlasts a round of the loop, so each row starts again from the same
            // single key.
            GlobalSettingModel::SetValue(kRecentKey, QStringList{"older"});
            EditableAssets assets;
            // A second asset with a similar key, for the last row: the search for duplicates
            // respects case, so Taken is accepted next to taken.
            assets.addImage("taken");
            AssetEditorImageDataModel* data = assets.addImage(c.oldKey);
            AssetUIKeyPanel panel(data, nullptr);
            panel.updateFromModel();
            EXPECT_EQ(panel.keyField()->text(), QString::fromUtf8(c.oldKey));
            // Attached after the refresh, so it counts only what the typing sends.
            QSignalSpy changed(&panel, &AssetUIKeyPanel::notifyUIKeyPanelChangeUIKey);
            Type(panel, QString::fromUtf8(c.typed));
            // Spaces are looked at only to tell whether the key is empty: three spaces are stored
            // as no key at all, while the spaces around a real key stay part of it.
            EXPECT_EQ(data->getAssetModel()->getUIKey(), QString::fromUtf8(c.stored));
            EXPECT_EQ(changed.count(), c.signalled ? 1 : 0);
            EXPECT_EQ(RecentKeys(), c.recent);
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0) << "UI keys are not in the undo history";
        }
    });
}

TEST(AssetUIKeyPanel, ClearButtonEmptiesFieldAndKey)
{
    RunInChild([](const QString&) {
        MakeApplication();
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage("title");
        AssetUIKeyPanel panel(data, nullptr);
        panel.updateFromModel();
        QSignalSpy changed(&panel, &AssetUIKeyPanel::notifyUIKeyPanelChangeUIKey);
        // The click is enough: the key is cleared and signalled without Return being pressed in
        // the field.
        panel.clearButton()->click();
        EXPECT_EQ(data->getAssetModel()->getUIKey(), QString());
        EXPECT_EQ(panel.keyField()->text(), QString());
        EXPECT_EQ(changed.count(), 1);
    });
}

TEST(AssetUIKeyPanel, RecentKeysKeepThirtyNewestFirst)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The list is exactly full, from k0 as the newest to k29 as the oldest.
        QStringList thirty;
        for (int i = 0; i < 30; ++i) {
            thirty << QStringLiteral("k%1").arg(i);
        }
        EditableAssets assets;
        AssetEditorImageDataModel* data = assets.addImage();

        const struct {
            const char* typed;
            const char* last;
            const char* why;
        } cases[] = {
            {"new", "k28", "the oldest key is dropped"},
            {"k17", "k29", "a key in the list moves to the front"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Written before the panel is made, because the panel reads the recent keys when it is
            // constructed.
            GlobalSettingModel::SetValue(kRecentKey, thirty);
            AssetUIKeyPanel panel(data, nullptr);
            Type(panel, c.typed);
            const QStringList recent = RecentKeys();
            // The new key would make 31, so k29 falls out and k28 is last. Typing k17 only moves
            // it: the list still has 30 different keys and k29 keeps its place.
            ASSERT_EQ(recent.size(), 30);
            EXPECT_EQ(recent.front(), c.typed);
            // Guards against a key being put in front without its old place being removed.
            EXPECT_EQ(recent.count(c.typed), 1);
            EXPECT_EQ(recent.back(), c.last) << c.why;
            EXPECT_EQ(CompleterKeys(panel), recent) << "the accepted key rebuilt the drop-down list";
        }
    });
}

TEST(AssetUIKeyPanel, KeyOfAnotherAssetIsRefusedWithTheMessage)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GlobalSettingModel::SetValue(kRecentKey, QStringList{"older"});
        EditableAssets assets;
        assets.addImage("taken");
        AssetEditorImageDataModel* data = assets.addImage("mine");
        // Declared before the panel, its child, so that the panel is destroyed first and the
        // parent does not try to delete an object on the stack.
        QWidget page;
        AssetUIKeyPanel panel(data, &page);
        panel.updateFromModel();
        QSignalSpy changed(&panel, &AssetUIKeyPanel::notifyUIKeyPanelChangeUIKey);
        // Has to exist before the key is typed, since the message comes up while the Return key is
        // being handled.
        MessageBoxCatcher boxes;
        Type(panel, "taken");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Duplicated UI key");
        EXPECT_EQ(boxes.boxes()[0].text, "This UI key is taken. Please set try one");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        // A refusal undoes the typing: the field shows the old key again, and the model, the
        // signal and the recent keys are untouched.
        EXPECT_EQ(panel.keyField()->text(), "mine");
        EXPECT_EQ(data->getAssetModel()->getUIKey(), "mine");
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(RecentKeys(), QStringList{"older"});
    });
}

TEST(AssetUIKeyPanel, ClickingIntoTheFieldOpensTheRecentKeysButTabbingDoesNot)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GlobalSettingModel::SetValue(kRecentKey, QStringList{"one", "two"});
        EditableAssets assets;
        AssetUIKeyPanel panel(assets.addImage(), nullptr);
        panel.show();

        // The reason carried by the focus event is what decides. Sending it directly makes the
        // test independent of which window is active.
        QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(panel.keyField(), &tabbed);
        EXPECT_FALSE(panel.completer()->popup()->isVisible());

        QFocusEvent clicked(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(panel.keyField(), &clicked);
        EXPECT_TRUE(panel.completer()->popup()->isVisible());
        // The field is empty, and an empty text matches every key, so the whole list is offered.
        EXPECT_EQ(panel.completer()->completionCount(), 2);
    });
}

TEST(AssetUIKeyPanel, ReloadedRecentKeysReachTheListOnlyWithTheNextAcceptedKey)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GlobalSettingModel::SetValue(kRecentKey, QStringList{"one"});
        EditableAssets assets;
        AssetUIKeyPanel panel(assets.addImage(), nullptr);
        // Changes the setting behind the panel, as if the keys had been stored from elsewhere. The
        // panel still holds the list it read when it was made.
        GlobalSettingModel::SetValue(kRecentKey, QStringList{"two", "one"});
        // Reloads the panel's own list only; the completer keeps the model that was built from the
        // earlier one.
        panel.updateRecentUIKeyStrings();
        EXPECT_EQ(panel.recentKeys(), (QStringList{"two", "one"}));
        EXPECT_EQ(CompleterKeys(panel), QStringList{"one"});
        // The accepted key goes in front of the reloaded list, and the completer is rebuilt from
        // the result. Had the reload been lost, two would be absent here.
        Type(panel, "three");
        EXPECT_EQ(CompleterKeys(panel), (QStringList{"three", "two", "one"}));
    });
}
