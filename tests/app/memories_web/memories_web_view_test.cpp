// The Memories page in its web view: a request of the fixture page reaches the bridge and its
// reply resolves in the page, and the page can neither leave for another address nor open a window.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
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
    MemoriesWebView view(facilities, home);
    view.resize(640, 420);
    view.show();

    ASSERT_TRUE(webViewWaitFor([&view] { return view.page()->title() == QLatin1String("resolved ok"); }))
        << qPrintable(view.page()->title());
    EXPECT_EQ(ran, QStringList{QStringLiteral("context-memories --limit 5")});

    // A link to the loopback server and a new window are both refused; the page stays put.
    std::optional<QVariant> opened;
    view.page()->runJavaScript(QStringLiteral("window.open('http://127.0.0.1:9/elsewhere') === null"),
                               [&opened](const QVariant& result) { opened = result; });
    view.page()->runJavaScript(QStringLiteral("document.getElementById('away').click();"));
    ASSERT_TRUE(webViewWaitFor([&view, &opened] { return opened && view.page()->refusedNavigations() >= 1; }))
        << view.page()->refusedNavigations();
    EXPECT_EQ(*opened, QVariant(true));
    QTest::qWait(200);
    EXPECT_EQ(view.page()->url(), home);
    EXPECT_EQ(view.page()->title(), QStringLiteral("resolved ok"));
}
