// The article and wish lists against the loopback web-service stand-in.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>

#include <gtest/gtest.h>

#include "Model/GlobalSettingModel.h"
#include "Model/NetworkUtils.h"
#include "PluginTestSupport.h"
#include "View/AccountProductList.h"
#include "View/AccountWishlist.h"
#include "View/ClickableListWidget.h"
#include "WebServiceStandIn.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::ProcessEventsUntil;
using PluginTest::RunInChild;
using PluginTest::WebServiceStandIn;

namespace {

// The article route of a group of `count` articles served in pages of 10; total left out when negative.
std::function<WebServiceStandIn::Route(const WebServiceStandIn::Request&)> Articles(
    int count, int total, const QString& coverBase)
{
    return [count, total, coverBase](const WebServiceStandIn::Request& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const int page = body.value("page").toInt();
        QJsonArray articles;
        for (int i = (page - 1) * 10; i < qMin(count, page * 10); ++i) {
            articles.append(QJsonObject{{"id", 1000 + i}, {"title", QString("article %1").arg(i)},
                {"cover_image", i == 0 ? coverBase + "c.png" : QString()}, {"like_number", i}});
        }
        QJsonObject data{{"data", articles}};
        if (total >= 0) {
            data.insert("total", total);
        }
        WebServiceStandIn::Route route;
        route.body = QJsonDocument(QJsonObject{{"errno", 0}, {"data", data}}).toJson();
        return route;
    };
}

QList<int> RequestedPages(const WebServiceStandIn& service, const QByteArray& path, QStringList* groups = nullptr)
{
    QList<int> pages;
    for (const WebServiceStandIn::Request& request : service.requests()) {
        if (request.path == path) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            pages.append(body.value("page").toInt());
            if (groups != nullptr) {
                groups->append(body.value("group").toString());
            }
        }
    }
    return pages;
}

void UseService(const WebServiceStandIn& service)
{
    NetworkUtils::setTrustedCertificates(service.authority());
    GlobalSettingModel::SetValue("web/serviceAddress", service.baseUrl());
    GlobalSettingModel::SetValue("web/communityAddress", QString("https://community.example/"));
}

} // namespace

TEST(PluginAccountLists, TwentyFiveArticlesFetchPagesOneToThreeThenStop)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        UseService(service);
        service.route("/web/zudezoda/article_list", Articles(25, 25, service.baseUrl()));
        service.route("/c.png?imageView2/1/w/120/h/90", WebServiceStandIn::Route());

        ProductListView view("products", nullptr); // not shown: no scroll bar, so each page asks for the next
        view.refreshViewData(false);
        // Every page, and the one cover's thumbnail, however long a loaded machine takes. A page that is not the
        // last asks for the next as it arrives, so once all are loaded and none is on its way, none is asked.
        ASSERT_TRUE(ProcessEventsUntil(
            [&]() {
                return view.allLoaded() && !view.loading() && service.count("/c.png?imageView2/1/w/120/h/90") == 1;
            },
            PluginTest::kUntilDone));
        QStringList groups;
        EXPECT_EQ(RequestedPages(service, "/web/zudezoda/article_list", &groups), (QList<int>{1, 2, 3}));
        EXPECT_EQ(groups, (QStringList{"products", "products", "products"}));
        EXPECT_EQ(view.listWidget()->count(), 25);

        // Asked for more with all loaded, the view sends nothing: sending a request marks it loading at once.
        view.refreshViewData(true);
        EXPECT_FALSE(view.loading());
        EXPECT_EQ(RequestedPages(service, "/web/zudezoda/article_list").size(), 3);

        PluginTest::UrlCatcher catcher;
        emit view.listWidget()->itemClicked(view.listWidget()->item(22));
        ASSERT_EQ(catcher.urls().size(), 1u);
        EXPECT_EQ(catcher.urls()[0], QUrl("https://community.example/page/article_detail?id=1022"));
    });
}

TEST(PluginAccountLists, MissingTotalStopsAfterTheFirstPage)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        UseService(service);
        service.route("/web/zudezoda/article_list", Articles(25, -1, QString()));
        ProductListView view("course", nullptr);
        view.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&]() { return view.allLoaded() && !view.loading(); }));
        ProcessEventsUntil([]() { return false; }, 300);
        EXPECT_EQ(RequestedPages(service, "/web/zudezoda/article_list"), (QList<int>{1}));
        EXPECT_EQ(view.listWidget()->count(), 10);
    });
}

TEST(PluginAccountLists, WithoutServiceAddressNothingIsSent)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        NetworkUtils::setTrustedCertificates(service.authority());
        ProductListView view("products", nullptr);
        view.refreshViewData(false);
        EXPECT_TRUE(view.loading());
        ASSERT_TRUE(ProcessEventsUntil([&]() { return !view.loading(); }));
        EXPECT_EQ(view.listWidget()->count(), 0);
        EXPECT_FALSE(view.allLoaded());
        EXPECT_EQ(service.connections(), 0);
    });
}

namespace {

WebServiceStandIn::Route Reply(const QJsonObject& reply)
{
    WebServiceStandIn::Route route;
    route.body = QJsonDocument(reply).toJson();
    return route;
}

} // namespace

TEST(PluginAccountLists, WishesFetchEveryPageAndClickOpensTheWish)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        UseService(service);
        service.route("/web/zudezoda/wish_list", [](const WebServiceStandIn::Request& request) {
            const int page = QJsonDocument::fromJson(request.body).object().value("page").toInt();
            QJsonArray wishes;
            for (int i = (page - 1) * 10; i < qMin(15, page * 10); ++i) {
                wishes.append(QJsonObject{{"id", 2000 + i}, {"title", QString("wish %1").arg(i)}, {"status", 7}});
            }
            return Reply(QJsonObject{{"errno", 0}, {"data", QJsonArray{QJsonObject{{"list", wishes}, {"total", 15}}}}});
        });
        WishlistView view(nullptr);
        view.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&]() { return view.allLoaded() && !view.loading(); }));
        ProcessEventsUntil([]() { return false; }, 300);
        EXPECT_EQ(RequestedPages(service, "/web/zudezoda/wish_list"), (QList<int>{1, 2}));
        EXPECT_EQ(view.listWidget()->count(), 15);

        PluginTest::UrlCatcher catcher;
        emit view.listWidget()->itemClicked(view.listWidget()->item(12));
        ASSERT_EQ(catcher.urls().size(), 1u);
        EXPECT_EQ(catcher.urls()[0], QUrl("https://community.example/page/wish_detail?id=2012"));

        EXPECT_TRUE(WishlistView::StatusLabel(7).isEmpty());
        EXPECT_FALSE(WishlistView::StatusColor(7).isValid());
        EXPECT_EQ(WishlistView::StatusLabel(4), "Rejected");
        EXPECT_EQ(WishlistView::StatusColor(1), QColor(108, 162, 30));
    });
}

TEST(PluginAccountLists, WishRepliesAndWhatTheyLeave)
{
    const QJsonObject wish{{"id", 1}, {"title", "w"}};
    const struct {
        const char* name;
        QJsonObject reply;
        int rows;
        bool allLoaded;
    } cases[] = {
        {"data is an object", QJsonObject{{"errno", 0}, {"data", QJsonObject{{"list", QJsonArray{wish}}}}}, 0, false},
        {"no list", QJsonObject{{"errno", 0}, {"data", QJsonArray{QJsonObject{{"total", 3}}}}}, 0, false},
        {"total 0",
            QJsonObject{{"errno", 0}, {"data", QJsonArray{QJsonObject{{"list", QJsonArray{wish}}, {"total", 0}}}}}, 1,
            true},
        {"empty first page", QJsonObject{{"errno", 0}, {"data", QJsonArray{QJsonObject{{"list", QJsonArray{}}}}}}, 0,
            true},
    };
    for (const auto& c : cases) {
        RunInChild([&c](const QString& temp) {
            PluginTest::MakeApplication();
            WebServiceStandIn service(temp);
            UseService(service);
            service.route("/web/zudezoda/wish_list", Reply(c.reply));
            WishlistView view(nullptr);
            view.refreshViewData(false);
            ASSERT_TRUE(ProcessEventsUntil([&]() {
                return service.count("/web/zudezoda/wish_list") > 0 && !view.loading();
            })) << c.name;
            ProcessEventsUntil([]() { return false; }, 300);
            EXPECT_EQ(view.listWidget()->count(), c.rows) << c.name;
            EXPECT_EQ(view.allLoaded(), c.allLoaded) << c.name;
            view.refreshViewData(true);
            ProcessEventsUntil([]() { return false; }, 300);
            EXPECT_EQ(service.count("/web/zudezoda/wish_list"), c.allLoaded ? 1 : 2) << c.name;
        });
    }
}

TEST(PluginAccountLists, ArticleCardShowsTheCoverOrTheGreyBox)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        UseService(service);
        WebServiceStandIn::Route image;
        image.body = PluginTest::PngBytes(Qt::red, QSize(240, 180));
        image.contentType = "image/png";
        service.route("/cover.png?imageView2/1/w/120/h/90", image);
        const QJsonArray articles{
            QJsonObject{{"id", 1}, {"title", "with"}, {"cover_image", service.baseUrl() + "cover.png"}},
            QJsonObject{{"id", 2}, {"title", "without"}}};
        service.route("/web/zudezoda/article_list",
            Reply(QJsonObject{{"errno", 0}, {"data", QJsonObject{{"data", articles}, {"total", 2}}}}));

        ProductListView view("products", nullptr);
        view.resize(900, 600);
        view.show();
        view.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&]() { return view.listWidget()->count() == 2; }));
        ASSERT_TRUE(ProcessEventsUntil([&]() {
            return service.count("/cover.png?imageView2/1/w/120/h/90") == 1
                && !NetworkUtils::shared()
                        ->cacheImage(service.baseUrl() + "cover.png?imageView2/1/w/120/h/90", [](const QImage&) {})
                        .isNull();
        }));
        const QImage shot = view.listWidget()->viewport()->grab().toImage();
        const QRect first = view.listWidget()->visualItemRect(view.listWidget()->item(0));
        const QRect second = view.listWidget()->visualItemRect(view.listWidget()->item(1));
        ASSERT_EQ(first.height(), 116);
        const qreal ratio = shot.devicePixelRatio();
        EXPECT_EQ(shot.pixelColor(QPoint(first.left() + 88, first.top() + 58) * ratio), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(QPoint(second.left() + 88, second.top() + 58) * ratio), QColor(51, 51, 54));
    });
}

TEST(PluginAccountLists, RepaintsDoNotAskAgainForImagesThatFailed)
{
    RunInChild([](const QString& temp) {
        PluginTest::MakeApplication();
        WebServiceStandIn service(temp);
        UseService(service);
        QJsonArray articles;
        for (int i = 0; i < 3; ++i) {
            articles.append(QJsonObject{{"id", i}, {"title", QString("card %1").arg(i)},
                {"cover_image", service.baseUrl() + QString("gone%1.png").arg(i)}});
        }
        service.route("/web/zudezoda/article_list",
            Reply(QJsonObject{{"errno", 0}, {"data", QJsonObject{{"data", articles}, {"total", 3}}}}));

        ProductListView view("products", nullptr);
        view.resize(900, 600);
        view.show();
        view.refreshViewData(false);
        ASSERT_TRUE(ProcessEventsUntil([&]() { return view.listWidget()->count() == 3; }));
        const auto coverGets = [&service]() {
            int n = 0;
            for (int i = 0; i < 3; ++i) {
                n += service.count(QString("/gone%1.png?imageView2/1/w/120/h/90").arg(i).toLatin1());
            }
            return n;
        };
        ASSERT_TRUE(ProcessEventsUntil([&]() { return coverGets() == 3; }));
        for (int repaint = 0; repaint < 20; ++repaint) {
            view.listWidget()->viewport()->grab();
            ProcessEventsUntil([]() { return false; }, 20);
        }
        ProcessEventsUntil([]() { return false; }, 200);
        EXPECT_EQ(coverGets(), 3) << "each missing cover is asked for once while its failure is remembered";
    });
}
