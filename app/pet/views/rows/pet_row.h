#pragma once
// One row of the pet's session list or finished list: the headline and the detail line with the
// provider glyph on the left, a coloured bar at the leading edge, and a narrow slot on the right
// that shows the age and second line, or the row's action buttons while the pointer is over the
// row. A click on the text runs the row's primary action; a right-click offers the actions as a
// menu. What the row shows and offers comes from PetRowRules; what an action does is the list's.

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "models/time/clock.h"
#include "models/time/timer_source.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rows/pet_row_hover.h"
#include "pet/views/rules/pet_row_rules.h"

class QGraphicsOpacityEffect;
class QMenu;
class PetSymbolButton;
class PetTextLine;
class TickerLine;

using PetRowRunner = std::function<void(PetRowAction)>;

// What every row of a list is drawn with: the pet's size, whether motion is reduced, and the
// clock and timers its headline scrolls by.
struct PetRowSurroundings {
    PetSize size;
    bool reduceMotion = false;
    const Clock& clock;
    TimerSource& timers;
};

class PetRowView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hoverSwapMilliseconds = 180;

    PetRowView(PetRowContent content, PetRowRunner run, PetRowHover& hover, const PetRowSurroundings& surroundings,
               QWidget* parent = nullptr);
    ~PetRowView() override;

    const PetRowContent& content() const { return content_; }
    bool hovered() const { return hovered_; }
    // The clickable text area, which runs the primary action.
    QAbstractButton* textArea() const { return textArea_; }
    // The headline, which scrolls a long text only while the row is hovered.
    TickerLine* headline() const { return headline_; }
    // The hover buttons, in the order of the row's actions.
    const QList<PetSymbolButton*>& actionButtons() const { return buttons_; }
    QWidget* actionLayer() const { return actionLayer_; }
    QWidget* infoLayer() const { return infoLayer_; }
    // The right-click menu: one item per present action, in order.
    std::unique_ptr<QMenu> contextMenu();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildText(const PetRowSurroundings& surroundings);
    QWidget* buildSlot(const PetSize& size);
    void followHover();

    PetRowContent content_;
    PetRowRunner run_;
    PetRowHover& hover_;
    bool reduceMotion_;
    bool hovered_ = false;
    double barInset_;
    double barWidth_;
    double barRadius_;
    QAbstractButton* textArea_ = nullptr;
    TickerLine* headline_ = nullptr;
    QWidget* infoLayer_ = nullptr;
    QWidget* actionLayer_ = nullptr;
    QGraphicsOpacityEffect* infoOpacity_ = nullptr;
    QGraphicsOpacityEffect* actionOpacity_ = nullptr;
    QList<PetSymbolButton*> buttons_;
    // The application's focus changes, followed while the row is whole: deleting its children
    // moves the focus after the row itself has gone.
    QMetaObject::Connection focusFollow_;
};
