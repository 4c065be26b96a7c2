// Confirmation inside the window that needs it rather than in a separate alert window: a dimming
// scrim over a view with a centred card holding a title, an optional message and one button per
// action. Escape runs the cancel action; a click on the scrim closes the dialog and runs nothing.
// It stands on the sheet layer, which holds the window's keyboard while it is open: the focus
// opens on the cancel button (the first button when there is none), and goes back to its opener.
#pragma once

#include "design/access/kiv_sheet_layer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class QAbstractButton;
class QLabel;
class QHBoxLayout;

struct KivConfirmAction {
    enum class Kind { normal, destructive, cancel };

    // Builds an action with a fresh identity.
    KivConfirmAction(QString label, Kind kind, std::function<void()> run);

    static KivConfirmAction normal(QString label, std::function<void()> run);
    static KivConfirmAction destructive(QString label, std::function<void()> run);
    static KivConfirmAction cancel(QString label = QStringLiteral("Cancel"), std::function<void()> run = [] {});

    QUuid id;
    QString label;
    Kind kind;
    // Called on the main thread, after the dialog has closed.
    std::function<void()> run;
};

// The overlay over one view. Its `presented` property stands for the caller's flag: the caller
// opens the dialog by setting it, and the dialog clears it (notifying presentedChanged) before it
// runs any action, so inside an action the dialog already reads closed.
class KivConfirm : public KivSheetLayer {
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
public:
    static constexpr double maximumCardWidth = 330;
    static constexpr double sideMargin = 18;
    static constexpr int padding = 14;
    static constexpr int itemSpacing = 9;
    static constexpr int buttonSpacing = 8;
    static constexpr int buttonRowExtraSpace = 2;
    static constexpr double cornerRadius = 12;
    static constexpr double scrimOpacity = 0.55;

    // The overlay over `view`, created (hidden) if the view has none yet.
    static KivConfirm *on(QWidget *view);

    // What the next showing draws; actions' buttons appear left to right in list order at the
    // card's trailing edge. An empty message leaves no message line.
    void setContent(const QString &title, const QString &message, QList<KivConfirmAction> actions);

    bool isPresented() const { return presented_; }
    void setPresented(bool presented);

    // The card is 330 wide, or the overlay's width less two margins of 18 when that is narrower.
    static double cardWidth(double overlayWidth);
    QRect cardGeometry() const;

    QString title() const;
    QString message() const;
    // The buttons in action order.
    QList<QAbstractButton *> buttons() const { return buttons_; }
    // The first cancel-kind button, which Escape presses and the focus opens on; null without one.
    QAbstractButton *cancelButton() const { return cancelButton_; }

signals:
    void presentedChanged(bool presented);

protected:
    void cancelFromKeyboard() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit KivConfirm(QWidget *view);
    void activate(const KivConfirmAction &action);
    QAbstractButton *safestButton() const;
    void placeCard();

    QWidget *card_;
    QLabel *title_;
    QLabel *message_;
    QHBoxLayout *buttonRow_;
    QList<KivConfirmAction> actions_;
    QList<QAbstractButton *> buttons_;
    QPointer<QAbstractButton> cancelButton_;
    bool presented_ = false;
    bool pressedOnScrim_ = false;
};

// Prepares the confirmation over `view` with this content and returns it; the caller shows it
// with setPresented(true).
KivConfirm *kivConfirm(QWidget *view, const QString &title, const QString &message,
                       QList<KivConfirmAction> actions);
