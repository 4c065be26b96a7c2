#pragma once
// The small pieces the control panel's status card and server controls are drawn with: toned and
// line-limited texts, the state dot, a symbol before a caption, buttons in the platform's control
// sizes and the divider. Colours are resolved against the appearance where they are drawn.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_symbol_view.h"
#include "panel/widgets/panel_tone.h"
#include "panel/widgets/status_card_elements.h"

namespace panel_type {
// The status row's label and value.
QFont row();
QFont rowValue();
// The platform's caption and smaller caption 2 text styles.
QFont caption();
QFont caption2();
}  // namespace panel_type

// The tone's colour where `widget` stands.
QColor panelToneColor(PanelTone tone, const QWidget* widget);

// A text in a tone that follows the appearance of the widget it is placed in, optionally limited
// to a number of lines (the last cut with "…", or one line cut in the middle). A trailing text sits
// at the trailing edge while it fits on one line; once wrapped, its lines start at the leading
// edge unless it wraps to the trailing edge too.
class PanelLabel : public QLabel {
    Q_OBJECT
public:
    PanelLabel(const QString& text, const QFont& font, PanelTone tone, QWidget* parent = nullptr);

    void setMaxLines(int lines);  // 0: no limit, and wrapped
    void setElidesInMiddle(bool middle);
    void setTrailing(bool trailing, bool wrapsToTrailingEdge = false);
    void setSelectable(bool selectable);

    QString fullText() const { return fullText_; }
    PanelTone tone() const { return tone_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int naturalLineCount(int width) const;
    void applyTone();
    void fitText();

    QString fullText_;
    PanelTone tone_;
    int maxLines_ = 0;
    bool elidesInMiddle_ = false;
    bool trailing_ = false;
    bool wrapsToTrailingEdge_ = false;
    bool applyingTone_ = false;
};

// The 7-point state dot: green when good, else the secondary colour at half strength.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(bool good, QWidget* parent = nullptr);
    bool isGood() const { return good_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool good_;
};

// A symbol drawn in a tone, as tall as the caption beside it.
KivSymbolView* panelSymbol(const QString& name, PanelTone tone, double side);

// A symbol before a caption, both in the tone; the caption wraps.
QWidget* symbolCaption(const QString& symbol, const QString& text, const QFont& font, PanelTone tone);

// A bordered button at the platform size given; `style` chooses the look.
KivButton* panelButton(const QString& title, StatusControlSize size, KivButtonStyle style = KivQuietButtonStyle{});

// A hairline across its whole width in the card's line colour.
class PanelDivider : public QWidget {
    Q_OBJECT
public:
    explicit PanelDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
