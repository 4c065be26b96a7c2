// The Memories page in its web view, through the web module the application opens: a request of
// the fixture page reaches the bridge and its reply resolves in the page, and the page can neither
// leave for another address nor open a window.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include "activity/memories/memories_web_view.h"
#include "support-app/fake_desktop.h"

namespace {

bool webViewWaitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace

TEST(MemoriesWebViewTest, AFixtureRequestResolvesAndThePageStaysOnItsOwnAddress) {
    FakeClipboard clipboard;
    FakeFileRevealer revealer;
    FakeFolderDialog folders;
    QStringList ran;
    QObject replies;
    MemoriesBridgeFacilities facilities{
        [&ran, &replies](const QStringList& arguments, double, std::optional<QByteArray>, QObject* context,
                         HelperCompletionHandler completion) {
            ran << arguments.join(QLatin1Char(' '));
            auto call = std::make_shared<HelperCallState>(context, std::move(completion), HelperProgressHandler());
            HelperResponse response{true, QStringLiteral("2 memories"),
                                    JSONObject{{QStringLiteral("rows"),
                                                JSONArray{JSONObject{{QStringLiteral("title"), "Launch plan"}},
                                                          JSONObject{{QStringLiteral("title"), "Pricing"}}}}}};
            QTimer::singleShot(0, &replies, [call, response] { call->deliverResult(response); });
            return HelperCall(call);
        },
        clipboard,
        [](const QString&) {},
        revealer,
        folders,
        [](ActivitySection) {},
    };
    const QUrl home(QStringLiteral("qrc:/memories/memories.html"));
    std::variant<MemoriesWebView*, QString> made = makeMemoriesWebView(facilities, home);
    ASSERT_TRUE(std::holds_alternative<MemoriesWebView*>(made)) << qPrintable(std::get<QString>(made));
    std::unique_ptr<MemoriesWebView> view(std::get<MemoriesWebView*>(made));
    MemoriesWebContent& page = *view->content();
    view->resize(640, 420);
    view->show();

    ASSERT_TRUE(webViewWaitFor([&page] { return page.title() == QLatin1String("resolved ok"); }))
        << qPrintable(page.title());
    EXPECT_EQ(ran, QStringList{QStringLiteral("context-memories --limit 5")});

    // A link to the loopback server and a new window are both refused; the page stays put.
    std::optional<QVariant> opened;
    page.runScript(QStringLiteral("window.open('http://127.0.0.1:9/elsewhere') === null"),
                   [&opened](const QVariant& result) { opened = result; });
    page.runScript(QStringLiteral("document.getElementById('away').click();"));
    ASSERT_TRUE(webViewWaitFor([&page, &opened] { return opened && page.refusedNavigations() >= 1; }))
        << page.refusedNavigations();
    EXPECT_EQ(*opened, QVariant(true));
    QTest::qWait(200);
    EXPECT_EQ(page.url(), home);
    EXPECT_EQ(page.title(), QStringLiteral("resolved ok"));
}
