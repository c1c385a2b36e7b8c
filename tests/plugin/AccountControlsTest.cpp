// The account forms' send-code button and mobile-number rule.
#include <QTimer>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "View/AccountFormControls.h"
#include "support/UiTestKit.h"

using NQVideoEngine::Fennick::CountDownButton;
using NQVideoEngine::Fennick::IsMobileNumber;
using PluginTest::RunInChild;

namespace {

void InvokeTick(CountDownButton* button)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "timerEvent"));
}

} // namespace

TEST(PluginAccountControls, CountDownShowsSecondsLeftIgnoresBadStartsAndCancels)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        CountDownButton button("Send Code", nullptr);
        for (int bad : {0, -3}) {
            button.startCountDown(bad);
            EXPECT_TRUE(button.isEnabled());
            EXPECT_EQ(button.text(), "Send Code");
            EXPECT_FALSE(button.tickTimer()->isActive());
        }
        button.cancelCountDown();
        EXPECT_EQ(button.text(), "Send Code") << "cancel on an idle button changes nothing";

        button.startCountDown(60);
        EXPECT_EQ(button.text(), "60s");
        EXPECT_FALSE(button.isEnabled());
        EXPECT_TRUE(button.tickTimer()->isActive());
        EXPECT_EQ(button.tickTimer()->interval(), 1000);
        EXPECT_EQ(button.tickTimer()->timerType(), Qt::PreciseTimer);
        InvokeTick(&button);
        EXPECT_EQ(button.text(), "59s");
        button.startCountDown(60);
        EXPECT_EQ(button.text(), "59s") << "a second start while counting changes nothing";
        for (int i = 0; i < 58; ++i) {
            InvokeTick(&button);
        }
        EXPECT_EQ(button.text(), "1s");
        InvokeTick(&button);
        EXPECT_EQ(button.text(), "Send Code");
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(button.tickTimer()->isActive());

        button.startCountDown(5);
        InvokeTick(&button);
        button.cancelCountDown();
        EXPECT_EQ(button.text(), "Send Code");
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(button.tickTimer()->isActive());
        button.startCountDown(3);
        EXPECT_EQ(button.text(), "3s") << "the next count-down starts afresh";
    });
}

TEST(PluginAccountControls, MobileNumberRuleTellsNumbersFromAddresses)
{
    const struct {
        const char* account;
        bool mobile;
    } cases[] = {
        {"13812345678", true}, {"19912345678", true}, {"14512345678", true}, {"1381234567", false},
        {"138123456789", false}, {"12812345678", false}, {"14212345678", false}, {"19412345678", false},
        {"+8613812345678", false}, {"138 1234 5678", false}, {"ana@example.com", false},
        {"\xef\xbc\x91\x33\x38\x31\x32\x33\x34\x35\x36\x37\x38", false}, // a full-width first digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMobileNumber(QString::fromUtf8(c.account)), c.mobile) << c.account;
    }
}
