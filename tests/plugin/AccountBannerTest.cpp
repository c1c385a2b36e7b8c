// The designer banner: who is signed in, the avatar from the image cache, the gift button's red dot.
#include <QApplication>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include "Helper/CacheUtils.h"
#include "Model/DesignerModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AccountBanner.h"
#include "View/CustomizeWidget.h"
#include "WebServiceStandIn.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::WebServiceStandIn;

namespace {

void SignIn(const QString& name, const QString& avatar)
{
    DesignerModel* d = DesignerModel::Current();
    d->email = "ana@example.com";
    d->token = "t";
    d->userName = name;
    d->userAvatar = avatar;
}

// The colour at the centre of the label's pixmap; invalid when it has none.
QColor Centre(const QLabel* label)
{
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

} // namespace

TEST(PluginDesignerBanner, SignedOutShowsPleaseLoginOnAGreyDisc)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        DesignerBannerWidget banner(nullptr);
        EXPECT_EQ(banner.nameLabel()->text(), "Please Login");
        EXPECT_TRUE(banner.avatarLabel()->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(banner.avatarLabel()->styleSheet(), "background-color:#333333;border-radius:12px");
        EXPECT_EQ(banner.height(), 30);
    });
}

TEST(PluginDesignerBanner, AvatarFromCacheAtOnceFromDownloadLaterAndKeptOnFailure)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        NetworkUtils::setTrustedCertificates(service.authority());
        WebServiceStandIn::Route blue;
        blue.body = PluginTest::PngBytes(Qt::blue, QSize(8, 8));
        service.route("/blue.png", blue);
        const QString cached = service.baseUrl() + "cached.png";
        QFile file(CacheUtils::cacheImagePath(cached));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PluginTest::PngBytes(Qt::green, QSize(8, 8)));
        file.close();

        DesignerBannerWidget banner(nullptr);
        SignIn("Ana", cached);
        banner.updateProfile();
        EXPECT_EQ(banner.nameLabel()->text(), "Ana");
        EXPECT_EQ(Centre(banner.avatarLabel()), QColor(Qt::green)) << "cached: shown at once";

        DesignerModel::Current()->userAvatar = service.baseUrl() + "blue.png";
        banner.updateProfile();
        EXPECT_EQ(Centre(banner.avatarLabel()), QColor(Qt::green)) << "until the download ends";
        ASSERT_TRUE(ProcessEventsUntil([&]() { return Centre(banner.avatarLabel()) == QColor(Qt::blue); }));
        const QPixmap round = banner.avatarLabel()->pixmap(Qt::ReturnByValue);
        EXPECT_EQ(round.toImage().pixelColor(0, 0).alpha(), 0) << "the corner is outside the circle";

        DesignerModel::Current()->userAvatar = service.baseUrl() + "missing.png";
        banner.updateProfile();
        ProcessEventsUntil([&]() { return service.count("/missing.png") == 1; });
        ProcessEventsUntil([]() { return false; }, 300);
        EXPECT_EQ(Centre(banner.avatarLabel()), QColor(Qt::blue)) << "a failed download keeps the picture";

        DesignerModel::ClearDesignerData();
        banner.updateProfile();
        EXPECT_EQ(banner.nameLabel()->text(), "Please Login");
        EXPECT_TRUE(banner.avatarLabel()->pixmap(Qt::ReturnByValue).isNull());
    });
}

TEST(PluginDesignerBanner, RedDotUntilTheGiftIsClickedOnce)
{
    RunInChild([](const QString&) {
        PluginTest::MakeApplication();
        int clicks = 0;
        {
            DesignerBannerWidget banner(nullptr);
            QObject::connect(&banner, &DesignerBannerWidget::sig_giftLabelClicked, [&]() { ++clicks; });
            ASSERT_NE(banner.redDot(), nullptr);
            EXPECT_FALSE(banner.redDot()->isHidden());
            EXPECT_EQ(banner.redDot()->geometry(), QRect(12, -3, 15, 15));
            emit banner.giftLabel()->clicked();
            EXPECT_TRUE(banner.redDot()->isHidden());
            EXPECT_EQ(clicks, 1);
        }
        EXPECT_FALSE(GlobalSettingModel::BoolValue("user/bannerRedDot", true));
        DesignerBannerWidget next(nullptr);
        QObject::connect(&next, &DesignerBannerWidget::sig_giftLabelClicked, [&]() { ++clicks; });
        EXPECT_EQ(next.redDot(), nullptr) << "stays hidden on the next start";
        emit next.giftLabel()->clicked();
        EXPECT_EQ(clicks, 2);
    });
}
