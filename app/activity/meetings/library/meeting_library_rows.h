#pragma once
// The meeting library's row cards and the lazily filled list they stand in: a month row (title,
// subtitle, pills, chevron) and a search hit row (title, snippet, subtitle, match badge, pills,
// chevron). Rows keep no state; a click goes to the callback the list was given.

#include <QScrollArea>
#include <functional>

#include "activity/meetings/library/meeting_library_parts.h"
#include "design/layout/kiv_place.h"
#include "models/time/clock_style.h"
#include "models/meetings/library_meeting.h"

class ControllerModel;
class KivRowCard;

// The month list's row; `sessionId` empty: no pills.
KivRowCard* meetingRow(ControllerModel& model, const MeetingLibraryParts& parts, const QString& title,
                       const QString& subtitle, const QString& sessionId);
KivRowCard* meetingHitRow(ControllerModel& model, const MeetingLibraryParts& parts, const LibrarySearchHit& hit,
                          ClockStyle clock);

// A vertical list that builds its rows only as they come near the visible area: a first batch,
// then one more each time the scroll reaches the last screenful (a month holds up to 200 rows).
class MeetingLazyList : public QScrollArea, public KivLazyRows {
    Q_OBJECT
public:
    using RowBuilder = std::function<QWidget*(qsizetype index, QWidget* parent)>;
    static constexpr qsizetype batchSize = 24;

    MeetingLazyList(qsizetype count, RowBuilder build, QWidget* parent = nullptr);
    // The rows' padding and the room between them (by default those of the meeting library).
    void setRowLayout(const QMargins& margins, int spacing);
    qsizetype builtRows() const override { return built_; }
    void buildRows(qsizetype count) override { buildMore(count); }
    qsizetype rowCount() const { return count_; }
    // Builds the next batch when the scroll is within a screenful of the last built row.
    void fillNearView();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMore(qsizetype upTo);

    qsizetype count_;
    qsizetype built_ = 0;
    RowBuilder build_;
    QWidget* content_;
    class QVBoxLayout* column_;
};
