// The article and wish lists against the loopback web-service stand-in.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>

#include <gtest/gtest.h>

#include "Helper/NetworkUtils.h"
#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"
#include "View/AccountProductList.h"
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
        ASSERT_TRUE(ProcessEventsUntil([&]() { return view.allLoaded() && !view.loading(); }));
        ProcessEventsUntil([]() { return false; }, 300);
        QStringList groups;
        EXPECT_EQ(RequestedPages(service, "/web/zudezoda/article_list", &groups), (QList<int>{1, 2, 3}));
        EXPECT_EQ(groups, (QStringList{"products", "products", "products"}));
        EXPECT_EQ(view.listWidget()->count(), 25);
        EXPECT_EQ(service.count("/c.png?imageView2/1/w/120/h/90"), 1) << "the cover asks for the thumbnail";

        view.refreshViewData(true);
        ProcessEventsUntil([]() { return false; }, 200);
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
