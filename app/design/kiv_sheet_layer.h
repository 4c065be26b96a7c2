// The layer every in-window sheet and dialog stands on (a scrim over its window's content with a
// card in it), and what that layer does for the keyboard and the screen reader, once for all of
// them: while it is shown it takes the focus onto its safe button, keeps Tab and Shift+Tab among
// its own stops, lets no key reach a control behind it (nor a shortcut of its window), answers
// Escape as its cancel, gives the focus back to the control that held it when it opened, and is a
// dialog (or an alert) named by its title to assistive technology.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class KivSheetLayer : public QWidget {
    Q_OBJECT
public:
    enum class Kind { dialog, alert };

    explicit KivSheetLayer(QWidget *parent);
    ~KivSheetLayer() override;

    // Every sheet layer that exists now, in the order they were made.
    static QList<KivSheetLayer *> all();
    // The shown layer that holds the keyboard of `window`: of the layers shown in it, the one
    // drawn on top. Null when none is shown there.
    static KivSheetLayer *holding(const QWidget *window);

    // What a screen reader is told: a dialog or an alert, named by its title (when no title is
    // given, by the first text it shows).
    void setSheetKind(Kind kind);
    Kind sheetKind() const { return kind_; }
    void setSheetTitle(const QString &title);
    void setSheetDescription(const QString &description);

    // The control the focus lands on when the layer opens, the one whose press changes nothing:
    // by default its first stop.
    void setSafeFocus(QWidget *control);
    QWidget *safeFocus() const;
    // The layer's Tab stops in the order Tab reaches them.
    QList<QWidget *> focusStops() const;
    // The control that held the focus when the layer opened, which has it back when it closes.
    QWidget *opener() const { return opener_; }

    // Escape, pressed anywhere in the window while the layer holds its keyboard.
    virtual void cancelFromKeyboard() {}

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class KivSheetKeyboardGate;
    void takeFocus();
    void moveFocus(bool forward);

    Kind kind_ = Kind::dialog;
    QPointer<QWidget> safeFocus_;
    QPointer<QWidget> opener_;
    // Shown by its owner (not merely while its window is): it holds the keyboard.
    bool holding_ = false;
};
