#pragma once
// The common frame of the control panel's settings cards: the content's column, 13 points inside
// a rounded rectangle of radius 12 filled with the card colour and outlined with a 1-point
// hairline. Plus the pieces the cards share: the tracked caption heading and a toggle.

#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>

class QVBoxLayout;
class PanelLabel;

class PanelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 13;
    static constexpr double cornerRadius = 12;

    // `spacing` between the content's rows.
    explicit PanelCard(int spacing, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

// "MORNING BRIEF": caption 2, bold, tracked by 1.3 points, in the secondary colour.
PanelLabel* cardHeading(const QString& text);

// A switch in the platform's style with its label, in the given font.
QCheckBox* panelToggle(const QString& label, const QFont& font, bool checked);

// A row whose whole rectangle is one button: the caller lays its content out in it, then calls
// finishContent so that clicks on the content reach the button. It draws nothing of its own.
class PanelRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelRowButton(QWidget* parent = nullptr);
    void finishContent();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}
};
