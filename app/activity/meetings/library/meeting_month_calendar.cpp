/*
 * Draws one month as a grid of day buttons and turns clicks into changes of the library state.
 * Each render takes the cells, the meeting counts and the look of each day from the
 * meeting_calendar rules, builds a whole new grid and swaps it for the old one. Clicks never touch
 * the widgets directly: they call the library state, and the follower renders again when that
 * state changes. The header lives as long as the calendar, but day buttons and the "All month" row
 * are replaced by each render, so a pointer to one must not be kept across renders.
 */
#include "activity/meetings/library/meeting_month_calendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "activity/activity_cells.h"
#include "activity/meetings/library/meeting_calendar_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "models/status/activity_section.h"
#include "design/buttons/kiv_abstract_button.h"
#include "design/layout/kiv_block_swap.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

using CalendarWeight = KivType::Weight;

// One day of the grid: its number over the dot, on the tint when selected, dimmed when it holds no
// meetings. The whole rounded cell answers clicks.
class MeetingCalendarDayButton : public KivAbstractButton {
public:
    // The cell and its look are copied and never updated; a day whose look changes gets a new
    // button from the next render. Width expands to share the row, while the height stays at the
    // hint.
    MeetingCalendarDayButton(const meeting_calendar::DayCell& cell, const meeting_calendar::DayLook& look,
                             QWidget* parent)
        : KivAbstractButton(parent), cell_(cell), look_(look) {
        setText(QString::number(cell.day));
        setFont(KivType::body(11.5, look.selected ? CalendarWeight::semibold : CalendarWeight::regular));
        setAccessibleName(look.accessibleName);
        setEnabled(look.enabled);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Room for the number, a gap of 3 and a dot of 5, but at least 28: a font height of 16 needs
    // 24 and gets 28, a height of 24 gets 32.
    QSize sizeHint() const override { return {28, std::max(28, fontMetrics().height() + 3 + 5)}; }
    // Columns may shrink to 18 wide, but the height never drops below what the number and dot
    // need.
    QSize minimumSizeHint() const override { return {18, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the tint, number, dot and focus ring all fade together.
        painter.setOpacity(look_.opacity);
        const QRectF bounds = QRectF(rect());
        if (look_.selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(activitySectionColor(ActivitySection::meetings, 0.18));
            painter.drawRoundedRect(bounds, 6, 6);
        }
        const int numberHeight = fontMetrics().height();
        // Centres number, gap and dot as one block. In a cell 28 high with a number 16 high, top
        // is 2 and the dot spans 21 to 26. The dot's room is kept on days without one, so the
        // numbers of a row stay level.
        const double top = (bounds.height() - numberHeight - 3 - 5) / 2;
        painter.setPen(kivPrimaryTextColor(this));
        painter.setFont(font());
        painter.drawText(QRectF(0, top, bounds.width(), numberHeight), Qt::AlignCenter, text());
        if (look_.dotFilled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(activitySectionColor(ActivitySection::meetings));
            painter.drawEllipse(QRectF(bounds.width() / 2 - 2.5, top + numberHeight + 3, 5, 5));
        }
        if (hasFocus()) kivPaintFocusRing(painter, bounds, 6, this);
    }

private:
    meeting_calendar::DayCell cell_;
    meeting_calendar::DayLook look_;
};

}  // namespace

MeetingMonthCalendar::MeetingMonthCalendar(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 12, 24, 12);
    column_->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* previous = new KivButton(QString(), KivIconButtonStyle{30, false}, this);
    previous->setSymbol(QStringLiteral("chevron.left"));
    previous->setAccessibleName(QStringLiteral("Previous month"));
    previous->setToolTip(QStringLiteral("Previous month"));
    connect(previous, &QAbstractButton::clicked, this, [this] { model_.meetingLibrary().shiftLibraryMonth(-1); });
    previous_ = previous;
    auto* next = new KivButton(QString(), KivIconButtonStyle{30, false}, this);
    next->setSymbol(QStringLiteral("chevron.right"));
    next->setAccessibleName(QStringLiteral("Next month"));
    next->setToolTip(QStringLiteral("Next month"));
    connect(next, &QAbstractButton::clicked, this, [this] { model_.meetingLibrary().shiftLibraryMonth(1); });
    next_ = next;
    title_ = new SessionsText(QString(), KivType::display(15, CalendarWeight::medium), sessionsPrimaryColor(), this);
    header->addWidget(previous_);
    header->addStretch(1);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(next_);
    column_->addLayout(header);

    // The follower covers later changes; the direct call fills the title and puts the first grid
    // in place.
    new ModelFollower(this, {&model.meetingLibrary()}, [this] { render(); });
    render();
}

// Rebuilds everything below the header from the current state. The "All month" row is taken out
// and added again at the end of the column, which keeps it under the grid.
void MeetingMonthCalendar::render() {
    const MeetingLibraryState& library = model_.meetingLibrary();
    title_->setText(meeting_month::title(library.libraryMonth.get()));

    QWidget* grid = buildGrid();
    // grid_ is null on the first render. It has to point at the new grid afterwards, since the
    // next render passes it as the block to replace.
    kivSwapBlock(column_, grid_, grid);
    grid_ = grid;

    // deleteLater keeps the button alive if this runs while its own click is still being
    // delivered; hide() takes the row off screen meanwhile. The button is a child of the row and
    // goes with it, so both pointers are cleared and allMonthButton() returns null.
    if (allMonthRow_) {
        column_->removeWidget(allMonthRow_);
        allMonthRow_->hide();
        allMonthRow_->deleteLater();
        allMonthRow_ = nullptr;
        allMonth_ = nullptr;
    }
    if (meeting_calendar::showsAllMonth(library.libraryDay.get())) {
        allMonthRow_ = new QWidget(this);
        auto* row = new QHBoxLayout(allMonthRow_);
        row->setContentsMargins(0, 0, 0, 0);
        auto* allMonth = new KivButton(QStringLiteral("All month"), KivQuietButtonStyle{}, allMonthRow_);
        connect(allMonth, &QAbstractButton::clicked, this,
                [this] { model_.meetingLibrary().selectLibraryDay(std::nullopt); });
        row->addWidget(allMonth);
        row->addStretch(1);
        allMonth_ = allMonth;
        column_->addWidget(allMonthRow_);
    }
}

// Returns the new grid without placing it in the column, which render() does. It also refills
// weekdays_, days_ and cellCount_, so these describe the newest grid.
QWidget* MeetingMonthCalendar::buildGrid() {
    const MeetingLibraryState& library = model_.meetingLibrary();
    auto* holder = new QWidget(this);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    for (int column = 0; column < 7; ++column) grid->setColumnStretch(column, 1);

    weekdays_ = meeting_calendar::weekdayHeaders();
    for (int column = 0; column < weekdays_.size(); ++column) {
        auto* label = new SessionsText(weekdays_.at(column), KivType::mono(9, CalendarWeight::semibold),
                                       sessionsTertiaryColor(), holder);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, column);
    }

    // Emptied before the new buttons are added, so dayButton() cannot return one from the grid
    // being replaced.
    days_.clear();
    const QList<meeting_calendar::Cell> cells = meeting_calendar::monthCells(library.libraryMonth.get());
    const QHash<QString, qint64> counts = meeting_calendar::countsByDay(library.libraryDays.get());
    const std::optional<QString> selected = library.libraryDay.get();
    for (qsizetype index = 0; index < cells.size(); ++index) {
        // Row 0 holds the weekday labels, so cells start at row 1: index 9 lands in row 2, column
        // 2.
        const int row = 1 + static_cast<int>(index / 7);
        const int column = static_cast<int>(index % 7);
        const meeting_calendar::Cell& cell = cells.at(index);
        // A cell without a day still takes its place in the grid. Its minimum height of 28 matches
        // the lowest day button.
        if (!cell) {
            auto* blank = new QWidget(holder);
            blank->setMinimumHeight(28);
            grid->addWidget(blank, row, column);
            continue;
        }
        const meeting_calendar::DayLook look = meeting_calendar::dayLook(*cell, counts, selected);
        auto* day = new MeetingCalendarDayButton(*cell, look, holder);
        // The cell and look are captured by value because the list they come from ends with this
        // function. The outer optional says whether the click changes anything; the inner one is
        // the new selection, where nullopt means no day, as with "All month".
        connect(day, &QAbstractButton::clicked, this, [this, cell = *cell, look] {
            if (const std::optional<std::optional<QString>> choice = meeting_calendar::daySelection(cell, look))
                model_.meetingLibrary().selectLibraryDay(*choice);
        });
        // The date doubles as the key that dayButton() looks up.
        day->setObjectName(cell->date);
        days_.append(day);
        grid->addWidget(day, row, column);
    }
    cellCount_ = static_cast<int>(cells.size());
    return holder;
}

QAbstractButton* MeetingMonthCalendar::dayButton(const QString& dayKey) const {
    for (QAbstractButton* day : days_)
        if (day->objectName() == dayKey) return day;
    return nullptr;
}

QString MeetingMonthCalendar::titleText() const { return title_->fullText(); }

QStringList MeetingMonthCalendar::weekdayTexts() const { return weekdays_; }
