// The layer every in-window sheet and dialog stands on (a scrim over its window's content with a
// card in it), and what that layer does for the keyboard and the screen reader, once for all of
// them: while it is shown it takes the focus onto its safe button, keeps Tab and Shift+Tab among
// its own stops, lets no key reach a control behind it (nor a shortcut of its window), answers
// Escape as its cancel, keeps the focus among its stops when the focused one is turned off or
// hidden, gives the focus back to the control that held it when it opened, and is a dialog (or an
// alert) named by its title to assistive technology.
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
    // the one set here, else the first stop a sheet inside marked so, else the first stop.
    void setSafeFocus(QWidget *control);
    QWidget *safeFocus() const;
    // For a sheet made before it is laid on its layer: `control` (its Close or Cancel) is where the
    // focus opens.
    static void markSafeFocus(QWidget *control);
    // Puts the focus on the safe control again, as when the layer opened: for a layer whose sheet
    // was replaced while it showed.
    void focusSafeControl();
    // The layer's Tab stops in the order Tab reaches them.
    QList<QWidget *> focusStops() const;
    // The control that held the focus when the layer opened, which has it back when it closes.
    QWidget *opener() const { return opener_; }

    // Escape, pressed anywhere in the window while the layer holds its keyboard.
    virtual void cancelFromKeyboard() {}

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Qt's own move when the focused control inside is turned off or hidden: it would hand the
    // keyboard to the window's next stop, behind the scrim.
    bool focusNextPrevChild(bool next) override;

private:
    friend class KivSheetKeyboardGate;
    void moveFocus(bool forward);

    Kind kind_ = Kind::dialog;
    QPointer<QWidget> safeFocus_;
    QPointer<QWidget> opener_;
    // Shown by its owner (not merely while its window is): it holds the keyboard.
    bool holding_ = false;
};
