// Makes a window that hosts the control panel paint an opaque panel-coloured background, so no
// translucent compositor material shows through the panel, in either appearance.
#pragma once

#include <QObject>

class QWidget;

class WindowOpaquer : public QObject {
    Q_OBJECT
public:
    // Applies the opaque panel background to the window holding `widget` and keeps it up to date
    // when the application's palette (and so possibly the appearance) changes. The opaquer lives
    // as long as that window. A null widget changes nothing.
    static void apply(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowOpaquer(QWidget *window);
    static void paintOpaque(QWidget *window);
};
