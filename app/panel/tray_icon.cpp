// The two trays' icons: Qt's in the XEmbed tray, our StatusNotifier item on the bus.
#include "panel/tray_icon.h"

#include <QSystemTrayIcon>

#include "platform/x11/x11_tray_colors.h"

namespace {

constexpr auto trayTitle = "Kiv Control";

class XEmbedTrayIcon final : public TrayIcon {
public:
    XEmbedTrayIcon() {
        icon_.setToolTip(QString::fromLatin1(trayTitle));
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit activated();
        });
    }
    void showLook(const MenuBarIconLook& look) override {
        icon_.setIcon(xembedTrayIcon(look, xembedTrayForeground()));
        icon_.show();
    }
    bool isVisible() const override { return icon_.isVisible(); }
    QRect place() const override { return icon_.geometry(); }

private:
    QSystemTrayIcon icon_;
};

class StatusNotifierTrayIcon final : public TrayIcon {
public:
    StatusNotifierTrayIcon(const QDBusConnection& bus, bool hostCountsInApplicationPixels)
        : item_(QString::fromLatin1(trayTitle), bus), hostCountsInApplicationPixels_(hostCountsInApplicationPixels) {
        connect(&item_, &StatusNotifierItem::activated, this, &TrayIcon::activated);
    }
    void showLook(const MenuBarIconLook& look) override { item_.setIcon(statusNotifierIcon(look)); }
    bool isVisible() const override { return true; }
    // Hosts say where they were clicked, not where the icon stands, and in their own pixels: the
    // panel opens there where those are the application's, else at the pointer that clicked.
    QRect place() const override {
        const std::optional<QPoint> click = item_.lastClick();
        return click && hostCountsInApplicationPixels_ ? QRect(*click, QSize(1, 1)) : QRect();
    }

private:
    StatusNotifierItem item_;
    bool hostCountsInApplicationPixels_;
};

QList<QImage> pictures(const QIcon& icon) {
    QList<QImage> drawn;
    for (const int pixels : menuBarIconPixels) drawn.append(icon.pixmap(QSize(pixels, pixels), 1.0).toImage());
    return drawn;
}

}  // namespace

std::unique_ptr<TrayIcon> makeTrayIcon(const TrayPresence& tray) {
    if (tray.statusNotifierHost())
        return std::make_unique<StatusNotifierTrayIcon>(tray.statusNotifierBus(), tray.hostCountsInApplicationPixels());
    return std::make_unique<XEmbedTrayIcon>();
}

StatusNotifierIcon statusNotifierIcon(const MenuBarIconLook& look) {
    // Pictures alone, with no icon name: a host that draws a named file as it is (LXQt's panel)
    // left its grey unreadable on a mid-grey panel, and these read on every panel colour.
    return {{}, {}, pictures(menuBarIconOnAnyPanel(look))};
}

QIcon xembedTrayIcon(const MenuBarIconLook& look, const std::optional<QColor>& trayForeground) {
    return trayForeground ? menuBarIcon(look, *trayForeground) : menuBarIconOnAnyPanel(look);
}
