#pragma once
// The repaints of a window that its views have timed ahead: every repaint costs the window a fixed
// round of work whatever it draws, so a view whose drawing may move a little in time (the ledger's
// breath) waits for one of them, when it comes soon, instead of repainting the window on its own.

#include <QHash>
#include <QObject>
#include <optional>

class QWidget;

class PetComingRepaints final : public QObject {
public:
    // The list of `window`, made the first time it is asked for and kept as its child.
    static PetComingRepaints& of(QWidget& window);

    // `view` will repaint the window at `uptime` (the clock's uptime); replaces what it told before.
    void announce(const QObject& view, double uptime);
    void withdraw(const QObject& view);
    // The earliest repaint told for a moment after `uptime`.
    std::optional<double> nextAfter(double uptime) const;

private:
    explicit PetComingRepaints(QWidget& window);

    QHash<const QObject*, double> announced_;
};
