#pragma once
// Who spoke when in one meeting: a bar of equal time slices, each in the colour of the speaker
// who covers most of it, a one-line readout of the hovered run and a legend of every speaker.
// The hovered run belongs to the caller, who may also set it; the ribbon keeps only the slice
// under the pointer. Everything else is recomputed from the review and the width on each paint.

#include <QWidget>
#include <functional>
#include <optional>

#include "activity/speakers/turn_ribbon_layout.h"
#include "models/voices/speaker_review.h"

// The caller's hovered run, which the ribbon both reads and writes. A caller that sets it from
// elsewhere calls update() on the ribbon so that the readout follows.
struct HoveredSpanBinding {
    std::function<std::optional<SpeakerTimelineSpan>()> get;
    std::function<void(std::optional<SpeakerTimelineSpan>)> set;
};

class TurnRibbon final : public QWidget {
public:
    TurnRibbon(SpeakerReview review, HoveredSpanBinding hovered, QWidget* parent = nullptr);

    const SpeakerReview& review() const { return review_; }
    std::optional<int> hoveredColumn() const { return hoveredColumn_; }

    // The pointer's moves over the bar and the legend, as the platform reports them.
    void pointerEnteredColumn(int id);
    void pointerLeftColumn(int id);
    void pointerEnteredLegend(const QString& speaker);
    void pointerLeftLegend();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct LegendCell {
        QString speaker;
        QRectF bounds;
    };
    // Where the pointer is: a slice, a legend cell, or neither.
    struct PointerPlace {
        std::optional<int> column;
        std::optional<QString> legendSpeaker;
        friend bool operator==(const PointerPlace&, const PointerPlace&) = default;
    };

    QList<LegendCell> legendCells(const QStringList& order, double width) const;
    double legendTop() const;
    PointerPlace placeAt(QPointF point) const;
    void moveTo(const PointerPlace& place);

    SpeakerReview review_;
    HoveredSpanBinding hovered_;
    std::optional<int> hoveredColumn_;
    PointerPlace pointer_;
};
