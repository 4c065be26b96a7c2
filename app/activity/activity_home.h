#pragma once
// The Activity home: a heading and one card per section with its summary and headline number. The
// cards play a staggered entrance the first time the grid shows in a window and light up in gold
// under the pointer; with reduce motion they are drawn at rest from the first frame.

#include <QElapsedTimer>
#include <QList>
#include <QScrollArea>
#include <optional>

#include "activity/activity_figures.h"
#include "activity/activity_window_state.h"
#include "design/buttons/kiv_abstract_button.h"

class QVariantAnimation;
class KivHalftonePlate;

class ActivityHomeCard : public KivAbstractButton {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 14;
    static constexpr int minimumCardHeight = 126;

    ActivityHomeCard(ActivitySection section, int index, QWidget* parent = nullptr);
    ~ActivityHomeCard() override;

    ActivitySection section() const { return section_; }
    // Named apart from QWidget::metric, which a plain `metric()` would hide.
    void setHomeMetric(const ActivityHomeMetric& metric);
    const ActivityHomeMetric& homeMetric() const { return metric_; }
    // Starts the entrance (once), or shows the card at rest with reduce motion.
    void setPainted(bool painted, bool reduceMotion);
    void setHovered(bool hovered, bool reduceMotion);
    bool isHovered() const { return hovered_; }

    // Where the entrance and the hover stand now, 0 to 1.
    double entranceOpacity() const;
    double glyphTrim() const;
    double hoverShare() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pointerEntered(ActivitySection section);
    void pointerLeft(ActivitySection section);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    double entranceSeconds() const;
    double hoverSeconds() const;
    // Glyph, title and count on one row, or the count under them when the card is too narrow.
    bool headingFitsOneRow(int width) const;
    int contentHeight(int width) const;
    void tick();

    ActivitySection section_;
    int index_;
    ActivityHomeMetric metric_;
    bool painted_ = false;
    bool reduceMotion_ = false;
    bool hovered_ = false;
    QElapsedTimer entranceClock_;
    QElapsedTimer hoverClock_;
    QVariantAnimation* ticker_;
    KivHalftonePlate* plate_;
    KivHalftonePlate* strongPlate_;
};

class ActivityHome : public QScrollArea {
    Q_OBJECT
public:
    explicit ActivityHome(ActivityWindowState& state, QWidget* parent = nullptr);

    void setMetrics(const ActivityHomeFacts& facts);
    ActivityHomeCard* card(ActivitySection section) const { return cards_.at(static_cast<qsizetype>(section)); }

    // The pointer's way in and out of a card; a late leave never clears another card's hover.
    void pointerEntered(ActivitySection section);
    void pointerLeft(ActivitySection section);

signals:
    void chosen(ActivitySection section);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHover();

    ActivityWindowState& state_;
    QList<ActivityHomeCard*> cards_;
};
