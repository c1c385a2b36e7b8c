// The account page stack: one form at a time, moves between forms, its signals and the dialog around it.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "PluginTestSupport.h"
#include "View/DesignerAccountWidget.h"
#include "View/DesignerChangeProfileWidget.h"
#include "View/DesignerLoginWidget.h"
#include "View/DesignerRegisterWidget.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::LoginTraceMessages;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;

namespace {

// The predicate never holds, so the wait ends only at its time limit. Checks that something did
// not happen need this, because queued calls get the whole period to run before the trace is read.
void Settle(int ms)
{
    ProcessEventsUntil([] { return false; }, ms);
}

} // namespace

// The trace is a file that keeps growing, so the counts carry on from one stack to the next: 0
// right after construction, 1 once events have run, still 1 after a return to sign-in, and 2 when
// a second stack first shows sign-in.
TEST(PluginAccountStack, SignInPageTracesItsStateAndSignsInByItselfOncePerStack)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        {
            // The inner scope destroys this stack before the next one is built, so a further
            // "autoLogin ENTER" can come only from the later stack.
            DesignerAccountWidget stack(DesignerAccountWidget::StateLogin);
            ASSERT_NE(qobject_cast<DesignerLoginWidget*>(stack.currentPage()), nullptr);
            EXPECT_TRUE(LoginTraceMessages().contains("resetState state=1"));
            EXPECT_EQ(LoginTraceMessages().count("autoLogin ENTER"), 0) << "queued, not run inside the constructor";
            Settle(50);
            EXPECT_EQ(LoginTraceMessages().count("autoLogin ENTER"), 1);

            stack.resetState(DesignerAccountWidget::StateRegister);
            stack.resetState(DesignerAccountWidget::StateLogin);
            Settle(50);
            EXPECT_EQ(LoginTraceMessages().count("autoLogin ENTER"), 1) << "back on sign-in: no second auto sign-in";
        }
        // Starting on registration must leave the count at 1: the automatic sign-in belongs to
        // showing the sign-in page, not to building a stack.
        DesignerAccountWidget later(DesignerAccountWidget::StateRegister);
        Settle(50);
        EXPECT_EQ(LoginTraceMessages().count("autoLogin ENTER"), 1);
        emit qobject_cast<DesignerRegisterWidget*>(later.currentPage())->shouldLogin();
        Settle(50);
        EXPECT_EQ(later.state(), DesignerAccountWidget::StateLogin);
        EXPECT_EQ(LoginTraceMessages().count("autoLogin ENTER"), 2) << "the first sign-in page of this stack";
    });
}

TEST(PluginAccountStack, LinksMoveBetweenPagesAndThePreviousPageIsDeletedLater)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        DesignerAccountWidget stack(DesignerAccountWidget::StateLogin);
        // The rows form one walk, so their order matters: each link goes to the page the row
        // before it left open. Row 5 sends "anything" to the registration page, which answers with
        // sign-in, while row 8 sends "#other" to the sign-in page, which answers with
        // registration.
        const struct {
            const char* link;
            DesignerAccountWidget::State to;
        } steps[] = {
            {"#forget_password", DesignerAccountWidget::StateFindPassword},
            {"#go_registration", DesignerAccountWidget::StateRegister},
            {"#go_login", DesignerAccountWidget::StateLogin},
            {"#go_registration", DesignerAccountWidget::StateRegister},
            {"anything", DesignerAccountWidget::StateLogin},
            {"#forget_password", DesignerAccountWidget::StateFindPassword},
            {"#go_login", DesignerAccountWidget::StateLogin},
            {"#other", DesignerAccountWidget::StateRegister},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.link);
            // QPointer turns null when its widget is destroyed, which lets the checks below tell a
            // page that is only waiting for deletion from one that is gone.
            QPointer<QWidget> before = stack.currentPage();
            // The slot is called by name through the meta-object. Page and test share a thread, so
            // the call is direct and the move is finished when it returns.
            ASSERT_TRUE(QMetaObject::invokeMethod(before, "labelLinkClicked", Q_ARG(QString, QString(step.link))));
            EXPECT_EQ(stack.state(), step.to);
            EXPECT_FALSE(before.isNull()) << "deleted later, not inside its own signal";
            // No event loop runs here, so the deferred deletion has to be delivered by hand. Only
            // that event type is sent; other posted events stay queued.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(before.isNull());
            // One item in the layout shows that the old page's entry went away with the page and
            // that entries do not pile up over the eight moves.
            EXPECT_EQ(stack.layout()->count(), 1);
            EXPECT_EQ(stack.layout()->itemAt(0)->widget(), stack.currentPage());
        }
        EXPECT_TRUE(LoginTraceMessages().contains("resetState state=2"));
    });
}

TEST(PluginAccountStack, RegistrationReportsSignInBeforeTheProfileFormAndSignInKeepsItsPage)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        DesignerAccountWidget stack(DesignerAccountWidget::StateRegister);
        QStringList seen;
        // The slot notes which page is current at the moment of the signal. Seeing the
        // registration class proves that the signal comes before the switch to the profile form;
        // sent after the switch, it would record the profile class.
        QObject::connect(&stack, &DesignerAccountWidget::designerLoggedin,
            [&] { seen << stack.currentPage()->metaObject()->className(); });
        emit qobject_cast<DesignerRegisterWidget*>(stack.currentPage())->shouldEditProfile();
        EXPECT_EQ(seen, QStringList{"NQVideoEngine::Fennick::DesignerRegisterWidget"});
        EXPECT_EQ(stack.state(), DesignerAccountWidget::StateChangeProfile);
        ASSERT_NE(qobject_cast<DesignerChangeProfileWidget*>(stack.currentPage()), nullptr);
        int updated = 0;
        QObject::connect(&stack, &DesignerAccountWidget::designerProfileUpdated, [&] { ++updated; });
        emit qobject_cast<DesignerChangeProfileWidget*>(stack.currentPage())->profileUpdated();
        EXPECT_EQ(updated, 1);
        EXPECT_EQ(stack.state(), DesignerAccountWidget::StateChangeProfile);

        stack.resetState(DesignerAccountWidget::StateLogin);
        QWidget* login = stack.currentPage();
        int finished = 0;
        QObject::connect(&stack, &DesignerAccountWidget::designerLoginFinished, [&] { ++finished; });
        // Unlike the registration signal, a finished sign-in is only passed on. The same page
        // pointer afterwards shows that the page was neither replaced nor rebuilt.
        emit qobject_cast<DesignerLoginWidget*>(login)->loginFinished(true);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(stack.currentPage(), login);
    });
}

TEST(PluginAccountStack, StateOutsideTheTableEmptiesTheStackAndDialogsTitleByState)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        DesignerAccountWidget stack(DesignerAccountWidget::StateFindPassword);
        QPointer<QWidget> page = stack.currentPage();
        // 7 has no page, yet the old page must still be removed and the state traced. What remains
        // is an empty layout and a null current page, so callers of currentPage() have to expect
        // null.
        stack.resetState(static_cast<DesignerAccountWidget::State>(7));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(page.isNull());
        EXPECT_EQ(stack.currentPage(), nullptr);
        EXPECT_EQ(stack.layout()->count(), 0);
        EXPECT_TRUE(LoginTraceMessages().contains("resetState state=7"));

        // States are plain integers here so that 9, which has no page, can stand in the table. Its
        // dialog still opens at the usual minimum size, keeps 9 as its state and has an empty
        // title.
        const struct {
            int state;
            const char* title;
        } dialogs[] = {{0, "Welcome to register as a designer!"}, {1, "Designer login"}, {2, "Reset Password"},
            {3, "Change Profile"}, {9, ""}};
        for (const auto& d : dialogs) {
            DesignerAccountDialog dialog(nullptr, static_cast<DesignerAccountWidget::State>(d.state));
            EXPECT_EQ(dialog.windowTitle(), d.title) << d.state;
            EXPECT_EQ(dialog.minimumSize(), QSize(900, 600));
            EXPECT_EQ(dialog.accountWidget->state(), d.state);
        }
        DesignerAccountDialog profile(nullptr, DesignerAccountWidget::StateChangeProfile);
        // The loop below would pass without checking anything if the form had no labels, so their
        // presence is established first.
        EXPECT_TRUE(profile.accountWidget->currentPage()->findChildren<QLabel*>().size() > 0);
        for (QLabel* label : profile.accountWidget->currentPage()->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains("href")) << "the profile form has no links";
        }
    });
}
