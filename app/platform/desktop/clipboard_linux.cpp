// The clipboard of the desktop session through Qt, which speaks to X11 or Wayland for us.
#include <QClipboard>
#include <QGuiApplication>

#include "platform/desktop/clipboard.h"

namespace {

class QtClipboard final : public Clipboard {
public:
    void setPlainText(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Cleared first, so that no richer format of an earlier copy survives beside the text.
        clipboard->clear();
        clipboard->setText(text);
    }
};

}  // namespace

std::unique_ptr<Clipboard> makeSystemClipboard() {
    return std::make_unique<QtClipboard>();
}
