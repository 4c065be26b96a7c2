// kiv-memories-web-gallery: renders the tests' fixture Memories page in the web view, in the light
// and the dark appearance, to a PNG file. The page's request is answered by a stand-in helper, so
// the picture shows a resolved reply. The web engine needs a display: run it under a virtual one.
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "activity/memories/memories_web_view.h"
#include "galleries/common/gallery_support.h"

namespace {

// The desktop stays untouched: nothing on this page copies, reveals or asks for a folder.
struct WebGalleryDesktop final : Clipboard, FileRevealer, FolderDialog {
    // The bodies are empty, and the folder dialog answers with no choice, as if the user had
    // cancelled it.
    void setPlainText(const QString&) override {}
    void reveal(const QString&) override {}
    std::optional<QString> chooseFolder(const FolderChoice&) override { return std::nullopt; }
};

// Builds what the web view's bridge needs. The helper runner ignores its arguments and answers
// each call with the same three rows. It captures owner by reference, so owner must outlive every
// call made through it.
MemoriesBridgeFacilities webGalleryFacilities(WebGalleryDesktop& desktop, QObject& owner) {
    return MemoriesBridgeFacilities{
        [&owner](const QStringList&, double, std::optional<QByteArray>, QObject* context,
                 HelperCompletionHandler completion) {
            // The timer's lambda below holds this state too, so it lives until the answer is
            // delivered even if the caller drops the returned handle.
            auto call = std::make_shared<HelperCallState>(context, std::move(completion), HelperProgressHandler());
            // The third title contains tags, so the picture shows whether they come out as text or
            // as formatting.
            const HelperResponse response{
                true, QStringLiteral("3 memories"),
                JSONObject{{QStringLiteral("rows"),
                            JSONArray{JSONObject{{QStringLiteral("title"), "Pricing stays per seat"}},
                                      JSONObject{{QStringLiteral("title"), "Ada prefers written summaries"}},
                                      JSONObject{{QStringLiteral("title"), "<b>Markup</b> stays text"}}}}}};
            // A zero delay delivers from the event loop, after this function has returned, so the
            // caller has its handle before the completion runs. With owner as context, the timer
            // does not fire once owner is gone.
            QTimer::singleShot(0, &owner, [call, response] { call->deliverResult(response); });
            return HelperCall(call);
        },
        desktop, [](const QString&) {}, desktop, desktop, [](ActivitySection) {},
    };
}

}  // namespace

int main(int argc, char* argv[]) {
    gallery::prepareRendering();
    QApplication application(argc, argv);
    QString folder;
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-memories-web-gallery", folder); status != 0)
        return status;
    // Both objects are declared before the page and so are destroyed after it, because the views'
    // facilities refer to them.
    WebGalleryDesktop desktop;
    QObject owner;
    // Plain pointers for the wait below to poll; this list never deletes a view.
    QList<MemoriesWebView*> views;
    std::unique_ptr<QWidget> page(gallery::titledPage(
        QStringLiteral("Memories · the fixture page in the web view"), gallery::appearancePair([&](KivAppearance) {
            std::variant<MemoriesWebView*, QString> made =
                makeMemoriesWebView(webGalleryFacilities(desktop, owner), QUrl(QStringLiteral("qrc:/memories/memories.html")));
            if (const QString* failure = std::get_if<QString>(&made)) {
                // std::exit ends the process without destroying main's locals, which is acceptable
                // here because nothing has been saved yet.
                std::fprintf(stderr, "kiv-memories-web-gallery: %s\n", qPrintable(*failure));
                std::exit(1);
            }
            MemoriesWebView* view = std::get<MemoriesWebView*>(made);
            view->setFixedSize(640, 360);
            views << view;
            return view;
        })));
    const bool saved = gallery::savePage(page.get(), folder, QStringLiteral("activity-memories-web"), [&views] {
        QElapsedTimer waited;
        waited.start();
        const auto resolved = [&views] {
            // The document title is the signal: one view with any other title keeps the wait
            // going.
            for (MemoriesWebView* view : views)
                if (view->content()->title() != QLatin1String("resolved ok")) return false;
            return true;
        };
        while (!resolved() && waited.elapsed() < 20000) gallery::settle(50);
        // After 20 seconds the wait gives up and the picture is still taken; the exit code follows
        // the save alone.
        if (!resolved()) std::fprintf(stderr, "kiv-memories-web-gallery: the fixture page did not resolve in time.\n");
    }, 500);
    std::printf("kiv-memories-web-gallery: wrote the Memories page to %s\n", qPrintable(folder));
    return saved ? 0 : 1;
}
