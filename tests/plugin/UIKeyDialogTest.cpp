// The UI-key input dialog: the recent keys in the settings store, picking a key, and the keys that close it.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "Model/GlobalSettingModel.h"
#include "support/UiTestKit.h"
#include "View/UIKeyInputDialog.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Reads the store afresh on each call, so an expectation sees what a dialog has written and not
// what it shows.
QStringList Stored()
{
    return GlobalSettingModel::StringListValue("user/recentUIKeys", QStringList());
}

// Reads the list widget itself, row by row from the top, so it can be compared with Stored() to
// tell the display from the store.
QStringList Shown(const UIKeyInputDialog& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.recentList()->count(); ++i)
        texts << dialog.recentList()->item(i)->text();
    return texts;
}

// Confirms text in a dialog shown over the stored keys.
void Record(const QString& text)
{
    UIKeyInputDialog dialog(nullptr);
    // Showing comes before recording here; RecordingBeforeShowingKeepsTheStoredKeys covers a
    // dialog that records without having been shown.
    dialog.show();
    dialog.setTextValue(text);
    dialog.updateRecentKey();
}

} // namespace

TEST(UIKeyDialog, RecentKeysKeepThirtyNewestFirstAndMoveARepeatToTheTop)
{
    RunInChild([](const QString&) {
        MakeApplication();
        QStringList thirty;
        // Gives key0 to key29, with key0 the newest and key29 the oldest, since the front of the
        // stored list is its newest end.
        for (int i = 0; i < 30; ++i)
            thirty << QString("key%1").arg(i);
        GlobalSettingModel::SetValue("user/recentUIKeys", thirty);

        Record("fresh");
        QStringList expected = thirty;
        // The list is already at its limit of thirty, so adding "fresh" pushes out key29 and
        // leaves fresh, key0 ... key28.
        expected.removeLast();
        expected.prepend("fresh");
        EXPECT_EQ(Stored(), expected) << "the oldest key gives way";

        Record("key10");
        // Only the position changes: key10 leaves its place between key9 and key11 and goes to the
        // front, so key28 is still last.
        expected.removeAll("key10");
        expected.prepend("key10");
        EXPECT_EQ(Stored(), expected) << "a repeated key moves up without growing the list";
        EXPECT_EQ(Stored().size(), 30);

        Record("KEY10");
        EXPECT_EQ(Stored().front(), "KEY10") << "letter case makes a new key";
        EXPECT_EQ(Stored().size(), 30);
        // KEY10 counts as a new entry, so the last one had to go: key29 went for "fresh", and now
        // key28 goes for KEY10.
        EXPECT_FALSE(Stored().contains("key28"));

        Record("");
        EXPECT_EQ(Stored().front(), "") << "the dialog records whatever its editor holds";

        // A second dialog lists the stored keys, newest at the top.
        UIKeyInputDialog again(nullptr);
        again.show();
        EXPECT_EQ(Shown(again), Stored());
    });
}

TEST(UIKeyDialog, RecordingBeforeShowingKeepsTheStoredKeys)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GlobalSettingModel::SetValue("user/recentUIKeys", QStringList {"a", "b"});
        UIKeyInputDialog dialog(nullptr);
        // No show() precedes this, so the stored "a" and "b" must survive even though the dialog
        // was never displayed.
        dialog.setTextValue("c");
        dialog.updateRecentKey();
        EXPECT_EQ(Stored(), (QStringList {"c", "a", "b"}));
    });
}

TEST(UIKeyDialog, PickingARecentKeyFillsTheEditorAndKeepsTheDialogOpen)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GlobalSettingModel::SetValue("user/recentUIKeys", QStringList {"title", "logo"});
        UIKeyInputDialog dialog(nullptr);
        dialog.show();
        dialog.setTextValue("typed");
        // Row 1 is "logo", the second stored key; picking a row other than the top one shows that
        // the click position decides.
        QListWidgetItem* logo = dialog.recentList()->item(1);
        // Mouse events of an item view arrive at its viewport, and visualItemRect gives viewport
        // coordinates, so the click must be sent there.
        QTest::mouseClick(dialog.recentList()->viewport(), Qt::LeftButton, Qt::NoModifier,
            dialog.recentList()->visualItemRect(logo).center());
        EXPECT_EQ(dialog.getTextValue(), "logo");
        EXPECT_TRUE(dialog.isVisible());
        // 0 is QDialog::Rejected, which is also the result of a dialog nobody has closed; with the
        // visibility check it shows that picking does not confirm.
        EXPECT_EQ(dialog.result(), 0);
    });
}

TEST(UIKeyDialog, ReturnAndEnterConfirmAndEscapeCancelsFromEveryPart)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            Qt::Key key;
            int result;
        } keys[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Enter, QDialog::Accepted},
            {Qt::Key_Escape, QDialog::Rejected}};
        for (const auto& k : keys) {
            // Each key is sent to each of the four targets with a new dialog, because a key press
            // closes the dialog it is sent to.
            for (int part = 0; part < 4; ++part) {
                SCOPED_TRACE(testing::Message() << "key " << k.key << " part " << part);
                UIKeyInputDialog dialog(nullptr);
                dialog.show();
                dialog.setTextValue("one line");
                QWidget* targets[] = {dialog.keyEditor(), dialog.recentList(), dialog.confirmButton(),
                    dialog.cancelButton()};
                // Starts from the opposite result, so the check below passes only if the key press
                // set it. A new dialog already holds Rejected, and Escape would otherwise match
                // without doing anything.
                QDialog::DialogCode start = k.result == QDialog::Accepted ? QDialog::Rejected : QDialog::Accepted;
                dialog.setResult(start);
                QTest::keyClick(targets[part], k.key);
                EXPECT_EQ(dialog.result(), k.result);
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(dialog.getTextValue(), "one line") << "Return does not start a new line";
            }
        }
    });
}
